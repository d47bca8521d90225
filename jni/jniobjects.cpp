// jniobjects.cpp: classes, objects, monitors, the reflection conversions and
// the direct-buffer functions of the JNI function table.
#include "jni/jnienv.h"

#include "classes/classinit.h"
#include "classes/create.h"
#include "classes/loadercache.h"
#include "classes/lookup.h"
#include "classes/link.h"

#include "runtime/classblock.h"
#include "classes/access.h"
#include "classes/classtable.h"
#include "interpreter/frameiter.h"
#include "classes/classpath.h"
#include "jni/callcore.h"
#include "reflect/reflect.h"
#include "runtime/exceptions.h"
#include "runtime/typeid.h"
#include "runtime/typeidhash.h"
#include "gc/alloc.h"
#include "runtime/roots.h"
#include "runtime/format.h"
#include "runtime/gcsafe.h"
#include "runtime/globals.h"
#include "runtime/wellknown.h"
#include "runtime/locks.h"
#include "runtime/monitor.h"
#include "runtime/object.h"
#include "runtime/utils.h"

#include <cstdarg>
#include <cstring>

// Stops the VM where a service of another module that this function needs
// is missing, naming both.
[[noreturn]] static void missingService(QORExecutionEnv* ee, const char* function, const char* service) {
    // The text is bounded by the 200-byte stack buffer, so long names cannot overrun it, and the
    // fatal error ends the VM, which is why callers need no return path.
    char text[200];
    QORsnprintf(text, sizeof text, "%s is not available: %s is not built", function, service);
    QORjniFatalError(&ee->jniEnv, text);
}


// ---- Classes ---------------------------------------------------------------------------

jclass QORjniDefineClassInDomain(JNIEnv* env, const char* name, jobject loader, const jbyte* bytes, jsize length,
                                 jobject protectionDomain) {
    // Creates the class and returns a local reference to it, or null when a step fails.
    // Superclasses are not loaded here; QORjniDefineClass does that as a second step.
    QORExecutionEnv* ee = QORjniEE(env);
    // No buffer, or a negative length, is an empty class file: the checker
    // refuses it with its own message, framed with the expected name.
    static const jbyte noBytes[1] = {0};
    // The negative case must be caught before the cast below: a length of -1 turned into size_t
    // would become the largest possible size, whereas here it becomes 0 with a pointer that is
    // still non-null.
    if (bytes == nullptr || length < 0) {
        bytes = noBytes;
        length = 0;
    }
    // A reference can be non-null and still hold null, such as a weak one whose object was
    // collected. Both forms are folded into a plain null, which stands for the boot loader; the
    // protection domain gets the same treatment.
    if (loader != nullptr && QORjniDeref(loader) == 0)
        loader = nullptr;
    if (protectionDomain != nullptr && QORjniDeref(protectionDomain) == 0)
        protectionDomain = nullptr;
    // The result is a global root that this function owns. It must be freed once its object has
    // been handed to a local reference.
    QORObjectCell* defined = QORclassDefineClass(ee, name, (QORObjectCell*)loader, (const uint8_t*)bytes,
                                                 (size_t)length, (QORObjectCell*)protectionDomain);
    if (defined == nullptr)
        return nullptr;
    QORObjectCell* local = QORjniCreateLocalRef(ee);
    // Reading one cell and writing the other has to happen as one GC-unsafe step. Otherwise the
    // collector could move the object between the two and leave the old address in the local
    // reference.
    QORcsBecomeGCUnsafe(ee);
    local->ref = defined->ref;
    QORcsBecomeGCSafe(ee);
    // The root goes only after the local reference holds the class, so the class object is
    // reachable at every moment in between.
    QORglobalRootFree(ee, defined);
    // The defining loader knows its class from now on: a second definition
    // of the name in it, or one that breaks a loader constraint, fails here.
    QORClassBlock* cb = QORclassBlockOfJClass(ee, local);
    // The loader is taken from the class block rather than from the argument. On failure the local
    // reference is given back, so the caller is left with null and nothing to release.
    if (!QORloaderCacheAddKey(ee, cb, cb->loaderCell)) {
        QORjniDeleteLocalRef(env, (jobject)local);
        return nullptr;
    }
    return (jclass)local;
}

