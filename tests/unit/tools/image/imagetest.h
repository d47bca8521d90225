// Shared set-up of the image tests: the preloader runs once per process over
// the fixture image, with a zero-filled execution environment that owns the
// typeid lock (no VM is created).
#pragma once

#include "classes/preloader.h"
#include "runtime/ee.h"
#include "runtime/globals.h"
#include "runtime/locks.h"

#include <cstdlib>

inline QORExecutionEnv* imageTestEE() {
    static QORExecutionEnv* ee = [] {
        if (!QORglobals.typeidLock.name)
            QOR_CHECK(QORsysMutexInit(&QORglobals.typeidLock, "typeid lock", QOR_LOCK_RANK_typeidLock));
        QORpreloaderInitSeeded(0x2468ace1u, 0x13579bdfu);
        QORExecutionEnv* e = (QORExecutionEnv*)calloc(1, sizeof(QORExecutionEnv));
        QOR_CHECK(QORtypeidInit(e));
        return e;
    }();
    return ee;
}
