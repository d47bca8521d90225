// class.cpp: the java.lang.Class natives that query a class block, the flag
// natives the Java side of class loading and initialisation uses, and the
// member lookups that give reflection objects (see native/natives.h). All
// are JNI natives, entered GC-safe; each turns its Class object into the
// class block with QORclassBlockOfJClass.
#include "native/natives.h"

#include "runtime/classblock.h"
#include "classes/loadercache.h"
#include "classes/lookup.h"
#include "classes/resolve.h"
#include "jni/jnienv.h"
#include "runtime/compiler.h"
#include "native/vm.h"
#include "reflect/reflect.h"
#include "runtime/assertion.h"
#include "runtime/cstate.h"
#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/object.h"
#include "runtime/typeid.h"
#include "runtime/utils.h"

#include <cstdlib>
#include <cstring>

// ---- Raising ------------------------------------------------------------------------

static void raiseOutOfMemory(QORExecutionEnv* ee) { QORthrowOutOfMemoryError(ee, nullptr); }
static void raiseNullPointerEmpty(QORExecutionEnv* ee) { QORthrowNullPointerException(ee, "%s", ""); }

// ---- Helpers -----------------------------------------------------------------------

static inline QORExecutionEnv* eeOf(JNIEnv* env) { return QORjniEE(env); }

// Takes any reference to a Class object; the reference and a cell are the same thing here, so the
// cast is enough.
static QORClassBlock* blockOf(JNIEnv* env, jobject classRef) {
    return QORclassBlockOfJClass(eeOf(env), (QORObjectCell*)classRef);
}

// A new local reference to the object in a cell (NULL for no cell or null).
static jobject localOf(JNIEnv* env, QORObjectCell* cell) {
    // A class block may have no cell for a property such as its loader; Java then sees null.
    if (cell == nullptr)
        return nullptr;
    return QORjniNewLocalRef(env, (jobject)cell);
}

static QORWord* initWordOf(QORClassBlock* cb) { return QORclassInitWordPtr(cb); }

// Bits of the initialisation word.
enum : QORWord {
    // The two low bits are flags and the remaining bits hold the QORExecutionEnv pointer of the
    // initialising thread. A pointer of 0x1000 with INIT_DONE set reads 0x1002, and masking with
    // ~INIT_FLAGS gives 0x1000 back. This relies on the pointer being aligned to at least 4 bytes.
    INIT_ERROR = 0x1,
    INIT_DONE = 0x2,
    INIT_FLAGS = 0x3,
};

// ---- Queries ------------------------------------------------------------------------

extern "C" jstring JNICALL Java_java_lang_Class_getName(JNIEnv* env, jobject self) {
    QORExecutionEnv* ee = eeOf(env);
    QORClassBlock* cb = blockOf(env, self);
    // Names that fit into 128 bytes, terminator included, need no heap; longer ones are formatted
    // again into an allocated copy, which is freed below.
    char local[128];
    char* name = local;
    if (!QORtypeidClassNameToCString((QORClassTypeID)cb->classTypeID, local, sizeof local)) {
        name = QORtypeidClassNameToAllocCString((QORClassTypeID)cb->classTypeID);
        if (name == nullptr) {
            raiseOutOfMemory(ee);
            return nullptr;
        }
    }
    // Turns the internal form into the Java one in place, java/lang/String into java.lang.String,
    // in whichever buffer holds the name.
    for (char* p = name; *p; p++)
        if (*p == '/')
            *p = '.';
    jstring s = QORjniNewStringUTF(env, name);
    // Only the allocated copy is freed, and it is freed whether or not the String could be
    // created.
    if (name != local)
        free(name);
    return s;
}

