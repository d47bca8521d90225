// loadercache.cpp: the loader cache and the loader constraints.
#include "classes/loadercache.h"

#include "classes/preloader.h"
#include "runtime/roots.h"
#include "runtime/cstate.h"
#include "runtime/javafields.h"
#include "runtime/object.h"
#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/globals.h"
#include "runtime/gcsafe.h"
#include "runtime/javacall.h"
#include "runtime/locks.h"
#include "runtime/typeid.h"

#include <cstdlib>
#include <cstring>

// Remembers which class a loader answered for a type id and which loaders must agree on a class,
// in two hash tables of singly linked chains. Adding a class tests it against the cached one and
// against the constraints, and a constraint without a class takes it over; adding a constraint
// tests the classes already cached. Entries are added and swept under the loader cache lock.
// Collection takes two steps: the scans, run without the lock, only set bit 0 of what died or drop
// a constraint's dead class, and the sweeps must follow to unlink and free the marked records.
static QORLoaderCacheEntry** cacheBuckets;
static QORLoaderConstraint** constraintBuckets;

int QORloaderCacheInit(void) {
    cacheBuckets = (QORLoaderCacheEntry**)calloc(QOR_LOADER_CACHE_BUCKETS, sizeof(QORLoaderCacheEntry*));
    constraintBuckets =
        (QORLoaderConstraint**)calloc(QOR_LOADER_CONSTRAINT_BUCKETS, sizeof(QORLoaderConstraint*));
    // Either both arrays exist or neither does: if one allocation fails, the other is freed and
    // both pointers go back to null, which the scans and sweeps take as nothing to do.
    if (!cacheBuckets || !constraintBuckets) {
        free(cacheBuckets);
        free(constraintBuckets);
        cacheBuckets = nullptr;
        constraintBuckets = nullptr;
        return 0;
    }
    return 1;
}

void QORloaderCacheDestroy(QORExecutionEnv* ee) {
    (void)ee;
    if (cacheBuckets) {
        for (uint32_t b = 0; b < QOR_LOADER_CACHE_BUCKETS; b++) {
            for (QORLoaderCacheEntry* e = cacheBuckets[b]; e;) {
                // The successor is read before the entry is freed, because the link lives inside
                // the entry.
                QORLoaderCacheEntry* next = e->next;
                free(e->domains);
                free(e);
                e = next;
            }
        }
    }
    if (constraintBuckets) {
        for (uint32_t b = 0; b < QOR_LOADER_CONSTRAINT_BUCKETS; b++) {
            for (QORLoaderConstraint* c = constraintBuckets[b]; c;) {
                QORLoaderConstraint* next = c->next;
                free(c);
                c = next;
            }
        }
    }
    free(cacheBuckets);
    free(constraintBuckets);
    // Null pointers make a later scan or sweep return at once instead of walking freed chains.
    cacheBuckets = nullptr;
    constraintBuckets = nullptr;
}

static uint32_t cacheBucket(uint32_t id, const QORObjectCell* key) {
    // The key's address takes part in the hash, so one name loaded by several loaders spreads over
    // the buckets. For the boot loader the key adds 0: id 5000 lands in bucket 5000 % 1009 = 964.
    return (uint32_t)((id + (QORWord)key) % QOR_LOADER_CACHE_BUCKETS);
}

// Loaders stay out of this hash, since one constraint lists several of them and must be found from
// each one.
static uint32_t constraintBucket(uint32_t id) { return id % QOR_LOADER_CONSTRAINT_BUCKETS; }

static QORLoaderCacheEntry* findEntry(uint32_t id, const QORObjectCell* key, bool skipFailed) {
    for (QORLoaderCacheEntry* e = cacheBuckets[cacheBucket(id, key)]; e; e = e->next) {
        // A set bit 0 means the class block may be going away, so the entry is skipped before its
        // pointer is followed.
        if (e->classBlock & 1)
            continue;
        QORClassBlock* cb = (QORClassBlock*)e->classBlock;
        // The entry stores no type id of its own; it is read from the class block, which therefore
        // has to outlive every unmarked entry.
        if (cb->classTypeID != id || e->loader != key)
            continue;
        // Both conditions are needed: a class that is erroneous although its superclasses were
        // linked stays visible, and only one that failed in superclass linking is passed over.
        if (skipFailed && (*QORclassInitWordPtr(cb) & QOR_INIT_ERRONEOUS) &&
            !(cb->stateFlags & QOR_CLASS_STATE_SUPERS_LINKED))
            continue;
        return e;
    }
    return nullptr;
}

