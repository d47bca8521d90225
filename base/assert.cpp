// Failure reports of the assertion tiers declared in base/base.h, and the
// panic exit they share.
#include "base/base.h"
#include "base/sink.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// Writes "Java VM panic: " and the formatted text as one message through the
// console sink (so other threads' output cannot come between) and aborts.
[[noreturn]] static void panicf(const char* fmt, ...) {
    char text[1024];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    QORsinkPrintf("Java VM panic: %s", text);
    abort();
}

void QORpanic(const char* text) { panicf("%s\n", text); }

void QORassertFail(const char* file, int line, const char* expr, const char* detail) {
    if (detail)
        panicf("%s:%d: check failed: %s (%s)\n", file, line, expr, detail);
    panicf("%s:%d: check failed: %s\n", file, line, expr);
}

void QORassertFailEq(const char* file, int line, const char* expr, long long a, long long b) {
    panicf("%s:%d: check failed: %s (%lld vs %lld)\n", file, line, expr, a, b);
}