// The record of cb's InnerClasses table whose inner class is cb itself, or NULL.
static const QORInnerClassEntry* ownInnerRecord(QORClassBlock* cb) {
    // Scans the table in order and returns the first match. A class without a table or constant
    // pool, or an array class, has no record of its own.
    QORInnerClassTable* t = cb->innerClasses;
    if (t == nullptr || cb->constantPool == nullptr || QORclassIsArray(cb))
        return nullptr;
    for (uint32_t i = 0; i < t->count; i++) {
        const QORInnerClassEntry* e = &t->entries[i];
        // Index 0 names no constant pool entry, so such a record cannot be matched.
        if (e->innerIndex == 0)
            continue;
        // If the call below leaves id unset, -1 becomes 0xFFFFFFFF, which cannot equal the 16-bit
        // value it is compared with.
        int32_t id = -1;
        // A resolved entry holds the class block pointer and is compared by identity. An
        // unresolved one gives a type id in id, which is compared with the low 16 bits of this
        // class's id, so the search does not force the entry to be resolved.
        if (QORcpIsResolved(0, cb, cb->constantPool, e->innerIndex, &id)) {
            if ((QORClassBlock*)QORcpEntryWords(cb->constantPool)[e->innerIndex] == cb)
                return e;
        } else if ((uint32_t)id == (cb->classTypeID & 0xFFFF)) {
            return e;
        }
    }
    return nullptr;
}

extern "C" jint JNICALL Java_java_lang_Class_getModifiers(JNIEnv* env, jobject self) {
    QORClassBlock* cb = blockOf(env, self);
    // The class file's own access flags cannot express private, protected or static for a member
    // class; the InnerClasses record can, so it takes precedence.
    const QORInnerClassEntry* e = ownInnerRecord(cb);
    if (e != nullptr)
        return e->accessFlags & ~QOR_CLASS_ACC_SUPER;
    // Without a record, the four flags that mean something for a top-level class are passed on and
    // all other bits are dropped.
    return cb->accessFlags & (QOR_CLASS_ACC_PUBLIC | QOR_CLASS_ACC_FINAL | QOR_CLASS_ACC_INTERFACE |
                              QOR_CLASS_ACC_ABSTRACT);
}

extern "C" jclass JNICALL Java_java_lang_Class_getSuperclass(JNIEnv* env, jobject self) {
    return QORjniGetSuperclass(env, (jclass)self);
}

extern "C" jclass JNICALL Java_java_lang_Class_getComponentType(JNIEnv* env, jobject self) {
    QORClassBlock* cb = blockOf(env, self);
    if (!QORclassIsArray(cb))
        return nullptr;
    // The element class is one dimension down: for int[][] this is int[], not int.
    QORClassBlock* element = QORclassArrayInfo(cb)->elementClass;
    return element != nullptr ? (jclass)localOf(env, element->classObjectCell) : nullptr;
}

extern "C" jboolean JNICALL Java_java_lang_Class_isArray(JNIEnv* env, jobject self) {
    return QORclassIsArray(blockOf(env, self)) ? JNI_TRUE : JNI_FALSE;
}

extern "C" jboolean JNICALL Java_java_lang_Class_isPrimitive(JNIEnv* env, jobject self) {
    return QORclassIsPrimitive(blockOf(env, self)) ? JNI_TRUE : JNI_FALSE;
}

extern "C" jboolean JNICALL Java_java_lang_Class_isInstance(JNIEnv* env, jobject self, jobject obj) {
    // JNI's IsInstanceOf counts null as an instance of every class, while Class.isInstance must
    // answer false, so null is sorted out before the call.
    if (obj == nullptr || QORjniDeref(obj) == 0)
        return JNI_FALSE;
    return QORjniIsInstanceOf(env, obj, (jclass)self);
}

extern "C" jboolean JNICALL Java_java_lang_Class_isAssignableFrom(JNIEnv* env, jobject self, jclass other) {
    if (other == nullptr || QORjniDeref(other) == 0) {
        raiseNullPointerEmpty(eeOf(env));
        return JNI_FALSE;
    }
    // The order is reversed on purpose: JNI takes the class to convert from first, and for
    // isAssignableFrom that is the argument, with this class as the target.
    return QORjniIsAssignableFrom(env, other, (jclass)self);
}

extern "C" jobject JNICALL Java_java_lang_Class_getClassLoader0(JNIEnv* env, jobject self) {
    // A class without a loader cell gives null, which is how Java code sees the bootstrap loader.
    return localOf(env, blockOf(env, self)->loaderCell);
}

extern "C" jobject JNICALL Java_java_lang_Class_getProtectionDomain0(JNIEnv* env, jobject self) {
    return localOf(env, blockOf(env, self)->protectionDomainCell);
}