// Defines the class without a protection domain and then has Java code load its superclasses. A
// non-null result therefore means that both steps succeeded.
jclass JNICALL QORjniDefineClass(JNIEnv* env, const char* name, jobject loader, const jbyte* buf, jsize len) {
    QORExecutionEnv* ee = QORjniEE(env);
    jclass cls = QORjniDefineClassInDomain(env, name, loader, buf, len, nullptr);
    if (cls == nullptr)
        return nullptr;
    // The superclasses of the new class are loaded (and checked) by its
    // loadSuperClasses(), a well-known method of the global state.
    QORMethodBlock* loadSupers = *QORglobalsWellKnownSlot(QOR_WK_classLoadSuperClasses);
    // The slot can be empty. Checking it here turns that into an internal error instead of a call
    // through a null method block, and the new local reference is dropped first.
    if (loadSupers == nullptr) {
        QORjniDeleteLocalRef(env, cls);
        QORthrowInternalError(ee, "DefineClass: java.lang.Class.loadSuperClasses is not available");
        return nullptr;
    }
    // The class reference is the receiver of this call, not its holder: loadSuperClasses is an
    // instance method of java.lang.Class, run on the new class object.
    QORjniCallVoidMethod(env, cls, (jmethodID)loadSupers);
    // A void call returns nothing to test, so the pending exception is the only sign that a
    // superclass could not be loaded.
    if (ee->exceptionPending) {
        QORjniDeleteLocalRef(env, cls);
        return nullptr;
    }
    return cls;
}

// Resolves a name with the loader of the code that asks for it. That is the system loader without
// a Java caller, the loader of the class a native library is being loaded for, or else the
// caller's own loader.
jclass JNICALL QORjniFindClass(JNIEnv* env, const char* name) {
    QORExecutionEnv* ee = QORjniEE(env);
    QORClassBlock* caller = QORcallerClass(ee, 0);
    // JNI names separate packages with slashes: "java/lang/String" goes on to the lookup, while
    // "java.lang.String" is refused here before a loader sees it.
    if (strchr(name, '.') != nullptr) {
        char msg[300];
        QORsnprintf(msg, sizeof msg, "Bad class name %s", name);
        QORjniRaise(ee, QOR_JNIEXC_NO_CLASS_DEF, msg);
        return nullptr;
    }
    QORObjectCell* loader = nullptr;
    QORObjectCell* domain = nullptr;
    if (caller == nullptr) {
        // No Java caller: code of an attached thread or of start-up.
        QORObjectCell* system = QORclassGetSystemLoader(ee);
        if (system == nullptr)
            return nullptr;
        // The loader cache knows a loader by its own root cell.
        loader = QORloaderGetRootCell(ee, system);
    } else {
        // The name compared with has 35 characters, so it fits in 64 bytes with its terminator. A
        // class name too long for the buffer cannot be this one, and the caller is then used as it
        // is.
        char buf[64];
        if (QORtypeidClassNameToCString((QORClassTypeID)caller->classTypeID, buf, sizeof buf) &&
            strcmp(buf, "java/lang/ClassLoader$NativeLibrary") == 0) {
            // A native library being loaded: the class it is loaded for.
            QORMethodBlock* getFromClass = *QORglobalsWellKnownSlot(QOR_WK_nativeLibraryGetFromClass);
            // This does not return, so the method block can be used below without another check.
            if (getFromClass == nullptr)
                missingService(ee, "FindClass from a native library", "ClassLoader$NativeLibrary.getFromClass");
            // A static call needs a class as its target, and that is the class which declares the
            // method, taken from the method block itself.
            jclass from = (jclass)QORjniCallStaticObjectMethod(
                env, (jclass)QORmethodGetClassBlock(getFromClass)->classObjectCell, (jmethodID)getFromClass);
            // Both outcomes end the search: with an exception it stays pending for the native
            // code, and without a class there is no loader to look in.
            if (ee->exceptionPending || from == nullptr)
                return nullptr;
            // From here on the class the library belongs to takes the caller's place, so loader
            // and protection domain both come from it. The local reference can go as soon as its
            // class block is known.
            caller = QORclassBlockOfJClass(ee, (QORObjectCell*)from);
            QORjniDeleteLocalRef(env, from);
        }
        // For a class of the boot loader this cell is null, which makes the lookup below a boot
        // lookup.
        loader = caller->loaderCell;
        domain = caller->protectionDomainCell;
    }
    QORClassBlock* cb = QORclassLookupByName(ee, name, 1, loader, domain, 1);
    if (cb == nullptr)
        return nullptr;
    // The cell in the class block belongs to the class. The native code gets a local reference of
    // its own, which it may delete without touching that cell.
    return (jclass)QORjniNewLocalRef(env, (jobject)cb->classObjectCell);
}

jclass JNICALL QORjniGetSuperclass(JNIEnv* env, jclass clazz) {
    QORExecutionEnv* ee = QORjniEE(env);
    QORClassBlock* cb = QORclassBlockOfJClass(ee, (QORObjectCell*)clazz);
    // The class file format gives an interface java.lang.Object as its superclass, but JNI wants
    // null for it, hence the separate test. java.lang.Object itself ends in the last condition.
    if (cb == nullptr || QORclassIsInterface(cb) || QORclassSuper(cb) == nullptr)
        return nullptr;
    return (jclass)QORjniNewLocalRef(env, (jobject)QORclassSuper(cb)->classObjectCell);
}

