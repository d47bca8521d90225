// lookup.cpp: reflective member lookup (see reflect/reflect.h): which
// members the PUBLIC and DECLARED searches of java.lang.Class accept, the
// order they visit them in, and the member classes. Each search first
// collects the blocks in the order of its result, then builds the reflection
// objects into the caller's cell.
#include "reflect/reflect.h"

#include "runtime/classblock.h"
#include "runtime/imagesyms.h"
#include "classes/link.h"
#include "classes/lookup.h"
#include "classes/resolve.h"
#include "gc/heap.h"
#include "runtime/roots.h"
#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/gcsafe.h"
#include "runtime/object.h"
#include "runtime/typeid.h"
#include "runtime/utils.h"

#include <cstdlib>



// ---- Helpers ------------------------------------------------------------------------------

enum MemberKind { KIND_METHOD, KIND_CONSTRUCTOR, KIND_FIELD };

// Clears the result cell inside a GC-unsafe window, as for the other raw references here. The
// searches call it first, so a path that gives up early leaves null in the cell and not an old
// object.
static void setNull(QORExecutionEnv* ee, QORObjectCell* cell) {
    QORcsBecomeGCUnsafe(ee);
    cell->ref = 0;
    QORcsBecomeGCSafe(ee);
}

// Links the class when needed: 1, or 0 with the link error pending.
static int ensureLinked(QORExecutionEnv* ee, QORClassBlock* cb) {
    // Primitive and array classes pass without being linked, so a caller that treats them
    // specially has to test for them itself.
    if ((cb->stateFlags & QOR_CLASS_STATE_LINKED) != 0 || QORclassIsPrimitive(cb) || QORclassIsArray(cb))
        return 1;
    return QORclassLink(ee, cb);
}

// Keeps the upper 16 bits of a member id, the part that holds the name: 0x00120005 gives
// 0x00120000. Overloads share this half and differ in the lower one.
static uint32_t nameHalf(int32_t memberID) { return (uint32_t)memberID & 0xFFFF0000u; }

static bool isInitOrClinit(const QORMethodBlock* mb) {
    const QORTypeIDWellKnown* ids = QORtypeidWellKnownIDs();
    // Without the table of well-known ids no method is recognised as an initializer, and the
    // answer is false.
    if (ids == nullptr)
        return false;
    uint32_t n = mb->memberID & 0xFFFF0000u;
    // The tests against -1 matter because nameHalf(-1) is 0xFFFF0000, which would otherwise
    // compare equal to a real name whose id is 0xFFFF.
    return (ids->initID != -1 && n == nameHalf(ids->initID)) || (ids->clinitID != -1 && n == nameHalf(ids->clinitID));
}

static bool isInit(const QORMethodBlock* mb) {
    const QORTypeIDWellKnown* ids = QORtypeidWellKnownIDs();
    return ids != nullptr && ids->initID != -1 && (mb->memberID & 0xFFFF0000u) == nameHalf(ids->initID);
}

static bool isPublicMethod(const QORMethodBlock* mb) {
    return (QORmethodAccess(mb) & QOR_METHOD_VIS_MASK) == QOR_METHOD_VIS_PUBLIC;
}

static bool isPublicStatic(const QORMethodBlock* mb) {
    return isPublicMethod(mb) && (QORmethodAccess(mb) & QOR_METHOD_ACC_STATIC) != 0;
}

// Length of the Class[] in the cell (a null cell or array counts as 0).
static int32_t arrayLengthOf(QORExecutionEnv* ee, QORObjectCell* cell) {
    if (cell == nullptr)
        return 0;
    QORcsBecomeGCUnsafe(ee);
    QORArrayObject* a = (QORArrayObject*)cell->ref;
    // The length is copied out as a plain integer while the raw array pointer may still be used;
    // after the window only the integer is needed.
    int32_t n = a != nullptr ? QORarrayLength(a) : 0;
    QORcsBecomeGCSafe(ee);
    return n;
}

// Interns the searched name: its name id << 16, or -1 (matching nothing)
// when it cannot be interned.
static int32_t internName(QORExecutionEnv* ee, const char* name) {
    int32_t id = QORtypeidNewMemberName(ee, name);
    // The error is cleared so that the search simply finds nothing and ends in the usual "no such
    // member" exception instead of the interning failure.
    if (id == -1)
        QORexceptionClear(ee);
    return id;
}

// Counterpart of internName, to be called once on each path after it, including early returns. It
// comes after the last comparison with the id; an id of -1 has nothing to give back.
static void disposeName(QORExecutionEnv* ee, int32_t id) {
    if (id != -1)
        QORtypeidDisposeMemberName(ee, (uint32_t)id);
}

