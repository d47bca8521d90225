// objects.cpp: the reflection objects and the building blocks the reflection
// natives share (see reflect/reflect.h): the slot table, Method, Constructor
// and Field objects, Class arrays, the way back to blocks, the access check,
// class initialisation and the conversion of wrapped arguments.
#include "reflect/reflect.h"

#include "classes/access.h"
#include "runtime/classblock.h"
#include "classes/classinit.h"
#include "classes/classtable.h"
#include "runtime/imagesyms.h"
#include "classes/lookup.h"
#include "classes/resolve.h"
#include "gc/alloc.h"
#include "gc/heap.h"
#include "runtime/roots.h"
#include "interpreter/frameiter.h"
#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/frames.h"
#include "runtime/gcsafe.h"
#include "runtime/object.h"
#include "runtime/typeid.h"
#include "runtime/utils.h"

#include <cstdlib>
#include <cstring>

// Method, Constructor and Field share the words behind AccessibleObject
// that name the declaring class and the member.
static_assert(QOR_FIELD_java_lang_reflect_Constructor_clazz == QOR_FIELD_java_lang_reflect_Method_clazz &&
                  QOR_FIELD_java_lang_reflect_Field_clazz == QOR_FIELD_java_lang_reflect_Method_clazz,
              "clazz slot");
// The shared slot offset lets newMember fill all three kinds of object through the Method
// constants, and lets QORreflectGetMethodBlock read a Constructor's slot the same way. If the
// layouts drifted apart, those accesses would touch the wrong word.
static_assert(QOR_FIELD_java_lang_reflect_Constructor_slot == QOR_FIELD_java_lang_reflect_Method_slot &&
                  QOR_FIELD_java_lang_reflect_Field_slot == QOR_FIELD_java_lang_reflect_Method_slot,
              "slot slot");

// Casts away const because the image's class blocks are declared const while the allocation and
// lookup functions take mutable pointers. It is also used for identity comparisons, so the address
// must stay unchanged.
static QORClassBlock* imageClass(const QORClassBlock& cb) { return (QORClassBlock*)&cb; }

// ---- Object words ----------------------------------------------------------------------

// The Class object of a class block (0 when it has none yet).
static QORWord classObjectOf(const QORClassBlock* cb) {
    // The result is a raw heap reference, so callers read it and store it within one GC-unsafe
    // stretch instead of keeping it across a possible collection.
    return cb->classObjectCell != nullptr ? cb->classObjectCell->ref : 0;
}

// ---- Slot table ------------------------------------------------------------------------
// On the host a block address does not fit the int slot field, so the slot
// holds an index into this table; entries are never removed (a reflection
// object keeps its class, and so its blocks, alive). Bit 0 of an entry marks
// a field block. Index 0 is never used, so a zero slot names nothing.

#if !QOR_TARGET_ARM
enum : uint32_t { HASH_SIZE = 2 * QOR_REFLECT_SLOT_TABLE_SIZE };
// Entries are raw block addresses, with bit 0 as the kind tag. An entry is written once, before
// its index is published through slotCount, and does not change afterwards.
static QORWord slotTable[QOR_REFLECT_SLOT_TABLE_SIZE];
// Open-addressed with linear probing, and read and written only under slotLock. With 131072
// buckets for at most 65535 entries it stays under half full, so a probe always reaches an empty
// bucket.
static uint32_t slotHash[HASH_SIZE]; // table index, 0 = empty
// The next free index. Starting at 1 keeps index 0 out of use, so 0 can mean both an empty hash
// bucket and a failed slot request.
static uint32_t slotCount = 1;
static int slotLock;

// A spin lock: the exchange returns the old value, so the thread that sees 0 owns it. The acquire
// here pairs with the release in unlockSlots, so a new owner sees the table as the last one left
// it. Keep the guarded section short and free of calls that could block or throw.
static void lockSlots(void) {
    while (__atomic_exchange_n(&slotLock, 1, __ATOMIC_ACQUIRE) != 0) {
    }
}
static void unlockSlots(void) { __atomic_store_n(&slotLock, 0, __ATOMIC_RELEASE); }

// Shifting by 3 drops the low bits, including the kind tag, so a method entry and a field entry
// with equal addresses would share a bucket chain. The caller's comparison of the whole entry
// still tells them apart. After the multiplication, the top 24 bits are reduced to a bucket
// number.
static uint32_t hashOf(QORWord entry) {
    return (uint32_t)(((uint64_t)entry >> 3) * 0x9E3779B97F4A7C15ull >> 40) % HASH_SIZE;
}
#endif

