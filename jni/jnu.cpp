// jnu.cpp: the utility routines for natives (see jni/jnu.h), written against
// the JNI function table.
#include "jni/jnu.h"

#include "runtime/classblock.h"
#include "classes/preloader.h"
#include "jni/jnienv.h"
#include "porting/io.h"
#include "runtime/console.h"
#include "runtime/exceptions.h"

#include <cstdlib>
#include <cstring>

// ---- Cached state ------------------------------------------------------------------
// Written without a lock: every writer stores the same values.

struct JNUStatics {
    // Stored last during initialisation, so a thread that reads a known kind also sees the two
    // String methods below.
    int32_t encodingKind;
    jmethodID stringGetBytes;  // String.getBytes()[B
    jmethodID stringFromBytes; // String.<init>([B)V
    jmethodID objectWait;      // Object.wait(J)V
    jmethodID objectNotify;    // Object.notify()V
    jmethodID objectNotifyAll; // Object.notifyAll()V
    jmethodID objectEquals;    // Object.equals(Ljava/lang/Object;)Z
};

// Starts zeroed; a null method ID means that the method has not been looked up yet.
static JNUStatics jnu;

// A JNIEnv is itself a pointer to the function table, so calls through the result must still pass
// env as first argument.
static inline const JNINativeInterface_* fn(JNIEnv* env) { return *env; }

// ---- Conversion tables ---------------------------------------------------------------

// Windows-1252 characters of the bytes 0x80 to 0x9F (0: undefined).
static const jchar cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The match is exact and case-sensitive. A name outside this list, such as "UTF-8", gives OTHER,
// and its conversions then run through the String methods in Java.
int32_t QORjnuEncodingKindOf(const char* name) {
    if (strcmp(name, "8859_1") == 0 || strcmp(name, "ISO8859-1") == 0 || strcmp(name, "ISO8859_1") == 0)
        return QOR_JNU_ENCODING_8859_1;
    if (strcmp(name, "Cp1252") == 0)
        return QOR_JNU_ENCODING_CP1252;
    return QOR_JNU_ENCODING_OTHER;
}

// The acquire load pairs with the release store that ends JNU_InitPlatformEncoding.
int32_t QORjnuEncodingKind(void) { return __atomic_load_n(&jnu.encodingKind, __ATOMIC_ACQUIRE); }

// Characters below 0x100 keep their value for every kind. Only Cp1252 looks further: 0x20AC is
// entry 0 of the table and becomes byte 0x80, 0x0178 is entry 31 and becomes 0x9F.
uint8_t QORjnuByteOfChar(int32_t kind, jchar c) {
    if (c < 0x100)
        return (uint8_t)c;
    // The zero entries for undefined bytes can never match, since c is at least 0x100 here.
    if (kind == QOR_JNU_ENCODING_CP1252)
        for (unsigned i = 0; i < 32; i++)
            if (cp1252High[i] == c)
                return (uint8_t)(0x80 + i);
    // Stands for any character that the encoding cannot express.
    return '?';
}

// Under Cp1252 byte 0x80 gives 0x20AC, while the undefined 0x81 gives the replacement character
// 0xFFFD. Bytes outside 0x80 to 0x9F, and all bytes of other kinds, map to the character of the
// same value.
jchar QORjnuCharOfByte(int32_t kind, uint8_t b) {
    if (kind == QOR_JNU_ENCODING_CP1252 && b >= 0x80 && b < 0xA0)
        return cp1252High[b - 0x80] != 0 ? cp1252High[b - 0x80] : (jchar)0xFFFD;
    return b;
}

// ---- Helpers ------------------------------------------------------------------------------

static void storeHasException(JNIEnv* env, jboolean* hasException) {
    // The check only reports: a pending exception stays pending, and the caller has to deal with
    // it. Passing null skips the report.
    if (hasException != nullptr)
        *hasException = fn(env)->ExceptionCheck(env);
}

// OutOfMemoryError with an empty message (a "%s" message of a null text).
static void outOfMemory(JNIEnv* env) { QORthrowOutOfMemoryError(QORjniEE(env), "%s", ""); }

// The character after ")" of a method signature, 0 when there is none.
static char returnTypeChar(const char* signature) {
    // For "(I)Ljava/lang/String;" this yields 'L', for "()V" it yields 'V'. A result of 0 matches
    // no case in callByType and ends in its FatalError.
    const char* p = strchr(signature, ')');
    return p != nullptr ? p[1] : 0;
}

// ---- Exceptions ---------------------------------------------------------------------------------