QORClassBlock* QORloaderCacheLookupKey(QORExecutionEnv* ee, uint32_t id, QORObjectCell* loader) {
    // A preloaded class is answered without touching the buckets, so this part works even before
    // the cache exists.
    QORClassBlock* cb = QORpreloaderLookupClass(ee, id, loader);
    if (cb)
        return cb;
    QOR_CHECK_MSG(cacheBuckets != nullptr, "loader cache used before it was created");
    QORLoaderCacheEntry* e = findEntry(id, loader, true);
    return e ? (QORClassBlock*)e->classBlock : nullptr;
}

// Whether the entry remembers the domain object (GC-unsafe reads).
static bool domainChecked(QORExecutionEnv* ee, const QORLoaderCacheEntry* e, QORObjectCell* domain) {
    // Object addresses are compared directly, so no collection may move the objects between the
    // two reads. The caller has turned away a domain whose reference is 0, so a cell holding 0
    // cannot match.
    QORcsBecomeGCUnsafe(ee);
    bool found = false;
    for (int32_t i = 0; i < e->domainCount && !found; i++)
        found = e->domains[i]->ref == domain->ref;
    QORcsBecomeGCSafe(ee);
    return found;
}

// Remembers the domain for the entry: a new weak root and an array one
// longer. 0 without memory (the old array stays).
static int addProtectionDomain(QORExecutionEnv* ee, QORLoaderCacheEntry* e, QORObjectCell* domain) {
    // Both allocations come before any change to the entry. With two domains known, the new array
    // has three slots, the old cells move to 0 and 1, and the new weak cell goes to 2.
    QORObjectCell** grown = (QORObjectCell**)malloc(sizeof(QORObjectCell*) * (size_t)(e->domainCount + 1));
    if (grown == nullptr)
        return 0;
    QORObjectCell* weak = QORweakGlobalRootAlloc(ee);
    if (weak == nullptr) {
        free(grown);
        return 0;
    }
    QORcsBecomeGCUnsafe(ee);
    weak->ref = domain->ref;
    QORcsBecomeGCSafe(ee);
    for (int32_t i = 0; i < e->domainCount; i++)
        grown[i] = e->domains[i];
    grown[e->domainCount] = weak;
    free(e->domains);
    e->domains = grown;
    e->domainCount++;
    return 1;
}

// Looks for the domain in the class's entry, asks the loader in Java if it is not there, and
// records a positive answer. The lock is released around the Java call, which can run for long and
// come back into class lookup.
int QORloaderCacheCheckPackageAccess(QORExecutionEnv* ee, QORObjectCell* loader, QORClassBlock* cb,
                                     QORObjectCell* domain) {
    if (loader == nullptr || domain == nullptr || domain->ref == 0)
        return 1;
    QORsysMutexLock(ee, &QORglobals.loaderCacheLock);
    // Failed classes are not skipped here, because the question concerns the given class and not
    // what a lookup would return.
    QORLoaderCacheEntry* e = findEntry(cb->classTypeID, loader, false);
    bool known = e != nullptr && domainChecked(ee, e, domain);
    QORsysMutexUnlock(ee, &QORglobals.loaderCacheLock);
    if (known)
        return 1;
    if (!QORcallWellKnownVoid(ee, QOR_WK_classLoaderCheckPackageAccess, loader, cb->classObjectCell, domain))
        return 0;
    QORsysMutexLock(ee, &QORglobals.loaderCacheLock);
    // The entry is searched again because it may have been swept, or another thread may have added
    // the same domain, while the lock was free. Without an entry the answer is not remembered, and
    // the next call asks the loader again.
    e = findEntry(cb->classTypeID, loader, false);
    int ok = 1;
    if (e != nullptr && !domainChecked(ee, e, domain))
        ok = addProtectionDomain(ee, e, domain);
    QORsysMutexUnlock(ee, &QORglobals.loaderCacheLock);
    // The error is thrown only after the lock is released, as on the other failure paths that held
    // it.
    if (!ok)
        QORthrowOutOfMemoryError(ee, nullptr);
    return ok;
}

