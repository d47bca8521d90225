// format.h: prefix QORformat (and the given names QORsnprintf,
// QORvformatString, QORclassNameToDottedCString, QORmethodPCToString,
// QORmethodToString). The VM's one formatter:
// printf conversions, each handed to the platform's snprintf bounded by a
// scratch buffer, plus conversions that print VM entities:
//   %C  class block       %!C  class type id       dotted class name
//   %M  method block      %!M  method member id    name and signature
//   %F  field block       %!F  field member id     name:type
//   %O  direct object reference (caller GC-unsafe)  class@hash
//   %I  object handle (caller GC-safe)              class@hash or <null>
//   %P  one ignored word                            <%P Unavailable>
// A null %O or %I prints "<null>"; %I prints "<class name unavailable due to
// C stack overflow>" when fewer than 5016 bytes (ARM; twice that on the host)
// of native stack remain, leaving any pending exception as it was.
// Integer conversions take one int; 64-bit values cannot be printed. Length
// modifiers, "*" and "$" never reach the platform formatting, so each
// conversion consumes exactly the one argument listed here. A letter outside
// this set prints nothing and consumes nothing; %n is such a letter.
#pragma once

#include "base/base.h"
#include "runtime/typeid.h"

#include <cstdarg>

struct QORMethodBlock;

// ---- Constants -------------------------------------------------------------------

enum : unsigned {
    QOR_FORMAT_LOCAL_SCRATCH = 256, // scratch on the stack up to this output size
    QOR_FORMAT_SPEC_MAX = 19,       // longest conversion specification
    QOR_FORMAT_MESSAGE_SIZE = 256,  // exception message buffer
};

// The output of a formatting call whose heap scratch buffer cannot be had.
#define QOR_FORMAT_OUT_OF_MEMORY_TEXT "** QORformatStringVaList: out of memory **"
// An exception message when its buffer cannot be allocated.
#define QOR_FORMAT_LOW_MEMORY_MESSAGE "<exception message unavailable due to low memory>"

// ---- Formatting -------------------------------------------------------------------

// Formats into buf, storing at most size - 1 characters and always a NUL
// (size must be at least 1; a NULL buf gives 0). Returns the number of
// characters stored; 0 when a platform conversion fails or when a heap
// scratch buffer (size above 256) cannot be had, the output then holding
// QOR_FORMAT_OUT_OF_MEMORY_TEXT. Finds the current thread itself.
int QORformatStringVaList(char* buf, unsigned size, const char* fmt, va_list ap);

// The same with variable arguments.
int QORformatString(char* buf, unsigned size, const char* fmt, ...);
int QORsnprintf(char* buf, unsigned size, const char* fmt, ...);

// Forwards to QORformatStringVaList.
int QORvformatString(char* buf, unsigned size, const char* fmt, va_list ap);

// Prints the class type id in class-name form into buf and, when size is at
// least 2, turns every "/" into "."; an invalid id prints "ERROR". Returns buf.
char* QORclassNameToDottedCString(QORClassTypeID id, char* buf, size_t size);

// Formats an exception message into a newly allocated 256-byte buffer, stored
// in *owned for the caller to free. Without memory returns
// QOR_FORMAT_LOW_MEMORY_MESSAGE with *owned NULL.
const char* QORformatMessageVaList(char** owned, const char* fmt, va_list ap);

// The text form of a method activation: "%C.%M" then "(Native Method)",
// "(Transition Method)", or "(Compiled Method)" (compiled) followed by
// "(Unknown Source)" (compiled and interpreted). Always NUL-terminated; stops
// at end - 1. The pc is not used.
void QORmethodPCToString(const uint8_t* pc, QORMethodBlock* mb, int transition, int compiled, char* buf, char* end);
void QORmethodToString(QORWord ignored, QORMethodBlock* mb, int transition, int compiled, char* buf, char* end);

// Test seam: while set, the formatter's own heap allocations fail.
void QORformatFailAllocationsForTesting(bool fail);