int32_t QORreflectSlotOfBlock(QORExecutionEnv* ee, const void* block, int isField) {
#if QOR_TARGET_ARM
    (void)ee;
    (void)isField;
    // The address itself is the slot, so nothing is registered and this branch cannot run out of
    // space.
    return (int32_t)(uintptr_t)block;
#else
    // Bit 0 is free for the tag only because blocks are aligned to at least two bytes.
    // QORreflectBlockOfSlot masks it off again.
    QORWord entry = (QORWord)block | (isField ? 1 : 0);
    lockSlots();
    uint32_t h = hashOf(entry);
    // Looking for an existing entry first gives a block the same slot each time, so repeated
    // reflection on one member does not use up the table. The search and the insertion below share
    // one lock hold, so two threads cannot enter the same block twice.
    while (slotHash[h] != 0) {
        if (slotTable[slotHash[h]] == entry) {
            uint32_t found = slotHash[h];
            unlockSlots();
            return (int32_t)found;
        }
        h = (h + 1) % HASH_SIZE;
    }
    // The last usable index is 65535; once slotCount reaches 65536 new blocks are refused, while
    // blocks already entered are still found above. The lock is released before throwing because
    // creating the exception can run much more code.
    if (slotCount >= QOR_REFLECT_SLOT_TABLE_SIZE) {
        unlockSlots();
        QORthrowOutOfMemoryError(ee, "reflection: too many reflected members");
        return 0;
    }
    uint32_t index = slotCount;
    // The entry must be stored before slotCount is raised. Readers take no lock and treat each
    // index below slotCount as filled, so the reverse order could show them an empty entry.
    __atomic_store_n(&slotTable[index], entry, __ATOMIC_RELEASE);
    slotHash[h] = index;
    __atomic_store_n(&slotCount, index + 1, __ATOMIC_RELEASE);
    unlockSlots();
    return (int32_t)index;
#endif
}

void* QORreflectBlockOfSlot(int32_t slot, int isField) {
#if QOR_TARGET_ARM
    (void)isField;
    // Going through uint32_t brings back an address in the upper half of memory, which the int
    // field holds as a negative number, without sign extension.
    return (void*)(uintptr_t)(uint32_t)slot;
#else
    // Runs without the lock. Negative and zero slots are rejected before the cast to unsigned, and
    // the acquire load of slotCount guarantees that entries below it are visible.
    if (slot <= 0 || (uint32_t)slot >= __atomic_load_n(&slotCount, __ATOMIC_ACQUIRE))
        return nullptr;
    QORWord entry = __atomic_load_n(&slotTable[slot], __ATOMIC_ACQUIRE);
    // A slot of the other kind gives null, so a field's block cannot be handed out as a method
    // block or the other way round.
    if ((entry & 1) != (isField ? 1u : 0u))
        return nullptr;
    return (void*)(entry & ~(QORWord)1);
#endif
}

// ---- Modifiers ---------------------------------------------------------------------------

static int32_t visibilityModifier(unsigned bits) {
    // The low two access bits are a code, not separate flags: 1 is public, 2 protected and 3
    // private, while 0 is package access and adds no modifier. Testing them as single bits would
    // misread 3 as public plus protected.
    switch (bits & 3) {
    case 1:
        return 0x0001;
    case 3:
        return 0x0002;
    case 2:
        return 0x0004;
    default:
        return 0;
    }
}

int32_t QORreflectMethodModifiers(const QORMethodBlock* mb) {
    unsigned a = QORmethodAccess(mb);
    int32_t m = visibilityModifier(a);
    // These bits are copied without translation, so the QOR_METHOD_ACC_ constants used here must
    // have the same values as the Java modifiers.
    m |= (int32_t)(a & (QOR_METHOD_ACC_STATIC | QOR_METHOD_ACC_FINAL | QOR_METHOD_ACC_SYNCHRONIZED |
                        QOR_METHOD_ACC_NATIVE | QOR_METHOD_ACC_ABSTRACT));
    unsigned invoker = QORmethodInvoker(mb);
    // The strict flag lives in the code record, and codeOrNative may be read as one only for a
    // method that is neither native nor abstract, uses a Java invoker and has code. The other
    // tests must therefore come before the dereference. 0x0800 is Java's strictfp modifier.
    if ((a & (QOR_METHOD_ACC_NATIVE | QOR_METHOD_ACC_ABSTRACT)) == 0 &&
        (invoker == QOR_INVOKER_JAVA || invoker == QOR_INVOKER_SYNC_JAVA) && mb->codeOrNative != 0 &&
        (QORmethodCode(mb)->codeFlags & QOR_CODE_STRICT) != 0)
        m |= 0x0800;
    return m;
}

int32_t QORreflectFieldModifiers(const QORFieldBlock* fb) {
    unsigned a = fb->accessFlags;
    // Works like the method version: the visibility code is translated, and the remaining flags
    // are copied and must already have Java's values.
    return visibilityModifier(a) | (int32_t)(a & (QOR_FIELD_ACC_STATIC | QOR_FIELD_ACC_FINAL |
                                                 QOR_FIELD_ACC_VOLATILE | QOR_FIELD_ACC_TRANSIENT));
}

uint32_t QORreflectParameterCount(uint32_t memberID) {
    QORWord form[2];
    // The terse form has two words. The second holds the parameter count, so the signature need
    // not be walked.
    QORtypeidGetTerseForm(memberID, form);
    return (uint32_t)form[1];
}

// ---- Working cells -----------------------------------------------------------------------
// The objects under construction live in the caller's cell and in cells of a
// local-root frame, so that a collection during a lookup or an allocation
// moves them safely.