extern "C" void JNU_ThrowByClassName(JNIEnv* env, const char* name, const char* msg) {
    // When the class cannot be found, the exception raised by the lookup stays pending in place of
    // the requested one.
    jclass cls = fn(env)->FindClass(env, name);
    if (cls == nullptr)
        return;
    fn(env)->ThrowNew(env, cls, msg);
    fn(env)->DeleteLocalRef(env, cls);
}

// First tries to throw the named class with the text of the last OS error. If there is no text, or
// if the string or the exception object cannot be made, it falls back to defaultMessage.
extern "C" void JNU_ThrowWithLastOSError(JNIEnv* env, const char* name, const char* defaultMessage) {
    char text[256];
    text[0] = 0;
    jint n = QORioGetLastErrorString(text, sizeof text);
    if (n > 0) {
        // Forces a terminator into the last byte, so the text ends within the buffer however much
        // was written.
        text[sizeof text - 1] = 0;
        jstring message = JNU_StringFromPlatformChars(env, text);
        if (message != nullptr) {
            // The named class needs a constructor taking one String; without it the lookup fails
            // and the fallback runs.
            jobject exc = JNU_NewObjectByClassName(env, name, "(Ljava/lang/String;)V", message);
            if (exc != nullptr) {
                fn(env)->Throw(env, (jthrowable)exc);
                fn(env)->DeleteLocalRef(env, exc);
                fn(env)->DeleteLocalRef(env, message);
                return;
            }
            fn(env)->DeleteLocalRef(env, message);
        }
    }
    // A failed attempt above may have left its own exception pending, and the class lookup in the
    // fallback must not run with one pending.
    fn(env)->ExceptionClear(env);
    JNU_ThrowByClassName(env, name, defaultMessage);
}

extern "C" void JNU_ThrowIOExceptionWithLastOSError(JNIEnv* env, const char* defaultMessage) {
    JNU_ThrowWithLastOSError(env, "java/io/IOException", defaultMessage);
}

// ---- Calls by name ---------------------------------------------------------------------------------

// Calls mid by the return-type character with the V form of the family
// (static when isStatic). A character that is no Java type is a FatalError
// with failText.
static void callByType(JNIEnv* env, jvalue* result, jobject target, jmethodID mid, char type, int isStatic,
                       const char* failText, va_list args) {
    const JNINativeInterface_* f = fn(env);
    // Only meaningful when isStatic is set; target is then the class itself and not an instance.
    jclass cls = (jclass)target;
    switch (type) {
    case 'B': result->b = isStatic ? f->CallStaticByteMethodV(env, cls, mid, args) : f->CallByteMethodV(env, target, mid, args); break;
    case 'C': result->c = isStatic ? f->CallStaticCharMethodV(env, cls, mid, args) : f->CallCharMethodV(env, target, mid, args); break;
    case 'D': result->d = isStatic ? f->CallStaticDoubleMethodV(env, cls, mid, args) : f->CallDoubleMethodV(env, target, mid, args); break;
    case 'F': result->f = isStatic ? f->CallStaticFloatMethodV(env, cls, mid, args) : f->CallFloatMethodV(env, target, mid, args); break;
    case 'I': result->i = isStatic ? f->CallStaticIntMethodV(env, cls, mid, args) : f->CallIntMethodV(env, target, mid, args); break;
    case 'J': result->j = isStatic ? f->CallStaticLongMethodV(env, cls, mid, args) : f->CallLongMethodV(env, target, mid, args); break;
    // Object and array results are both references and share one call. The local reference placed
    // in result->l belongs to the caller.
    case 'L':
    case '[': result->l = isStatic ? f->CallStaticObjectMethodV(env, cls, mid, args) : f->CallObjectMethodV(env, target, mid, args); break;
    case 'S': result->s = isStatic ? f->CallStaticShortMethodV(env, cls, mid, args) : f->CallShortMethodV(env, target, mid, args); break;
    // Nothing is stored, so result keeps the zeros its callers put there.
    case 'V':
        if (isStatic)
            f->CallStaticVoidMethodV(env, cls, mid, args);
        else
            f->CallVoidMethodV(env, target, mid, args);
        break;
    case 'Z': result->z = isStatic ? f->CallStaticBooleanMethodV(env, cls, mid, args) : f->CallBooleanMethodV(env, target, mid, args); break;
    // Reached for an unknown character or for the 0 of a signature without ')'. FatalError does
    // not return.
    default: f->FatalError(env, failText);
    }
}

