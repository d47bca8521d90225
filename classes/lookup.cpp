// lookup.cpp: class lookup through the image, the loader cache, array-class
// creation and the Java loaders' up-calls; superclass linking's native half.
#include "classes/lookup.h"

#include "classes/access.h"
#include "classes/arrayclass.h"
#include "classes/classinit.h"
#include "classes/loadercache.h"
#include "classes/preloader.h"
#include "runtime/roots.h"
#include "runtime/cstate.h"
#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/globals.h"
#include "runtime/javacall.h"
#include "runtime/gcsafe.h"
#include "runtime/wellknown.h"
#include "runtime/locks.h"
#include "runtime/monitor.h"
#include "runtime/stacks.h"
#include "runtime/typeid.h"
#include "runtime/utils.h"

#include <cstdlib>
#include <cstring>

// Whether the image answers for the id whatever the loader: primitive ids
// and arrays whose innermost element is primitive.
static bool isPrimitiveOrPrimitiveArray(uint32_t id) {
    // When all the array bits are set, the id does not hold its element type directly and the base
    // type has to be looked up; otherwise the element is in the masked bits.
    uint32_t base = (id & QOR_TYPEID_BIG_ARRAY) == QOR_TYPEID_BIG_ARRAY ? QORtypeidGetArrayBaseType((QORClassTypeID)id)
                                                                       : (id & QOR_TYPEID_ELEMENT_MASK);
    return base >= 2 && base <= 10;
}

// Whether the id has array dimensions.
static bool isArrayID(uint32_t id) { return (id & QOR_TYPEID_BIG_ARRAY) != 0; }

// Passes the class through, or gives NULL when initialization was asked for and failed.
// Initialization can run Java code, so it is called with no loader lock held by the lookup.
static QORClassBlock* initialised(QORExecutionEnv* ee, QORClassBlock* cb, int initialise) {
    if (initialise && !QORclassInit(ee, cb))
        return nullptr;
    return cb;
}

// Picks the lock that makes finding, loading and recording a class one step among lookups through
// the same loader: a global mutex for the boot loader, else the monitor of the loader object. On 0
// nothing is locked and the unlock must not be called.
int QORclassLookupLockLoader(QORExecutionEnv* ee, QORObjectCell* loader) {
    if (loader == nullptr) {
        QORsysMutexLock(ee, &QORglobals.nullClassLoaderLock);
        return 1;
    }
    if (!QORobjectLock(ee, loader)) {
        QORthrowOutOfMemoryError(ee, nullptr);
        return 0;
    }
    return 1;
}

void QORclassLookupUnlockLoader(QORExecutionEnv* ee, QORObjectCell* loader) {
    if (loader == nullptr)
        QORsysMutexUnlock(ee, &QORglobals.nullClassLoaderLock);
    else
        (void)QORobjectUnlock(ee, loader);
}

// Whether the pending exception is a ClassNotFoundException or a subclass.
static bool classNotFoundPending(QORExecutionEnv* ee) {
    if (!QORexceptionIsPending(ee))
        return false;
    QORClassBlock* cnf = QORexceptionClass(QOR_EXC_ClassNotFoundException);
    // Without the exception's class there is nothing to compare with, so the pending exception is
    // left as it is.
    if (cnf == nullptr)
        return false;
    // The exception object is read only inside this window; what comes out is its class block,
    // which can be used afterwards.
    QORcsBecomeGCUnsafe(ee);
    QORClassBlock* thrown = QORobjectClass((QORObjectHeader*)ee->pendingExceptionCell->ref);
    QORcsBecomeGCSafe(ee);
    return QORclassIsSubclassOrImplements(ee, thrown, cnf) != 0;
}