struct Temps {
    // Owned by the function that called pushTemps, which must pop it on every path after a
    // successful push.
    QORLocalRootFrame* frame;
    // Only the first n cells requested from pushTemps are set; the rest stay uninitialised.
    QORObjectCell* cells[3];
};

// Pushes a local-root frame with n cells. Called GC-safe; 0 with an
// exception pending (and no frame) on failure.
static int pushTemps(QORExecutionEnv* ee, Temps* t, int n) {
    QORStack* stack = &ee->localRootStack;
    // The local-root stack is changed in the GC-unsafe state, so a collection cannot scan it
    // halfway through the push. The same holds for each pop below.
    QORcsBecomeGCUnsafe(ee);
    t->frame = QORlocalRootPushFrame(ee, stack);
    QORcsBecomeGCSafe(ee);
    if (t->frame == nullptr)
        return 0;
    for (int i = 0; i < n; i++) {
        t->cells[i] = QORlocalRootAlloc(ee, stack, t->frame);
        // On failure the frame is popped before the exception is raised, so the caller has nothing
        // to undo when it gets 0.
        if (t->cells[i] == nullptr) {
            QORcsBecomeGCUnsafe(ee);
            QORlocalRootPopFrame(ee, stack);
            QORcsBecomeGCSafe(ee);
            QORthrowOutOfMemoryError(ee, nullptr);
            return 0;
        }
    }
    return 1;
}

static void setNull(QORExecutionEnv* ee, QORObjectCell* cell) {
    // While a thread is GC-safe a collection may be reading or updating its cells, so even a plain
    // store of null has to be made GC-unsafe.
    QORcsBecomeGCUnsafe(ee);
    cell->ref = 0;
    QORcsBecomeGCSafe(ee);
}

// A new instance of cls in *cell with clazz and slot filled; 0 with
// OutOfMemoryError (message what) pending and the cell null. GC-safe.
static int newMember(QORExecutionEnv* ee, QORClassBlock* cls, const QORClassBlock* decl, const void* block,
                     int isField, const char* what, QORObjectCell* cell) {
    // The slot is obtained before the allocation, so a full table fails early and no object is
    // left with a slot that names nothing.
    int32_t slot = QORreflectSlotOfBlock(ee, block, isField);
    if (slot == 0) {
        setNull(ee, cell);
        return 0;
    }
    QORcsBecomeGCUnsafe(ee);
    // A null cls takes the same path as a failed allocation and ends in OutOfMemoryError.
    QORObjectHeader* o = cls != nullptr ? QORgcNewInstance(ee, cls) : nullptr;
    // The object is put in the cell before the thread becomes GC-safe again. From then on only the
    // cell is reliable, since a collection may move the object and leave o stale.
    cell->ref = (QORWord)o;
    if (o != nullptr) {
        QORobjectSetIntField(o, QOR_FIELD_java_lang_reflect_AccessibleObject_override, 0);
        // The Method offsets serve Constructor and Field objects too, which the static assertions
        // at the top make valid.
        QORobjectSetRefField(o, QOR_FIELD_java_lang_reflect_Method_clazz, classObjectOf(decl));
        QORobjectSetIntField(o, QOR_FIELD_java_lang_reflect_Method_slot, slot);
    }
    QORcsBecomeGCSafe(ee);
    if (o == nullptr) {
        QORthrowOutOfMemoryError(ee, "%s", what);
        return 0;
    }
    return 1;
}

// ---- Methods and constructors --------------------------------------------------------------