// Walks the signature of mb and the given Class[] side by side and compares class blocks by
// identity. A result of 0 may also mean that a parameter class could not be looked up, so callers
// check for a pending exception before trying the next method. Surplus given types are not
// noticed: for one parameter and two given classes it answers 1 after the first match, which is
// why the callers compare the counts beforehand.
int QORreflectMatchParameterTypes(QORExecutionEnv* ee, QORMethodBlock* mb, QORObjectCell* paramTypes) {
    QORClassBlock* mc = QORmethodGetClassBlock(mb);
    QORSigIterator it;
    (void)QORtypeidSigIterInit(QORmethodSigID(mb), &it);
    int32_t given = arrayLengthOf(ee, paramTypes);
    for (int32_t i = 0;; i++) {
        uint32_t type = QORsigIterNextType(&it);
        if (type == QOR_TERSE_END)
            return 1;
        // Also covers a null cell or null array, which count as length 0, so the element access
        // below never goes through a null array.
        if (i >= given)
            return 0;
        // The parameter type is looked up from the class that declares the method, so the caller's
        // class must be the very same block; an equal name is not enough.
        QORClassBlock* cb = QORclassLookupByTypeFromClass(ee, type, 0, mc);
        if (cb == nullptr)
            return 0;
        // The array is read again through its cell on each turn, after the lookup, so no raw
        // pointer is held while GC-safe code runs.
        QORcsBecomeGCUnsafe(ee);
        QORArrayObject* a = (QORArrayObject*)paramTypes->ref;
        QORObjectHeader* e = (QORObjectHeader*)((QORWord*)QORarrayElements(a))[i];
        // A null element gives a null block, which can't equal cb, so it counts as a mismatch and
        // not as an error.
        QORClassBlock* want = e != nullptr ? QORgcUnsafeClassBlockOfJClass(ee, e) : nullptr;
        QORcsBecomeGCSafe(ee);
        if (want != cb)
            return 0;
    }
}

// Name, parameter count and (for a nonzero count) parameter classes match.
// With an exception pending the caller stops.
static bool isCandidate(QORExecutionEnv* ee, QORMethodBlock* mb, int32_t nameID, QORObjectCell* paramTypes,
                        int32_t count) {
    // The cheap integer tests on name and count come first; only methods that pass both have their
    // parameter classes looked up, which can fail with an exception.
    if (nameID == -1 || (mb->memberID & 0xFFFF0000u) != (uint32_t)nameID)
        return false;
    if ((int32_t)QORreflectParameterCount(mb->memberID) != count)
        return false;
    return count == 0 || QORreflectMatchParameterTypes(ee, mb, paramTypes);
}

// Counts the classes from cb up to the root, cb included: java.lang.Object gives 1 and
// java.lang.String gives 2. findDeclared uses it to rank return types.
static int superDepth(const QORClassBlock* cb) {
    int d = 0;
    for (const QORClassBlock* c = cb; c != nullptr && !QORclassIsPrimitive(c); c = QORclassSuper(c))
        d++;
    return d;
}

// The method-table entry as the searches see it: a miranda entry stands for
// its interface method, a renamed miranda entry for nothing (NULL).
static QORMethodBlock* tableEntry(QORMethodBlock* e) {
    if (e == nullptr)
        return nullptr;
    unsigned invoker = QORmethodInvoker(e);
    if (invoker == QOR_INVOKER_MIRANDA_ILLEGAL_ACCESS)
        return nullptr;
    // For this kind of entry codeOrNative holds the block of the interface method, not code, hence
    // the cast.
    if (invoker == QOR_INVOKER_MIRANDA_ABSTRACT)
        return (QORMethodBlock*)e->codeOrNative;
    return e;
}

