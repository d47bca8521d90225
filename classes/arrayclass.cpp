// arrayclass.cpp: creating array classes on first use.
#include "classes/arrayclass.h"

#include "classes/classtable.h"
#include "classes/loadercache.h"
#include "classes/lookup.h"
#include "runtime/cstate.h"
#include "runtime/monitor.h"
#include "gc/alloc.h"
#include "runtime/roots.h"
#include "runtime/exceptions.h"
#include "runtime/globals.h"
#include "runtime/gcsafe.h"
#include "runtime/locks.h"
#include "runtime/object.h"
#include "runtime/typeid.h"

#include <stdlib.h>

// Primitive terse codes: arrays of these belong to the boot loader whatever
// loader asks for them.
static bool isPrimitiveCode(uint32_t id) { return id >= 2 && id <= 10; }

// A new reference to the type id of base with depth dimensions (base
// itself for depth 0). -1 with an exception pending.
static int32_t levelRef(QORExecutionEnv* ee, uint32_t base, uint32_t depth) {
    if (depth == 0)
        return (int32_t)QORtypeidCloneClassID(ee, (QORClassTypeID)base);
    return QORtypeidMakeArrayType(ee, (QORClassTypeID)base, depth);
}

// The class of a level already known to the loader (arrays of primitives
// and everything of the boot loader through the null key). Raises nothing.
static QORClassBlock* knownLevel(QORExecutionEnv* ee, uint32_t id, uint32_t base, QORObjectCell* loader) {
    return QORclassLookupLoaded(ee, id, isPrimitiveCode(base) ? nullptr : loader);
}

static void freeBlock(QORExecutionEnv* ee, QORClassBlock* cb) {
    if (cb->classTypeID != 0)
        QORtypeidDisposeClassID(ee, (QORClassTypeID)cb->classTypeID);
    free(cb);
}

// Builds and registers the array class of id over element for its defining
// loader (the element's). Caller holds that loader's lock.
static QORClassBlock* build(QORExecutionEnv* ee, uint32_t id, QORClassBlock* element, QORObjectCell* loader) {
    QORClassBlock* object = QORclassWellKnownClass(QOR_WKC_OBJECT);
    QORClassBlock* cb = (QORClassBlock*)calloc(1, sizeof(QORClassBlock) + sizeof(QORArrayClassInfo));
    if (cb == nullptr) {
        QORthrowOutOfMemoryError(ee, nullptr);
        return nullptr;
    }
    QORArrayClassInfo* info = (QORArrayClassInfo*)(cb + 1);
    if (QORclassIsArray(element)) {
        const QORArrayClassInfo* e = QORclassArrayInfo(element);
        info->depth = (uint16_t)(e->depth + 1);
        info->innermostBasicType = e->innermostBasicType;
        info->innermostClass = e->innermostClass;
    } else {
        info->depth = 1;
        info->innermostBasicType = QOR_BASIC_CLASS;
        info->innermostClass = element;
    }
    info->elementClass = element;
    cb->classTypeID = (uint32_t)QORtypeidCloneClassID(ee, (QORClassTypeID)id);
    cb->gcMap = QOR_GCMAP_REF_ARRAY;
    cb->superClass = (QORWord)object;
    cb->constantPool = (QORConstantPool*)info;
    cb->interfaceTable = object->interfaceTable;
    cb->methodTable = object->methodTable;
    cb->methodTableCount = object->methodTableCount;
    cb->stateFlags = QOR_CLASS_STATE_SUPERS_LINKED | QOR_CLASS_STATE_LINKED | QOR_CLASS_STATE_VERIFIED;
    cb->accessFlags =
        (uint16_t)((element->accessFlags & QOR_CLASS_ACC_PUBLIC) | QOR_CLASS_ACC_FINAL | QOR_CLASS_ACC_ABSTRACT);
    cb->initWord = QOR_INIT_INITIALIZED;
    cb->loaderCell = loader;

    QORObjectCell* root = QORclassGlobalRootAlloc(ee);
    QORWord* slot = root != nullptr ? QORclassTableAdd(ee) : nullptr;
    QORObjectHeader* classObject = nullptr;
    if (slot != nullptr) {
        QORcsBecomeGCUnsafe(ee);
        classObject = QORgcNewClassInstance(ee, cb);
        if (classObject != nullptr) {
            root->ref = (QORWord)classObject;
            cb->classObjectCell = root;
            *slot = (QORWord)cb;
        }
        QORcsBecomeGCSafe(ee);
    }
    if (classObject == nullptr) {
        if (slot != nullptr)
            QORclassTableRemove(ee, slot);
        if (root != nullptr)
            QORclassGlobalRootFree(ee, root);
        freeBlock(ee, cb);
        QORthrowOutOfMemoryError(ee, nullptr);
        return nullptr;
    }
    // From here the class table owns the block; a failed cache entry leaves
    // it there unreachable by name.
    if (!QORloaderCacheAddKey(ee, cb, loader))
        return nullptr;
    return cb;
}