extern "C" void JNU_CallMethodByNameV(jvalue* result, JNIEnv* env, jboolean* hasException, jobject obj,
                                      const char* name, const char* signature, va_list args) {
    // Cleared first, so that each failing path below leaves 0 or null in the result.
    memset(result, 0, sizeof *result);
    char type = returnTypeChar(signature);
    const JNINativeInterface_* f = fn(env);
    // A nonzero answer means an OutOfMemoryError is pending; the call is skipped and the check at
    // the end reports it.
    if (f->EnsureLocalCapacity(env, 3) == 0) {
        jclass cls = f->GetObjectClass(env, obj);
        // The lookup uses the object's own class, so a method declared in a subclass is found as
        // well. A failed lookup leaves its exception pending.
        jmethodID mid = f->GetMethodID(env, cls, name, signature);
        if (mid != nullptr)
            callByType(env, result, obj, mid, type, 0, "JNU_CallMethodByNameV: illegal signature", args);
        // Deleting a reference is allowed while an exception is pending, so this needs no check
        // after the call.
        f->DeleteLocalRef(env, cls);
    }
    storeHasException(env, hasException);
}

extern "C" void JNU_CallMethodByName(jvalue* result, JNIEnv* env, jboolean* hasException, jobject obj,
                                     const char* name, const char* signature, ...) {
    va_list args;
    va_start(args, signature);
    // All work is in the va_list form; this function only packs the variable arguments.
    JNU_CallMethodByNameV(result, env, hasException, obj, name, signature, args);
    va_end(args);
}

// Static counterpart of JNU_CallMethodByName. className takes the slash form, such as
// "java/lang/System", and the class is found anew on each call.
extern "C" void JNU_CallStaticMethodByName(jvalue* result, JNIEnv* env, jboolean* hasException,
                                           const char* className, const char* name, const char* signature, ...) {
    memset(result, 0, sizeof *result);
    char type = returnTypeChar(signature);
    const JNINativeInterface_* f = fn(env);
    if (f->EnsureLocalCapacity(env, 3) == 0) {
        jclass cls = f->FindClass(env, className);
        if (cls != nullptr) {
            jmethodID mid = f->GetStaticMethodID(env, cls, name, signature);
            if (mid != nullptr) {
                va_list args;
                // The list is opened only once the method is known, so the paths without a call
                // have nothing to end.
                va_start(args, signature);
                callByType(env, result, cls, mid, type, 1, "JNU_CallStaticMethodByName: illegal signature", args);
                va_end(args);
            }
            f->DeleteLocalRef(env, cls);
        }
    }
    storeHasException(env, hasException);
}

extern "C" jobject JNU_NewObjectByClassName(JNIEnv* env, const char* className, const char* constructorSignature,
                                            ...) {
    const JNINativeInterface_* f = fn(env);
    // Room for two references: the class and the new object.
    if (f->EnsureLocalCapacity(env, 2) != 0)
        return nullptr;
    jclass cls = f->FindClass(env, className);
    if (cls == nullptr)
        return nullptr;
    jobject obj = nullptr;
    // Constructors are looked up under the name "<init>", and their signature must end in V.
    jmethodID ctor = f->GetMethodID(env, cls, "<init>", constructorSignature);
    if (ctor != nullptr) {
        va_list args;
        va_start(args, constructorSignature);
        obj = f->NewObjectV(env, cls, ctor, args);
        va_end(args);
    }
    // Runs whether or not construction worked. On failure obj is null and the exception stays
    // pending; otherwise the caller owns the new local reference.
    f->DeleteLocalRef(env, cls);
    return obj;
}

// ---- Fields by name -------------------------------------------------------------------------------