// Builds an array of reflection objects for the n blocks of list (in array
// order) into cell. GC-safe.
static void buildArray(QORExecutionEnv* ee, MemberKind kind, void** list, int32_t n, QORObjectCell* cell) {
    const QORClassBlock* element = kind == KIND_METHOD        ? &java_lang_reflect_Method_Classblock
                                   : kind == KIND_CONSTRUCTOR ? &java_lang_reflect_Constructor_Classblock
                                                              : &java_lang_reflect_Field_Classblock;
    // The array goes straight into the caller's cell, which keeps it reachable while the elements
    // are created. For n of 0 the empty array is already the full result, so list may then be
    // null.
    QORreflectNewArray(ee, (QORClassBlock*)element, n, cell);
    if (QORexceptionIsPending(ee) || n == 0)
        return;
    // Each new object waits in a local-root cell until it is stored.
    QORStack* roots = &ee->localRootStack;
    QORcsBecomeGCUnsafe(ee);
    QORLocalRootFrame* frame = QORlocalRootPushFrame(ee, roots);
    QORcsBecomeGCSafe(ee);
    QORObjectCell* temp = frame != nullptr ? QORlocalRootAlloc(ee, roots, frame) : nullptr;
    // Reached when either the frame or the cell could not be had. A frame that was pushed must be
    // popped again, and the error is raised here only in that case; the array is dropped so that
    // the caller gets null.
    if (temp == nullptr) {
        if (frame != nullptr) {
            QORcsBecomeGCUnsafe(ee);
            QORlocalRootPopFrame(ee, roots);
            QORcsBecomeGCSafe(ee);
            QORthrowOutOfMemoryError(ee, nullptr);
        }
        setNull(ee, cell);
        return;
    }
    // One temp cell serves all elements, because each object is stored in the array before the
    // next one overwrites the cell.
    for (int32_t i = 0; i < n; i++) {
        if (kind == KIND_METHOD)
            QORreflectNewJavaLangReflectMethod(ee, (QORMethodBlock*)list[i], temp);
        else if (kind == KIND_CONSTRUCTOR)
            QORreflectNewJavaLangReflectConstructor(ee, (QORMethodBlock*)list[i], temp);
        else
            QORreflectNewJavaLangReflectField(ee, (QORFieldBlock*)list[i], temp);
        // A half-filled array is not handed out: the cell is set to null, and break rather than
        // return makes sure the root frame is still popped below.
        if (QORexceptionIsPending(ee)) {
            setNull(ee, cell);
            break;
        }
        QORcsBecomeGCUnsafe(ee);
        // The element address is worked out only after the object has been created and inside the
        // window, since it is a raw pointer into the array. The write barrier then has to follow
        // the store before the window closes.
        QORWord* e = (QORWord*)QORarrayElements((QORArrayObject*)cell->ref) + i;
        *e = temp->ref;
        QORgcWriteBarrier(e);
        QORcsBecomeGCSafe(ee);
    }
    QORcsBecomeGCUnsafe(ee);
    QORlocalRootPopFrame(ee, roots);
    QORcsBecomeGCSafe(ee);
}

// A malloc'd list of room pointers, or NULL with OutOfMemoryError pending.
static void** newList(QORExecutionEnv* ee, size_t room) {
    // malloc(0) may return null, which would be taken for a lack of memory, so an empty list still
    // asks for one pointer. The caller frees the list.
    void** list = (void**)malloc((room == 0 ? 1 : room) * sizeof(void*));
    if (list == nullptr)
        QORthrowOutOfMemoryError(ee, nullptr);
    return list;
}

// ---- Methods --------------------------------------------------------------------------------

static QORMethodBlock* findDeclared(QORExecutionEnv* ee, QORClassBlock* cb, int32_t nameID, QORObjectCell* params,
                                    int32_t count) {
    // Several declared methods can share name and parameters and differ only in return type. best
    // holds the candidate whose return class lies deepest in its superclass chain, so of one
    // returning Object (depth 1) and one returning String (depth 2) the second wins, whatever
    // their order. On equal depth the earlier one stays, because the comparison is strict.
    QORMethodBlock* best = nullptr;
    int bestDepth = -1;
    for (unsigned i = 0; i < cb->methodCount; i++) {
        QORMethodBlock* mb = QORclassMethodAt(cb, i);
        if (isInitOrClinit(mb) || !isCandidate(ee, mb, nameID, params, count)) {
            // A false answer may stem from a failed class lookup. Going on would run further
            // lookups with the exception pending, so the search stops and the caller reports that
            // error.
            if (QORexceptionIsPending(ee))
                return nullptr;
            continue;
        }
        QORSigIterator it;
        uint32_t rt = QORtypeidSigIterInit(QORmethodSigID(mb), &it);
        // A primitive or void return type has no class to rank. Such a method wins at once if it
        // is the first candidate, and is passed over once a candidate with an object type is held.
        if (!QORtypeidIsReturnTypeObject(QORmethodSigID(mb))) {
            if (best == nullptr)
                return mb; // the first candidate, of primitive or void type: the result
            continue;
        }
        QORClassBlock* rc = QORclassLookupByTypeFromClass(ee, rt, 0, cb);
        // Null here means failure, not "not found"; the caller tells the two apart by the pending
        // exception.
        if (rc == nullptr)
            return nullptr;
        int depth = superDepth(rc);
        if (depth > bestDepth) {
            best = mb;
            bestDepth = depth;
        }
    }
    return best;
}

// The public static methods of cb and its superclasses, first candidate.
static QORMethodBlock* findPublicStatic(QORExecutionEnv* ee, QORClassBlock* cb, int32_t nameID, QORObjectCell* params,
                                        int32_t count) {
    // The subclass is searched before its superclasses, so a static method in cb hides one with
    // the same name and parameters further up.
    for (QORClassBlock* c = cb; c != nullptr; c = QORclassSuper(c)) {
        for (unsigned i = 0; i < c->methodCount; i++) {
            QORMethodBlock* mb = QORclassMethodAt(c, i);
            if (isPublicStatic(mb) && !isInitOrClinit(mb) && isCandidate(ee, mb, nameID, params, count))
                return mb;
            // Also reached after methods that were filtered out early, where it is merely a cheap
            // check; it matters when isCandidate failed on a class lookup.
            if (QORexceptionIsPending(ee))
                return nullptr;
        }
    }
    return nullptr;
}