// Tries the image, then the loader cache, then builds an array class or asks the loader in Java,
// and records a class that Java returned. Initialization comes last, after the loader is unlocked.
QORClassBlock* QORclassLookupFromClassLoader(QORExecutionEnv* ee, uint32_t id, const char* name, int initialise,
                                             QORObjectCell* loader, QORObjectCell* domain, int throwError) {
    if (!QORcstackCheckRoom(ee, QOR_STACK_BUDGET(QOR_LOOKUP_STACK_BYTES), "QORclassLookupFromClassLoader", 1))
        return nullptr;
    // An id of all ones stands for no class, so the name is used only for the message.
    if (id == (uint32_t)-1) {
        QORthrowNoClassDefFoundError(ee, "%s", name != nullptr ? name : "");
        return nullptr;
    }
    // These classes do not depend on the given loader, so the image is asked as the boot loader
    // and a hit needs no lock. A miss goes on to the normal path.
    if (loader == nullptr || isPrimitiveOrPrimitiveArray(id)) {
        QORClassBlock* cb = QORpreloaderLookupClass(ee, id, nullptr);
        if (cb != nullptr)
            return initialised(ee, cb, initialise);
    }
    if (!QORclassLookupLockLoader(ee, loader))
        return nullptr;
    // The cache lock covers only the search. It must be free again before the calls below, which
    // take it themselves or run Java code.
    QORsysMutexLock(ee, &QORglobals.loaderCacheLock);
    QORClassBlock* cb = QORloaderCacheLookupKey(ee, id, loader);
    QORsysMutexUnlock(ee, &QORglobals.loaderCacheLock);
    char* madeName = nullptr;
    if (cb != nullptr) {
        // A cached class may have been loaded for another domain, so access is tested again for
        // this one. Arrays skip the test here; a new array class gets the loader and domain passed
        // on.
        if (!isArrayID(id) && !QORloaderCacheCheckPackageAccess(ee, loader, cb, domain))
            cb = nullptr;
    } else if (isArrayID(id)) {
        cb = QORclassLookupArrayClass(ee, id, loader, domain);
    } else {
        if (name == nullptr) {
            // A caller that has only the id gets the name made from it. The copy is kept in its
            // own variable, since a name passed in must not be freed here.
            madeName = QORtypeidClassNameToAllocCString((QORClassTypeID)id);
            if (madeName == nullptr)
                QORthrowOutOfMemoryError(ee, nullptr);
            name = madeName;
        }
        if (name != nullptr) {
            QORClassBlock* loaded = QORclassLoadViaJava(ee, loader, name, id);
            // The loader's own code may already have recorded the same class during the call;
            // adding it again then succeeds. A different class under this id makes the add fail
            // with LinkageError.
            if (loaded != nullptr && !QORexceptionIsPending(ee) && QORloaderCacheAddKey(ee, loaded, loader)) {
                cb = loaded;
                // A refusal affects this caller only: the class stays recorded, and a later lookup
                // from another domain can still get it.
                if (!QORloaderCacheCheckPackageAccess(ee, loader, cb, domain))
                    cb = nullptr;
            }
        }
    }
    // Unlocked before initialization, so that static initializers do not run while this lookup
    // holds the loader.
    QORclassLookupUnlockLoader(ee, loader);
    if (cb != nullptr)
        cb = initialised(ee, cb, initialise);
    free(madeName);
    // Only the class-not-found family is turned into an error, as callers that resolve references
    // expect; other exceptions stay pending unchanged. With throwError 0 the original exception
    // stays too.
    if (cb == nullptr && throwError && classNotFoundPending(ee)) {
        QORexceptionClear(ee);
        QORthrowNoClassDefFoundError(ee, "%!C", (int)id);
    }
    return cb;
}

QORClassBlock* QORclassLookupByTypeID(QORExecutionEnv* ee, uint32_t id, int initialise, QORObjectCell* loader,
                                      QORObjectCell* domain, int throwError) {
    return QORclassLookupFromClassLoader(ee, id, nullptr, initialise, loader, domain, throwError);
}

QORClassBlock* QORclassLookupByTypeFromClass(QORExecutionEnv* ee, uint32_t id, int initialise,
                                             const QORClassBlock* context) {
    // Without a context class the lookup goes to the boot loader with no domain, so no package
    // access is checked.
    QORObjectCell* loader = context != nullptr ? context->loaderCell : nullptr;
    QORObjectCell* domain = context != nullptr ? context->protectionDomainCell : nullptr;
    return QORclassLookupFromClassLoader(ee, id, nullptr, initialise, loader, domain, 1);
}