jboolean JNICALL QORjniIsAssignableFrom(JNIEnv* env, jclass sub, jclass sup) {
    QORExecutionEnv* ee = QORjniEE(env);
    // The object addresses behind the references are valid only between enter and leave. Only the
    // class blocks are carried out of that region, and the assignability test then works on those.
    int entered = QORjniEnterUnsafe(ee);
    QORClassBlock* a = QORgcUnsafeClassBlockOfJClass(ee, (QORObjectHeader*)QORjniDeref(sub));
    QORClassBlock* b = QORgcUnsafeClassBlockOfJClass(ee, (QORObjectHeader*)QORjniDeref(sup));
    QORjniLeaveUnsafe(ee, entered);
    return QORclassIsAssignable(ee, a, b) ? JNI_TRUE : JNI_FALSE;
}

jclass JNICALL QORjniGetObjectClass(JNIEnv* env, jobject obj) {
    QORExecutionEnv* ee = QORjniEE(env);
    int entered = QORjniEnterUnsafe(ee);
    // A null pointer and a reference that holds null are treated alike. The class is noted here,
    // but the fatal error is raised only after the GC-unsafe region has been left.
    QORObjectHeader* o = (QORObjectHeader*)QORjniDeref(obj);
    QORClassBlock* cb = o != nullptr ? QORobjectClass(o) : nullptr;
    QORjniLeaveUnsafe(ee, entered);
    if (cb == nullptr)
        QORjniFatalError(env, "GetObjectClass of a null object");
    return (jclass)QORjniNewLocalRef(env, (jobject)cb->classObjectCell);
}

jboolean JNICALL QORjniIsInstanceOf(JNIEnv* env, jobject obj, jclass clazz) {
    // By the JNI rule a null reference can be cast to any class, so the answer is true. Callers
    // that need a real object must test for null themselves, as the direct-buffer functions below
    // do.
    if (obj == nullptr)
        return JNI_TRUE;
    QORExecutionEnv* ee = QORjniEE(env);
    int entered = QORjniEnterUnsafe(ee);
    QORObjectHeader* o = (QORObjectHeader*)QORjniDeref(obj);
    QORClassBlock* cb = QORgcUnsafeClassBlockOfJClass(ee, (QORObjectHeader*)QORjniDeref(clazz));
    // This test takes the raw object address, so unlike the one in QORjniIsAssignableFrom it has
    // to run before the region is left.
    int result = QORobjectIsInstanceOf(ee, o, cb);
    QORjniLeaveUnsafe(ee, entered);
    return result ? JNI_TRUE : JNI_FALSE;
}

// ---- Monitors ----------------------------------------------------------------------------

jint JNICALL QORjniMonitorEnter(JNIEnv* env, jobject obj) {
    QORExecutionEnv* ee = QORjniEE(env);
    QORjniRequireObject(env, obj, "MonitorEnter");
    // The result is 0 with the monitor held, or -1 with an out-of-memory error pending. Whatever
    // the lock left pending is cleared first so that the new error replaces it.
    if (!QORobjectLock(ee, (QORObjectCell*)obj)) {
        // The pending error is this function's own, with its message.
        QORjniExceptionClear(env);
        QORthrowOutOfMemoryError(ee, "Couldn't allocate memory for monitor");
        return -1;
    }
    return 0;
}

jint JNICALL QORjniMonitorExit(JNIEnv* env, jobject obj) {
    QORExecutionEnv* ee = QORjniEE(env);
    QORjniRequireObject(env, obj, "MonitorExit");
    // A failed unlock means that this thread does not own the monitor. It is reported as an
    // illegal monitor state and -1.
    if (!QORobjectUnlock(ee, (QORObjectCell*)obj)) {
        QORjniRaise(ee, QOR_JNIEXC_ILLEGAL_MONITOR, QOR_JNI_MSG_NOT_OWNER);
        return -1;
    }
    return 0;
}

// ---- Reflection conversions ------------------------------------------------------------------

jmethodID JNICALL QORjniFromReflectedMethod(JNIEnv* env, jobject method) {
    // A jmethodID is the address of the method block itself, so a cast is the whole conversion.
    // callJava and newObject depend on this when they cast it back.
    return (jmethodID)QORreflectMethodToMethodBlock(QORjniEE(env), (QORObjectCell*)method, nullptr);
}

jfieldID JNICALL QORjniFromReflectedField(JNIEnv* env, jobject field) {
    // As with methods, the jfieldID is simply the address of the field block.
    return (jfieldID)QORreflectFieldToFieldBlock(QORjniEE(env), (QORObjectCell*)field);
}

// The class and is-static arguments are not needed: the block names both.
// The reference is returned even when the object could not be made (it then
// holds null and the exception is pending).
jobject JNICALL QORjniToReflectedMethod(JNIEnv* env, jclass cls, jmethodID method, jboolean isStatic) {
    (void)cls;
    (void)isStatic;
    QORExecutionEnv* ee = QORjniEE(env);
    // The local reference is made first and passed in as the place for the result, so the new
    // object is stored in a root rather than returned as a bare address.
    QORObjectCell* ref = QORjniCreateLocalRef(ee);
    QORreflectNewMethodOrConstructor(ee, (QORMethodBlock*)method, ref);
    return (jobject)ref;
}