// Searches the interface itself, then its table entries. Step 0 is cb and step k is entry k - 1,
// so a table of 2 entries gives steps 0, 1 and 2. An entry that is cb itself is skipped because
// step 0 has dealt with it. The first match wins.
static QORMethodBlock* findInInterface(QORExecutionEnv* ee, QORClassBlock* cb, int32_t nameID, QORObjectCell* params,
                                       int32_t count) {
    const QORInterfaceTable* t = cb->interfaceTable;
    unsigned n = t != nullptr ? t->count : 0;
    for (unsigned k = 0; k <= n; k++) {
        QORClassBlock* c = k == 0 ? cb : (QORClassBlock*)t->entries[k - 1].interfaceClass;
        if (k > 0 && c == cb)
            continue;
        for (unsigned i = 0; i < c->methodCount; i++) {
            QORMethodBlock* mb = QORclassMethodAt(c, i);
            if (isPublicMethod(mb) && !isInitOrClinit(mb) && isCandidate(ee, mb, nameID, params, count))
                return mb;
            if (QORexceptionIsPending(ee))
                return nullptr;
        }
    }
    return nullptr;
}

static QORMethodBlock* findPublic(QORExecutionEnv* ee, QORClassBlock* cb, int32_t nameID, QORObjectCell* params,
                                  int32_t count) {
    // The table is walked from its end, so of several matching entries the one with the highest
    // index is returned. QORreflectGetMethods walks it in the same direction. The index is signed
    // so that the loop can end below 0, also for an empty table.
    for (int i = (int)cb->methodTableCount - 1; i >= 0 && cb->methodTable != nullptr; i--) {
        QORMethodBlock* mb = tableEntry(cb->methodTable[i]);
        if (mb == nullptr || !isPublicMethod(mb) || isInitOrClinit(mb))
            continue;
        if (isCandidate(ee, mb, nameID, params, count))
            return mb;
        if (QORexceptionIsPending(ee))
            return nullptr;
    }
    // Public statics are tried only when the table yields nothing, so a match in the table takes
    // precedence over a static one.
    return findPublicStatic(ee, cb, nameID, params, count);
}

// Picks one of three searches by which and by the kind of class, then turns the block found into a
// Method object in cell. On failure the cell stays null and an exception is pending.
void QORreflectGetMethod(QORExecutionEnv* ee, QORClassBlock* cb, const char* name, QORObjectCell* paramTypes,
                         int32_t which, QORObjectCell* cell) {
    setNull(ee, cell);
    if (QORclassIsPrimitive(cb)) {
        QORthrowNoSuchMethodException(ee, "%s", name);
        return;
    }
    if (!ensureLinked(ee, cb))
        return;
    int32_t nameID = internName(ee, name);
    int32_t count = arrayLengthOf(ee, paramTypes);
    QORMethodBlock* mb;
    if (which == QOR_REFLECT_DECLARED)
        mb = findDeclared(ee, cb, nameID, paramTypes, count);
    else if (QORclassIsInterface(cb))
        mb = findInInterface(ee, cb, nameID, paramTypes, count);
    else
        mb = findPublic(ee, cb, nameID, paramTypes, count);
    // Released before the outcome is looked at, so that the error, not-found and success paths all
    // share this one call.
    disposeName(ee, nameID);
    // Must come before the null test: a search that broke off on a lookup error also returns null,
    // and its own exception is to be reported, not NoSuchMethodException.
    if (QORexceptionIsPending(ee))
        return;
    if (mb == nullptr) {
        QORthrowNoSuchMethodException(ee, "%s", name);
        return;
    }
    QORreflectNewJavaLangReflectMethod(ee, mb, cell);
}

// Compares whole member ids, so name and signature both count: overloads are kept apart, while an
// interface method declared again in another interface is recognised as already present.
static bool listed(void** list, int32_t n, uint32_t memberID) {
    for (int32_t i = 0; i < n; i++)
        if (((QORMethodBlock*)list[i])->memberID == memberID)
            return true;
    return false;
}