static void getByType(JNIEnv* env, jvalue* result, jobject target, jfieldID fid, char type, int isStatic,
                      const char* failText) {
    // Works like callByType, but type is the first character of the field's signature. There is no
    // case for 'V', as a field cannot be void, so it ends in the FatalError.
    const JNINativeInterface_* f = fn(env);
    jclass cls = (jclass)target;
    switch (type) {
    case 'B': result->b = isStatic ? f->GetStaticByteField(env, cls, fid) : f->GetByteField(env, target, fid); break;
    case 'C': result->c = isStatic ? f->GetStaticCharField(env, cls, fid) : f->GetCharField(env, target, fid); break;
    case 'D': result->d = isStatic ? f->GetStaticDoubleField(env, cls, fid) : f->GetDoubleField(env, target, fid); break;
    case 'F': result->f = isStatic ? f->GetStaticFloatField(env, cls, fid) : f->GetFloatField(env, target, fid); break;
    case 'I': result->i = isStatic ? f->GetStaticIntField(env, cls, fid) : f->GetIntField(env, target, fid); break;
    case 'J': result->j = isStatic ? f->GetStaticLongField(env, cls, fid) : f->GetLongField(env, target, fid); break;
    case 'L':
    case '[': result->l = isStatic ? f->GetStaticObjectField(env, cls, fid) : f->GetObjectField(env, target, fid); break;
    case 'S': result->s = isStatic ? f->GetStaticShortField(env, cls, fid) : f->GetShortField(env, target, fid); break;
    case 'Z': result->z = isStatic ? f->GetStaticBooleanField(env, cls, fid) : f->GetBooleanField(env, target, fid); break;
    default: f->FatalError(env, failText);
    }
}

// Takes the value from the variable arguments with the default promotions.
static void setByType(JNIEnv* env, jobject target, jfieldID fid, char type, int isStatic, const char* failText,
                      va_list args) {
    const JNINativeInterface_* f = fn(env);
    jclass cls = (jclass)target;
    switch (type) {
    case 'B': {
        // Types narrower than int arrive as int in a variable argument list, so they are fetched
        // as int and cut down. Fetching a jbyte directly would be undefined; char, short and
        // boolean follow the same rule.
        jbyte v = (jbyte)va_arg(args, int);
        isStatic ? f->SetStaticByteField(env, cls, fid, v) : f->SetByteField(env, target, fid, v);
        break;
    }
    case 'C': {
        jchar v = (jchar)va_arg(args, int);
        isStatic ? f->SetStaticCharField(env, cls, fid, v) : f->SetCharField(env, target, fid, v);
        break;
    }
    case 'D': {
        jdouble v = va_arg(args, double);
        isStatic ? f->SetStaticDoubleField(env, cls, fid, v) : f->SetDoubleField(env, target, fid, v);
        break;
    }
    case 'F': {
        // A float is passed as a double in variable arguments and has to be fetched as one.
        jfloat v = (jfloat)va_arg(args, double);
        isStatic ? f->SetStaticFloatField(env, cls, fid, v) : f->SetFloatField(env, target, fid, v);
        break;
    }
    case 'I': {
        jint v = va_arg(args, jint);
        isStatic ? f->SetStaticIntField(env, cls, fid, v) : f->SetIntField(env, target, fid, v);
        break;
    }
    case 'J': {
        // Fetched at full width, so the caller must pass a real jlong; a plain int constant needs
        // a cast.
        jlong v = va_arg(args, jlong);
        isStatic ? f->SetStaticLongField(env, cls, fid, v) : f->SetLongField(env, target, fid, v);
        break;
    }
    case 'L':
    case '[': {
        // The reference is only stored into the field; the caller still owns it.
        jobject v = va_arg(args, jobject);
        isStatic ? f->SetStaticObjectField(env, cls, fid, v) : f->SetObjectField(env, target, fid, v);
        break;
    }
    case 'S': {
        jshort v = (jshort)va_arg(args, int);
        isStatic ? f->SetStaticShortField(env, cls, fid, v) : f->SetShortField(env, target, fid, v);
        break;
    }
    case 'Z': {
        jboolean v = (jboolean)va_arg(args, int);
        isStatic ? f->SetStaticBooleanField(env, cls, fid, v) : f->SetBooleanField(env, target, fid, v);
        break;
    }
    default: f->FatalError(env, failText);
    }
}

extern "C" void JNU_GetFieldByName(jvalue* result, JNIEnv* env, jboolean* hasException, jobject obj,
                                   const char* name, const char* signature) {
    // A field that cannot be found therefore reads as 0 or null, and only hasException tells this
    // apart from a real zero.
    memset(result, 0, sizeof *result);
    const JNINativeInterface_* f = fn(env);
    if (f->EnsureLocalCapacity(env, 3) == 0) {
        jclass cls = f->GetObjectClass(env, obj);
        // The signature serves twice: in full it selects the field here, and its first character
        // then selects the accessor. "Ljava/lang/String;" reads through 'L', "[I" through '['.
        jfieldID fid = f->GetFieldID(env, cls, name, signature);
        if (fid != nullptr)
            getByType(env, result, obj, fid, signature[0], 0, "JNU_GetFieldByName: illegal signature");
        f->DeleteLocalRef(env, cls);
    }
    storeHasException(env, hasException);
}

