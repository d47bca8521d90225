// split.h: prefix QORsplitVerify. The split verifier: checks each method of
// a class against the stack maps its class file recorded (StackMap in the
// CLDC form, StackMapTable of version 50) in one walk over the bytecode,
// with one abstract state of type words; it never iterates to a fixed point.
//
// Invariants: one working state per verified class, private to the call,
// holding the jump buffer of the error exit; the per-method driver is the
// one catch site. The class's recorded maps are released when the class has
// been verified, whatever the outcome.
#pragma once

#include "classes/splitmaps.h"

struct QORExecutionEnv;
struct QORClassBlock;

// Error codes 1 to 48 of the walk; QOR_SPLIT_NO_MEMORY when the working
// state cannot be had.
enum : int {
    QOR_SPLIT_OK = 0,
    QOR_SPLIT_NO_MEMORY = 47,
    QOR_SPLIT_LAST_CODE = 48,
};

// Verifies every verifiable method of cb (caller GC-safe, under the class's
// link monitor). 0 and VERIFIED set; otherwise the first failing method's
// code with VerifyError "%C.%M: <text>" pending (or the exception of a
// class load the check needed). Always releases cb's recorded maps.
int QORsplitVerifyClass(QORExecutionEnv* ee, QORClassBlock* cb);

// The text of an error code ("Unknown problem" outside 0 to 48).
const char* QORsplitVerifyErrorText(int code);

// The value words of a type id into out[0..1]: 0 for void, 1 or 2.
unsigned QORsplitVerifyTypesFromTypeID(uint32_t typeID, QORVerifierType out[2]);