QORClassBlock* QORclassLookupByName(QORExecutionEnv* ee, const char* name, int initialise, QORObjectCell* loader,
                                    QORObjectCell* domain, int throwError) {
    // The id is held for the whole lookup and given back afterwards whether or not a class was
    // found.
    int32_t id = QORtypeidNewClassID(ee, name, strlen(name));
    if (id < 0)
        return nullptr;
    QORClassBlock* cb = QORclassLookupFromClassLoader(ee, (uint32_t)id, name, initialise, loader, domain, throwError);
    QORtypeidDisposeClassID(ee, (QORClassTypeID)id);
    return cb;
}

QORClassBlock* QORclassLookupByNameForLink(QORExecutionEnv* ee, const char* name, int initialise,
                                           const QORClassBlock* context) {
    return QORclassLookupByName(ee, name, initialise, context != nullptr ? context->loaderCell : nullptr,
                                context != nullptr ? context->protectionDomainCell : nullptr, 1);
}

// Answers only from the image and the recorded classes: it calls no Java code and loads nothing,
// so NULL here means not recorded yet, not missing.
QORClassBlock* QORclassLookupLoaded(QORExecutionEnv* ee, uint32_t id, QORObjectCell* loader) {
    QORClassBlock* cb = QORpreloaderLookupClass(ee, id, loader);
    if (cb)
        return cb;
    QORsysMutexLock(ee, &QORglobals.loaderCacheLock);
    cb = QORloaderCacheLookupKey(ee, id, loader);
    QORsysMutexUnlock(ee, &QORglobals.loaderCacheLock);
    return cb;
}

// Asks the loader (boot: ClassLoader.loadBootstrapClass) for the class of
// the dotted name, with the name and the answer in local roots of frame.
static QORClassBlock* askJava(QORExecutionEnv* ee, QORLocalRootFrame* frame, QORObjectCell* loader, const char* name,
                              const char* dotted, uint32_t id) {
    const bool canAsk = loader != nullptr || *QORglobalsWellKnownSlot(QOR_WK_classLoaderLoadBootstrapClass) != nullptr;
    if (!canAsk) {
        QORthrowClassNotFoundException(ee, "%s", name);
        return nullptr;
    }
    // Both roots belong to the caller's frame, which releases them when popped, so the early
    // returns need no cleanup.
    QORObjectCell* text = QORlocalRootAlloc(ee, &ee->localRootStack, frame);
    QORObjectCell* answer = QORlocalRootAlloc(ee, &ee->localRootStack, frame);
    if (text == nullptr || answer == nullptr) {
        QORthrowPreallocatedOutOfMemoryError(ee);
        return nullptr;
    }
    QORnewStringUTF(ee, text, dotted);
    if (text->ref == 0) {
        QORthrowPreallocatedOutOfMemoryError(ee);
        return nullptr;
    }
    if (loader != nullptr) {
        QORMethodBlock* m = *QORglobalsWellKnownSlot(QOR_WK_classLoaderLoadClassInternal);
        (void)QORcallVirtualObject(ee, m, loader, text, answer);
    } else {
        // Without java.lang.ClassLoader (a VM built on a bare image) the
        // boot loader knows only the image's classes.
        QORMethodBlock* m = *QORglobalsWellKnownSlot(QOR_WK_classLoaderLoadBootstrapClass);
        (void)QORcallStaticObject(ee, m, text, answer);
    }
    // With an exception pending the answer is not looked at, so the loader's own exception reaches
    // the caller.
    if (QORexceptionIsPending(ee))
        return nullptr;
    // The answer must be a class whose type id is the one asked for. A null answer becomes
    // ClassNotFoundException, and a class with another name NoClassDefFoundError, so a loader
    // cannot slip in a different class.
    QORClassBlock* cb = answer->ref != 0 ? QORclassBlockOfJClass(ee, answer) : nullptr;
    if (cb == nullptr)
        QORthrowClassNotFoundException(ee, "%s", name);
    else if (cb->classTypeID != id)
        QORthrowNoClassDefFoundError(ee, "Bad class name (expect: %!C, get: %!C)", (int)id, (int)cb->classTypeID);
    else
        return cb;
    return nullptr;
}

