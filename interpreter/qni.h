// qni.h: prefix QORNativeQNI / QOR_QNI. The calling convention of fast
// internal natives, shared by the interpreter that calls them and the natives
// that implement them.
//
// A fast internal native runs GC-unsafe on its caller's argument slots:
// (ee, argument slot 0, the caller's method-block variable). It returns the
// number of result words (0, 1 or 2) written from argument slot 0, or one of
// the negative codes below.
#pragma once

#include "base/base.h"

struct QORExecutionEnv;
struct QORMethodBlock;

typedef int32_t (*QORNativeQNIFunction)(QORExecutionEnv* ee, QORWord* args, QORMethodBlock** methodVar);

enum : int32_t {
    QOR_QNI_VOID = 0,
    QOR_QNI_ONE_WORD = 1,
    QOR_QNI_TWO_WORDS = 2,
    QOR_QNI_TRANSITION = -1, // a transition frame was pushed for the stored method
    QOR_QNI_REINVOKE = -3,   // run the stored method on the native's own argument slots
    QOR_QNI_EXCEPTION = -4,  // an exception is pending
};
