// sink.cpp: the console sink (see sink.h).
#include "base/sink.h"

#include <cstdio>

// Until the runtime's console is installed: the same 256-byte cut, formatted
// by the C library.
static void libcSink(const char* fmt, va_list ap) {
    char buf[256];
    vsnprintf(buf, sizeof buf, fmt, ap);
    fputs(buf, stderr);
    fflush(stderr);
}

static QORSinkFunction sink = libcSink;

void QORsinkInstall(QORSinkFunction f) {
    __atomic_store_n(&sink, f != nullptr ? f : libcSink, __ATOMIC_RELEASE);
}

void QORsinkPrintf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    __atomic_load_n(&sink, __ATOMIC_ACQUIRE)(fmt, ap);
    va_end(ap);
}