static void newMethodObject(QORExecutionEnv* ee, QORMethodBlock* mb, QORObjectCell* cell, int isMethod) {
    // Builds the object in two stages. newMember first puts a bare instance in the caller's cell;
    // then the parameter types, return type, exception types and name are gathered in temporary
    // cells, and all are stored at once at the end. Each step runs only if the earlier ones
    // succeeded, so the first failure's exception is the one left pending.
    QORClassBlock* decl = QORmethodGetClassBlock(mb);
    QORClassBlock* cls = isMethod ? imageClass(java_lang_reflect_Method_Classblock)
                                  : imageClass(java_lang_reflect_Constructor_Classblock);
    if (!newMember(ee, cls, decl, mb, 0,
                   isMethod ? "QORreflectNewJavaLangReflectMethod: out of memory allocating Method object"
                            : "out of memory allocating Constructor object",
                   cell))
        return;
    Temps t;
    // The half-built object is dropped from the cell here, because a non-null cell would look like
    // success to the caller.
    if (!pushTemps(ee, &t, 3)) {
        setNull(ee, cell);
        return;
    }
    QORSigIterator it;
    // Initialising the iterator yields the return type and leaves it positioned on the parameters,
    // so one pass over the signature serves both lookups.
    uint32_t returnType = QORtypeidSigIterInit(QORmethodSigID(mb), &it);
    int ok = 1;
    QORClassBlock* returnClass = nullptr;
    QORreflectGetParameterTypes(ee, &it, decl, t.cells[0]);
    // The array helpers return nothing, so the pending exception is the only sign of failure.
    if (QORexceptionIsPending(ee))
        ok = 0;
    if (ok && isMethod) {
        // Constructors skip this step and the name, since their objects get neither field below.
        returnClass = QORclassLookupByTypeFromClass(ee, returnType, 0, decl);
        ok = returnClass != nullptr;
    }
    if (ok) {
        QORreflectGetExceptionTypes(ee, decl, mb, t.cells[1]);
        ok = !QORexceptionIsPending(ee);
    }
    if (ok && isMethod) {
        char* name = QORtypeidMethodNameToAllocCString(mb->memberID);
        if (name == nullptr) {
            QORthrowOutOfMemoryError(ee, "QORreflectNewJavaLangReflectMethod: out of memory allocating method name");
            ok = 0;
        } else {
            QORnewStringUTF(ee, t.cells[2], name);
            free(name);
            QORcsBecomeGCUnsafe(ee);
            // The string is judged by its cell, and the cell is read GC-unsafe because its
            // reference may otherwise change under the read.
            ok = t.cells[2]->ref != 0;
            QORcsBecomeGCSafe(ee);
            // Covers a null string that came without an exception, so that a null result is paired
            // with a pending one.
            if (!ok && !QORexceptionIsPending(ee))
                QORthrowOutOfMemoryError(ee, nullptr);
        }
    }
    QORcsBecomeGCUnsafe(ee);
    // The object is loaded again from the cell because the lookups and allocations above may have
    // moved it. No allocation happens between here and the last store, so the raw pointer stays
    // valid.
    QORObjectHeader* o = (QORObjectHeader*)cell->ref;
    if (ok) {
        int32_t modifiers = QORreflectMethodModifiers(mb);
        if (isMethod) {
            QORobjectSetRefField(o, QOR_FIELD_java_lang_reflect_Method_name, t.cells[2]->ref);
            QORobjectSetRefField(o, QOR_FIELD_java_lang_reflect_Method_returnType, classObjectOf(returnClass));
            QORobjectSetRefField(o, QOR_FIELD_java_lang_reflect_Method_parameterTypes, t.cells[0]->ref);
            QORobjectSetRefField(o, QOR_FIELD_java_lang_reflect_Method_exceptionTypes, t.cells[1]->ref);
            QORobjectSetIntField(o, QOR_FIELD_java_lang_reflect_Method_modifiers, modifiers);
        } else {
            QORobjectSetRefField(o, QOR_FIELD_java_lang_reflect_Constructor_parameterTypes, t.cells[0]->ref);
            QORobjectSetRefField(o, QOR_FIELD_java_lang_reflect_Constructor_exceptionTypes, t.cells[1]->ref);
            QORobjectSetIntField(o, QOR_FIELD_java_lang_reflect_Constructor_modifiers, modifiers);
        }
    } else {
        cell->ref = 0;
    }
    // The pop comes after the stores, since the temporary cells are what kept the arrays and the
    // name alive until the object referred to them.
    QORlocalRootPopFrame(ee, &ee->localRootStack);
    QORcsBecomeGCSafe(ee);
}

void QORreflectNewJavaLangReflectMethod(QORExecutionEnv* ee, QORMethodBlock* mb, QORObjectCell* cell) {
    newMethodObject(ee, mb, cell, 1);
}

void QORreflectNewJavaLangReflectConstructor(QORExecutionEnv* ee, QORMethodBlock* mb, QORObjectCell* cell) {
    newMethodObject(ee, mb, cell, 0);
}

void QORreflectNewMethodOrConstructor(QORExecutionEnv* ee, QORMethodBlock* mb, QORObjectCell* cell) {
    const QORTypeIDWellKnown* ids = QORtypeidWellKnownIDs();
    // The upper 16 bits of a member id are the name and the lower 16 the type. Constructors are
    // overloaded, so only the name is compared: ids 0x00120034 and 0x00120056 would both match an
    // initID of 0x00120001. An id of -1 means it is not available and matches nothing.
    bool isInit = ids != nullptr && ids->initID != -1 && QORmethodNameID(mb) == (uint16_t)((uint32_t)ids->initID >> 16);
    // The class initialiser has a single signature, so its whole member id is compared.
    bool isClinit = ids != nullptr && ids->clinitID != -1 && mb->memberID == (uint32_t)ids->clinitID;
    if (isInit || isClinit)
        QORreflectNewJavaLangReflectConstructor(ee, mb, cell);
    else
        QORreflectNewJavaLangReflectMethod(ee, mb, cell);
}

// ---- Fields -------------------------------------------------------------------------------