// The new value is the single variable argument, and its C type must fit signature, since
// setByType trusts that character when fetching it.
extern "C" void JNU_SetFieldByName(JNIEnv* env, jboolean* hasException, jobject obj, const char* name,
                                   const char* signature, ...) {
    const JNINativeInterface_* f = fn(env);
    if (f->EnsureLocalCapacity(env, 3) == 0) {
        jclass cls = f->GetObjectClass(env, obj);
        jfieldID fid = f->GetFieldID(env, cls, name, signature);
        if (fid != nullptr) {
            va_list args;
            va_start(args, signature);
            setByType(env, obj, fid, signature[0], 0, "JNU_SetFieldByName: illegal signature", args);
            va_end(args);
        }
        // The class reference is dropped on both paths, with or without a field found.
        f->DeleteLocalRef(env, cls);
    }
    storeHasException(env, hasException);
}

// Names the class instead of passing an object; a reference returned in result->l is a local one
// owned by the caller.
extern "C" void JNU_GetStaticFieldByName(jvalue* result, JNIEnv* env, jboolean* hasException,
                                         const char* className, const char* name, const char* signature) {
    memset(result, 0, sizeof *result);
    const JNINativeInterface_* f = fn(env);
    if (f->EnsureLocalCapacity(env, 3) == 0) {
        jclass cls = f->FindClass(env, className);
        // With no class there is nothing to look up or release, and the exception of the lookup is
        // reported below.
        if (cls != nullptr) {
            jfieldID fid = f->GetStaticFieldID(env, cls, name, signature);
            if (fid != nullptr)
                getByType(env, result, cls, fid, signature[0], 1, "JNU_GetStaticFieldByName: illegal signature");
            f->DeleteLocalRef(env, cls);
        }
    }
    storeHasException(env, hasException);
}

// Combines the class lookup of JNU_GetStaticFieldByName with the argument rules of
// JNU_SetFieldByName.
extern "C" void JNU_SetStaticFieldByName(JNIEnv* env, jboolean* hasException, const char* className,
                                         const char* name, const char* signature, ...) {
    const JNINativeInterface_* f = fn(env);
    if (f->EnsureLocalCapacity(env, 3) == 0) {
        jclass cls = f->FindClass(env, className);
        if (cls != nullptr) {
            jfieldID fid = f->GetStaticFieldID(env, cls, name, signature);
            if (fid != nullptr) {
                va_list args;
                va_start(args, signature);
                setByType(env, cls, fid, signature[0], 1, "JNU_SetStaticFieldByName: illegal signature", args);
                va_end(args);
            }
            f->DeleteLocalRef(env, cls);
        }
    }
    storeHasException(env, hasException);
}

// ---- Arrays, environments, objects -------------------------------------------------------------------

extern "C" jint JNU_CopyObjectArray(JNIEnv* env, jobjectArray dst, jobjectArray src, jint count) {
    const JNINativeInterface_* f = fn(env);
    if (f->EnsureLocalCapacity(env, 1) != 0)
        return -1;
    for (jint i = 0; i < count; i++) {
        jobject e = f->GetObjectArrayElement(env, src, i);
        f->SetObjectArrayElement(env, dst, i, e);
        // Dropping each element at once is why a capacity of 1 is enough for any count.
        f->DeleteLocalRef(env, e);
    }
    return 0;
}

// Returns null when the VM gives no environment, for instance when the calling thread is not
// attached. It never attaches the thread itself.
extern "C" void* JNU_GetEnv(JavaVM* vm, jint version) {
    void* env = nullptr;
    (*vm)->GetEnv(vm, &env, version);
    return env;
}

// Three-way result: 1 for an instance, 0 for none, -1 when the answer could not be found and an
// exception is pending. Testing it as a plain boolean would take -1 for true.
extern "C" jint JNU_IsInstanceOfByName(JNIEnv* env, jobject obj, const char* className) {
    const JNINativeInterface_* f = fn(env);
    if (f->EnsureLocalCapacity(env, 1) != 0)
        return -1;
    jclass cls = f->FindClass(env, className);
    if (cls == nullptr)
        return -1;
    jint result = f->IsInstanceOf(env, obj, cls) ? 1 : 0;
    f->DeleteLocalRef(env, cls);
    return result;
}