// The first constraint of the id that lists the key, searching each one's
// loaders from the last; pointer to its link in the bucket chain.
static QORLoaderConstraint** findConstraint(uint32_t id, const QORObjectCell* key) {
    for (QORLoaderConstraint** link = &constraintBuckets[constraintBucket(id)]; *link; link = &(*link)->next) {
        QORLoaderConstraint* c = *link;
        if ((c->id & 0xFFFF) != (id & 0xFFFF))
            continue;
        // A loader marked dead has bit 0 set and so cannot equal a cell address, which is aligned.
        for (int32_t i = c->loaderCount; i-- > 0;) {
            if (c->loaders[i] == (QORWord)key)
                return link;
        }
    }
    return nullptr;
}

// The link that points at constraint c in the bucket chain of id.
static QORLoaderConstraint** linkOf(uint32_t id, const QORLoaderConstraint* c) {
    QORLoaderConstraint** link = &constraintBuckets[constraintBucket(id)];
    // The constraint must be in this chain: the loop has no end test and would run off the end
    // otherwise.
    while (*link != c)
        link = &(*link)->next;
    return link;
}

static size_t constraintBytes(int32_t capacity) {
    // The record already declares one loader slot, so the size is counted from the start of the
    // array and not from the size of the struct. If pointers and words take 4 bytes, the array
    // starts at 20 and two loaders need 28 bytes.
    return offsetof(QORLoaderConstraint, loaders) + (size_t)capacity * sizeof(QORWord);
}

int QORloaderCacheAddKey(QORExecutionEnv* ee, QORClassBlock* cb, QORObjectCell* loader) {
    QORsysMutexLock(ee, &QORglobals.loaderCacheLock);
    // Test and insertion happen under one hold of the lock, so two threads cannot both enter a
    // class for the same name. A class that failed superclass linking counts as absent, which lets
    // the loader enter a new one.
    QORClassBlock* present = QORloaderCacheLookupKey(ee, cb->classTypeID, loader);
    if (present) {
        QORsysMutexUnlock(ee, &QORglobals.loaderCacheLock);
        if (present == cb)
            return 1;
        QORthrowLinkageError(ee, "trying to redefine class %C (bad class loader?)", cb);
        return 0;
    }
    QORLoaderConstraint** link = findConstraint(cb->classTypeID, loader);
    QORLoaderConstraint* c = link ? *link : nullptr;
    // Another loader bound by the constraint has already settled on a different class, so this one
    // is refused before anything is changed.
    if (c && c->classBlock && c->classBlock != cb) {
        QORsysMutexUnlock(ee, &QORglobals.loaderCacheLock);
        QORthrowLinkageError(ee, "Class %C violates loader constraints", cb);
        return 0;
    }
    QORLoaderCacheEntry* e = (QORLoaderCacheEntry*)calloc(1, sizeof(QORLoaderCacheEntry));
    if (!e) {
        QORsysMutexUnlock(ee, &QORglobals.loaderCacheLock);
        QORthrowOutOfMemoryError(ee, nullptr);
        return 0;
    }
    uint32_t b = cacheBucket(cb->classTypeID, loader);
    e->classBlock = (QORWord)cb;
    e->loader = loader;
    // Insertion at the head puts a new class in front of an older failed one with the same id and
    // key, so searches that do not skip failures meet the new one first.
    e->next = cacheBuckets[b];
    cacheBuckets[b] = e;
    // The first class entered fixes the constraint; from then on its other loaders must bring the
    // same class.
    if (c && !c->classBlock)
        c->classBlock = cb;
    QORsysMutexUnlock(ee, &QORglobals.loaderCacheLock);
    return 1;
}