// Turns the name into the dotted form Java loaders expect and runs the request inside a local root
// frame. It does not record the class; the lookup does that.
QORClassBlock* QORclassLoadViaJava(QORExecutionEnv* ee, QORObjectCell* loader, const char* name, uint32_t id) {
    char local[QOR_LOOKUP_NAME_BUFFER];
    const size_t length = strlen(name);
    char* dotted = local;
    // The terminator needs a byte too, so a name exactly as long as the buffer already goes to the
    // heap.
    if (length >= sizeof local) {
        dotted = (char*)malloc(length + 1);
        if (dotted == nullptr) {
            QORthrowOutOfMemoryError(ee, nullptr);
            return nullptr;
        }
    }
    // Running up to and including the length copies the terminator: java/lang/Object has 16
    // characters and 17 bytes are written as java.lang.Object.
    for (size_t i = 0; i <= length; i++)
        dotted[i] = name[i] == '/' ? '.' : name[i];
    QORClassBlock* result = nullptr;
    QORcsBecomeGCUnsafe(ee);
    QORLocalRootFrame* frame = QORlocalRootPushFrame(ee, &ee->localRootStack);
    QORcsBecomeGCSafe(ee);
    if (frame != nullptr) {
        result = askJava(ee, frame, loader, name, dotted, id);
        // The frame is popped on success and failure alike. The result is a class block and not an
        // object reference, so it does not need the frame's roots.
        QORcsBecomeGCUnsafe(ee);
        QORlocalRootPopFrame(ee, &ee->localRootStack);
        QORcsBecomeGCSafe(ee);
    }
    if (dotted != local)
        free(dotted);
    return result;
}

// Marks a class whose superclass linking failed and restores its superclass
// word to the type id the Java side reads.
static int linkFailed(QORExecutionEnv* ee, QORClassBlock* cb, uint32_t superID) {
    QORcsBecomeGCUnsafe(ee);
    *QORclassInitWordPtr(cb) |= QOR_INIT_ERRONEOUS;
    // Other classes read this word as a type id while the superclasses are unlinked, so a pointer
    // must not stay behind. The erroneous bit without the linked bit is what makes cache lookups
    // treat the class as absent.
    cb->superClass = superID;
    QORcsBecomeGCSafe(ee);
    return 0;
}

// A superclass or superinterface of a class being defined: the class its
// loader has recorded, else (a Java loader that loaded it through its own
// loadClass, which records nothing here) the loader's answer through the
// lookup, which records it. NULL with nothing pending when neither has it.
static QORClassBlock* loadedSuper(QORExecutionEnv* ee, uint32_t id, QORObjectCell* loader) {
    QORClassBlock* cb = QORclassLookupLoaded(ee, id, loader);
    if (cb == nullptr && loader != nullptr) {
        // No domain is passed, so package access is not tested here. Whatever exception this
        // leaves is cleared, and the caller throws its own with the name of the class it was
        // linking.
        cb = QORclassLookupByTypeID(ee, id, 0, loader, nullptr, 0);
        if (cb == nullptr)
            QORexceptionClear(ee);
    }
    return cb;
}

// Whether super (or an interface) of cb leads back to cb: through linked
// superclasses, or a class whose superclass is still named by cb's id.
static bool closesCycle(const QORClassBlock* cb, const QORClassBlock* super) {
    // Follows superclass pointers while they are linked. With A extends B and B extends A, linking
    // A finds B unlinked with A's id in its superclass word, which closes the cycle.
    for (const QORClassBlock* s = super; s != nullptr;) {
        if (s == cb)
            return true;
        if (QORclassIsPreloaded(s))
            return false;
        // An unlinked class holds an id here, not a pointer, so the walk has to end. The loaders
        // are compared as well, because the same id can name another class in another loader.
        if (!(s->stateFlags & QOR_CLASS_STATE_SUPERS_LINKED))
            return (s->superClass & 0xFFFF) == (cb->classTypeID & 0xFFFF) && s->loaderCell == cb->loaderCell;
        s = QORclassSuper(s);
    }
    return false;
}

