// sink.h: prefix QORsink. The console sink: where the layers below the
// runtime (the porting layer above all) write their messages. The sink is a
// registered function; the runtime installs its console (the VM's formatter,
// runtime/console.h) when a VM is created. Until then, and in programs that
// link no runtime, the sink formats with the C library. Either way a message
// is cut to 255 characters and written to standard error, then flushed.
#pragma once

#include <cstdarg>

typedef void (*QORSinkFunction)(const char* fmt, va_list ap);

// Makes f the sink; null restores the C-library one.
void QORsinkInstall(QORSinkFunction f);

// Writes one message through the sink. Never fails visibly.
void QORsinkPrintf(const char* fmt, ...);