// Makes room for n more loaders in the constraint at *link (reallocating
// and swapping it into the chain). false without memory.
static bool growConstraint(QORExecutionEnv* ee, QORLoaderConstraint** link, int32_t n) {
    QORLoaderConstraint* c = *link;
    if (c->capacity - c->loaderCount >= n)
        return true;
    // Grows to double the capacity or to the exact need, whichever is larger. With 2 of 2 slots
    // used and n = 1 the need is 3 and the new capacity 4; with n = 5 it is 7.
    int32_t capacity = c->loaderCount + n;
    if (2 * c->capacity > capacity)
        capacity = 2 * c->capacity;
    QORLoaderConstraint* g = (QORLoaderConstraint*)malloc(constraintBytes(capacity));
    if (!g)
        return false;
    // The copy includes the chain pointer, so the new record can take the old one's place without
    // touching its neighbours.
    memcpy(g, c, constraintBytes(c->loaderCount));
    g->capacity = capacity;
    // The weak scan walks the chains without the lock, so the swap is made where no collection can
    // run. The old record is freed only once nothing in the chain points to it.
    QORcsBecomeGCUnsafe(ee);
    *link = g;
    QORcsBecomeGCSafe(ee);
    free(c);
    return true;
}

// All conflicts are tested before the tables change. Then one of four cases applies: both loaders
// share a constraint, two constraints are merged, one constraint gains a loader, or a new one is
// made.
int QORloaderConstraintAdd(QORExecutionEnv* ee, uint32_t id, QORObjectCell* l1, QORObjectCell* l2) {
    QORsysMutexLock(ee, &QORglobals.loaderCacheLock);
    QORClassBlock* c1 = QORloaderCacheLookupKey(ee, id, l1);
    QORClassBlock* c2 = QORloaderCacheLookupKey(ee, id, l2);
    bool ok = !(c1 && c2 && c1 != c2);
    // Holds the class known so far, from the cache or from a constraint, and stays null while no
    // loader involved has one.
    QORClassBlock* cls = c1 ? c1 : c2;
    QORLoaderConstraint** link1 = nullptr;
    QORLoaderConstraint** link2 = nullptr;
    if (ok) {
        link1 = findConstraint(id, l1);
        link2 = findConstraint(id, l2);
        QORLoaderConstraint** links[2] = {link1, link2};
        // The class found in the first constraint is carried into the test of the second, so two
        // constraints with different classes conflict even when neither loader has a cached class.
        for (QORLoaderConstraint** link : links) {
            if (!link)
                continue;
            QORClassBlock* k = (*link)->classBlock;
            if (k && cls && k != cls)
                ok = false;
            else if (k)
                cls = k;
        }
    }
    if (!ok) {
        QORsysMutexUnlock(ee, &QORglobals.loaderCacheLock);
        QORthrowLinkageError(ee, "Class %!C violates loader constraints", (int)id);
        return 0;
    }
    bool memory = true;
    if (link1 && link2 && *link1 == *link2) {
        (*link1)->classBlock = cls;
    } else if (link1 && link2) {
        // Merge the smaller constraint into the larger one.
        QORLoaderConstraint* big = (*link1)->capacity >= (*link2)->capacity ? *link1 : *link2;
        QORLoaderConstraint* small = big == *link1 ? *link2 : *link1;
        QORObjectCell* bigKey = big == *link1 ? l1 : l2;
        if (growConstraint(ee, linkOf(id, big), small->loaderCount)) {
            // Growing may have replaced the larger record, so it is fetched again through a key it
            // lists; the replacement keeps its place in the chain, so the search meets it first.
            big = *findConstraint(id, bigKey);
            // This link is taken only after growing: if the larger record stood just before the
            // smaller one, the link lies inside the record that may have been freed.
            QORLoaderConstraint** smallLink = linkOf(id, small);
            QORcsBecomeGCUnsafe(ee);
            memcpy(&big->loaders[big->loaderCount], small->loaders, (size_t)small->loaderCount * sizeof(QORWord));
            big->loaderCount += small->loaderCount;
            big->classBlock = cls;
            *smallLink = small->next;
            QORcsBecomeGCSafe(ee);
            free(small);
        } else {
            memory = false;
        }
    } else if (link1 || link2) {
        QORLoaderConstraint** link = link1 ? link1 : link2;
        if (growConstraint(ee, link, 1)) {
            // Read after growing, because the link may now point to a new record.
            QORLoaderConstraint* c = *link;
            c->loaders[c->loaderCount++] = (QORWord)(link1 ? l2 : l1);
            c->classBlock = cls;
        } else {
            memory = false;
        }
    } else {
        QORLoaderConstraint* c = (QORLoaderConstraint*)malloc(constraintBytes(2));
        if (c) {
            uint32_t b = constraintBucket(id);
            c->classBlock = cls;
            c->id = id;
            c->loaderCount = 2;
            c->capacity = 2;
            c->loaders[0] = (QORWord)l1;
            c->loaders[1] = (QORWord)l2;
            c->next = constraintBuckets[b];
            constraintBuckets[b] = c;
        } else {
            memory = false;
        }
    }
    QORsysMutexUnlock(ee, &QORglobals.loaderCacheLock);
    if (!memory) {
        QORthrowOutOfMemoryError(ee, nullptr);
        return 0;
    }
    return 1;
}

