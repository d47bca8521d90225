// console.cpp: console output through the VM's formatter (see console.h).
#include "runtime/console.h"

#include "runtime/ee.h"
#include "runtime/format.h"

#include <cstdio>
#include <cstdlib>

void QORconsoleVPrintf(const char* fmt, va_list ap) {
    char buf[QOR_CONSOLE_BUFFER_SIZE];
    QORformatStringVaList(buf, sizeof buf, fmt, ap);
    // The text goes out through fputs, not as a format, so a % left in the result is not expanded
    // a second time.
    fputs(buf, stderr);
    fflush(stderr);
}

void QORconsolePrintf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    QORconsoleVPrintf(fmt, ap);
    va_end(ap);
}

// The formatter below is given this size even when the buffer was already in ee->printBuffer, so
// differing sizes could let it write past the end.
static_assert((unsigned)QOR_CONSOLE_STDOUT_SIZE == (unsigned)QOR_EE_PRINT_BUFFER_SIZE, "the thread's output buffer");

int QORconsoleStdoutPrintf(void* stream, const char* fmt, ...) {
    (void)stream;
    QORExecutionEnv* ee = QORthreadCurrentEE();
    char* buf = ee ? ee->printBuffer : nullptr;
    if (!buf) {
        buf = (char*)malloc(QOR_CONSOLE_STDOUT_SIZE);
        if (!buf) {
            // printing is not yet set here, so this early return has nothing to clear.
            fputs(QOR_CONSOLE_STDOUT_LOW_MEMORY, stdout);
            fflush(stdout);
            return 0;
        }
        if (ee) ee->printBuffer = buf;
    }
    // Stays 1 from before formatting until the flush is done, the whole time the thread's buffer
    // is in use.
    if (ee) ee->printing = 1;
    va_list ap;
    va_start(ap, fmt);
    int r = QORformatStringVaList(buf, QOR_CONSOLE_STDOUT_SIZE, fmt, ap);
    va_end(ap);
    fputs(buf, stdout);
    fflush(stdout);
    if (ee) ee->printing = 0;
    else free(buf);
    return r;
}
