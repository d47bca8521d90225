// Failure reports of the assertion tiers declared in base/base.h.
#include "base/base.h"

#include <cstdio>
#include <cstdlib>

void QORassertFail(const char* file, int line, const char* expr, const char* detail) {
    if (detail)
        fprintf(stderr, "Java VM panic: %s:%d: check failed: %s (%s)\n", file, line, expr, detail);
    else
        fprintf(stderr, "Java VM panic: %s:%d: check failed: %s\n", file, line, expr);
    fflush(stderr);
    abort();
}

void QORassertFailEq(const char* file, int line, const char* expr, long long a, long long b) {
    fprintf(stderr, "Java VM panic: %s:%d: check failed: %s (%lld vs %lld)\n", file, line, expr, a, b);
    fflush(stderr);
    abort();
}
