// resolve.cpp: constant-pool resolution.
#include "classes/resolve.h"

#include "classes/link.h"

#include "classes/access.h"
#include "classes/classtable.h"
#include "classes/loadercache.h"
#include "classes/lookup.h"
#include "classes/preloader.h"
#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/globals.h"
#include "runtime/gcsafe.h"
#include "runtime/locks.h"
#include "runtime/stacks.h"
#include "runtime/typeid.h"

// Turns symbolic constant-pool entries into class, field and method block pointers. Resolution
// copies the entry under one global microlock, releases it to load, link, search and check, then
// takes it again to publish the result, so several threads may do the same work but one result is
// stored. An entry's type byte says whether its word is still symbolic or already a pointer, so
// the two must be read consistently. The IfClassLoaded variant and the sweep over a whole pool
// build on this and swallow failures.
static inline QORMicrolock* cpLock() { return &QORglobals.cpResolveMicrolock; }

static bool isResolvableTag(unsigned tag) {
    return tag == QOR_CP_FIELDREF || tag == QOR_CP_METHODREF || tag == QOR_CP_INTERFACE_METHODREF ||
           tag == QOR_CP_CLASS;
}

// Loads the class of a class entry's id through current's loader and checks
// that current may use it. NULL with the exception pending.
static QORClassBlock* loadAndCheckClass(QORExecutionEnv* ee, QORClassBlock* current, uint32_t id) {
    QORClassBlock* cb = QORclassLookupByTypeFromClass(ee, id, 0, current);
    if (!cb)
        return nullptr;
    if (!QORclassIsClassAccessible(ee, current, cb, 1)) {
        QORthrowIllegalAccessError(ee, "try to access class %C from class %C", cb, current);
        return nullptr;
    }
    return cb;
}

static bool ensureLinked(QORExecutionEnv* ee, QORClassBlock* cb) {
    if (cb->stateFlags & QOR_CLASS_STATE_LINKED)
        return true;
    return QORclassLink(ee, cb) != 0;
}

// Recurses once per level of the interface hierarchy, so stack room is checked on entry to each
// level.
QORFieldBlock* QORcpFindFieldInSuperInterfaces(QORExecutionEnv* ee, QORClassBlock* cb, uint32_t memberID) {
    if (!QORcstackCheckRoom(ee, QOR_STACK_BUDGET(QOR_CP_FIELD_SEARCH_STACK_BYTES), "QORcpFindFieldInSuperInterfaces",
                            0))
        return nullptr;
    const QORInterfaceTable* it = cb->interfaceTable;
    if (!it || it->directCount == 0)
        return nullptr;
    const QORClassBlock* super = QORclassSuper(cb);
    // A table shared with the superclass means cb adds no interfaces of its own; findField reaches
    // them when its walk gets to the superclass.
    if (super && super->interfaceTable == it)
        return nullptr;
    // Depth first: an interface's own fields, then its superinterfaces, then the next direct
    // interface. Entries past directCount are not visited from here.
    for (unsigned i = 0; i < it->directCount; i++) {
        QORClassBlock* ic = (QORClassBlock*)it->entries[i].interfaceClass;
        QORFieldBlock* fb = QORclassFindDeclaredFieldFromLast(ic, memberID);
        if (fb)
            return fb;
        fb = QORcpFindFieldInSuperInterfaces(ee, ic, memberID);
        if (fb)
            return fb;
    }
    return nullptr;
}

// Field reference: the chain of ref and its superinterfaces. Sets *owner to
// the class of the chain where it was found.
static QORFieldBlock* findField(QORExecutionEnv* ee, QORClassBlock* ref, uint32_t memberID, QORClassBlock** owner) {
    // The order matters when names repeat: a class's own fields, then its superinterfaces, then
    // its superclass. For a field found in an interface, owner is the class whose interfaces were
    // searched, not the interface.
    for (QORClassBlock* c = ref; c; c = QORclassSuper(c)) {
        QORFieldBlock* fb = QORclassFindDeclaredFieldFromLast(c, memberID);
        if (!fb)
            fb = QORcpFindFieldInSuperInterfaces(ee, c, memberID);
        if (fb) {
            *owner = c;
            return fb;
        }
    }
    return nullptr;
}

static QORMethodBlock* findMethod(QORClassBlock* ref, uint32_t memberID) {
    for (QORClassBlock* c = ref; c; c = QORclassSuper(c)) {
        QORMethodBlock* mb = QORclassFindDeclaredMethodFromLast(c, memberID);
        if (mb)
            return mb;
    }
    // Miranda methods live only in the method table, above Object's entries.
    const QORClassBlock* object = QORclassWellKnownClass(QOR_WKC_OBJECT);
    unsigned floor = object ? object->methodTableCount : 0;
    if (ref->methodTable) {
        // Walks down from the last entry to floor inclusive: with 15 entries and a floor of 12 it
        // tests 14, 13 and 12. A table no longer than Object's is not searched.
        for (unsigned i = ref->methodTableCount; i-- > floor;) {
            QORMethodBlock* mb = ref->methodTable[i];
            if (mb && mb->memberID == memberID)
                return mb;
        }
    }
    return nullptr;
}

