// The execution environment the type-id tests pass: a zero-filled record
// that owns the "typeid lock", which is created here when no VM made it.
#pragma once

#include "runtime/ee.h"
#include "runtime/globals.h"
#include "runtime/locks.h"

#include <cstdlib>

inline QORExecutionEnv* typeidsTestEE() {
    static QORExecutionEnv* ee = [] {
        if (!QORglobals.typeidLock.name)
            QOR_CHECK(QORsysMutexInit(&QORglobals.typeidLock, "typeid lock", QOR_LOCK_RANK_typeidLock));
        return (QORExecutionEnv*)calloc(1, sizeof(QORExecutionEnv));
    }();
    return ee;
}
