// classtable.cpp: member lookup.
#include "classes/classtable.h"

#include "classes/bcflow.h"
#include "classes/loadercache.h"
#include "classes/lookup.h"
#include "classes/preloader.h"
#include "classes/unload.h"
#include "gc/classscan.h"
#include "runtime/ee.h"
#include "runtime/frames.h"
#include "runtime/locks.h"
#include "runtime/object.h"
#include "runtime/stacks.h"
#include "runtime/exceptions.h"
#include "runtime/globals.h"
#include "runtime/gcsafe.h"
#include "runtime/javacall.h"
#include "runtime/wellknown.h"
#include "runtime/typeid.h"

// ---- Member lookup ---------------------------------------------------------------

QORMethodBlock* QORclassFindDeclaredMethod(const QORClassBlock* cb, uint32_t memberID) {
    // A NULL class is accepted here, so findInstanceMethod can pass an interface entry's class
    // pointer on without testing it first.
    if (!cb)
        return nullptr;
    for (unsigned i = 0; i < cb->methodCount; i++) {
        QORMethodBlock* mb = QORclassMethodAt(cb, i);
        if (mb->memberID == memberID)
            return mb;
    }
    return nullptr;
}

// This differs from the forward search only when two methods share an id, in which case the later
// one wins. The unsigned countdown tests before it decrements, so a count of 3 visits 2, 1, 0 and
// a count of 0 visits nothing.
QORMethodBlock* QORclassFindDeclaredMethodFromLast(const QORClassBlock* cb, uint32_t memberID) {
    if (!cb)
        return nullptr;
    for (unsigned i = cb->methodCount; i-- > 0;) {
        QORMethodBlock* mb = QORclassMethodAt(cb, i);
        if (mb->memberID == memberID)
            return mb;
    }
    return nullptr;
}

QORFieldBlock* QORclassFindDeclaredFieldFromLast(const QORClassBlock* cb, uint32_t memberID) {
    if (!cb)
        return nullptr;
    for (unsigned i = cb->fieldCount; i-- > 0;) {
        QORFieldBlock* fb = QORclassFieldAt(cb, i);
        if (fb->memberID == memberID)
            return fb;
    }
    return nullptr;
}

// Unlike the exported searches this one dereferences cb at once, so callers pass a non-NULL class;
// QORclassFindField tests each class and interface before calling.
static QORFieldBlock* findDeclaredField(const QORClassBlock* cb, uint32_t memberID) {
    for (unsigned i = 0; i < cb->fieldCount; i++) {
        QORFieldBlock* fb = QORclassFieldAt(cb, i);
        if (fb->memberID == memberID)
            return fb;
    }
    return nullptr;
}

static bool methodIsStatic(const QORMethodBlock* mb) {
    return (QORmethodAccess(mb) & QOR_METHOD_ACC_STATIC) != 0;
}

// Searches from the most specific answer outwards. Static methods are not filtered out here: the
// first block with the id ends the search, and QORclassFindMethod then decides whether it may be
// returned.
static QORMethodBlock* findInstanceMethod(const QORClassBlock* cb, uint32_t memberID) {
    if (cb->methodTable) {
        for (unsigned i = 0; i < cb->methodTableCount; i++) {
            // Slots of the method table may be NULL and are passed over.
            QORMethodBlock* mb = cb->methodTable[i];
            if (mb && mb->memberID == memberID)
                return mb;
        }
    }
    QORMethodBlock* mb = QORclassFindDeclaredMethod(cb, memberID);
    if (mb)
        return mb;
    const QORInterfaceTable* it = cb->interfaceTable;
    if (it) {
        for (unsigned i = 0; i < it->count; i++) {
            mb = QORclassFindDeclaredMethod((const QORClassBlock*)it->entries[i].interfaceClass, memberID);
            if (mb)
                return mb;
        }
    }
    return nullptr;
}

QORMethodBlock* QORclassFindMethod(const QORClassBlock* cb, uint32_t memberID, int isStatic) {
    if (!cb)
        return nullptr;
    if (!isStatic) {
        QORMethodBlock* mb = findInstanceMethod(cb, memberID);
        // A static method found first gives NULL even if an instance method with the same id could
        // be found further on.
        return mb && !methodIsStatic(mb) ? mb : nullptr;
    }
    // A class initialiser is not inherited. Without this stop, a class that has none would be
    // given its superclass's.
    bool onlySelf = memberID == QORglobals.clinitMemberID;
    for (const QORClassBlock* c = cb; c; c = onlySelf ? nullptr : QORclassSuper(c)) {
        QORMethodBlock* mb = QORclassFindDeclaredMethod(c, memberID);
        if (!mb)
            continue;
        // A private match ends the search instead of being skipped. If the parent has the method
        // private and the grandparent has it public, the lookup gives NULL, not the grandparent's
        // method.
        if (c != cb && (QORmethodAccess(mb) & QOR_METHOD_VIS_MASK) == QOR_METHOD_VIS_PRIVATE)
            return nullptr;
        return methodIsStatic(mb) ? mb : nullptr;
    }
    return nullptr;
}