// Scans the whole interface table, inherited entries included, so it needs no recursion. Object
// comes last because a call through an interface may name one of its methods, such as hashCode.
static QORMethodBlock* findInterfaceMethod(QORClassBlock* ref, uint32_t memberID) {
    const QORInterfaceTable* it = ref->interfaceTable;
    if (it) {
        for (unsigned i = 0; i < it->count; i++) {
            QORMethodBlock* mb =
                QORclassFindDeclaredMethodFromLast((const QORClassBlock*)it->entries[i].interfaceClass, memberID);
            if (mb)
                return mb;
        }
    }
    return QORclassFindDeclaredMethodFromLast(QORclassWellKnownClass(QOR_WKC_OBJECT), memberID);
}

static QORObjectCell* loaderOf(const QORClassBlock* cb) { return cb ? cb->loaderCell : nullptr; }

// Returns 1 when the entry is resolved, needs no resolving or the pool has no type array; returns
// 0 when loading, linking, lookup or a check failed, in which case nothing has been stored.
int QORcpResolveEntry(QORExecutionEnv* ee, QORClassBlock* current, QORConstantPool* cp, unsigned index) {
    QORWord* words = QORcpEntryWords(cp);
    QORmicrolockAcquire(cpLock());
    uint8_t* types = QORcpEntryTypes(cp);
    if (!types || (types[index] & QOR_CP_RESOLVED) || !isResolvableTag(types[index] & QOR_CP_TAG_MASK)) {
        QORmicrolockRelease(cpLock());
        return 1;
    }
    unsigned tag = types[index] & QOR_CP_TAG_MASK;
    QORWord word = words[index];
    unsigned classIndex = index;
    uint32_t memberID = 0;
    QORClassBlock* cls = nullptr;
    if (tag == QOR_CP_CLASS) {
        // Loading can run a Java class loader, so the microlock is not held across it.
        QORmicrolockRelease(cpLock());
        cls = loadAndCheckClass(ee, current, (uint32_t)word);
        if (!cls)
            return 0;
    } else {
        // An unresolved member word packs two pool indexes: 0x00120007 means class entry 7 and
        // name-and-type entry 18.
        classIndex = (unsigned)(word & 0xFFFF);
        unsigned natIndex = (unsigned)((word >> 16) & 0xFFFF);
        memberID = (uint32_t)words[natIndex];
        QORWord classWord = words[classIndex];
        // Flag and word are read under the same lock hold; otherwise a type id could be taken for
        // a class pointer, or the reverse.
        bool classResolved = (types[classIndex] & QOR_CP_RESOLVED) != 0;
        QORmicrolockRelease(cpLock());
        cls = classResolved ? (QORClassBlock*)classWord : loadAndCheckClass(ee, current, (uint32_t)classWord);
        if (!cls)
            return 0;
        if (!ensureLinked(ee, cls))
            return 0;
    }

    // Stays 0 for a class entry, which has no second word to store below.
    QORWord member = 0;
    uint8_t memberType = 0;
    if (tag == QOR_CP_FIELDREF) {
        QORClassBlock* owner = nullptr;
        QORFieldBlock* fb = findField(ee, cls, memberID, &owner);
        if (!fb) {
            QORthrowNoSuchFieldError(ee, "%C: field %!F not found", cls, (int)memberID);
            return 0;
        }
        if (!QORclassCheckMemberAccess(ee, current, cls, owner, fb->accessFlags, 1, 0)) {
            QORthrowIllegalAccessError(ee, "try to access field %C.%F from class %C", owner, fb, current);
            return 0;
        }
        // The low half of a field's memberID is its type id. Both loaders must agree on that type,
        // and the constraint uses the class that really declares the field, not owner.
        if (!QORloaderConstraintAddForType(ee, memberID & 0xFFFF, loaderOf(current),
                                           loaderOf(QORfieldGetClassBlock(fb))))
            return 0;
        member = (QORWord)fb;
        memberType = QOR_CP_RESOLVED | QOR_CP_RESOLVED_FIELD;
    } else if (tag == QOR_CP_METHODREF || tag == QOR_CP_INTERFACE_METHODREF) {
        bool wantInterface = tag == QOR_CP_INTERFACE_METHODREF;
        // The reference kind must match the class: a plain method reference to an interface fails
        // here, before any lookup, and so does an interface reference to a class.
        if (QORclassIsInterface(cls) != wantInterface) {
            QORthrowIncompatibleClassChangeError(ee, "%C", cls);
            return 0;
        }
        QORMethodBlock* mb = wantInterface ? findInterfaceMethod(cls, memberID) : findMethod(cls, memberID);
        QORClassBlock* declaring = mb ? QORmethodGetClassBlock(mb) : nullptr;
        // Constructors are not inherited, but findMethod climbs the superclasses. A match on the
        // initMemberID name outside cls is therefore dropped and reported as not found.
        if (mb && !wantInterface && declaring != cls &&
            QORmethodNameID(mb) == (uint16_t)(QORglobals.initMemberID >> 16))
            mb = nullptr;
        if (!mb) {
            QORthrowNoSuchMethodError(ee, "%C: method %!M not found", cls, (int)memberID);
            return 0;
        }
        if (!wantInterface) {
            unsigned access = QORmethodAccess(mb);
            // Object.clone is protected but public on arrays, so a call such as int[].clone() must
            // pass. Only the local copy of the access bits changes, not the method block.
            if (QORclassIsArray(cls) && declaring == QORclassWellKnownClass(QOR_WKC_OBJECT) &&
                QORmethodNameID(mb) == (uint16_t)(QORglobals.cloneMemberID >> 16))
                access = (access & ~(unsigned)QOR_METHOD_VIS_MASK) | QOR_METHOD_VIS_PUBLIC;
            if (!QORclassCheckMemberAccess(ee, current, cls, declaring, access, 1, 0)) {
                QORthrowIllegalAccessError(ee, "try to access method %C.%M from class %C", declaring, mb, current);
                return 0;
            }
        }
        if (!QORloaderConstraintAddForSignature(ee, memberID & 0xFFFF, loaderOf(current), loaderOf(declaring)))
            return 0;
        member = (QORWord)mb;
        memberType = QOR_CP_RESOLVED | QOR_CP_RESOLVED_METHOD;
    }

    // Store: the first thread to get here wins.
    bool replacedClass = false;
    uint32_t classID = 0;
    QORmicrolockAcquire(cpLock());
    // Fetched again because the lock was released in between; if the type array is gone, there is
    // nothing to publish.
    types = QORcpEntryTypes(cp);
    if (!types) {
        QORmicrolockRelease(cpLock());
        return 1;
    }
    // Readers test the type byte without the lock and then read the word:
    // the word is stored first and the type byte published after it.
    if (!(types[classIndex] & QOR_CP_RESOLVED)) {
        // Save the id before the pointer overwrites it. For a class entry classIndex equals index,
        // so this is its only store; for a member it resolves the class entry as well.
        classID = (uint32_t)words[classIndex];
        words[classIndex] = (QORWord)cls;
        __atomic_store_n(&types[classIndex], (uint8_t)(QOR_CP_RESOLVED | QOR_CP_RESOLVED_CLASS), __ATOMIC_RELEASE);
        replacedClass = true;
    }
    if (member && !(types[index] & QOR_CP_RESOLVED)) {
        words[index] = member;
        __atomic_store_n(&types[index], memberType, __ATOMIC_RELEASE);
    }
    QORmicrolockRelease(cpLock());
    // Done outside the microlock, and only by the thread that replaced the id, so racing threads
    // do not dispose of it twice.
    if (replacedClass)
        QORtypeidDisposeClassID(ee, (QORClassTypeID)classID);
    return 1;
}