void QORreflectGetMethods(QORExecutionEnv* ee, QORClassBlock* cb, int32_t which, QORObjectCell* cell) {
    setNull(ee, cell);
    if (QORclassIsPrimitive(cb)) {
        buildArray(ee, KIND_METHOD, nullptr, 0, cell);
        return;
    }
    if (!ensureLinked(ee, cb))
        return;
    // Sizes the list before anything is collected. Nothing below grows it, so a further source of
    // methods added to the loops has to be counted here too. A class with 3 methods, 12 table
    // entries and a superclass with 5 methods gets room for 20, though filtering usually leaves
    // fewer.
    size_t room = cb->methodCount + (QORclassIsArray(cb) ? 0 : cb->methodTableCount);
    for (QORClassBlock* c = QORclassSuper(cb); c != nullptr && !QORclassIsInterface(cb); c = QORclassSuper(c))
        room += c->methodCount;
    const QORInterfaceTable* t = cb->interfaceTable;
    // For an interface the superclass loop above adds nothing, and the methods of its table
    // entries are counted instead, duplicates included.
    if (QORclassIsInterface(cb) && t != nullptr)
        for (unsigned k = 0; k < t->count; k++)
            room += ((QORClassBlock*)t->entries[k].interfaceClass)->methodCount;
    void** list = newList(ee, room);
    if (list == nullptr)
        return;
    int32_t n = 0;
    if (which == QOR_REFLECT_DECLARED) {
        // The count is needed first because the second loop fills from the end, giving reverse
        // declaration order. For a, <init>, b the count is 2, a goes to slot 1 and b to slot 0.
        // Both loops must use the same test, or j would not end at 0.
        for (unsigned i = 0; i < cb->methodCount; i++)
            if (!isInitOrClinit(QORclassMethodAt(cb, i)))
                n++;
        int32_t j = n;
        for (unsigned i = 0; i < cb->methodCount; i++) {
            QORMethodBlock* mb = QORclassMethodAt(cb, i);
            if (!isInitOrClinit(mb))
                list[--j] = mb;
        }
    } else if (QORclassIsInterface(cb)) {
        unsigned count = t != nullptr ? t->count : 0;
        for (unsigned k = 0; k <= count; k++) {
            QORClassBlock* c = k == 0 ? cb : (QORClassBlock*)t->entries[k - 1].interfaceClass;
            if (k > 0 && c == cb)
                continue;
            for (unsigned i = 0; i < c->methodCount; i++) {
                QORMethodBlock* mb = QORclassMethodAt(c, i);
                // Since cb is visited first, its own declaration is the one kept when an entry of
                // its table has a method with the same member id.
                if (isPublicMethod(mb) && !isInitOrClinit(mb) && !listed(list, n, mb->memberID))
                    list[n++] = mb;
            }
        }
    } else {
        // Collected in fill order (from the last element), reversed below.
        for (int i = (int)cb->methodTableCount - 1; i >= 0 && cb->methodTable != nullptr; i--) {
            QORMethodBlock* mb = tableEntry(cb->methodTable[i]);
            if (mb != nullptr && isPublicMethod(mb) && !isInitOrClinit(mb))
                list[n++] = mb;
        }
        // Statics are added class by class up the chain without checking for duplicates, so a
        // hidden static of a superclass is listed as well as the one that hides it.
        for (QORClassBlock* c = cb; c != nullptr; c = QORclassSuper(c))
            for (unsigned i = 0; i < c->methodCount; i++) {
                QORMethodBlock* mb = QORclassMethodAt(c, i);
                if (isPublicStatic(mb) && !isInitOrClinit(mb))
                    list[n++] = mb;
            }
        // Swaps the ends inwards; a middle element of an odd count stays put. With table entries
        // A, B and a static S the list was collected as B, A, S and becomes S, A, B.
        for (int32_t i = 0; i < n / 2; i++) {
            void* x = list[i];
            list[i] = list[n - 1 - i];
            list[n - 1 - i] = x;
        }
    }
    buildArray(ee, KIND_METHOD, list, n, cell);
    free(list);
}

// ---- Constructors --------------------------------------------------------------------------------

static bool hasNoConstructors(const QORClassBlock* cb) {
    return QORclassIsInterface(cb) || QORclassIsPrimitive(cb) || QORclassIsArray(cb);
}

// Takes the first constructor whose parameter classes are identical to the given ones.
// Superclasses are not searched, and without a match NoSuchMethodException names <init>.
void QORreflectGetConstructor(QORExecutionEnv* ee, QORClassBlock* cb, QORObjectCell* paramTypes, int32_t which,
                              QORObjectCell* cell) {
    setNull(ee, cell);
    if (hasNoConstructors(cb)) {
        QORthrowNoSuchMethodException(ee, "<init>");
        return;
    }
    if (!ensureLinked(ee, cb))
        return;
    int32_t count = arrayLengthOf(ee, paramTypes);
    for (unsigned i = 0; i < cb->methodCount; i++) {
        QORMethodBlock* mb = QORclassMethodAt(cb, i);
        if (!isInit(mb) || (which == QOR_REFLECT_PUBLIC && !isPublicMethod(mb)))
            continue;
        // Needed for correctness as well as speed, because QORreflectMatchParameterTypes does not
        // reject a given array that is too long.
        if ((int32_t)QORreflectParameterCount(mb->memberID) != count)
            continue;
        if (count == 0 || QORreflectMatchParameterTypes(ee, mb, paramTypes)) {
            QORreflectNewJavaLangReflectConstructor(ee, mb, cell);
            return;
        }
        // Keeps a failed parameter lookup from being followed by another attempt or replaced by
        // NoSuchMethodException.
        if (QORexceptionIsPending(ee))
            return;
    }
    QORthrowNoSuchMethodException(ee, "<init>");
}