// The method of java.lang.Object (cached in *slot), or NULL when the class
// or the method cannot be had.
static jmethodID objectMethod(JNIEnv* env, jmethodID* slot, const char* name, const char* signature) {
    // The acquire load pairs with the release store below. Threads that race here just repeat the
    // lookup and store the same ID.
    jmethodID mid = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
    if (mid != nullptr)
        return mid;
    // Covers both a class that is not linked in and one whose class object does not exist yet.
    // This path raises no exception, unlike a failed method lookup.
    if (&java_lang_Object_Classblock == nullptr || java_lang_Object_Classblock.classObjectCell == nullptr)
        return nullptr;
    // The cell of the class object serves directly as the jclass, so no FindClass call and no
    // local reference are needed.
    mid = fn(env)->GetMethodID(env, (jclass)java_lang_Object_Classblock.classObjectCell, name, signature);
    // A failure is not cached, so the next call tries again.
    if (mid != nullptr)
        __atomic_store_n(slot, mid, __ATOMIC_RELEASE);
    return mid;
}

extern "C" jboolean JNU_Equals(JNIEnv* env, jobject a, jobject b) {
    jmethodID equals = objectMethod(env, &jnu.objectEquals, "equals", "(Ljava/lang/Object;)Z");
    // False here can also mean that the method could not be had, not just that the objects differ.
    if (equals == nullptr)
        return JNI_FALSE;
    // The method ID comes from Object, but the call is virtual and runs the equals override of a's
    // class. An exception thrown by it stays pending.
    return fn(env)->CallBooleanMethod(env, a, equals, b);
}

extern "C" jstring JNU_ToString(JNIEnv* env, jobject obj) {
    // A null object gives a Java string with the text NULL, not a null reference.
    if (obj == nullptr)
        return fn(env)->NewStringUTF(env, "NULL");
    jvalue result;
    JNU_CallMethodByName(&result, env, nullptr, obj, "toString", "()Ljava/lang/String;");
    // Null when the lookup failed or toString returned null or threw; with no hasException passed,
    // the caller must check for a pending exception.
    return (jstring)result.l;
}

// Calls the Object method on obj (timeout passed when hasTimeout), or raises
// NullPointerException nullText for a null obj.
static void objectCall(JNIEnv* env, jobject obj, jmethodID* slot, const char* name, const char* signature,
                       const char* nullText, int hasTimeout, jlong timeout) {
    if (obj == nullptr) {
        JNU_ThrowByClassName(env, "java/lang/NullPointerException", nullText);
        return;
    }
    jmethodID mid = objectMethod(env, slot, name, signature);
    // Silent return; if the method lookup failed, its exception is already pending.
    if (mid == nullptr)
        return;
    // The variable arguments must match the signature: "(J)V" takes the jlong, "()V" takes none.
    if (hasTimeout)
        fn(env)->CallVoidMethod(env, obj, mid, timeout);
    else
        fn(env)->CallVoidMethod(env, obj, mid);
}

// As with notifyAll in Java, the calling thread must own the monitor of obj, or an
// IllegalMonitorStateException is left pending. The same holds for JNU_Notify and JNU_MonitorWait.
extern "C" void JNU_NotifyAll(JNIEnv* env, jobject obj) {
    objectCall(env, obj, &jnu.objectNotifyAll, "notifyAll", "()V", "JNU_NotifyAll argument", 0, 0);
}

extern "C" void JNU_Notify(JNIEnv* env, jobject obj) {
    objectCall(env, obj, &jnu.objectNotify, "notify", "()V", "JNU_Notify argument", 0, 0);
}

// The timeout is in milliseconds, and 0 waits without limit, as in Object.wait.
extern "C" void JNU_MonitorWait(JNIEnv* env, jobject obj, jlong timeout) {
    objectCall(env, obj, &jnu.objectWait, "wait", "(J)V", "JNU_MonitorWait argument", 1, timeout);
}

extern "C" void JNU_PrintString(JNIEnv* env, const char* header, jstring string) {
    if (string == nullptr) {
        QORconsolePrintf("%s: is NULL\n", header);
        return;
    }
    // The text is a malloc'd copy in the platform encoding and is freed after printing.
    const char* text = JNU_StringToPlatformChars(env, string, nullptr);
    // Prints nothing when the conversion fails; its exception stays pending.
    if (text == nullptr)
        return;
    QORconsolePrintf("%s: %s\n", header, text);
    JNU_ReleasePlatformChars(env, string, text);
}