extern "C" jboolean JNICALL Java_java_lang_Class_desiredAssertionStatus0(JNIEnv* env, jclass, jclass c) {
    QORExecutionEnv* ee = eeOf(env);
    if (c == nullptr || QORjniDeref(c) == 0) {
        raiseNullPointerEmpty(ee);
        return JNI_FALSE;
    }
    QORClassBlock* cb = blockOf(env, c);
    // The name keeps its '/' separators here, unlike the names handed to Java by getName and
    // nameUnlessLoaded.
    char* name = QORtypeidClassNameToAllocCString((QORClassTypeID)cb->classTypeID);
    if (name == nullptr) {
        raiseOutOfMemory(ee);
        return JNI_FALSE;
    }
    // A class counts as a system class when it has no loader cell or when the cell holds null.
    int isSystem = cb->loaderCell == nullptr || cb->loaderCell->ref == 0;
    int status = QORassertionStatusForClass(name, isSystem);
    free(name);
    return status ? JNI_TRUE : JNI_FALSE;
}

// ---- Loading support -----------------------------------------------------------------

extern "C" jint JNICALL Java_java_lang_Class_getClassTypeID(JNIEnv* env, jobject self) {
    return (jint)blockOf(env, self)->classTypeID;
}

extern "C" jint JNICALL Java_java_lang_Class_getSuperClassTypeID(JNIEnv* env, jobject self) {
    // The superclass word is cut to 32 bits and read as a class type id, the same reading
    // getSuperClassName uses.
    return (jint)(uint32_t)blockOf(env, self)->superClass;
}

extern "C" jint JNICALL Java_java_lang_Class_getNumInterfaces(JNIEnv* env, jobject self) {
    QORInterfaceTable* t = blockOf(env, self)->interfaceTable;
    // A class without an interface table reports 0, so a loop over the indices never touches the
    // missing table.
    return t != nullptr ? (jint)t->directCount : 0;
}

// Entry i's interface word: the interface's class type id until the
// superclasses are linked. The caller keeps i below getNumInterfaces().
extern "C" jint JNICALL Java_java_lang_Class_getInterfaceTypeID(JNIEnv* env, jobject self, jint i) {
    QORInterfaceTable* t = blockOf(env, self)->interfaceTable;
    return (jint)(uint32_t)t->entries[i].interfaceClass;
}

extern "C" jboolean JNICALL Java_java_lang_Class_superClassesLoaded(JNIEnv* env, jobject self) {
    // Reports the flag that clearSuperClassesLoadedFlag resets.
    return (blockOf(env, self)->stateFlags & QOR_CLASS_STATE_SUPERS_LINKED) ? JNI_TRUE : JNI_FALSE;
}

extern "C" void JNICALL Java_java_lang_Class_clearSuperClassesLoadedFlag(JNIEnv* env, jobject self) {
    QORExecutionEnv* ee = eeOf(env);
    QORClassBlock* cb = blockOf(env, self);
    // The flag shares its byte with other state bits, so the change is a read, a mask and a write
    // back, done while GC-unsafe.
    int entered = QORjniEnterUnsafe(ee);
    cb->stateFlags = (uint8_t)(cb->stateFlags & ~QOR_CLASS_STATE_SUPERS_LINKED);
    QORjniLeaveUnsafe(ee, entered);
}

// Turns a loader reference into the root cell that serves as the cache key. Lookup and insertion
// must both go through here, or a class added for a loader would not be found again under it.
static QORObjectCell* loaderKeyOf(QORExecutionEnv* ee, jobject loader) {
    return QORloaderGetRootCell(ee, (QORObjectCell*)loader);
}

// The '.'-separated name of a class type id as a new String, or NULL when
// the loader already knows a class of that id.
static jstring nameUnlessLoaded(JNIEnv* env, uint32_t id, jobject loader) {
    QORExecutionEnv* ee = eeOf(env);
    // A NULL result has two meanings for the caller: the class is already known to the loader, or
    // an exception is pending. Loading is needed only when a name comes back.
    if (QORclassLookupLoaded(ee, id, loaderKeyOf(ee, loader)) != nullptr)
        return nullptr;
    char* name = QORtypeidClassNameToAllocCString((QORClassTypeID)id);
    if (name == nullptr) {
        raiseOutOfMemory(ee);
        return nullptr;
    }
    for (char* p = name; *p != '\0'; p++)
        if (*p == '/')
            *p = '.';
    jstring result = (*env)->NewStringUTF(env, name);
    free(name);
    return result;
}