jobject JNICALL QORjniToReflectedField(JNIEnv* env, jclass cls, jfieldID field, jboolean isStatic) {
    (void)cls;
    (void)isStatic;
    QORExecutionEnv* ee = QORjniEE(env);
    // Follows the same contract as QORjniToReflectedMethod: the reference comes back in either
    // case, and the caller has to look at the pending exception.
    QORObjectCell* ref = QORjniCreateLocalRef(ee);
    QORreflectNewJavaLangReflectField(ee, (QORFieldBlock*)field, ref);
    return (jobject)ref;
}

// ---- Direct buffers ------------------------------------------------------------------------------
// The support state is filled once under the "NULL classloader lock"; the
// flags are read without it.

struct DirectBufferSupport {
    // Set last, after the other fields have been filled. A thread that reads 1 here may use them
    // without the lock.
    int32_t available;
    // Set for good when a class or member is missing. The lookup is not tried again, and later
    // calls return at once.
    int32_t failed;
    jclass bufferClass;          // java.nio.Buffer
    jclass directBufferClass;    // the direct-buffer interface
    jclass directByteBufferClass;
    jmethodID constructor;       // (JI)V, or (I[BI)V when constructorTakesArray
    int32_t constructorTakesArray;
    jfieldID addressField;       // "address" J, or "arrayOffset" I when addressIsInt
    int32_t addressIsInt;
    jfieldID capacityField;      // "capacity" I
};

// Being static, this starts out as zeros, so neither flag is set and both layout switches stand
// for the long-address form. The lookups only ever change a switch to 1.
static DirectBufferSupport directBuffers;

// A global reference to the Class of a boot class, or NULL (exception cleared).
static jclass bootClassRef(JNIEnv* env, const char* name) {
    QORExecutionEnv* ee = QORjniEE(env);
    // Null for the loader restricts the search to the boot loader, so a class of the same name in
    // an application loader is not picked up.
    QORClassBlock* cb = QORclassLookupByName(ee, name, 1, nullptr, nullptr, 1);
    if (cb == nullptr) {
        // A missing class is an expected outcome, because a second name may be tried. Its
        // exception must not still be pending when the next lookup runs.
        QORjniExceptionClear(env);
        return nullptr;
    }
    // A local reference would end with the native call that happened to trigger the lookup, while
    // these classes are kept in static state for later calls from any thread.
    return (jclass)QORjniNewGlobalRef(env, (jobject)cb->classObjectCell);
}

int QORjniLookupDirectBufferClasses(JNIEnv* env) {
    DirectBufferSupport* d = &directBuffers;
    d->bufferClass = bootClassRef(env, "java/nio/Buffer");
    d->directBufferClass = bootClassRef(env, "ost/nio/ch/DirectBuffer");
    // The interface is looked up under two names, and the second counts only when the first is
    // absent.
    if (d->directBufferClass == nullptr)
        d->directBufferClass = bootClassRef(env, "java/nio/DirectBuffer");
    d->directByteBufferClass = bootClassRef(env, "java/nio/DirectByteBuffer");
    return d->bufferClass != nullptr && d->directBufferClass != nullptr && d->directByteBufferClass != nullptr;
}

// The members of the classes; 1 when a constructor and both fields exist.
static int lookupDirectBufferMembers(JNIEnv* env) {
    DirectBufferSupport* d = &directBuffers;
    // Tries the constructor with a long address and an int capacity first. If it does not exist,
    // the form with a byte array is tried, and the flag records which argument list
    // QORjniNewDirectByteBuffer must build.
    d->constructor = QORjniGetMethodID(env, d->directByteBufferClass, "<init>", "(JI)V");
    if (d->constructor == nullptr) {
        QORjniExceptionClear(env);
        d->constructor = QORjniGetMethodID(env, d->directByteBufferClass, "<init>", "(I[BI)V");
        d->constructorTakesArray = 1;
    }
    d->addressField = QORjniGetFieldID(env, d->bufferClass, "address", "J");
    if (d->addressField == nullptr) {
        // The failed lookup left an exception, which has to be cleared before JNI functions are
        // used again for the int field.
        QORjniExceptionClear(env);
        d->addressField = QORjniGetFieldID(env, d->bufferClass, "arrayOffset", "I");
        d->addressIsInt = 1;
    }
    d->capacityField = QORjniGetFieldID(env, d->bufferClass, "capacity", "I");
    // Missing members are reported by the return value alone. An exception left here would surface
    // in native code that merely asked whether direct buffers are supported.
    QORjniExceptionClear(env);
    return d->constructor != nullptr && d->addressField != nullptr && d->capacityField != nullptr;
}