int QORloaderConstraintAddForType(QORExecutionEnv* ee, uint32_t id, QORObjectCell* l1, QORObjectCell* l2) {
    if ((id >= 2 && id <= 10) || l1 == l2)
        return 1;
    return QORloaderConstraintAdd(ee, id, l1, l2);
}

int QORloaderConstraintAddForSignature(QORExecutionEnv* ee, uint32_t sigID, QORObjectCell* l1,
                                       QORObjectCell* l2) {
    if (l1 == l2)
        return 1;
    QORSigIterator it;
    uint32_t ret = QORtypeidSigIterInit(sigID & 0xFFFF, &it);
    // Type codes up to this bound are primitives, which no loader defines. If a later type fails,
    // the constraints already added for earlier types stay.
    if (ret > QOR_TERSE_Z && !QORloaderConstraintAdd(ee, ret, l1, l2))
        return 0;
    for (uint32_t t = QORsigIterNextType(&it); t != QOR_TERSE_END; t = QORsigIterNextType(&it)) {
        if (t > QOR_TERSE_Z && !QORloaderConstraintAdd(ee, t, l1, l2))
            return 0;
    }
    return 1;
}

// ---- Loader keys and the weak passes ------------------------------------------------

QORObjectCell* QORloaderGetRootCell(QORExecutionEnv* ee, QORObjectCell* loader) {
    if (loader == nullptr)
        return nullptr;
    // The previous state is kept and restored, so this may be called from either state. The object
    // address is used only inside the window; the key is a cell address and stays usable after it.
    bool wasSafe = QORcsEnterUnsafe(ee);
    QORWord object = loader->ref;
    // loaderGlobalRoot holds the address of the loader's root cell.
    QORObjectCell* key =
        object != 0
            ? (QORObjectCell*)*QORobjectFieldWord((QORObjectHeader*)object, QOR_FIELD_java_lang_ClassLoader_loaderGlobalRoot)
            : nullptr;
    QORcsLeaveUnsafe(ee, wasSafe);
    return key;
}

void QORloaderCacheScanWeak(QORExecutionEnv* ee, QORLoaderCacheIsLiveFn isLive, void* liveData) {
    (void)ee;
    if (!cacheBuckets)
        return;
    for (uint32_t b = 0; b < QOR_LOADER_CACHE_BUCKETS; b++) {
        for (QORLoaderCacheEntry* e = cacheBuckets[b]; e; e = e->next) {
            if (e->classBlock & 1)
                continue;
            QORClassBlock* cb = (QORClassBlock*)e->classBlock;
            // The boot loader's null key never dies, so its entries can go only through their
            // Class object.
            bool dead = e->loader != nullptr && !isLive(&e->loader->ref, liveData);
            if (!dead && !QORclassIsPreloaded(cb) && cb->classObjectCell != nullptr &&
                !isLive(&cb->classObjectCell->ref, liveData))
                dead = true;
            // The entry stays in its chain with its domains until the sweep; lookups skip it from
            // now on.
            if (dead)
                e->classBlock |= 1;
        }
    }
}