extern "C" jstring JNICALL Java_java_lang_Class_getSuperClassName(JNIEnv* env, jobject self, jobject loader) {
    // Valid while the superclass word still holds a type id, since the word is passed on as one.
    return nameUnlessLoaded(env, (uint32_t)blockOf(env, self)->superClass, loader);
}

extern "C" jstring JNICALL Java_java_lang_Class_getInterfaceName(JNIEnv* env, jobject self, jint i, jobject loader) {
    // As with getInterfaceTypeID, i must be below getNumInterfaces(); neither the table nor the
    // index is tested here.
    QORInterfaceTable* t = blockOf(env, self)->interfaceTable;
    return nameUnlessLoaded(env, (uint32_t)t->entries[i].interfaceClass, loader);
}

extern "C" void JNICALL Java_java_lang_Class_linkSuperClasses(JNIEnv* env, jobject self) {
    (void)QORclassLinkSuperClassesCheck(eeOf(env), blockOf(env, self));
}

extern "C" void JNICALL Java_java_lang_Class_addToLoaderCache(JNIEnv* env, jobject self, jobject loader) {
    // Uses the key that nameUnlessLoaded looks up, so after this call the class is found for the
    // same loader.
    QORExecutionEnv* ee = eeOf(env);
    (void)QORloaderCacheAddKey(ee, blockOf(env, self), loaderKeyOf(ee, loader));
}

extern "C" void JNICALL Java_java_lang_Class_notifyClassLoaded(JNIEnv* env, jobject self) {
    QORcompiler.bindIntrinsicsOfClass(eeOf(env), blockOf(env, self));
}

// ---- Lookups --------------------------------------------------------------------------

extern "C" jclass JNICALL Java_java_lang_Class_getPrimitiveClass(JNIEnv* env, jclass, jstring name) {
    if (name == nullptr) {
        raiseNullPointerEmpty(eeOf(env));
        return nullptr;
    }
    // On NULL the JNI function has left OutOfMemoryError pending, so nothing more is raised.
    const char* chars = (*env)->GetStringUTFChars(env, name, nullptr);
    if (chars == nullptr)
        return nullptr;
    // The lookup reads chars, so the release has to follow it; the release also happens when no
    // primitive class matches.
    jclass result = QORvmGetPrimitiveClass(env, chars);
    (*env)->ReleaseStringUTFChars(env, name, chars);
    return result;
}

extern "C" jobjectArray JNICALL Java_java_lang_Class_getInterfaces(JNIEnv* env, jobject self) {
    QORExecutionEnv* ee = eeOf(env);
    // The local reference is allocated first and empty, and the reflection code fills it in, so
    // the result is rooted from the moment it is stored.
    QORObjectCell* cell = QORjniAllocLocalRef(ee, ee);
    if (cell == nullptr)
        return nullptr;
    QORreflectGetInterfaces(ee, blockOf(env, self), cell);
    int entered = QORjniEnterUnsafe(ee);
    // Reads the cell while GC-unsafe; just the outcome of the test is carried out of that state,
    // not the object's address.
    const bool empty = cell->ref == 0;
    QORjniLeaveUnsafe(ee, entered);
    if (empty) {
        // An empty reference is given back, so a call without a result does not use up a local
        // reference slot.
        QORjniDeleteLocalRef(env, (jobject)cell);
        return nullptr;
    }
    return (jobjectArray)cell;
}

// ---- Initialisation flags ------------------------------------------------------------
// Single reads and writes of the initialisation word; the Java side holds
// the Class object's monitor around them.

extern "C" jboolean JNICALL Java_java_lang_Class_checkInitializedFlag(JNIEnv* env, jobject self) {
    // Tests one bit, so the answer does not depend on whether a thread is also recorded in the
    // word.
    return (*initWordOf(blockOf(env, self)) & INIT_DONE) ? JNI_TRUE : JNI_FALSE;
}