extern "C" void JNU_PrintObject(JNIEnv* env, const char* header, jobject obj) {
    if (obj == nullptr) {
        QORconsolePrintf("%s: object is NULL\n", header);
        return;
    }
    jclass cls = fn(env)->GetObjectClass(env, obj);
    // The string is made from the class, not from obj, so for a String object the line shows
    // "class java.lang.String" and the object's own toString is not run.
    jstring text = JNU_ToString(env, cls);
    JNU_PrintString(env, header, text);
    fn(env)->DeleteLocalRef(env, text);
    fn(env)->DeleteLocalRef(env, cls);
}

// ---- Platform strings ---------------------------------------------------------------------------------

extern "C" void JNU_InitPlatformEncoding(JNIEnv* env) {
    // Reads the file.encoding property, turns it into a kind and caches it with the String methods
    // needed for other encodings. Failures after the capacity check are cleared and leave the kind
    // unknown, so a later conversion tries again.
    const JNINativeInterface_* f = fn(env);
    if (f->EnsureLocalCapacity(env, 3) != 0)
        return;
    jstring key = f->NewStringUTF(env, "file.encoding");
    if (key == nullptr) {
        f->ExceptionClear(env);
        return;
    }
    jvalue value;
    jboolean failed = JNI_FALSE;
    JNU_CallStaticMethodByName(&value, env, &failed, "java/lang/System", "getProperty",
                               "(Ljava/lang/String;)Ljava/lang/String;", key);
    jstring encoding = (jstring)value.l;
    int32_t kind = QOR_JNU_ENCODING_UNKNOWN;
    // The failed flag covers an exception during the call; a null value means that the property is
    // not set.
    if (failed || encoding == nullptr) {
        f->ExceptionClear(env);
    } else {
        const char* name = f->GetStringUTFChars(env, encoding, nullptr);
        if (name == nullptr) {
            f->ExceptionClear(env);
        } else {
            kind = QORjnuEncodingKindOf(name);
            // The name is needed only to choose the kind, so its copy is released at once.
            f->ReleaseStringUTFChars(env, encoding, name);
        }
    }
    // Both references go before the class lookup below, which keeps the function within its
    // capacity of 3.
    f->DeleteLocalRef(env, encoding);
    f->DeleteLocalRef(env, key);
    if (kind == QOR_JNU_ENCODING_UNKNOWN)
        return;
    jclass string = f->FindClass(env, "java/lang/String");
    if (string == nullptr) {
        f->ExceptionClear(env);
        return;
    }
    jmethodID getBytes = f->GetMethodID(env, string, "getBytes", "()[B");
    // Looked up only if getBytes was found, since a second lookup must not start with the first
    // one's exception pending. A null fromBytes thus stands for either failure.
    jmethodID fromBytes = getBytes != nullptr ? f->GetMethodID(env, string, "<init>", "([B)V") : nullptr;
    f->DeleteLocalRef(env, string);
    if (fromBytes == nullptr) {
        // Without both methods only the built-in conversions can serve.
        f->ExceptionClear(env);
        // Publishing OTHER without its methods would send later conversions through a null method
        // ID.
        if (kind == QOR_JNU_ENCODING_OTHER)
            return;
    }
    // The order matters: the kind goes last with a release store, so whoever loads it with acquire
    // can read both methods without further checks.
    __atomic_store_n(&jnu.stringGetBytes, getBytes, __ATOMIC_RELEASE);
    __atomic_store_n(&jnu.stringFromBytes, fromBytes, __ATOMIC_RELEASE);
    __atomic_store_n(&jnu.encodingKind, kind, __ATOMIC_RELEASE);
}

// The kind, found first when still unknown.
static int32_t encodingKind(JNIEnv* env) {
    if (QORjnuEncodingKind() == QOR_JNU_ENCODING_UNKNOWN)
        JNU_InitPlatformEncoding(env);
    // May still be unknown when initialisation failed. The converters then use the byte tables,
    // where an unknown kind behaves like 8859_1.
    return QORjnuEncodingKind();
}

// The string's characters in a byte table encoding (kinds 0, 2 and 3).
static const char* toTableChars(JNIEnv* env, jstring string, int32_t kind) {
    const JNINativeInterface_* f = fn(env);
    // Each character becomes exactly one byte, so the length in characters plus a terminator gives
    // the buffer size.
    jsize n = f->GetStringLength(env, string);
    // No other JNI call may be made until the matching release, so the loop below uses only
    // QORjnuByteOfChar.
    const jchar* chars = f->GetStringCritical(env, string, nullptr);
    if (chars == nullptr)
        return nullptr;
    char* out = (char*)malloc((size_t)n + 1);
    if (out == nullptr) {
        // The critical section has to end before an exception is raised.
        f->ReleaseStringCritical(env, string, chars);
        outOfMemory(env);
        return nullptr;
    }
    for (jsize i = 0; i < n; i++)
        out[i] = (char)QORjnuByteOfChar(kind, chars[i]);
    out[n] = 0;
    f->ReleaseStringCritical(env, string, chars);
    return out;
}