// Lists the constructors in reverse declaration order, counting first and then filling from the
// end. The condition appears in both loops and has to stay identical, since j counts down from the
// n of the first.
void QORreflectGetConstructors(QORExecutionEnv* ee, QORClassBlock* cb, int32_t which, QORObjectCell* cell) {
    setNull(ee, cell);
    if (hasNoConstructors(cb)) {
        buildArray(ee, KIND_CONSTRUCTOR, nullptr, 0, cell);
        return;
    }
    if (!ensureLinked(ee, cb))
        return;
    void** list = newList(ee, cb->methodCount);
    if (list == nullptr)
        return;
    int32_t n = 0;
    for (unsigned i = 0; i < cb->methodCount; i++) {
        QORMethodBlock* mb = QORclassMethodAt(cb, i);
        if (isInit(mb) && (which == QOR_REFLECT_DECLARED || isPublicMethod(mb)))
            n++;
    }
    int32_t j = n;
    for (unsigned i = 0; i < cb->methodCount; i++) {
        QORMethodBlock* mb = QORclassMethodAt(cb, i);
        if (isInit(mb) && (which == QOR_REFLECT_DECLARED || isPublicMethod(mb)))
            list[--j] = mb;
    }
    buildArray(ee, KIND_CONSTRUCTOR, list, n, cell);
    free(list);
}

// ---- Fields -----------------------------------------------------------------------------------------

static bool isPublicField(const QORFieldBlock* fb) { return (fb->accessFlags & QOR_FIELD_VIS_MASK) == 1; }

// The interface-table entries whose fields the PUBLIC searches visit, in
// order: for an interface itself first, then the other entries.
static unsigned interfaceSources(QORClassBlock* cb, QORClassBlock** out, unsigned room) {
    const QORInterfaceTable* t = cb->interfaceTable;
    unsigned n = 0;
    // cb goes first and is left out when it turns up in the table below, so its fields are not
    // visited twice.
    if (QORclassIsInterface(cb) && n < room)
        out[n++] = cb;
    for (unsigned k = 0; t != nullptr && k < t->count && n < room; k++) {
        QORClassBlock* c = (QORClassBlock*)t->entries[k].interfaceClass;
        if (c != cb)
            out[n++] = c;
    }
    return n;
}

// One slot more than the table has entries, for the interface itself. The result is thus at least
// 1, even without a table.
static unsigned interfaceRoom(const QORClassBlock* cb) {
    return (cb->interfaceTable != nullptr ? cb->interfaceTable->count : 0) + 1;
}

// The DECLARED search looks at cb alone, whatever the access of the field. The PUBLIC search goes
// up the superclass chain first and turns to the interfaces only if that finds nothing, so a
// public field of a superclass wins over an interface field of the same name.
void QORreflectGetField(QORExecutionEnv* ee, QORClassBlock* cb, const char* name, int32_t which,
                        QORObjectCell* cell) {
    setNull(ee, cell);
    if (QORclassIsPrimitive(cb) || QORclassIsArray(cb)) {
        QORthrowNoSuchFieldException(ee, "attempt to find field of primitive or array class");
        return;
    }
    if (!ensureLinked(ee, cb))
        return;
    int32_t nameID = internName(ee, name);
    QORFieldBlock* found = nullptr;
    if (nameID != -1) {
        if (which == QOR_REFLECT_DECLARED) {
            for (unsigned i = 0; i < cb->fieldCount && found == nullptr; i++)
                if ((QORclassFieldAt(cb, i)->memberID & 0xFFFF0000u) == (uint32_t)nameID)
                    found = QORclassFieldAt(cb, i);
        } else {
            // An interface starts with null and skips this loop; its own fields are reached
            // through interfaceSources, which puts it first.
            for (QORClassBlock* c = QORclassIsInterface(cb) ? nullptr : cb; c != nullptr && found == nullptr;
                 c = QORclassSuper(c))
                for (unsigned i = 0; i < c->fieldCount && found == nullptr; i++) {
                    QORFieldBlock* fb = QORclassFieldAt(c, i);
                    if (isPublicField(fb) && (fb->memberID & 0xFFFF0000u) == (uint32_t)nameID)
                        found = fb;
                }
            unsigned room = interfaceRoom(cb);
            QORClassBlock** sources = (QORClassBlock**)newList(ee, room);
            if (sources == nullptr) {
                // This return bypasses the common release below, so the name has to be given back
                // here.
                disposeName(ee, nameID);
                return;
            }
            unsigned ns = interfaceSources(cb, sources, room);
            // No access test is needed here, since the Java class file format requires interface
            // fields to be public.
            for (unsigned k = 0; k < ns && found == nullptr; k++)
                for (unsigned i = 0; i < sources[k]->fieldCount && found == nullptr; i++)
                    if ((QORclassFieldAt(sources[k], i)->memberID & 0xFFFF0000u) == (uint32_t)nameID)
                        found = QORclassFieldAt(sources[k], i);
            free(sources);
        }
    }
    // The search compares ids only and raises no lookup errors, so a null result here really means
    // that no field matched.
    disposeName(ee, nameID);
    if (found == nullptr) {
        QORthrowNoSuchFieldException(ee, "%s", name);
        return;
    }
    QORreflectNewJavaLangReflectField(ee, found, cell);
}