extern "C" jboolean JNICALL Java_java_lang_Class_checkErrorFlag(JNIEnv* env, jobject self) {
    return (*initWordOf(blockOf(env, self)) & INIT_ERROR) ? JNI_TRUE : JNI_FALSE;
}

extern "C" jboolean JNICALL Java_java_lang_Class_checkInitializingFlag(JNIEnv* env, jobject self, jboolean mine) {
    // With the flags masked off, what is left is the initialising thread, or 0 for none.
    QORWord thread = *initWordOf(blockOf(env, self)) & ~INIT_FLAGS;
    if (thread == 0)
        return JNI_FALSE;
    bool isMe = thread == (QORWord)eeOf(env);
    // True when the thread recorded is the one asked about. If this thread is initialising, mine =
    // true gives true and mine = false gives false; if another thread is, the answers swap. With
    // no thread recorded both give false, so a caller can tell the three states apart with two
    // calls.
    return (isMe == (mine != JNI_FALSE)) ? JNI_TRUE : JNI_FALSE;
}

extern "C" void JNICALL Java_java_lang_Class_setInitializingFlag(JNIEnv* env, jobject self) {
    // Puts the current thread in place of any thread recorded before; the done and error bits are
    // carried over.
    QORWord* w = initWordOf(blockOf(env, self));
    *w = (QORWord)eeOf(env) | (*w & INIT_FLAGS);
}

extern "C" void JNICALL Java_java_lang_Class_clearInitializingFlag(JNIEnv* env, jobject self) {
    // Drops the thread and keeps both flags, so it can run before or after the flag setters with
    // the same result.
    QORWord* w = initWordOf(blockOf(env, self));
    *w &= INIT_FLAGS;
}

// Adds the done bit and leaves the recorded thread in place; clearInitializingFlag is what removes
// it.
extern "C" void JNICALL Java_java_lang_Class_setInitializedFlag(JNIEnv* env, jobject self) {
    *initWordOf(blockOf(env, self)) |= INIT_DONE;
}

// Like setInitializedFlag, this leaves the other flag and the recorded thread as they were.
extern "C" void JNICALL Java_java_lang_Class_setErrorFlag(JNIEnv* env, jobject self) {
    *initWordOf(blockOf(env, self)) |= INIT_ERROR;
}

// ---- Members and member classes ---------------------------------------------------------
// The searches themselves are reflection's (reflect/lookup.cpp); these natives
// hand them the class block and a new local reference for the result.

// A new local reference for the result (NULL when the cell is null).
static jobject resultOf(JNIEnv* env, QORObjectCell* cell) {
    // The cell is itself the local reference that is returned. Ownership passes in with the call:
    // an empty cell is deleted here, so the callers must not use it afterwards.
    QORExecutionEnv* ee = QORjniEE(env);
    QORcsBecomeGCUnsafe(ee);
    bool empty = cell->ref == 0;
    QORcsBecomeGCSafe(ee);
    if (empty) {
        QORjniDeleteLocalRef(env, (jobject)cell);
        return nullptr;
    }
    return (jobject)cell;
}

// The modified UTF-8 of a String reference (release it with
// QORjniReleaseStringUTFChars), or NULL with NullPointerException or
// OutOfMemoryError pending.
static const char* nameOf(JNIEnv* env, jstring name) {
    // A null name raises here, before the lookup natives allocate their result cell, so they can
    // return at once with nothing to release.
    if (name == nullptr) {
        QORthrowNullPointerException(QORjniEE(env), nullptr);
        return nullptr;
    }
    return QORjniGetStringUTFChars(env, name, nullptr);
}

extern "C" jobject JNICALL Java_java_lang_Class_getMethod0(JNIEnv* env, jobject self, jstring name, jobjectArray params,
                                                           jint which) {
    QORExecutionEnv* ee = QORjniEE(env);
    // The characters are fetched before the result reference is allocated, so the early return
    // leaves no reference behind.
    const char* utf = nameOf(env, name);
    if (utf == nullptr)
        return nullptr;
    QORObjectCell* cell = QORjniAllocLocalRef(ee, ee);
    QORreflectGetMethod(ee, QORclassBlockOfJClass(ee, (QORObjectCell*)self), utf, (QORObjectCell*)params, which, cell);
    // The search has finished with the characters by now; they are released on success and on
    // failure alike, since resultOf sorts out the outcome afterwards.
    QORjniReleaseStringUTFChars(env, name, utf);
    return resultOf(env, cell);
}