int QORjniInitDirectBufferSupport(JNIEnv* env) {
    // Once the lookup has been decided, calls end here or at the next test without locking. The
    // acquire loads pair with the release store below, so a thread that sees a flag also sees the
    // fields written before it.
    if (__atomic_load_n(&directBuffers.failed, __ATOMIC_ACQUIRE))
        return 0;
    if (__atomic_load_n(&directBuffers.available, __ATOMIC_ACQUIRE))
        return 1;
    QORExecutionEnv* ee = QORjniEE(env);
    QORsysMutexLock(ee, &QORglobals.nullClassLoaderLock);
    // Checked again under the lock: another thread may have done the lookup while this one was
    // waiting, and it must run only once.
    if (!directBuffers.available && !directBuffers.failed) {
        // The order matters. The members are looked up only when all three classes were found, so
        // no null class reaches the member lookups.
        int ok = QORjniLookupDirectBufferClasses(env) && lookupDirectBufferMembers(env);
        // Exactly one flag is set, and after everything else. Setting it earlier would let a
        // thread on the path without the lock use fields that are still null.
        __atomic_store_n(ok ? &directBuffers.available : &directBuffers.failed, 1, __ATOMIC_RELEASE);
    }
    QORsysMutexUnlock(ee, &QORglobals.nullClassLoaderLock);
    return directBuffers.failed ? 0 : 1;
}

jobject JNICALL QORjniNewDirectByteBuffer(JNIEnv* env, void* address, jlong capacity) {
    if (!QORjniInitDirectBufferSupport(env))
        return nullptr;
    DirectBufferSupport* d = &directBuffers;
    // The two constructors order their arguments differently. For address 4096 and capacity 64
    // this one receives (64, null, 4096) and the other (4096, 64). The casts matter because
    // variable arguments are not converted to the parameter types, so each must already have the
    // width its signature names.
    if (d->constructorTakesArray)
        return QORjniNewObject(env, d->directByteBufferClass, d->constructor, (jint)capacity, (jobject) nullptr,
                               (jint)(QORWord)address);
    return QORjniNewObject(env, d->directByteBufferClass, d->constructor, (jlong)(QORWord)address, (jint)capacity);
}

void* JNICALL QORjniGetDirectBufferAddress(JNIEnv* env, jobject buf) {
    // The support check comes first because it fills in the class used by the last test. The null
    // check must precede the instance test, which answers true for null and would let the field
    // read go ahead without an object.
    if (!QORjniInitDirectBufferSupport(env) || buf == nullptr ||
        !QORjniIsInstanceOf(env, buf, directBuffers.directBufferClass))
        return nullptr;
    // The step through uint32_t prevents sign extension. A stored int of -2147483648 stands for
    // address 0x80000000; widened directly to 64 bits it would become 0xFFFFFFFF80000000.
    if (directBuffers.addressIsInt)
        return (void*)(QORWord)(uint32_t)QORjniGetIntField(env, buf, directBuffers.addressField);
    return (void*)(QORWord)QORjniGetLongField(env, buf, directBuffers.addressField);
}

jlong JNICALL QORjniGetDirectBufferCapacity(JNIEnv* env, jobject buf) {
    if (!QORjniInitDirectBufferSupport(env))
        return 0;
    // Null needs its own test here too, since QORjniIsInstanceOf accepts it. -1 is the JNI answer
    // for an object that is not a direct buffer.
    if (buf == nullptr || !QORjniIsInstanceOf(env, buf, directBuffers.directBufferClass))
        return -1;
    return (jlong)QORjniGetIntField(env, buf, directBuffers.capacityField);
}

// ---- Calling Java methods -----------------------------------------------------------------

// 1 when the class is initialised (now or before), 0 with its error pending.
static int initClass(QORExecutionEnv* ee, QORClassBlock* cb) {
    // The common case is answered by one flag test, without entering the initialisation code.
    if (*QORclassInitWordPtr(cb) & QOR_INIT_INITIALIZED)
        return 1;
    return QORclassInit(ee, cb);
}

static jmethodID getMethodID(JNIEnv* env, jclass clazz, const char* name, const char* sig, int isStatic) {
    QORExecutionEnv* ee = QORjniEE(env);
    // The static flag only selects the function name for the argument check here; further down it
    // is part of the method search.
    QORClassBlock* cb = QORjniClassArgument(env, clazz, isStatic ? "GetStaticMethodID" : "GetMethodID");
    // JNI requires that asking for a method ID initialises the class, so this can run its static
    // initialiser. If that fails, its error stays pending and null is returned.
    if (cb == nullptr || !initClass(ee, cb))
        return nullptr;
    // Name and signature are turned into one numeric ID, which is what the class is searched by.
    // -1 means that no ID could be made, and the caller then sees the same no-such-method error as
    // for a method that is not found.
    int32_t id = QORtypeidNewMethodID(ee, name, sig);
    if (id == -1) {
        QORjniExceptionClear(env);
        QORjniRaise(ee, QOR_JNIEXC_NO_SUCH_METHOD, name);
        return nullptr;
    }
    QORMethodBlock* mb = QORclassFindMethod(cb, (uint32_t)id, isStatic);
    // The ID was needed only for the search, so it is released here, before the result is tested,
    // and both outcomes are covered. The method block is what callers keep.
    QORtypeidDisposeMethodID(ee, (uint32_t)id);
    if (mb == nullptr) {
        QORjniRaise(ee, QOR_JNIEXC_NO_SUCH_METHOD, name);
        return nullptr;
    }
    return (jmethodID)mb;
}