// Whether the interface iface extends cb, directly or through its own
// superinterfaces (linked ones, or ones still named by id).
static bool interfaceReaches(const QORClassBlock* iface, const QORClassBlock* cb, unsigned depth) {
    if (iface == cb)
        return true;
    const QORInterfaceTable* t = iface->interfaceTable;
    // No table means no superinterfaces, and the depth limit bounds the recursion.
    if (t == nullptr || depth > 64 || QORclassIsPreloaded(iface))
        return false;
    for (unsigned i = 0; i < t->directCount; i++) {
        QORWord e = t->entries[i].interfaceClass;
        // Values up to 0xFFFF are type ids of interfaces not linked yet; larger ones are class
        // block pointers and can be followed.
        if (e <= 0xFFFF) {
            if ((e & 0xFFFF) == (cb->classTypeID & 0xFFFF) && iface->loaderCell == cb->loaderCell)
                return true;
        } else if (interfaceReaches((const QORClassBlock*)e, cb, depth + 1)) {
            return true;
        }
    }
    return false;
}

// Replaces the type ids in the superclass word and the direct interface entries by class pointers,
// testing each before it is stored. The class must not have its superclasses linked yet, because
// these words are read as ids.
int QORclassLinkSuperClassesCheck(QORExecutionEnv* ee, QORClassBlock* cb) {
    // Kept so that a failure at any later step can put the id back. 0 means there is no
    // superclass, and only the interfaces are handled.
    const uint32_t superID = (uint32_t)cb->superClass;
    QORClassBlock* super = nullptr;
    if (superID != 0) {
        super = loadedSuper(ee, superID, cb->loaderCell);
        if (super == nullptr) {
            QORthrowNoClassDefFoundError(ee, "%!C", (int)superID);
            return linkFailed(ee, cb, superID);
        }
        // The cycle is tested before the pointer is stored, so a circular chain of linked
        // superclasses never comes into being.
        if (closesCycle(cb, super)) {
            QORthrowClassCircularityError(ee, "%C", cb);
            return linkFailed(ee, cb, superID);
        }
        if (!QORclassIsClassAccessible(ee, cb, super, 0)) {
            QORthrowIllegalAccessError(ee, "cannot access superclass %C from class %C", super, cb);
            return linkFailed(ee, cb, superID);
        }
        cb->superClass = (QORWord)super;
    }
    QORInterfaceTable* table = cb->interfaceTable;
    const unsigned count = table != nullptr ? table->directCount : 0;
    for (unsigned i = 0; i < count; i++) {
        const uint32_t entry = (uint32_t)table->entries[i].interfaceClass;
        QORClassBlock* iface = loadedSuper(ee, entry, cb->loaderCell);
        if (iface == nullptr)
            QORthrowNoClassDefFoundError(ee, "%!C", (int)entry);
        else if (!QORclassIsInterface(iface))
            QORthrowIncompatibleClassChangeError(ee, "class %C is not an interface", iface);
        else if (interfaceReaches(iface, cb, 0))
            QORthrowClassCircularityError(ee, "%C", cb);
        else if (!QORclassIsClassAccessible(ee, cb, iface, 0))
            QORthrowIllegalAccessError(ee, "cannot access interface %C from class %C", iface, cb);
        // One test catches every refusal above, since each of them leaves an exception pending.
        // The entry at i still holds its id at this point.
        if (QORexceptionIsPending(ee)) {
            // Entries already replaced get their ids back, so that a later
            // attempt starts from the state class creation left.
            for (unsigned j = 0; j < i; j++)
                table->entries[j].interfaceClass = ((QORClassBlock*)table->entries[j].interfaceClass)->classTypeID;
            return linkFailed(ee, cb, superID);
        }
        table->entries[i].interfaceClass = (QORWord)iface;
    }
    QORcsBecomeGCUnsafe(ee);
    // A subclass of a reference class counts as one too, so the flag travels down one level each
    // time a class is linked.
    if (super != nullptr && (super->accessFlags & QOR_CLASS_ACC_REFERENCE))
        cb->accessFlags = (uint16_t)(cb->accessFlags | QOR_CLASS_ACC_REFERENCE);
    // Set last: this bit tells readers such as the cycle test that the superclass word is a
    // pointer and no longer an id.
    cb->stateFlags = (uint8_t)(cb->stateFlags | QOR_CLASS_STATE_SUPERS_LINKED);
    QORcsBecomeGCSafe(ee);
    return 1;
}