// Builds the field list in an order that differs by search: DECLARED gives the fields of cb
// reversed, so f0, f1, f2 become f2, f1, f0; PUBLIC puts interface fields first and class fields
// after them.
void QORreflectGetFields(QORExecutionEnv* ee, QORClassBlock* cb, int32_t which, QORObjectCell* cell) {
    setNull(ee, cell);
    if (QORclassIsPrimitive(cb) || QORclassIsArray(cb)) {
        buildArray(ee, KIND_FIELD, nullptr, 0, cell);
        return;
    }
    if (!ensureLinked(ee, cb))
        return;
    void** list = nullptr;
    int32_t n = 0;
    if (which == QOR_REFLECT_DECLARED) {
        list = newList(ee, cb->fieldCount);
        if (list == nullptr)
            return;
        n = cb->fieldCount;
        for (int32_t i = 0; i < n; i++)
            list[n - 1 - i] = QORclassFieldAt(cb, (unsigned)i);
    } else {
        unsigned room = interfaceRoom(cb);
        QORClassBlock** sources = (QORClassBlock**)newList(ee, room);
        if (sources == nullptr)
            return;
        unsigned ns = interfaceSources(cb, sources, room);
        // Both groups are counted before the list is allocated, because the class fields are
        // placed from its end. The loops that count and those that fill must visit the same
        // fields.
        int32_t ni = 0, nc = 0;
        for (unsigned k = 0; k < ns; k++)
            ni += sources[k]->fieldCount;
        QORClassBlock* first = QORclassIsInterface(cb) ? nullptr : cb;
        for (QORClassBlock* c = first; c != nullptr; c = QORclassSuper(c))
            for (unsigned i = 0; i < c->fieldCount; i++)
                if (isPublicField(QORclassFieldAt(c, i)))
                    nc++;
        n = ni + nc;
        list = newList(ee, (size_t)n);
        if (list == nullptr) {
            free(sources);
            return;
        }
        // The two groups grow towards each other and meet exactly. With 2 interface fields and 3
        // public class fields n is 5: the interfaces fill slots 0 and 1, the classes 4, 3 and 2,
        // and front and back both end at 2. Superclass fields therefore come before those of cb.
        int32_t front = 0, back = n;
        for (unsigned k = 0; k < ns; k++)
            for (unsigned i = 0; i < sources[k]->fieldCount; i++)
                list[front++] = QORclassFieldAt(sources[k], i);
        for (QORClassBlock* c = first; c != nullptr; c = QORclassSuper(c))
            for (unsigned i = 0; i < c->fieldCount; i++)
                if (isPublicField(QORclassFieldAt(c, i)))
                    list[--back] = QORclassFieldAt(c, i);
        free(sources);
    }
    buildArray(ee, KIND_FIELD, list, n, cell);
    free(list);
}

// ---- Member classes -------------------------------------------------------------------------------

// The class of constant-pool entry index of cb, resolved on demand; NULL with
// the resolution error pending.
static QORClassBlock* classEntry(QORExecutionEnv* ee, QORClassBlock* cb, unsigned index) {
    QORConstantPool* cp = cb->constantPool;
    // Resolution is skipped for an entry that is already resolved; otherwise it can fail, so each
    // caller has to stop on null. The index belongs to the pool of cb and means nothing in another
    // class's pool.
    if (!QORcpEntryIsResolved(cp, index) && !QORcpResolveEntry(ee, cb, cp, index))
        return nullptr;
    return (QORClassBlock*)QORcpEntryWords(cp)[index];
}

// Whether outer's InnerClasses records hold one whose outer entry is outer
// and whose inner entry is inner (records without outer index passed over):
// 1, 0, or -1 with a resolution error pending.
static int recordsAgree(QORExecutionEnv* ee, QORClassBlock* outer, QORClassBlock* inner) {
    const QORInnerClassTable* t = QORclassIsArray(outer) || QORclassIsPrimitive(outer) ? nullptr : outer->innerClasses;
    for (uint32_t i = 0; t != nullptr && i < t->count; i++) {
        const QORInnerClassEntry* e = &t->entries[i];
        if (e->outerIndex == 0)
            continue;
        QORClassBlock* o = classEntry(ee, outer, e->outerIndex);
        if (o == nullptr)
            return -1;
        // Checked before the inner entry is touched, so the inner classes of unrelated records are
        // not resolved needlessly and can't make the call fail.
        if (o != outer)
            continue;
        QORClassBlock* in = classEntry(ee, outer, e->innerIndex);
        if (in == nullptr)
            return -1;
        if (in == inner)
            return 1;
    }
    return 0;
}

