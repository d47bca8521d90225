// classic.h: prefix QORclassicVerify. The classic bytecode verifier: for a
// class that brought no stack maps it infers, for every instruction, the
// types that the operand stack and the registers can hold there, iterating
// to a fixed point, and rejects the class at the first violation with a
// message. Subroutines (jsr/ret) are verified without inlining: a mask per
// active subroutine records the registers it touched.
//
// Invariants: one context per class, private to the call, holding the jump
// buffer of the error exits and every resource the verifier owns; the one
// catch site in QORclassicVerifyClass frees them. Per-method structures come
// from an arena reset between methods. Classes named by the code are kept
// in a per-class table by 16-bit index and loaded through the verified
// class's loader only when a hierarchy question needs them.
#pragma once

#include "base/base.h"
#include "classes/verifiers.h"

struct QORExecutionEnv;
struct QORClassBlock;

// Verifies every method of the class (caller GC-safe, under the class's
// link monitor). QOR_CLASSIC_VERIFIED (1); QOR_CLASSIC_VERIFY_ERROR (-1) or
// QOR_CLASSIC_FORMAT_ERROR (-2) with the message in buf (size bytes;
// an exception may also be pending, from a class load the check needed).
// Sets the jsr and switch flags of each verified method's code record.
int QORclassicVerifyClass(QORExecutionEnv* ee, QORClassBlock* cb, char* buf, unsigned size);