void QORreflectNewJavaLangReflectField(QORExecutionEnv* ee, QORFieldBlock* fb, QORObjectCell* cell) {
    QORClassBlock* decl = QORfieldGetClassBlock(fb);
    if (!newMember(ee, imageClass(java_lang_reflect_Field_Classblock), decl, fb, 1,
                   "QORreflectNewJavaLangReflectField: out of memory allocating Field object", cell))
        return;
    // The name is a malloc'd copy taken before the root frame exists, so a failure of pushTemps
    // has to free it as well.
    char* name = QORtypeidFieldNameToAllocCString(fb->memberID);
    if (name == nullptr) {
        QORthrowOutOfMemoryError(ee, "QORreflectNewJavaLangReflectField: out of memory getting field name");
        setNull(ee, cell);
        return;
    }
    Temps t;
    if (!pushTemps(ee, &t, 1)) {
        free(name);
        setNull(ee, cell);
        return;
    }
    QORnewStringUTF(ee, t.cells[0], name);
    free(name);
    QORcsBecomeGCUnsafe(ee);
    int ok = t.cells[0]->ref != 0;
    QORcsBecomeGCSafe(ee);
    if (!ok && !QORexceptionIsPending(ee))
        QORthrowOutOfMemoryError(ee, nullptr);
    QORClassBlock* type = nullptr;
    if (ok) {
        // The cast keeps the low 16 bits of the member id, which are the field's type. The class
        // is looked up from the declaring class, so the name resolves as it would there.
        type = QORclassLookupByTypeFromClass(ee, (uint16_t)fb->memberID, 0, decl);
        ok = type != nullptr;
    }
    QORcsBecomeGCUnsafe(ee);
    // Reloaded for the same reason as in newMethodObject: creating the string and looking up the
    // type may have moved the object.
    QORObjectHeader* o = (QORObjectHeader*)cell->ref;
    if (ok) {
        QORobjectSetRefField(o, QOR_FIELD_java_lang_reflect_Field_name, t.cells[0]->ref);
        QORobjectSetRefField(o, QOR_FIELD_java_lang_reflect_Field_type, classObjectOf(type));
        QORobjectSetIntField(o, QOR_FIELD_java_lang_reflect_Field_modifiers, QORreflectFieldModifiers(fb));
    } else {
        cell->ref = 0;
    }
    QORlocalRootPopFrame(ee, &ee->localRootStack);
    QORcsBecomeGCSafe(ee);
}

// ---- Arrays -------------------------------------------------------------------------------

void QORreflectNewArray(QORExecutionEnv* ee, QORClassBlock* elementClass, int32_t length, QORObjectCell* cell) {
    QOR_ASSERT(length >= 0);
    // Getting the array class may create it and raise an error of its own, which is left pending
    // as it is.
    QORClassBlock* arrayClass = QORclassGetArrayClass(ee, elementClass);
    if (arrayClass == nullptr) {
        setNull(ee, cell);
        return;
    }
    // For a primitive class methodTableCount holds the basic type code rather than a method count;
    // QORreflectConvertArgument relies on this too. Elements of any reference class are allocated
    // as QOR_BASIC_CLASS.
    uint32_t type =
        QORclassIsPrimitive(elementClass) ? (uint32_t)elementClass->methodTableCount : (uint32_t)QOR_BASIC_CLASS;
    QORcsBecomeGCUnsafe(ee);
    QORArrayObject* a = QORgcNewBasicArray(ee, type, arrayClass, length);
    // Stored even when null, so a failed allocation clears whatever the cell held before.
    cell->ref = (QORWord)a;
    QORcsBecomeGCSafe(ee);
    if (a == nullptr)
        QORthrowOutOfMemoryError(ee, "reflection: allocating new array");
}

void QORreflectNewClassArray(QORExecutionEnv* ee, int32_t length, QORObjectCell* cell) {
    QORreflectNewArray(ee, imageClass(java_lang_Class_Classblock), length, cell);
}

// Stores the Class object of cb into element i of the Class[] in cell. GC-safe.
static void storeClassElement(QORExecutionEnv* ee, QORObjectCell* cell, int32_t i, const QORClassBlock* cb) {
    QORcsBecomeGCUnsafe(ee);
    // The array is fetched from the cell on each call because the class lookups between calls may
    // move it. The index is not checked here; callers must stay within the length they allocated.
    QORArrayObject* a = (QORArrayObject*)cell->ref;
    QORWord* e = (QORWord*)QORarrayElements(a) + i;
    *e = classObjectOf(cb);
    // The barrier follows the store so that the collector learns of the new reference in this
    // array element.
    QORgcWriteBarrier(e);
    QORcsBecomeGCSafe(ee);
}

void QORreflectGetParameterTypes(QORExecutionEnv* ee, QORSigIterator* it, QORClassBlock* declaringClass,
                                 QORObjectCell* cell) {
    // The array is sized by paramCount while the loop runs to the end mark, so the iterator must
    // still be before its first parameter. If some were already consumed, the array would end with
    // null elements.
    QORreflectNewClassArray(ee, (int32_t)it->paramCount, cell);
    if (QORexceptionIsPending(ee))
        return;
    for (int32_t i = 0;; i++) {
        uint32_t type = QORsigIterNextType(it);
        if (type == QOR_TERSE_END)
            break;
        QORClassBlock* cb = QORclassLookupByTypeFromClass(ee, type, 0, declaringClass);
        if (cb == nullptr) {
            // A partly filled array is discarded, so the caller sees either a complete array or
            // null.
            setNull(ee, cell);
            return;
        }
        storeClassElement(ee, cell, i, cb);
    }
}