extern "C" jobjectArray JNICALL Java_java_lang_Class_getMethods0(JNIEnv* env, jobject self, jint which) {
    QORExecutionEnv* ee = QORjniEE(env);
    QORObjectCell* cell = QORjniAllocLocalRef(ee, ee);
    // The value of which goes to the search unread; this native gives it no meaning of its own.
    QORreflectGetMethods(ee, QORclassBlockOfJClass(ee, (QORObjectCell*)self), which, cell);
    return (jobjectArray)resultOf(env, cell);
}

extern "C" jobject JNICALL Java_java_lang_Class_getConstructor0(JNIEnv* env, jobject self, jobjectArray params,
                                                                jint which) {
    QORExecutionEnv* ee = QORjniEE(env);
    QORObjectCell* cell = QORjniAllocLocalRef(ee, ee);
    QORreflectGetConstructor(ee, QORclassBlockOfJClass(ee, (QORObjectCell*)self), (QORObjectCell*)params, which,
                             cell);
    return resultOf(env, cell);
}

extern "C" jobjectArray JNICALL Java_java_lang_Class_getConstructors0(JNIEnv* env, jobject self, jint which) {
    QORExecutionEnv* ee = QORjniEE(env);
    QORObjectCell* cell = QORjniAllocLocalRef(ee, ee);
    QORreflectGetConstructors(ee, QORclassBlockOfJClass(ee, (QORObjectCell*)self), which, cell);
    return (jobjectArray)resultOf(env, cell);
}

extern "C" jobject JNICALL Java_java_lang_Class_getField0(JNIEnv* env, jobject self, jstring name, jint which) {
    QORExecutionEnv* ee = QORjniEE(env);
    const char* utf = nameOf(env, name);
    if (utf == nullptr)
        return nullptr;
    QORObjectCell* cell = QORjniAllocLocalRef(ee, ee);
    QORreflectGetField(ee, QORclassBlockOfJClass(ee, (QORObjectCell*)self), utf, which, cell);
    // Released on the same terms as in getMethod0, before the result is examined.
    QORjniReleaseStringUTFChars(env, name, utf);
    return resultOf(env, cell);
}

extern "C" jobjectArray JNICALL Java_java_lang_Class_getFields0(JNIEnv* env, jobject self, jint which) {
    QORExecutionEnv* ee = QORjniEE(env);
    QORObjectCell* cell = QORjniAllocLocalRef(ee, ee);
    QORreflectGetFields(ee, QORclassBlockOfJClass(ee, (QORObjectCell*)self), which, cell);
    return (jobjectArray)resultOf(env, cell);
}

extern "C" jclass JNICALL Java_java_lang_Class_getDeclaringClass(JNIEnv* env, jobject self) {
    QORExecutionEnv* ee = QORjniEE(env);
    QORClassBlock* outer = QORreflectGetDeclaringClass(ee, QORclassBlockOfJClass(ee, (QORObjectCell*)self));
    // Null stands both for a class without a declaring class and for one whose block has no Class
    // object cell.
    if (outer == nullptr || outer->classObjectCell == nullptr)
        return nullptr;
    // The cell belongs to the outer class's block, so Java gets a new local reference to the
    // object and not the cell itself.
    return (jclass)QORjniNewLocalRef(env, (jobject)outer->classObjectCell);
}

extern "C" jobjectArray JNICALL Java_java_lang_Class_getDeclaredClasses0(JNIEnv* env, jobject self) {
    QORExecutionEnv* ee = QORjniEE(env);
    QORObjectCell* cell = QORjniAllocLocalRef(ee, ee);
    QORreflectGetDeclaredClasses(ee, QORclassBlockOfJClass(ee, (QORObjectCell*)self), cell);
    // As in the other lookups, an empty cell becomes null, so the Java side has to expect null as
    // well as an array.
    return (jobjectArray)resultOf(env, cell);
}