QORClassBlock* QORclassCreateArrayClass(QORExecutionEnv* ee, uint32_t id, QORObjectCell* loader,
                                        QORObjectCell* domain) {
    uint32_t depth = QORtypeidGetArrayDepth((QORClassTypeID)id);
    QOR_ASSERT(depth >= 1);
    uint32_t base = QORtypeidGetArrayBaseType((QORClassTypeID)id);
    int32_t elementID = levelRef(ee, base, depth - 1);
    if (elementID == -1)
        return nullptr;
    QORClassBlock* element = QORclassLookupByTypeID(ee, (uint32_t)elementID, 0, loader, domain, 0);
    QORtypeidDisposeClassID(ee, (QORClassTypeID)elementID);
    if (element == nullptr)
        return nullptr;
    if (QORclassIsPrimitive(element)) {
        QORthrowInternalError(ee, "no array class for %C in the class image", element);
        return nullptr;
    }
    // The element's loader defines the array. When another loader asks, the
    // defining loader's lock is taken and the class may exist there already.
    QORObjectCell* defining = element->loaderCell;
    const bool locked = defining != loader;
    if (locked) {
        if (!QORclassLookupLockLoader(ee, defining))
            return nullptr;
        QORClassBlock* existing = QORclassLookupLoaded(ee, id, defining);
        if (existing != nullptr) {
            QORclassLookupUnlockLoader(ee, defining);
            return existing;
        }
    }
    QORClassBlock* cb = build(ee, id, element, defining);
    if (cb != nullptr && defining != nullptr && !QORclassTellLoader(ee, cb, defining))
        cb = nullptr;
    if (locked)
        QORclassLookupUnlockLoader(ee, defining);
    return cb;
}

QORClassBlock* QORclassLookupArrayClass(QORExecutionEnv* ee, uint32_t id, QORObjectCell* loader,
                                        QORObjectCell* domain) {
    uint32_t depth = QORtypeidGetArrayDepth((QORClassTypeID)id);
    uint32_t base = QORtypeidGetArrayBaseType((QORClassTypeID)id);
    QOR_ASSERT(depth >= 1);
    // Find the outermost array level that exists; level 0 (the innermost
    // class) is found or loaded when its first array level is created.
    uint32_t have = 0;
    QORClassBlock* cb = nullptr;
    for (uint32_t d = depth; d >= 1; d--) {
        int32_t level = levelRef(ee, base, d);
        if (level == -1)
            return nullptr;
        cb = knownLevel(ee, (uint32_t)level, base, loader);
        QORtypeidDisposeClassID(ee, (QORClassTypeID)level);
        if (cb != nullptr) {
            have = d;
            break;
        }
    }
    if (have == depth)
        return cb;
    for (uint32_t d = have + 1; d <= depth; d++) {
        int32_t level = levelRef(ee, base, d);
        if (level == -1)
            return nullptr;
        cb = QORclassCreateArrayClass(ee, (uint32_t)level, loader, domain);
        QORtypeidDisposeClassID(ee, (QORClassTypeID)level);
        if (cb == nullptr)
            return nullptr;
    }
    return cb;
}