// Converts to Cp1252 whatever file.encoding says. The result is malloc'd and can be freed with
// JNU_ReleasePlatformChars.
extern "C" const char* JNU_StringToCp1252Chars(JNIEnv* env, jstring string) {
    return toTableChars(env, string, QOR_JNU_ENCODING_CP1252);
}

extern "C" const char* JNU_StringToPlatformChars(JNIEnv* env, jstring string, jboolean* isCopy) {
    // Both conversion paths return a fresh copy, so the answer is fixed before either is chosen.
    if (isCopy != nullptr)
        *isCopy = JNI_TRUE;
    int32_t kind = encodingKind(env);
    // OTHER is cached only when both String methods were found, so the path below can use
    // stringGetBytes without a null test.
    if (kind != QOR_JNU_ENCODING_OTHER)
        return toTableChars(env, string, kind);
    const JNINativeInterface_* f = fn(env);
    if (f->EnsureLocalCapacity(env, 2) != 0)
        return nullptr;
    // The Java method does the encoding, using the platform's default charset.
    jbyteArray bytes = (jbyteArray)f->CallObjectMethod(env, string, jnu.stringGetBytes);
    // An exception from getBytes stays pending for the caller, who sees null.
    if (f->ExceptionCheck(env) || bytes == nullptr)
        return nullptr;
    jsize n = f->GetArrayLength(env, bytes);
    char* out = (char*)malloc((size_t)n + 1);
    if (out == nullptr) {
        f->DeleteLocalRef(env, bytes);
        outOfMemory(env);
        return nullptr;
    }
    // Copies straight into the buffer, so no array elements have to be released afterwards.
    f->GetByteArrayRegion(env, bytes, 0, n, (jbyte*)out);
    out[n] = 0;
    f->DeleteLocalRef(env, bytes);
    return out;
}

extern "C" void JNU_ReleasePlatformChars(JNIEnv* env, jstring string, const char* chars) {
    (void)env;
    (void)string;
    // Matches the malloc in both paths of JNU_StringToPlatformChars.
    free((void*)chars);
}

extern "C" jstring JNU_StringFromPlatformChars(JNIEnv* env, const char* chars) {
    // Done first, because initialisation may itself call into Java and use local references.
    int32_t kind = encodingKind(env);
    const JNINativeInterface_* f = fn(env);
    size_t n = strlen(chars);
    if (kind != QOR_JNU_ENCODING_OTHER) {
        // A count of 0 lets QORjniNewString accept the null pointer.
        if (n == 0)
            return f->NewString(env, nullptr, 0);
        jchar local[QOR_JNU_STACK_CHARS];
        jchar* buf = local;
        // Short texts use the stack buffer. One byte gives one character, so n units are enough in
        // either buffer.
        if (n > QOR_JNU_STACK_CHARS) {
            buf = (jchar*)malloc(n * sizeof(jchar));
            if (buf == nullptr) {
                outOfMemory(env);
                return nullptr;
            }
        }
        for (size_t i = 0; i < n; i++)
            buf[i] = QORjnuCharOfByte(kind, (uint8_t)chars[i]);
        jstring s = f->NewString(env, buf, (jsize)n);
        // Freed whether or not the string was made; a null result is passed on with the exception
        // from NewString.
        if (buf != local)
            free(buf);
        return s;
    }
    // Two references are held here: the byte array and either the class or the new string.
    if (f->EnsureLocalCapacity(env, 2) != 0)
        return nullptr;
    jbyteArray bytes = f->NewByteArray(env, (jsize)n);
    if (bytes == nullptr)
        return nullptr;
    f->SetByteArrayRegion(env, bytes, 0, (jsize)n, (const jbyte*)chars);
    jclass string = f->FindClass(env, "java/lang/String");
    jstring s = nullptr;
    if (string != nullptr) {
        // Runs the String([B) constructor, which decodes the bytes with the platform's default
        // charset.
        s = (jstring)f->NewObject(env, string, jnu.stringFromBytes, bytes);
        f->DeleteLocalRef(env, string);
    }
    // Also reached when the class was not found; s is then null and the exception of the lookup is
    // pending.
    f->DeleteLocalRef(env, bytes);
    return s;
}