// Looks for the record in which cb is the inner class, then asks the named outer class to confirm
// it. Null has two meanings: with no exception pending there is no declaring class, otherwise a
// resolution or the agreement check failed.
QORClassBlock* QORreflectGetDeclaringClass(QORExecutionEnv* ee, QORClassBlock* cb) {
    if (QORclassIsArray(cb) || QORclassIsPrimitive(cb) || cb->innerClasses == nullptr)
        return nullptr;
    const QORInnerClassTable* t = cb->innerClasses;
    for (uint32_t i = 0; i < t->count; i++) {
        const QORInnerClassEntry* e = &t->entries[i];
        QORClassBlock* in = classEntry(ee, cb, e->innerIndex);
        if (in == nullptr)
            return nullptr;
        if (in != cb)
            continue;
        // In the class file format a record without an outer index describes a class that is not a
        // member, such as a local or anonymous one, so this is a normal answer and not an error.
        if (e->outerIndex == 0)
            return nullptr;
        QORClassBlock* outer = classEntry(ee, cb, e->outerIndex);
        if (outer == nullptr)
            return nullptr;
        int agree = recordsAgree(ee, outer, cb);
        if (agree < 0)
            return nullptr;
        // The claim of cb alone does not suffice; both classes must carry a matching record. A
        // negative value was handled above, because there the resolution error is already pending.
        if (agree == 0) {
            QORthrowIncompatibleClassChangeError(ee, "%C and %C disagree on InnerClasses attribute", cb, outer);
            return nullptr;
        }
        return outer;
    }
    return nullptr;
}

// Collects the inner classes of the records that name cb as outer, checking each against the inner
// class's own records. A single disagreement or failed resolution ends the whole call with an
// exception and a null cell, not with a shorter array.
void QORreflectGetDeclaredClasses(QORExecutionEnv* ee, QORClassBlock* cb, QORObjectCell* cell) {
    setNull(ee, cell);
    const QORInnerClassTable* t = QORclassIsArray(cb) || QORclassIsPrimitive(cb) ? nullptr : cb->innerClasses;
    if (t == nullptr || t->count == 0) {
        QORreflectNewClassArray(ee, 0, cell);
        return;
    }
    // Each record adds at most one class, so the record count is enough room.
    QORClassBlock** list = (QORClassBlock**)newList(ee, t->count);
    if (list == nullptr)
        return;
    int32_t n = 0;
    for (uint32_t i = 0; i < t->count; i++) {
        const QORInnerClassEntry* e = &t->entries[i];
        if (e->outerIndex == 0)
            continue;
        QORClassBlock* outer = classEntry(ee, cb, e->outerIndex);
        if (outer == nullptr) {
            free(list);
            return;
        }
        if (outer != cb)
            continue;
        QORClassBlock* inner = classEntry(ee, cb, e->innerIndex);
        if (inner == nullptr) {
            free(list);
            return;
        }
        // The member class's own records must name cb as its outer class.
        const QORInnerClassTable* it = QORclassIsArray(inner) ? nullptr : inner->innerClasses;
        int agree = 0;
        for (uint32_t k = 0; it != nullptr && k < it->count && agree == 0; k++) {
            const QORInnerClassEntry* r = &it->entries[k];
            if (r->outerIndex == 0)
                continue;
            // These indexes come from the records of inner, so they are resolved in its pool and
            // not in that of cb.
            QORClassBlock* in = classEntry(ee, inner, r->innerIndex);
            QORClassBlock* out = in != nullptr ? classEntry(ee, inner, r->outerIndex) : nullptr;
            // out is null when either of the two resolutions failed, so this one test covers both.
            if (out == nullptr) {
                free(list);
                return;
            }
            if (in == inner && out == cb)
                agree = 1;
        }
        if (!agree) {
            QORthrowIncompatibleClassChangeError(ee, "%C and %C disagree on InnerClasses attribute", cb, inner);
            free(list);
            return;
        }
        list[n++] = inner;
    }
    QORreflectNewClassArray(ee, n, cell);
    if (!QORexceptionIsPending(ee)) {
        for (int32_t i = 0; i < n; i++) {
            QORcsBecomeGCUnsafe(ee);
            // No temp root is needed as in buildArray: the class object is copied from its own
            // cell, and nothing is created between reading and storing it. A class without such a
            // cell leaves a null element.
            QORWord* e = (QORWord*)QORarrayElements((QORArrayObject*)cell->ref) + i;
            *e = list[i]->classObjectCell != nullptr ? list[i]->classObjectCell->ref : 0;
            QORgcWriteBarrier(e);
            QORcsBecomeGCSafe(ee);
        }
    }
    free(list);
}