jmethodID JNICALL QORjniGetMethodID(JNIEnv* env, jclass clazz, const char* name, const char* sig) {
    return getMethodID(env, clazz, name, sig, 0);
}

jmethodID JNICALL QORjniGetStaticMethodID(JNIEnv* env, jclass clazz, const char* name, const char* sig) {
    return getMethodID(env, clazz, name, sig, 1);
}

// Runs the method through the call core; result zeroed when nothing ran.
// The method's return type must be the one the calling function returns.
static jvalue callJava(JNIEnv* env, jobject target, jmethodID mid, uint32_t kind, uint32_t returnCode,
                       QORJNIArgumentPusher pusher, const void* args) {
    jvalue result;
    // Clearing the whole union makes every member read as 0 or null, so the early return below is
    // well defined whichever member the caller picks.
    memset(&result, 0, sizeof result);
    QORExecutionEnv* ee = QORjniEE(env);
    // Java code is not started while an exception is pending. The call is skipped and the earlier
    // exception stays for the native code to handle.
    if (ee->exceptionPending)
        return result;
    QORMethodBlock* mb = (QORMethodBlock*)mid;
    // The caller reads one fixed member of the union, so the types must agree. Calling a method
    // that returns long through CallIntMethod, for example, stops the VM here instead of returning
    // half a value.
    if (QORtypeidGetReturnType(QORmethodSigID(mb)) != returnCode)
        QORjniFatalError(env, "Native code expects wrong return typefrom Java callback");
    // A failed call may have left something in the result, so it is cleared again and the caller
    // gets 0 or null.
    if (!QORjniCallJavaMethod(env, target, mb, pusher, args, kind, &result))
        memset(&result, 0, sizeof result);
    return result;
}

#define QOR_JNI_CALL_BODIES_(Name, Type, member, code)                                                          \
    Type JNICALL QORjniCall##Name##Method(JNIEnv* env, jobject obj, jmethodID mid, ...) {                       \
        QORJNIVaList h;                                                                                         \
        va_start(h.args, mid);                                                                                  \
        jvalue r = callJava(env, obj, mid, QOR_JNI_CALL_VIRTUAL, code, QORjniPushVaList, &h);                   \
        va_end(h.args);                                                                                         \
        return r.member;                                                                                        \
    }                                                                                                           \
    Type JNICALL QORjniCall##Name##MethodV(JNIEnv* env, jobject obj, jmethodID mid, va_list args) {             \
        QORJNIVaList h;                                                                                         \
        va_copy(h.args, args);                                                                                  \
        jvalue r = callJava(env, obj, mid, QOR_JNI_CALL_VIRTUAL, code, QORjniPushVaList, &h);                   \
        va_end(h.args);                                                                                         \
        return r.member;                                                                                        \
    }                                                                                                           \
    Type JNICALL QORjniCall##Name##MethodA(JNIEnv* env, jobject obj, jmethodID mid, const jvalue* args) {       \
        return callJava(env, obj, mid, QOR_JNI_CALL_VIRTUAL, code, QORjniPushJValues, args).member;             \
    }                                                                                                           \
    Type JNICALL QORjniCallNonvirtual##Name##Method(JNIEnv* env, jobject obj, jclass, jmethodID mid, ...) {     \
        QORJNIVaList h;                                                                                         \
        va_start(h.args, mid);                                                                                  \
        jvalue r = callJava(env, obj, mid, QOR_JNI_CALL_NONVIRTUAL, code, QORjniPushVaList, &h);                \
        va_end(h.args);                                                                                         \
        return r.member;                                                                                        \
    }                                                                                                           \
    Type JNICALL QORjniCallNonvirtual##Name##MethodV(JNIEnv* env, jobject obj, jclass, jmethodID mid,           \
                                                     va_list args) {                                            \
        QORJNIVaList h;                                                                                         \
        va_copy(h.args, args);                                                                                  \
        jvalue r = callJava(env, obj, mid, QOR_JNI_CALL_NONVIRTUAL, code, QORjniPushVaList, &h);                \
        va_end(h.args);                                                                                         \
        return r.member;                                                                                        \
    }                                                                                                           \
    Type JNICALL QORjniCallNonvirtual##Name##MethodA(JNIEnv* env, jobject obj, jclass, jmethodID mid,           \
                                                     const jvalue* args) {                                      \
        return callJava(env, obj, mid, QOR_JNI_CALL_NONVIRTUAL, code, QORjniPushJValues, args).member;          \
    }                                                                                                           \
    Type JNICALL QORjniCallStatic##Name##Method(JNIEnv* env, jclass clazz, jmethodID mid, ...) {                \
        QORJNIVaList h;                                                                                         \
        va_start(h.args, mid);                                                                                  \
        jvalue r = callJava(env, clazz, mid, QOR_JNI_CALL_STATIC, code, QORjniPushVaList, &h);                  \
        va_end(h.args);                                                                                         \
        return r.member;                                                                                        \
    }                                                                                                           \
    Type JNICALL QORjniCallStatic##Name##MethodV(JNIEnv* env, jclass clazz, jmethodID mid, va_list args) {      \
        QORJNIVaList h;                                                                                         \
        va_copy(h.args, args);                                                                                  \
        jvalue r = callJava(env, clazz, mid, QOR_JNI_CALL_STATIC, code, QORjniPushVaList, &h);                  \
        va_end(h.args);                                                                                         \
        return r.member;                                                                                        \
    }                                                                                                           \
    Type JNICALL QORjniCallStatic##Name##MethodA(JNIEnv* env, jclass clazz, jmethodID mid, const jvalue* args) { \
        return callJava(env, clazz, mid, QOR_JNI_CALL_STATIC, code, QORjniPushJValues, args).member;            \
    }
