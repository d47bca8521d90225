// verifyfailures.h: prefix QORverifyFailure. The verification failures of
// classes: a class that failed verification fails again the same way on its
// next link attempt, without being verified again (the split verifier's
// recorded maps are gone by then, so a second run could choose or conclude
// differently).
//
// Invariants: one process-wide list guarded by one porting-layer mutex,
// taken around each operation only; an entry lives until its class is
// unloaded (QORsplitVerifyFreeStackMaps forgets it).
#pragma once

#include "base/base.h"

struct QORExecutionEnv;
struct QORClassBlock;

enum : int {
    QOR_VERIFY_FAILURE_VERIFY_ERROR = 1,
    QOR_VERIFY_FAILURE_FORMAT_ERROR = 2,
};

// Remembers that cb failed with a VerifyError or ClassFormatError (kind)
// of that message. Without memory nothing is remembered.
void QORverifyFailureRecord(const QORClassBlock* cb, int kind, const char* message);

// When cb failed before, raises the same error again and returns 1; else 0.
int QORverifyFailureRaiseAgain(QORExecutionEnv* ee, const QORClassBlock* cb);

// Forgets cb's failure (class unloading).
void QORverifyFailureForget(const QORClassBlock* cb);
