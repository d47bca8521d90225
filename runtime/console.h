// console.h: prefix QORconsole. The VM's console output: every VM message
// (start-up failures, warnings, option help) goes to standard error through
// QORconsolePrintf; the time-stamp report goes to standard output through
// QORconsoleStdoutPrintf. Both format with the VM's formatter (format.h), so
// the VM's own conversions (%C, %M, %F, ...) work here too.
#pragma once

#include <cstdarg>

// ---- Constants ---------------------------------------------------------------

enum : unsigned {
    QOR_CONSOLE_BUFFER_SIZE = 256,   // a console message is cut to 255 characters
    QOR_CONSOLE_STDOUT_SIZE = 8192,  // the thread's output buffer
};

#define QOR_CONSOLE_STDOUT_LOW_MEMORY "<io information unavailable due to low memory>\n"

// ---- Output ------------------------------------------------------------------

// Formats into a 256-byte local buffer, writes it to standard error and
// flushes standard error. Never fails visibly.
void QORconsolePrintf(const char* fmt, ...);
void QORconsoleVPrintf(const char* fmt, va_list ap);

// Formats into the current thread's 8192-byte output buffer (made on first use
// and kept for the thread's life; a thread unknown to the VM uses a temporary
// one) and writes it to standard output. stream is not consulted (callers may
// pass their execution environment). Returns the formatter's result, or 0
// after writing QOR_CONSOLE_STDOUT_LOW_MEMORY when no buffer can be had.
int QORconsoleStdoutPrintf(void* stream, const char* fmt, ...);
