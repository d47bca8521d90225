// lookup.cpp: class lookup through the image and the loader cache.
#include "classes/lookup.h"

#include "classes/arrayclass.h"
#include "classes/loadercache.h"
#include "classes/preloader.h"
#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/globals.h"
#include "runtime/locks.h"
#include "runtime/stacks.h"
#include "runtime/typeid.h"

// Whether the image answers for the id whatever the loader: primitive ids
// and arrays whose innermost element is primitive.
static bool isPrimitiveOrPrimitiveArray(uint32_t id) {
    uint32_t base = (id & QOR_TYPEID_BIG_ARRAY) == QOR_TYPEID_BIG_ARRAY ? QORtypeidGetArrayBaseType((QORClassTypeID)id)
                                                                       : (id & QOR_TYPEID_ELEMENT_MASK);
    return base >= 2 && base <= 10;
}

// Whether the id has array dimensions.
static bool isArrayID(uint32_t id) { return (id & QOR_TYPEID_BIG_ARRAY) != 0; }

static QORClassBlock* finish(QORExecutionEnv* ee, QORClassBlock* cb, int initialise) {
    if (initialise && *QORclassInitWordPtr(cb) != QOR_INIT_INITIALIZED) {
        QORthrowInternalError(ee, "class initialisation is not available: %C", cb);
        return nullptr;
    }
    return cb;
}

QORClassBlock* QORclassLookupByTypeFromClass(QORExecutionEnv* ee, uint32_t id, int initialise,
                                             const QORClassBlock* context) {
    if (!QORcstackCheckRoom(ee, QOR_STACK_BUDGET(QOR_LOOKUP_STACK_BYTES), "QORclassLookupFromClassLoader", 1))
        return nullptr;
    QORObjectCell* loader = context ? context->loaderCell : nullptr;
    if (loader == nullptr || isPrimitiveOrPrimitiveArray(id)) {
        QORClassBlock* cb = QORpreloaderLookupClass(ee, id, nullptr);
        if (cb)
            return finish(ee, cb, initialise);
    }
    if (loader != nullptr) {
        // Serialising on a loader object's monitor and the up-call into it
        // come with the Java loader support.
        QORClassBlock* cb = QORclassLookupLoaded(ee, id, loader);
        if (cb)
            return finish(ee, cb, initialise);
        if (!isArrayID(id)) {
            QORthrowInternalError(ee, "class loading is not available: %!C", (int)id);
            return nullptr;
        }
        // The array's defining loader (its element's) may differ: the
        // asking loader records the class too.
        cb = QORclassLookupArrayClass(ee, id, loader, nullptr);
        if (cb && cb->loaderCell != loader && !QORloaderCacheAddKey(ee, cb, loader))
            return nullptr;
        return cb ? finish(ee, cb, initialise) : nullptr;
    }
    QORsysMutexLock(ee, &QORglobals.nullClassLoaderLock);
    QORsysMutexLock(ee, &QORglobals.loaderCacheLock);
    QORClassBlock* cb = QORloaderCacheLookupKey(ee, id, nullptr);
    QORsysMutexUnlock(ee, &QORglobals.loaderCacheLock);
    if (!cb && isArrayID(id)) {
        cb = QORclassLookupArrayClass(ee, id, nullptr, nullptr);
        QORsysMutexUnlock(ee, &QORglobals.nullClassLoaderLock);
        return cb ? finish(ee, cb, initialise) : nullptr;
    }
    QORsysMutexUnlock(ee, &QORglobals.nullClassLoaderLock);
    if (!cb) {
        QORthrowInternalError(ee, "class loading is not available: %!C", (int)id);
        return nullptr;
    }
    return finish(ee, cb, initialise);
}

QORClassBlock* QORclassLookupLoaded(QORExecutionEnv* ee, uint32_t id, QORObjectCell* loader) {
    QORClassBlock* cb = QORpreloaderLookupClass(ee, id, loader);
    if (cb)
        return cb;
    QORsysMutexLock(ee, &QORglobals.loaderCacheLock);
    cb = QORloaderCacheLookupKey(ee, id, loader);
    QORsysMutexUnlock(ee, &QORglobals.loaderCacheLock);
    return cb;
}
