// unwind.h: prefix QORexception (handler search and unwinding). Delivering a
// pending exception to its handler: the search of a method's exception table,
// which resolves catch classes on demand, and the walk that pops the thread's
// Java frames until one of them catches, releasing the monitors of the
// synchronized methods it leaves. Raising exceptions is runtime/exceptions.h's.
#pragma once

#include "base/base.h"

struct QORExecutionEnv;
struct QORClassBlock;
struct QORMethodBlock;
struct QORFrame;

// ---- Constants ------------------------------------------------------------------

// Result of QORexceptionFindHandlerInMethod when no entry catches.
enum : int32_t { QOR_EXCEPTION_NO_HANDLER = -1 };

// ---- Handler search ---------------------------------------------------------------------

// Searches the exception table of mb (a Java method) for the handler of an
// exception of class excClass thrown at bytecode offset pcOffset. Entries
// apply when start <= pcOffset < end; catch type 0 catches everything; with
// ignoreInterruptedException set, a class of mb that has a loader and an
// exception exactly of java.lang.InterruptedException, typed entries are
// passed over; other catch classes are resolved on demand and catch the
// exception's class or a superclass of it. Returns the handler's offset, or
// QOR_EXCEPTION_NO_HANDLER: then with the resolution error pending when a
// catch class could not be resolved (later entries are not tried). GC-safe.
[[nodiscard]] int32_t QORexceptionFindHandlerInMethod(QORExecutionEnv* ee, QORMethodBlock* mb,
                                                      uint32_t pcOffset, QORClassBlock* excClass);

// ---- Unwinding ---------------------------------------------------------------------------

// Takes the pending exception and walks the thread's Java frames from start
// (the current frame) towards end, searching each interpreted frame's
// exception table, releasing the monitors of synchronized methods it leaves
// and popping the frames. Returns the frame whose handler will run (its pc
// set to the handler; the exception in currentExceptionCell), or end with the
// exception pending again. An error raised on the way (catch-class
// resolution, IllegalMonitorStateException "current thread not owner")
// replaces the exception. Called GC-unsafe.
[[nodiscard]] QORFrame* QORexceptionUnwindToHandler(QORExecutionEnv* ee, QORFrame* start, QORFrame* end);