// Each type in the list yields nine functions: virtual, nonvirtual and static calls, each with
// variable arguments, a va_list or a jvalue array. The list is wrapped in a structure because
// va_list may be an array type, whose address cannot be passed on portably from a parameter.
QOR_JNI_CALL_TYPES(QOR_JNI_CALL_BODIES_)
#undef QOR_JNI_CALL_BODIES_

void JNICALL QORjniCallVoidMethod(JNIEnv* env, jobject obj, jmethodID mid, ...) {
    // The void functions are written out because there is no union member to return. Their return
    // code still goes to callJava, so a method that returns a value is refused.
    QORJNIVaList h;
    va_start(h.args, mid);
    callJava(env, obj, mid, QOR_JNI_CALL_VIRTUAL, QOR_TERSE_V, QORjniPushVaList, &h);
    va_end(h.args);
}
void JNICALL QORjniCallVoidMethodV(JNIEnv* env, jobject obj, jmethodID mid, va_list args) {
    QORJNIVaList h;
    // The argument pusher reads from this copy, so the caller's own list is not advanced. Every
    // va_copy needs its va_end after the call.
    va_copy(h.args, args);
    callJava(env, obj, mid, QOR_JNI_CALL_VIRTUAL, QOR_TERSE_V, QORjniPushVaList, &h);
    va_end(h.args);
}
void JNICALL QORjniCallVoidMethodA(JNIEnv* env, jobject obj, jmethodID mid, const jvalue* args) {
    // A jvalue array needs no set-up or clean-up, so it is passed straight on with the pusher that
    // reads arrays.
    callJava(env, obj, mid, QOR_JNI_CALL_VIRTUAL, QOR_TERSE_V, QORjniPushJValues, args);
}
void JNICALL QORjniCallNonvirtualVoidMethod(JNIEnv* env, jobject obj, jclass, jmethodID mid, ...) {
    QORJNIVaList h;
    va_start(h.args, mid);
    // Runs exactly the method named by the ID, even when the object's class overrides it. The
    // class parameter has no name because the ID already settles which method that is.
    callJava(env, obj, mid, QOR_JNI_CALL_NONVIRTUAL, QOR_TERSE_V, QORjniPushVaList, &h);
    va_end(h.args);
}
void JNICALL QORjniCallNonvirtualVoidMethodV(JNIEnv* env, jobject obj, jclass, jmethodID mid, va_list args) {
    QORJNIVaList h;
    va_copy(h.args, args);
    callJava(env, obj, mid, QOR_JNI_CALL_NONVIRTUAL, QOR_TERSE_V, QORjniPushVaList, &h);
    va_end(h.args);
}
void JNICALL QORjniCallNonvirtualVoidMethodA(JNIEnv* env, jobject obj, jclass, jmethodID mid, const jvalue* args) {
    callJava(env, obj, mid, QOR_JNI_CALL_NONVIRTUAL, QOR_TERSE_V, QORjniPushJValues, args);
}
void JNICALL QORjniCallStaticVoidMethod(JNIEnv* env, jclass clazz, jmethodID mid, ...) {
    QORJNIVaList h;
    va_start(h.args, mid);
    // For static calls the class reference takes the place of the object as the target.
    callJava(env, clazz, mid, QOR_JNI_CALL_STATIC, QOR_TERSE_V, QORjniPushVaList, &h);
    va_end(h.args);
}
void JNICALL QORjniCallStaticVoidMethodV(JNIEnv* env, jclass clazz, jmethodID mid, va_list args) {
    QORJNIVaList h;
    va_copy(h.args, args);
    callJava(env, clazz, mid, QOR_JNI_CALL_STATIC, QOR_TERSE_V, QORjniPushVaList, &h);
    va_end(h.args);
}
void JNICALL QORjniCallStaticVoidMethodA(JNIEnv* env, jclass clazz, jmethodID mid, const jvalue* args) {
    callJava(env, clazz, mid, QOR_JNI_CALL_STATIC, QOR_TERSE_V, QORjniPushJValues, args);
}

