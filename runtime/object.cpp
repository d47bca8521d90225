// object.cpp: the identity hash: reading it from wherever the displaced
// header lives, installing it under the fast-lock microlock (and the "fast
// sync lock" for objects that are not inflated), and assigning one on demand.
#include "runtime/object.h"

#include "runtime/gcsafe.h"
#include "runtime/globals.h"
#include "runtime/heapstate.h"
#include "runtime/locks.h"
#include "runtime/sync.h"
#include "runtime/utils.h"

// The word that holds the object's unlocked header: the monitor's saved word
// when inflated, the lock record's saved word when fast-locked (the busy
// marker's is 0), else the sync word. Caller holds the fast-lock microlock.
static QORWord* headerWord(QORObjectHeader* obj) {
    QORWord sync = obj->syncWord;
    switch (QORsyncState(sync)) {
    case QOR_SYNC_INFLATED:
        return &((QORMonitor*)(sync & QOR_SYNC_POINTER_MASK))->savedWord;
    case QOR_SYNC_FAST_LOCKED:
        return &((QORLockRecord*)(sync & QOR_SYNC_POINTER_MASK))->savedWord;
    default:
        return &obj->syncWord;
    }
}

int32_t QORobjectGetHashNoSet(QORExecutionEnv* ee, QORObjectHeader* obj) {
    QOR_ASSERT_GC_UNSAFE(ee);
    (void)ee;
    QORmicrolockAcquire(&QORglobals.fastLockMicrolock);
    uint32_t h = QORsyncHash(*headerWord(obj));
    QORmicrolockRelease(&QORglobals.fastLockMicrolock);
    if (h != 0)
        return QORobjectMixHash(obj->classWord, h);
    if (QORobjectIsImage(obj))
        return (int32_t)(uint32_t)obj->classWord;
    return 0;
}

// Installs h into *word unless it already holds a hash; returns the hash in
// force. Caller holds the fast-lock microlock.
static uint32_t installHash(QORWord* word, uint32_t h) {
    uint32_t existing = QORsyncHash(*word);
    if (existing != 0)
        return existing;
    *word = QORsyncWithHash(*word, h);
    return h;
}

uint32_t QORobjectSetHash(QORExecutionEnv* ee, QORObjectCell* cell, uint32_t hash24) {
    QOR_ASSERT_GC_UNSAFE(ee);
    QOR_ASSERT(hash24 != 0 && hash24 <= QOR_SYNC_HASH_MASK);
    QORObjectHeader* obj = (QORObjectHeader*)cell->ref;
    if (QORsyncState(obj->syncWord) == QOR_SYNC_INFLATED) {
        QORmicrolockAcquire(&QORglobals.fastLockMicrolock);
        uint32_t h = installHash(headerWord(obj), hash24);
        QORmicrolockRelease(&QORglobals.fastLockMicrolock);
        return h;
    }
    // No inflation or deflation can run while the fast sync lock is held, so
    // the displaced header stays where it is found below.
    QORcsBecomeGCSafe(ee);
    QORsysMutexLock(ee, &QORglobals.fastSyncLock);
    QORcsBecomeGCUnsafe(ee);
    obj = (QORObjectHeader*)cell->ref;
    QORmicrolockAcquire(&QORglobals.fastLockMicrolock);
    uint32_t h = installHash(headerWord(obj), hash24);
    QORmicrolockRelease(&QORglobals.fastLockMicrolock);
    QORsysMutexUnlock(ee, &QORglobals.fastSyncLock);
    return h;
}

int32_t QORobjectGetHashSafe(QORExecutionEnv* ee, QORObjectCell* cell) {
    QOR_ASSERT_GC_SAFE(ee);
    QORcsBecomeGCUnsafe(ee);
    int32_t h = QORobjectGetHashNoSet(ee, (QORObjectHeader*)cell->ref);
    QORcsBecomeGCSafe(ee);
    if (h != 0)
        return h;
    uint32_t fresh = 0;
    for (int draws = 0; fresh == 0; draws++) {
        // A generator that was never seeded returns 0 for ever.
        QOR_CHECK_MSG(draws < 1000, "identity hash: the random generator yields only zero");
        fresh = QORrandomNext() & QOR_SYNC_HASH_MASK;
    }
    QORcsBecomeGCUnsafe(ee);
    uint32_t inForce = QORobjectSetHash(ee, cell, fresh);
    QORWord classWord = ((QORObjectHeader*)cell->ref)->classWord;
    QORcsBecomeGCSafe(ee);
    return QORobjectMixHash(classWord, inForce);
}

// ---- Instance fields ------------------------------------------------------------------

void QORobjectSetRefField(QORObjectHeader* o, unsigned slot, QORWord value) {
    QORWord* p = QORobjectFieldWord(o, slot);
    *p = value;
    QORgcWriteBarrier(p);
}