// Gives 1 for a resolved entry or a missing type array, else 0. *out receives -1 for a resolved
// field or method, the member id or class type id for an unresolved one, and is left untouched
// otherwise, so callers should preset it.
int QORcpIsResolved(QORWord unused, const QORClassBlock* cb, QORConstantPool* cp, unsigned index, int32_t* out) {
    (void)unused;
    (void)cb;
    QORWord* words = QORcpEntryWords(cp);
    QORmicrolockAcquire(cpLock());
    const uint8_t* types = QORcpEntryTypes(cp);
    if (!types) {
        QORmicrolockRelease(cpLock());
        return 1;
    }
    uint8_t t = types[index];
    unsigned tag = t & QOR_CP_TAG_MASK;
    bool resolved = (t & QOR_CP_RESOLVED) != 0;
    int result = resolved ? 1 : 0;
    if (out) {
        if (resolved) {
            if (tag == QOR_CP_RESOLVED_FIELD || tag == QOR_CP_RESOLVED_METHOD)
                *out = -1;
        } else if (tag == QOR_CP_FIELDREF || tag == QOR_CP_METHODREF || tag == QOR_CP_INTERFACE_METHODREF) {
            unsigned natIndex = (unsigned)((words[index] >> 16) & 0xFFFF);
            *out = (int32_t)(uint32_t)words[natIndex];
        } else if (tag == QOR_CP_CLASS) {
            *out = (int32_t)(uint32_t)words[index];
        }
    }
    QORmicrolockRelease(cpLock());
    return result;
}