// ---- Objects ---------------------------------------------------------------------------------

jobject JNICALL QORjniAllocObject(JNIEnv* env, jclass clazz) {
    QORExecutionEnv* ee = QORjniEE(env);
    QORClassBlock* cb = QORjniClassArgument(env, clazz, "AllocObject");
    // The cell is obtained before the object, so a new instance can be stored in a root at once.
    // The code below relies on it starting out null: every failure leaves it so and ends in the
    // shared clean-up.
    QORObjectCell* cell = QORjniAllocLocalRef(ee, ee);
    // Neither an interface nor an abstract class can have instances. The error is raised here, and
    // the null cell then leads to the null return.
    if (cb->accessFlags & (QOR_CLASS_ACC_INTERFACE | QOR_CLASS_ACC_ABSTRACT)) {
        QORthrowInstantiationException(ee, "%C", cb);
    } else {
        // An instance is made only of a linked class. If linking fails, allocation is skipped and
        // no out-of-memory error is raised for it.
        bool linked = (cb->stateFlags & QOR_CLASS_STATE_LINKED) != 0;
        if (!linked) {
            linked = QORclassLink(ee, cb) != 0;
        }
        if (linked) {
            int entered = QORjniEnterUnsafe(ee);
            // The allocator returns a bare address, so it is stored in the cell before the
            // GC-unsafe region ends. After that the collector can find the object and update the
            // reference.
            cell->ref = (QORWord)QORgcNewInstance(ee, cb);
            QORjniLeaveUnsafe(ee, entered);
            // The error is raised only after the region has been left, because creating an
            // exception involves work of its own.
            if (cell->ref == 0)
                QORjniRaise(ee, QOR_JNIEXC_OUT_OF_MEMORY, nullptr);
        }
    }
    // Collects all failures: abstract class, failed link and failed allocation. The unused
    // reference is released, so callers get either a usable object or null. No constructor has run
    // at this point.
    if (cell->ref == 0) {
        QORjniDeleteLocalRef(env, (jobject)cell);
        return nullptr;
    }
    return (jobject)cell;
}

static jobject newObject(JNIEnv* env, jclass clazz, jmethodID ctor, QORJNIArgumentPusher pusher, const void* args) {
    jobject obj = QORjniAllocObject(env, clazz);
    if (obj == nullptr)
        return nullptr;
    QORMethodBlock* mb = (QORMethodBlock*)ctor;
    // Only the upper 16 bits are compared, so constructors with different signatures all pass. If
    // initMemberID were 0x00070001, then 0x00070005 would be accepted and 0x00080001 would stop
    // the VM.
    if ((mb->memberID >> 16) != (QORglobals.initMemberID >> 16))
        QORjniFatalError(env, "a non-constructor passed to NewObject");
    // The constructor must be declared by this very class. One of a superclass is refused, since
    // it would leave the fields of the subclass without their initialisation.
    if (QORmethodGetClassBlock(mb) != QORclassBlockOfJClass(QORjniEE(env), (QORObjectCell*)clazz))
        QORjniFatalError(env, "wrong method ID passed to NewObject");
    // A constructor is never chosen by the object's class, so the call is nonvirtual. It counts as
    // a void method, and the new object is its target.
    callJava(env, obj, ctor, QOR_JNI_CALL_NONVIRTUAL, QOR_TERSE_V, pusher, args);
    // If the constructor threw, the object may be only partly set up. Its reference is dropped and
    // the exception stays pending.
    if (QORjniEE(env)->exceptionPending) {
        QORjniDeleteLocalRef(env, obj);
        return nullptr;
    }
    return obj;
}

jobject JNICALL QORjniNewObject(JNIEnv* env, jclass clazz, jmethodID ctor, ...) {
    QORJNIVaList h;
    va_start(h.args, ctor);
    // The arguments are read while the constructor call is prepared inside newObject, so va_end
    // has to wait until it returns.
    jobject obj = newObject(env, clazz, ctor, QORjniPushVaList, &h);
    va_end(h.args);
    return obj;
}

jobject JNICALL QORjniNewObjectV(JNIEnv* env, jclass clazz, jmethodID ctor, va_list args) {
    QORJNIVaList h;
    // As in the va_list call functions, a copy is consumed and the caller's list stays as it was.
    va_copy(h.args, args);
    jobject obj = newObject(env, clazz, ctor, QORjniPushVaList, &h);
    va_end(h.args);
    return obj;
}

jobject JNICALL QORjniNewObjectA(JNIEnv* env, jclass clazz, jmethodID ctor, const jvalue* args) {
    return newObject(env, clazz, ctor, QORjniPushJValues, args);
}