QORMethodBlock* QORclassFindMethodByNameAndSig(QORExecutionEnv* ee, const QORClassBlock* cb, const char* name,
                                               const char* sig) {
    int32_t id = QORtypeidNewMethodID(ee, name, sig);
    if (id == -1) {
        QORexceptionClear(ee);
        return nullptr;
    }
    // The id is disposed of only after the search, since the comparison needs it to stay valid.
    // The returned block does not depend on it.
    QORMethodBlock* mb = QORclassFindDeclaredMethod(cb, (uint32_t)id);
    QORtypeidDisposeMethodID(ee, (uint32_t)id);
    return mb;
}

QORFieldBlock* QORclassFindField(const QORClassBlock* cb, uint32_t memberID, int isStatic) {
    for (const QORClassBlock* c = cb; c; c = QORclassSuper(c)) {
        QORFieldBlock* fb = findDeclaredField(c, memberID);
        if (!fb)
            continue;
        if (c != cb && (fb->accessFlags & QOR_FIELD_VIS_MASK) == QOR_METHOD_VIS_PRIVATE)
            return nullptr;
        return fb;
    }
    // Interfaces are reached only once the whole superclass chain has failed, so a superclass
    // field hides an interface field with the same id.
    if (!isStatic || !cb || !cb->interfaceTable)
        return nullptr;
    const QORInterfaceTable* it = cb->interfaceTable;
    for (unsigned i = 0; i < it->count; i++) {
        const QORClassBlock* ic = (const QORClassBlock*)it->entries[i].interfaceClass;
        if (!ic)
            continue;
        QORFieldBlock* fb = findDeclaredField(ic, memberID);
        if (fb)
            return fb;
    }
    return nullptr;
}

// ---- Array classes ----------------------------------------------------------------

static QORClassBlock* primitiveArrayClass(const QORClassBlock* cb) {
    // For a primitive class methodTableCount serves as the index of its basic type, not as the
    // size of a method table. It is range-checked before it indexes the image's array classes.
    if (!QORpreloaderImagePresent() || cb->methodTableCount >= QOR_BASIC_TYPE_COUNT)
        return nullptr;
    return QORbasicTypeArrayClassblocks[cb->methodTableCount];
}

QORClassBlock* QORclassGetArrayClass(QORExecutionEnv* ee, QORClassBlock* cb) {
    if (QORclassIsPrimitive(cb)) {
        QORClassBlock* arr = primitiveArrayClass(cb);
        if (!arr)
            QORthrowInternalError(ee, "no array class for %C in the class image", cb);
        return arr;
    }
    int32_t id = QORtypeidMakeArrayType(ee, (QORClassTypeID)cb->classTypeID, 1);
    if (id == -1)
        return nullptr;
    QORClassBlock* arr = QORclassLookupByTypeFromClass(ee, (uint32_t)id, 0, cb);
    // The id made above is released on both outcomes, found or not. A failed lookup leaves its
    // exception for the caller.
    QORtypeidDisposeClassID(ee, (QORClassTypeID)id);
    return arr;
}

QORClassBlock* QORclassGetArrayClassIfLoaded(QORExecutionEnv* ee, QORClassBlock* cb) {
    if (QORclassIsPrimitive(cb))
        return primitiveArrayClass(cb);
    int32_t id = QORtypeidMakeArrayType(ee, (QORClassTypeID)cb->classTypeID, 1);
    // This is only a query, so the exception from a failed id is dropped and the caller sees plain
    // NULL.
    if (id == -1) {
        QORexceptionClear(ee);
        return nullptr;
    }
    // The cache is keyed by type id and loader cell together, so an array class cached for another
    // loader is not returned. The lock covers the lookup alone.
    QORsysMutexLock(ee, &QORglobals.loaderCacheLock);
    QORClassBlock* arr = QORloaderCacheLookupKey(ee, (uint32_t)id, cb->loaderCell);
    QORsysMutexUnlock(ee, &QORglobals.loaderCacheLock);
    QORtypeidDisposeClassID(ee, (QORClassTypeID)id);
    return arr;
}

// ---- Class table ----------------------------------------------------------------------

int QORclassTableInit(void) { return QORloaderCacheInit(); }

static QORClassTableFrame* tableFrame(void) {
    return (QORClassTableFrame*)QORglobals.classTableStack.currentFrame;
}

// Slots begin directly behind the frame's own words, in the chunk that holds the frame.
static QORWord* firstSlot(QORClassTableFrame* f) { return (QORWord*)f + QOR_CLASS_TABLE_FRAME_WORDS; }

