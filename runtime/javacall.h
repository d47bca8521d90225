// javacall.h: prefix QORcall. How the VM core calls Java methods: the
// well-known methods of runtime/wellknown.h, called on object cells (global
// roots, local roots or Class-object cells), never through the JNI layer. A
// call pushes a transition frame, pushes the receiver and the argument words
// while GC-unsafe and runs the interpreter through the interpreter entry of
// the global state (the interpreter fills it at start-up).
//
// Invariants: callable GC-safe or GC-unsafe, returns in the same state; a
// call made while an exception is pending does nothing and fails.
#pragma once

#include "base/base.h"

struct QORExecutionEnv;
struct QORMethodBlock;
struct QORObjectCell;

// Calls method (void, instance, at most two reference arguments) on receiver
// through the receiver's method table, with arg0 and arg1 as its arguments
// (null cells or cells holding null pass null; arguments the method does not
// take are ignored). Returns 1, or 0 with the exception pending.
[[nodiscard]] int QORcallVirtualVoid(QORExecutionEnv* ee, QORMethodBlock* method, QORObjectCell* receiver,
                                     QORObjectCell* arg0 = nullptr, QORObjectCell* arg1 = nullptr);

// Calls method with a reference result, which goes into result on success
// (null for a null result; left as it was on failure): a static method with at most one reference
// argument (arg0), or an instance method through the receiver's method table
// with at most one reference argument. Returns 1, or 0 with the exception
// pending.
[[nodiscard]] int QORcallStaticObject(QORExecutionEnv* ee, QORMethodBlock* method, QORObjectCell* arg0,
                                      QORObjectCell* result);
[[nodiscard]] int QORcallVirtualObject(QORExecutionEnv* ee, QORMethodBlock* method, QORObjectCell* receiver,
                                       QORObjectCell* arg0, QORObjectCell* result);

// The same for the method of well-known row (QOR_WK_*). A row the class image
// lacks fails with InternalError.
[[nodiscard]] int QORcallWellKnownVoid(QORExecutionEnv* ee, int row, QORObjectCell* receiver,
                                       QORObjectCell* arg0 = nullptr, QORObjectCell* arg1 = nullptr);