void QORloaderConstraintsScanWeak(QORExecutionEnv* ee, QORLoaderCacheIsLiveFn isLive, void* liveData) {
    (void)ee;
    if (!constraintBuckets)
        return;
    for (uint32_t b = 0; b < QOR_LOADER_CONSTRAINT_BUCKETS; b++) {
        for (QORLoaderConstraint* c = constraintBuckets[b]; c; c = c->next) {
            for (int32_t i = 0; i < c->loaderCount; i++) {
                QORWord key = c->loaders[i];
                // A key of 0 is the boot loader and is never marked. Marking keeps the slot, so
                // 0x1000 becomes 0x1001 and the other loaders keep their positions.
                if (key != 0 && !(key & 1) && !isLive(&((QORObjectCell*)key)->ref, liveData))
                    c->loaders[i] = key | 1;
            }
            QORClassBlock* cb = c->classBlock;
            // The constraint outlives its class: with the pointer cleared, the next class one of
            // its loaders enters can fix it again.
            if (cb && !QORclassIsPreloaded(cb) && cb->classObjectCell != nullptr &&
                !isLive(&cb->classObjectCell->ref, liveData))
                c->classBlock = nullptr;
        }
    }
}

void QORloaderCacheSweep(QORExecutionEnv* ee) {
    if (!cacheBuckets)
        return;
    // Marked entries are moved to a private list under the lock and freed after it, so the weak
    // cells are released outside both the lock and the GC-unsafe window.
    QORLoaderCacheEntry* dead = nullptr;
    QORsysMutexLock(ee, &QORglobals.loaderCacheLock);
    QORcsBecomeGCUnsafe(ee);
    for (uint32_t b = 0; b < QOR_LOADER_CACHE_BUCKETS; b++) {
        for (QORLoaderCacheEntry** link = &cacheBuckets[b]; *link;) {
            QORLoaderCacheEntry* e = *link;
            if (e->classBlock & 1) {
                *link = e->next;
                e->next = dead;
                dead = e;
            } else {
                link = &e->next;
            }
        }
    }
    QORcsBecomeGCSafe(ee);
    QORsysMutexUnlock(ee, &QORglobals.loaderCacheLock);
    while (dead) {
        QORLoaderCacheEntry* next = dead->next;
        for (int32_t i = 0; i < dead->domainCount; i++)
            if (dead->domains[i] != nullptr)
                QORweakGlobalRootFree(ee, dead->domains[i]);
        free(dead->domains);
        free(dead);
        dead = next;
    }
}

void QORloaderConstraintsSweep(QORExecutionEnv* ee) {
    if (!constraintBuckets)
        return;
    QORLoaderConstraint* dead = nullptr;
    QORsysMutexLock(ee, &QORglobals.loaderCacheLock);
    QORcsBecomeGCUnsafe(ee);
    for (uint32_t b = 0; b < QOR_LOADER_CONSTRAINT_BUCKETS; b++) {
        for (QORLoaderConstraint** link = &constraintBuckets[b]; *link;) {
            QORLoaderConstraint* c = *link;
            for (int32_t i = 0; i < c->loaderCount;) {
                // The last loader fills the gap and the index stays, because the moved one may be
                // dead too. From dead A, live B, dead C, slot 0 takes C, then B, and one loader is
                // left.
                if (c->loaders[i] & 1)
                    c->loaders[i] = c->loaders[--c->loaderCount];
                else
                    i++;
            }
            // A single loader has nobody to disagree with, so the constraint no longer says
            // anything.
            if (c->loaderCount < 2) {
                *link = c->next;
                c->next = dead;
                dead = c;
            } else {
                link = &c->next;
            }
        }
    }
    QORcsBecomeGCSafe(ee);
    QORsysMutexUnlock(ee, &QORglobals.loaderCacheLock);
    while (dead) {
        QORLoaderConstraint* next = dead->next;
        free(dead);
        dead = next;
    }
}