QORWord* QORclassTableAdd(QORExecutionEnv* ee) {
    QORStack* stack = &QORglobals.classTableStack;
    QORsysMutexLock(ee, &QORglobals.classTableLock);
    QORClassTableFrame* f = tableFrame();
    QORWord* slot = nullptr;
    // A free slot holds the address of the next free slot with bit 0 set, while a live slot holds
    // a class pointer with bit 0 clear. If slot 0x1000 holds 0x2001, taking it leaves 0x2000 as
    // the new head.
    if (f->freeList != 0) {
        slot = (QORWord*)f->freeList;
        f->freeList = *slot & ~(QORWord)1;
    } else if (f->header.topOfStack < stack->chunkEnd) {
        slot = f->header.topOfStack++;
    } else {
        QORWord* oldTop = f->header.topOfStack;
        // The stack is grown in GC-safe state with the table lock still held, and the thread's
        // earlier state is restored afterwards.
        bool wasUnsafe = QORcsEnterSafe(ee);
        slot = QORstackExpand(ee, stack, 1, 0, 0);
        QORcsLeaveSafe(ee, wasUnsafe);
        if (slot) {
            if (slot != oldTop)
                f->header.prevX |= 1; // the slot area goes on in a newer chunk
            // The top is set from the slot, not incremented, because the new slot may lie in
            // another chunk than the old top.
            f->header.topOfStack = slot + 1;
        }
    }
    if (slot) {
        *slot = 0;
        f->liveCount++;
    }
    QORsysMutexUnlock(ee, &QORglobals.classTableLock);
    return slot;
}

void QORclassTableRemove(QORExecutionEnv* ee, QORWord* slot) {
    QORsysMutexLock(ee, &QORglobals.classTableLock);
    // Bit 0 marks a slot already on the chain. Linking it a second time would make it point to
    // itself and turn the chain into a loop.
    if (!(*slot & 1)) {
        QORClassTableFrame* f = tableFrame();
        *slot = f->freeList | 1;
        f->freeList = (QORWord)slot;
        f->liveCount--;
    }
    QORsysMutexUnlock(ee, &QORglobals.classTableLock);
}

void QORclassTableIterate(QORExecutionEnv* ee, QORClassTableCallback fn, void* data) {
    QORStack* stack = &QORglobals.classTableStack;
    QORClassTableFrame* f = tableFrame();
    if (!f)
        return;
    QORStackChunk* frameChunk = QORstackChunkOf(stack, (QORWord*)f);
    QORWord* top = f->header.topOfStack;
    // The chunk is found from top - 1, the last used word, because top itself may be one past the
    // end of the chunk.
    for (QORStackChunk* c = QORstackChunkOf(stack, top - 1); c; c = c->prev) {
        QORWord* low = c == frameChunk ? firstSlot(f) : QORstackChunkData(c);
        QORWord* high = top;
        for (QORWord* p = high; p-- > low;) {
            QORWord w = *p;
            // Zero is a slot handed out but not yet filled, and a set bit 0 is a link of the free
            // chain. Neither is a class.
            if (w != 0 && !(w & 1))
                fn(ee, (QORClassBlock*)w, data);
        }
        if (c == frameChunk)
            break;
        // A chunk is left only when it is full, so each older chunk is walked from its data end.
        // The walk stops at the chunk holding the frame, whose low bound is the first slot.
        top = c->prev ? c->prev->dataEnd : nullptr;
    }
}

void QORclassIterateDynamicClasses(QORExecutionEnv* ee, QORClassTableCallback fn, void* data) {
    QORclassTableIterate(ee, fn, data);
}

void QORclassIterateAllClasses(QORExecutionEnv* ee, QORClassTableCallback fn, void* data) {
    QORpreloaderIterateClasses(ee, fn, data);
    QORclassTableIterate(ee, fn, data);
}

uint32_t QORclassTableLiveCount(void) {
    QORClassTableFrame* f = tableFrame();
    return f ? (uint32_t)f->liveCount : 0;
}

void QORclassScanRoots(QORExecutionEnv* ee, QORClassBlock* cb, QORClassRootCallback fn, void* data) {
    (void)ee;
    // The callback gets the address of each slot, not its value, so it can also store a new
    // reference there.
    for (unsigned i = cb->staticRefCount; i-- > 0;) {
        if (cb->statics[i] != 0)
            fn(&cb->statics[i], data);
    }
    if (cb->classObjectCell && cb->classObjectCell->ref != 0)
        fn(&cb->classObjectCell->ref, data);
    if (cb->protectionDomainCell && cb->protectionDomainCell->ref != 0)
        fn(&cb->protectionDomainCell->ref, data);
}

// The entries are positional, so their order must match the fields of QORGCClasses.
extern const QORGCClasses QORclassCollectorEntries = {
    QORclassIterateDynamicClasses,
    QORclassScanRoots,
    QORclassScanForUnloading,
    QORclassFreeUnloaded,
    QORbcflowComputeMaps,
};

// ---- Defining loaders ------------------------------------------------------------

int QORclassTellLoader(QORExecutionEnv* ee, QORClassBlock* cb, QORObjectCell* loader) {
    if (QORcallWellKnownVoid(ee, QOR_WK_classLoaderAddClass, loader, cb->classObjectCell))
        return 1;
    QORcsBecomeGCUnsafe(ee);
    // The erroneous bit is what tells this class from one still loading its superclasses:
    // findInProgress in create.cpp sees the linked bit clear in both cases.
    cb->initWord |= QOR_INIT_ERRONEOUS;
    cb->stateFlags = (uint8_t)(cb->stateFlags & ~QOR_CLASS_STATE_SUPERS_LINKED);
    QORcsBecomeGCSafe(ee);
    return 0;
}