void QORreflectGetExceptionTypes(QORExecutionEnv* ee, QORClassBlock* declaringClass, QORMethodBlock* mb,
                                 QORObjectCell* cell) {
    const uint16_t* table = nullptr;
    int32_t n = 0;
    if (mb->checkedExceptionsIndex != 0 && declaringClass->checkedExceptions != nullptr) {
        // checkedExceptionsIndex points at a count followed by that many constant-pool indices; 0
        // means that the method declares none. With {2, 17, 23} at that position, n is 2 and the
        // classes come from pool entries 17 and 23.
        table = declaringClass->checkedExceptions + mb->checkedExceptionsIndex;
        n = table[0];
    }
    QORreflectNewClassArray(ee, n, cell);
    if (QORexceptionIsPending(ee))
        return;
    QORConstantPool* cp = declaringClass->constantPool;
    for (int32_t i = 0; i < n; i++) {
        unsigned index = table[1 + i];
        // The entry must be resolved before its word is read below, because only then does that
        // word hold a class block pointer. Resolving may load classes and run a collection, which
        // is why the array is kept in the cell.
        if (!QORcpEntryIsResolved(cp, index) && !QORcpResolveEntry(ee, declaringClass, cp, index)) {
            setNull(ee, cell);
            return;
        }
        storeClassElement(ee, cell, i, (QORClassBlock*)QORcpEntryWords(cp)[index]);
    }
}

void QORreflectGetInterfaces(QORExecutionEnv* ee, QORClassBlock* cb, QORObjectCell* cell) {
    if (QORclassIsArray(cb)) {
        QORreflectNewClassArray(ee, 2, cell);
        if (QORexceptionIsPending(ee))
            return;
        storeClassElement(ee, cell, 0, QORclassWellKnownClass(QOR_WKC_CLONEABLE));
        storeClassElement(ee, cell, 1, QORclassWellKnownClass(QOR_WKC_SERIALIZABLE));
        return;
    }
    const QORInterfaceTable* own = cb->interfaceTable;
    const QORClassBlock* super = QORclassIsPrimitive(cb) ? nullptr : QORclassSuper(cb);
    // A class that declares no interfaces of its own can share its superclass's table. Without
    // this test the superclass's direct interfaces would be reported as its own.
    if (own != nullptr && super != nullptr && super->interfaceTable == own)
        own = nullptr;
    // Only the first directCount entries are reported, which relies on the direct interfaces
    // coming first in the table.
    int32_t n = own != nullptr ? own->directCount : 0;
    QORreflectNewClassArray(ee, n, cell);
    if (QORexceptionIsPending(ee))
        return;
    for (int32_t i = 0; i < n; i++)
        storeClassElement(ee, cell, i, (QORClassBlock*)own->entries[i].interfaceClass);
}

// ---- Back to blocks --------------------------------------------------------------------------

static void raiseOrIllegalArgument(QORExecutionEnv* ee, QORClassBlock* exceptionClass, const char* msg) {
    // The message is passed as an argument to "%s", so a percent sign in it is not taken as a
    // format. A null message passes a null format, giving an exception without text.
    if (exceptionClass != nullptr)
        QORsignalError(ee, exceptionClass, msg == nullptr ? nullptr : "%s", msg);
    else
        QORthrowIllegalArgumentException(ee, msg == nullptr ? nullptr : "%s", msg);
}

QORMethodBlock* QORreflectGetMethodBlock(QORExecutionEnv* ee, QORObjectHeader* obj, QORClassBlock* exceptionClass) {
    if (obj == nullptr)
        return nullptr;
    // The class is compared exactly before the slot is read, since in an object of another class
    // that offset would hold something unrelated.
    QORClassBlock* cls = QORobjectClass(obj);
    QORMethodBlock* mb = nullptr;
    if (cls == imageClass(java_lang_reflect_Method_Classblock) ||
        cls == imageClass(java_lang_reflect_Constructor_Classblock))
        mb = (QORMethodBlock*)QORreflectBlockOfSlot(QORobjectIntField(obj, QOR_FIELD_java_lang_reflect_Method_slot), 0);
    // Covers both an object of the wrong class and a slot that names no method block.
    if (mb == nullptr)
        raiseOrIllegalArgument(ee, exceptionClass, nullptr);
    return mb;
}

QORMethodBlock* QORreflectMethodToMethodBlock(QORExecutionEnv* ee, QORObjectCell* cell,
                                             QORClassBlock* exceptionClass) {
    // The raw object pointer is used only while collections are held off. The returned block is
    // not a heap object, so it can be used after the thread is GC-safe again.
    QORcsBecomeGCUnsafe(ee);
    QORMethodBlock* mb = QORreflectGetMethodBlock(ee, cell != nullptr ? (QORObjectHeader*)cell->ref : nullptr,
                                                  exceptionClass);
    QORcsBecomeGCSafe(ee);
    return mb;
}