// The class of an unresolved entry, found without loading anything: the
// image for primitive ids and arrays of them, else the loader cache of
// cb's loader (and the boot loader's for the system class loader).
static QORClassBlock* findLoadedWithoutLoading(QORExecutionEnv* ee, QORClassBlock* cb, uint32_t id) {
    // Strips the array dimensions to get the element type; big arrays need the lookup call because
    // their id does not hold it directly.
    uint32_t base = (id & QOR_TYPEID_BIG_ARRAY) == QOR_TYPEID_BIG_ARRAY ? QORtypeidGetArrayBaseType((QORClassTypeID)id)
                                                                       : (id & QOR_TYPEID_ELEMENT_MASK);
    if (base >= 2 && base <= 10) {
        QORClassBlock* found = QORpreloaderLookupClass(ee, id, nullptr);
        if (found)
            return found;
    }
    QORObjectCell* loader = cb->loaderCell;
    QORsysMutexLock(ee, &QORglobals.loaderCacheLock);
    QORClassBlock* found = QORloaderCacheLookupKey(ee, id, loader);
    bool systemLoader = false;
    if (!found && loader) {
        // The two object references are compared directly, so the thread must be GC-unsafe while
        // it reads them.
        QORcsBecomeGCUnsafe(ee);
        systemLoader = QORglobals.systemClassLoaderCell && loader->ref != 0 &&
                       QORglobals.systemClassLoaderCell->ref == loader->ref;
        QORcsBecomeGCSafe(ee);
        if (systemLoader)
            found = QORloaderCacheLookupKey(ee, id, nullptr);
    }
    QORsysMutexUnlock(ee, &QORglobals.loaderCacheLock);
    // Records a boot loader hit under cb's loader too, so the next lookup finds it at once. If
    // that fails, the class counts as not loaded and no exception remains.
    if (found && systemLoader && !QORloaderCacheAddKey(ee, found, loader)) {
        QORexceptionClear(ee);
        return nullptr;
    }
    return found;
}

int QORcpResolveEntryIfClassLoaded(QORExecutionEnv* ee, QORClassBlock* cb, QORConstantPool* cp, unsigned index,
                                   int32_t* out) {
    // This fills *out with the entry's state before the call; a later success here does not update
    // it.
    if (QORcpIsResolved(0, cb, cp, index, out))
        return 1;
    QORWord* words = QORcpEntryWords(cp);
    QORmicrolockAcquire(cpLock());
    const uint8_t* types = QORcpEntryTypes(cp);
    if (!types || (types[index] & QOR_CP_RESOLVED)) {
        QORmicrolockRelease(cpLock());
        return 1;
    }
    unsigned tag = types[index] & QOR_CP_TAG_MASK;
    if (!isResolvableTag(tag)) {
        QORmicrolockRelease(cpLock());
        return 1;
    }
    unsigned classIndex = tag == QOR_CP_CLASS ? index : (unsigned)(words[index] & 0xFFFF);
    bool classResolved = (types[classIndex] & QOR_CP_RESOLVED) != 0;
    uint32_t classID = (uint32_t)words[classIndex];
    QORmicrolockRelease(cpLock());
    // Unless the option allows loading, the class must already be loaded and linked, so that
    // QORcpResolveEntry has neither to do.
    if (!classResolved && !QORglobals.jit.XcompilingCausesClassLoading) {
        QORClassBlock* found = findLoadedWithoutLoading(ee, cb, classID);
        if (!found || !(found->stateFlags & QOR_CLASS_STATE_LINKED))
            return 0;
    }
    // The entry stays symbolic after a failure, so a later QORcpResolveEntry call can try again
    // and raise the error itself.
    if (!QORcpResolveEntry(ee, cb, cp, index)) {
        QORexceptionClear(ee);
        return 0;
    }
    return 1;
}

void QORcpResolveLoadedEntries(QORExecutionEnv* ee, QORClassBlock* cb) {
    QORConstantPool* cp = cb->constantPool;
    if (!cp || !QORcpEntryTypes(cp))
        return;
    // Entry 0 of a constant pool is not a constant.
    for (unsigned i = 1; i < cb->constantPoolCount; i++) {
        // This unlocked read is just a filter; the call below tests the type again under the
        // microlock. Entries that cannot be resolved yet are simply left as they are.
        uint8_t t = QORcpEntryTypes(cp)[i];
        if ((t & QOR_CP_RESOLVED) || !isResolvableTag(t & QOR_CP_TAG_MASK))
            continue;
        (void)QORcpResolveEntryIfClassLoaded(ee, cb, cp, i, nullptr);
    }
}