QORFieldBlock* QORreflectGetFieldBlock(QORObjectHeader* field) {
    // A null or foreign object gives null without an exception, unlike the method version, so the
    // caller must raise its own.
    if (field == nullptr || QORobjectClass(field) != imageClass(java_lang_reflect_Field_Classblock))
        return nullptr;
    return (QORFieldBlock*)QORreflectBlockOfSlot(QORobjectIntField(field, QOR_FIELD_java_lang_reflect_Field_slot), 1);
}

QORFieldBlock* QORreflectFieldToFieldBlock(QORExecutionEnv* ee, QORObjectCell* cell) {
    QORcsBecomeGCUnsafe(ee);
    QORFieldBlock* fb = QORreflectGetFieldBlock(cell != nullptr ? (QORObjectHeader*)cell->ref : nullptr);
    QORcsBecomeGCSafe(ee);
    return fb;
}

// ---- Checks ------------------------------------------------------------------------------------

int QORreflectCheckAccess(QORExecutionEnv* ee, QORClassBlock* memberClass, unsigned access,
                          QORClassBlock* targetClass, int selector, QORClassBlock* exceptionClass) {
    // The last argument is the number of extra activations to skip: none for a nonzero selector,
    // one for selector 0. A wrong selector would check the rights of the wrong class.
    QORClassBlock* k = QORcallerClass(ee, selector != 0 ? 0 : 1);
    int ok;
    // A class may use all of its own members, private ones included, so no further test is made.
    if (k == memberClass) {
        ok = 1;
    } else if (k == nullptr) {
        // No Java caller at all: only what is public everywhere.
        ok = (memberClass->accessFlags & QOR_CLASS_ACC_PUBLIC) != 0 && (access & 3) == QOR_METHOD_VIS_PUBLIC;
    } else {
        // The class itself must be accessible as well as the member; a public method of an
        // inaccessible class is refused.
        ok = QORclassIsClassAccessible(ee, k, memberClass, 0) &&
             QORclassIsMemberAccessibleFrom(ee, k, memberClass, access, 0);
        // A protected member needs more than the ordinary check. Outside the member's package, the
        // target must be the caller's class or a subtype of it. If B extends A in another package,
        // code in B may use A's protected member on a B, but not on a plain A.
        if (ok && (access & 3) == QOR_METHOD_VIS_PROTECTED)
            ok = targetClass == k || QORclassIsSamePackage(ee, k, memberClass) ||
                 (targetClass != nullptr && QORclassIsSubclassOrImplements(ee, targetClass, k));
    }
    if (ok)
        return 1;
    // An accessibility test may itself have raised an error, which is kept rather than replaced by
    // the access exception.
    if (QORexceptionIsPending(ee))
        return 0;
    if (exceptionClass != nullptr)
        QORsignalError(ee, exceptionClass, "%C", memberClass);
    else
        QORthrowIllegalAccessException(ee, "%C", memberClass);
    return 0;
}

int QORreflectEnsureClassInitialized(QORExecutionEnv* ee, QORClassBlock* cb) {
    // A fast native has no JNI frame, and initialisation may make JNI local
    // references (class loading calls Java through the JNI functions), so it
    // runs in a frame of its own. The frame comes through the thread's
    // function table, which start-up fills: this layer lies below JNI.
    JNIEnv* env = &ee->jniEnv;
    QOR_CHECK_MSG(*env != nullptr, "class initialisation from reflection without JNI functions");
    int result = 0;
    // The thread is GC-safe from here until after initialisation, so objects may move. A caller
    // holding raw object pointers must reload them from roots after this returns.
    QORcsBecomeGCSafe(ee);
    // If the frame cannot be pushed, initialisation is skipped and the result stays 0, with the
    // error PushLocalFrame raised left pending.
    if ((*env)->PushLocalFrame(env, 4) == 0) {
        result = QORclassInit(ee, cb);
        (void)(*env)->PopLocalFrame(env, nullptr);
    }
    QORcsBecomeGCUnsafe(ee);
    return result;
}

// ---- Conversions ---------------------------------------------------------------------------------

int QORreflectCanWiden(uint32_t from, uint32_t to) {
    // Equal types are accepted first, which is the only way boolean, byte and char targets match,
    // since they fall to the default row below. A byte is therefore accepted for a short but not
    // for a char.
    if (from == to)
        return 1;
    // Bit b of row to: a source of basic type b is accepted.
    enum : uint32_t {
        B = 1u << QOR_BASIC_BYTE,
        S = 1u << QOR_BASIC_SHORT,
        C = 1u << QOR_BASIC_CHAR,
        I = 1u << QOR_BASIC_INT,
        L = 1u << QOR_BASIC_LONG,
        F = 1u << QOR_BASIC_FLOAT,
    };
    uint32_t accepted;
    switch (to) {
    case QOR_BASIC_SHORT:
        accepted = B;
        break;
    case QOR_BASIC_INT:
        accepted = B | S | C;
        break;
    case QOR_BASIC_LONG:
        accepted = B | S | C | I;
        break;
    case QOR_BASIC_FLOAT:
        accepted = B | S | C | I | L;
        break;
    case QOR_BASIC_DOUBLE:
        accepted = B | S | C | I | L | F;
        break;
    default:
        accepted = 0;
        break;
    }
    // The range test comes first because shifting a 32-bit value by 32 or more is undefined.
    return from < 32 && (accepted & (1u << from)) != 0;
}

int64_t QORreflectWiden(int64_t value, uint32_t from, uint32_t to) {
    if (from == to)
        return value;
    if (to == QOR_BASIC_FLOAT) {
        // Large values round to the nearest float: 16777217 becomes 16777216.
        float f = (float)value; // every source is integral here
        uint32_t bits;
        memcpy(&bits, &f, sizeof bits);
        // The result carries the float's bit pattern in the low 32 bits, not its numeric value: an
        // int 1 comes back as 0x3F800000.
        return (int64_t)bits;
    }
    if (to == QOR_BASIC_DOUBLE) {
        double d;
        if (from == QOR_BASIC_FLOAT) {
            // A float source arrives as bits, so it is rebuilt with memcpy before the numeric
            // conversion. Converting value directly would treat the pattern 0x3F800000 as the
            // number 1065353216 instead of 1.0.
            uint32_t fb = (uint32_t)value;
            float f;
            memcpy(&f, &fb, sizeof f);
            d = (double)f;
        } else {
            d = (double)value;
        }
        int64_t bits;
        memcpy(&bits, &d, sizeof bits);
        return bits;
    }
    return value; // integral to a wider integral: already extended
}

static void mismatch(QORExecutionEnv* ee, QORClassBlock* exceptionClass) {
    raiseOrIllegalArgument(ee, exceptionClass, "argument type mismatch");
}

int QORreflectConvertArgument(QORExecutionEnv* ee, QORFrame* frame, QORObjectHeader* arg, QORClassBlock* paramClass,
                              QORClassBlock* exceptionClass) {
    // The argument is written at the current top, and topOfStack moves only once the store is
    // done. On failure the frame is left as it was, but the caller must have made sure there is
    // room for up to two words.
    QORWord* top = frame->topOfStack;
    if (!QORclassIsPrimitive(paramClass)) {
        if (!QORobjectIsInstanceOf(ee, arg, paramClass)) {
            mismatch(ee, exceptionClass);
            return 0;
        }
        top[0] = (QORWord)arg;
        frame->topOfStack = top + 1;
        return 1;
    }
    uint32_t to = paramClass->methodTableCount;
    // Rejects a primitive class whose code lies outside the range of value types, before the code
    // is used for widening and for choosing a slot form.
    if (to < QOR_BASIC_BOOLEAN || to > QOR_BASIC_LONG) {
        QORthrowIllegalArgumentException(ee, "reference type encountered during REFLECT_SET");
        return 0;
    }
    int64_t value;
    uint32_t from;
    if (arg == nullptr) {
        if (exceptionClass != nullptr)
            QORsignalError(ee, exceptionClass, "unwrapping Java value");
        else
            QORthrowNullPointerException(ee, "unwrapping Java value");
        return 0;
    }
    // Gives the value in 64 bits and its basic type in from. Floats and doubles come as bit
    // patterns, the form QORreflectWiden expects.
    if (!QORgcUnsafeUnwrapJavaValue(ee, arg, &value, &from, exceptionClass)) {
        // Not one of the eight wrappers.
        if (!QORexceptionIsPending(ee))
            raiseOrIllegalArgument(ee, exceptionClass, "unwrapping Java value");
        return 0;
    }
    if (!QORreflectCanWiden(from, to)) {
        mismatch(ee, exceptionClass);
        return 0;
    }
    // Must follow the CanWiden test: for a pair that is not allowed, QORreflectWiden would return
    // a meaningless value instead of failing.
    value = QORreflectWiden(value, from, to);
    switch (to) {
    case QOR_BASIC_LONG:
    case QOR_BASIC_DOUBLE:
        // Long and double take two stack words, so the top advances by 2 here and by 1 for the
        // other types.
        QORslotSetLong(top, value);
        frame->topOfStack = top + 2;
        return 1;
    case QOR_BASIC_BOOLEAN:
        // The narrow types are cut to their width and extended again to fill an int slot. Boolean
        // and char extend with zeros, byte and short with the sign: low bits 0xFF become -1 as a
        // byte, and 0xFFFF becomes 65535 as a char but -1 as a short.
        QORslotSetInt(top, (int32_t)(uint8_t)value);
        break;
    case QOR_BASIC_BYTE:
        QORslotSetInt(top, (int32_t)(int8_t)value);
        break;
    case QOR_BASIC_SHORT:
        QORslotSetInt(top, (int32_t)(int16_t)value);
        break;
    case QOR_BASIC_CHAR:
        QORslotSetInt(top, (int32_t)(uint16_t)value);
        break;
    default: // int and float (its bits)
        QORslotSetInt(top, (int32_t)(uint32_t)value);
        break;
    }
    frame->topOfStack = top + 1;
    return 1;
}
