/* jni.h: the native-method interface of the qor VM (version 1.4 of the
 * interface): the Java types as seen from C and C++, the result codes, the
 * function table reached through a JNIEnv and the invocation interface reached
 * through a JavaVM. Usable from C and C++; in both languages a function is
 * called through the table as (*env)->FindClass(env, "java/lang/String").
 *
 * Records and the table's slot order are a fixed binary layout: native code
 * compiled against this header indexes the tables by position.
 */
#ifndef QOR_INCLUDE_JNI_H
#define QOR_INCLUDE_JNI_H

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

/* ---- Linkage ---------------------------------------------------------- */

#ifndef JNIEXPORT
#define JNIEXPORT __attribute__((visibility("default")))
#endif
#ifndef JNIIMPORT
#define JNIIMPORT
#endif
#ifndef JNICALL
#define JNICALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Primitive types -------------------------------------------------- */

typedef uint8_t  jboolean;
/* Signed by definition, unlike plain char, whose sign depends on the platform: the byte 0xFF reads
   as -1 here. Passed through a "..." call form it widens to int, as jboolean, jchar and jshort do,
   so whoever reads the va_list has to fetch an int. */
typedef int8_t   jbyte;
/* One UTF-16 code unit, unsigned, so 0xFFFF is 65535. A character above U+FFFF takes two of them,
   which is why lengths counted in jchar can exceed the number of characters. */
typedef uint16_t jchar;
/* As wide as jchar but signed: the bits 0xFFFF mean -1 here and 65535 there, so a cast between the
   two keeps the bits and changes the value. */
typedef int16_t  jshort;
/* Java's int has exactly 32 bits on every platform, so the fixed-width type is used instead of C's
   int or long. */
typedef int32_t  jint;
/* 64 bits even on 32-bit targets and on platforms where long has 32 bits. A plain int constant
   passed for a jlong parameter through a "..." form is not widened, so the caller has to cast it
   to jlong. */
typedef int64_t  jlong;
/* C's variadic rules turn a jfloat passed through a "..." form into a double, so the va_list
   reader fetches a double and narrows it. The ...A forms have no such step: jvalue.f holds a real
   float. */
typedef float    jfloat;
typedef double   jdouble;
/* Lengths and indexes are signed, like Java's array lengths, so the largest is 2147483647. A
   size_t has to be range-checked before it is narrowed to this type. */
typedef jint     jsize;

/* ---- Reference types -------------------------------------------------- */
/* A reference is the address of a cell that holds the object; the records
 * behind these pointers are never defined. In C++ the reference types form
 * the class hierarchy, so a jstring converts to a jobject without a cast. */

#ifdef __cplusplus
class _jobject {};
/* These classes are empty and exist for the type checker alone. A jclass passes wherever a jobject
   is expected, while going from jobject to jclass needs an explicit cast, which checks nothing at
   run time. */
class _jclass : public _jobject {};
/* Throw takes this type and ExceptionOccurred returns it, so in C++ a plain jobject cannot be
   thrown without a cast. */
class _jthrowable : public _jobject {};
class _jstring : public _jobject {};
/* The middle level of the hierarchy: GetArrayLength and GetPrimitiveArrayCritical take a jarray
   and therefore accept each of the array types derived from it below. */
class _jarray : public _jobject {};
/* The array classes from here on are siblings. Handing a jintArray to a function that wants a
   jbyteArray is a compile error in C++, which catches a mismatch of element types that C would let
   through. */
class _jbooleanArray : public _jarray {};
class _jbyteArray : public _jarray {};
class _jcharArray : public _jarray {};
class _jshortArray : public _jarray {};
class _jintArray : public _jarray {};
class _jlongArray : public _jarray {};
class _jfloatArray : public _jarray {};
class _jdoubleArray : public _jarray {};
/* Covers arrays of any reference type, including arrays of arrays: a Java int[][] is a
   jobjectArray whose elements are jintArrays. The element class is not part of the C++ type. */
class _jobjectArray : public _jarray {};
/* Because the pointer names a cell and not the object, two different jobject values can refer to
   the same object. Comparing them with == compares cells; IsSameObject compares the objects. */
typedef _jobject* jobject;
typedef _jclass* jclass;
typedef _jthrowable* jthrowable;
typedef _jstring* jstring;
typedef _jarray* jarray;
typedef _jbooleanArray* jbooleanArray;
typedef _jbyteArray* jbyteArray;
typedef _jcharArray* jcharArray;
typedef _jshortArray* jshortArray;
typedef _jintArray* jintArray;
typedef _jlongArray* jlongArray;
typedef _jfloatArray* jfloatArray;
typedef _jdoubleArray* jdoubleArray;
typedef _jobjectArray* jobjectArray;
#else
/* In C the record stays incomplete, so a reference can be stored, passed and compared with null,
   but not dereferenced or indexed. */
struct _jobject;
typedef struct _jobject* jobject;
/* In C all the reference names are aliases of one pointer type. The compiler accepts an instance
   where a class is wanted, so code built as C gets none of the checks that the C++ hierarchy
   gives. The binary form is the same in both languages: one pointer. */
typedef jobject jclass;
typedef jobject jthrowable;
typedef jobject jstring;
typedef jobject jarray;
/* The array names go through jarray for the reader's sake; to the C compiler jbyteArray, jintArray
   and jobject are the same type. */
typedef jarray jbooleanArray;
typedef jarray jbyteArray;
typedef jarray jcharArray;
typedef jarray jshortArray;
typedef jarray jintArray;
typedef jarray jlongArray;
typedef jarray jfloatArray;
typedef jarray jdoubleArray;
typedef jarray jobjectArray;
#endif

/* A plain alias in C++ too, so the compiler does not tell a weak reference from a strong one: it
   has to be released with DeleteWeakGlobalRef, not DeleteGlobalRef. The collector may clear it at
   any collection once the object has died, so take a strong reference with NewLocalRef or
   NewGlobalRef first and test that result for null, instead of testing the weak one and then using
   it. */
typedef jobject jweak;

/* One argument of the ...A call forms. */
typedef union jvalue {
    /* The union carries no tag: the callee picks the member from the method's signature, so the
       caller has to write the one that matches. The member letters are the lower-case forms of
       Java's type descriptors, Z for boolean and J for long among them. */
    jboolean z;
    jbyte    b;
    jchar    c;
    jshort   s;
    jint     i;
    /* This member and the jdouble make the union 8 bytes wide, so each argument takes one 8-byte
       element whatever its type. For the signature (IJ)V the caller fills args[0].i at byte 0 and
       args[1].j at byte 8; a long does not take two elements. */
    jlong    j;
    jfloat   f;
    jdouble  d;
    /* Stands for the descriptors L and [, that is, for objects and arrays alike. It holds a
       reference, not the address of the object itself. */
    jobject  l;
} jvalue;

/* Member ids: a field id is the VM's field block, a method id its method
 * block; native code treats both as opaque. */
struct _jfieldID;
/* Not a reference: it is not released with DeleteLocalRef or DeleteGlobalRef. Instance and static
   fields share this C type, so the compiler cannot notice when an id from GetStaticFieldID is
   passed to GetIntField; the caller has to keep the two apart. */
typedef struct _jfieldID* jfieldID;
struct _jmethodID;
/* The same type serves instance methods, static methods and constructors. An id from GetMethodID
   belongs with the Call<Type>Method and CallNonvirtual<Type>Method families, one from
   GetStaticMethodID with CallStatic<Type>Method. */
typedef struct _jmethodID* jmethodID;

/* ---- Constants -------------------------------------------------------- */

#define JNI_FALSE 0
/* A jboolean has 8 bits, so an int flag should be turned into one of these two values before it is
   narrowed: the test result 0x100 is true as an int but becomes 0, JNI_FALSE, when stored in a
   jboolean. */
#define JNI_TRUE 1

/* Result codes of the invocation interface and of RegisterNatives etc. */
#define JNI_OK 0          /* success */
/* The error codes are negative and success is zero, so callers can test for a result below 0 or
   for one other than JNI_OK. The parentheses keep the minus sign attached when the macro stands
   inside a larger expression. */
#define JNI_ERR (-1)      /* unknown error */
/* The interface uses this for GetEnv on a thread the VM does not know; the usual answer is
   AttachCurrentThread, later paired with DetachCurrentThread on the same thread. */
#define JNI_EDETACHED (-2) /* thread not attached to the VM */
/* The interface's answer when GetEnv is asked for a version the VM does not offer. It is distinct
   from JNI_EDETACHED because attaching the thread would not help. */
#define JNI_EVERSION (-3) /* interface version not supported */
#define JNI_ENOMEM (-4)   /* not enough memory */
/* Code that may run in a process with a VM already started should expect this from
   JNI_CreateJavaVM and join the running VM through its JavaVM instead of treating the code as
   fatal. */
#define JNI_EEXIST (-5)   /* VM already created */
#define JNI_EINVAL (-6)   /* invalid arguments */

/* Modes of the Release<Type>ArrayElements functions. */
#define JNI_COMMIT 1      /* copy back, keep the buffer */
/* Mode 0, which has no name here, copies back and frees the buffer. JNI_ABORT drops changes only
   when the Get function handed out a copy; if it gave direct access to the array, what was written
   is already in the array. The isCopy result tells the two cases apart. */
#define JNI_ABORT 2       /* free the buffer, no copy back */

/* The major number sits in the upper 16 bits and the minor number in the lower 16, so versions can
   be compared as plain integers. */
#define JNI_VERSION_1_1 0x00010001
#define JNI_VERSION_1_2 0x00010002
/* Decodes as 0x00010004 >> 16 = 1 and 0x00010004 & 0xFFFF = 4. This is the version whose table
   ends with the direct buffer functions, slots 229 to 231. */
#define JNI_VERSION_1_4 0x00010004

/* ---- Records ---------------------------------------------------------- */

/* One row of RegisterNatives. */
typedef struct {
    /* The bare method name, without class or parameters. The member is not const, so C++ code that
       fills the row from a string literal needs a cast. */
    char* name;
    /* The method's descriptor, which tells overloads of one name apart: a method taking an int and
       a String and returning nothing is "(ILjava/lang/String;)V". */
    char* signature;
    /* Being a void*, it hides the function's type from the compiler. The function has to take
       JNIEnv*, then the jobject (or the jclass for a static method), then the parameters in the
       order of the descriptor; a mismatch shows up only when the method is called. */
    void* fnPtr;
} JNINativeMethod;

/* One start-up option: optionString is "-Dname=value", "-Xmx8m" etc.; for the
 * hook options ("vfprintf", "exit", "abort") extraInfo is the function. */
typedef struct JavaVMOption {
    /* One whole option per row, name and value in the same string; a value is not split off into a
       row of its own. */
    char* optionString;
    /* Untyped, because the hooks have different signatures: the function pointer is cast to void*
       here, and the compiler cannot check that it suits the hook named in optionString. */
    void* extraInfo;
} JavaVMOption;

/* Reaches JNI_CreateJavaVM as a void*, so its type is not checked at the call. A caller that
   builds it on the stack has to set all four members, since none has a default. */
typedef struct JavaVMInitArgs {
    jint version;
    /* The option array has no end marker, so this count is what bounds it. It must equal the
       number of rows filled in. */
    jint nOptions;
    /* Points to nOptions rows laid out one after another, not to an array of pointers. */
    JavaVMOption* options;
    /* The interface uses it to choose what happens to an option the VM does not know: JNI_TRUE
       allows start-up to pass over it, JNI_FALSE makes creation fail. */
    jboolean ignoreUnrecognized;
} JavaVMInitArgs;

/* Goes into the void* args parameter of AttachCurrentThread and AttachCurrentThreadAsDaemon. The
   interface lets callers pass null there when they want neither a name nor a group of their own. */
typedef struct JavaVMAttachArgs {
    jint version;
    /* The name for the java.lang.Thread object that stands for the attached thread; the interface
       allows null. */
    char* name;
    /* A reference to a java.lang.ThreadGroup, or null for the default. The interface asks for a
       global reference here, since the attaching thread has no local references yet. */
    jobject group;
} JavaVMAttachArgs;

/* ---- Function tables -------------------------------------------------- */
/* A JNIEnv is the address of a word that points to the function table; a
 * JavaVM the address of a word that points to the invocation table. */

struct JNINativeInterface_;
/* Both tables are declared ahead of their definitions because the dependency is circular: their
   slots take JNIEnv* and JavaVM* parameters, and those types are pointers to the tables. */
struct JNIInvokeInterface_;
/* JNIEnv is itself a pointer, so a JNIEnv* is dereferenced once to reach the table, and again by
   the arrow to reach the slot. The type is the same in C++, with no wrapper class, so
   env->FindClass(...) does not compile there. The const keeps callers from overwriting slots. By
   the interface's rules a JNIEnv* belongs to one thread and must not be handed to another. */
typedef const struct JNINativeInterface_* JNIEnv;
/* Has the same double indirection as JNIEnv, but stands for the whole VM and may be shared between
   threads. Native code usually saves the JavaVM* from GetJavaVM and later calls GetEnv or
   AttachCurrentThread through it to get a JNIEnv* on another thread. */
typedef const struct JNIInvokeInterface_* JavaVM;

/* The function table: 232 pointer slots, indices 0 to 231, the first four
 * reserved; GetDirectBufferCapacity at index 231 is the last slot of this
 * version of the interface. The comment on each row is its index. */
struct JNINativeInterface_ {
    /*   0 */ void* reserved0;
    /*   1 */ void* reserved1;
    /*   2 */ void* reserved2;
    /*   3 */ void* reserved3;
    /*   4 */ jint (JNICALL* GetVersion)(JNIEnv* env);
    /*   5 */ jclass (JNICALL* DefineClass)(JNIEnv* env, const char* name, jobject loader, const jbyte* buf, jsize len);
    /*   6 */ jclass (JNICALL* FindClass)(JNIEnv* env, const char* name);
    /*   7 */ jmethodID (JNICALL* FromReflectedMethod)(JNIEnv* env, jobject method);
    /*   8 */ jfieldID (JNICALL* FromReflectedField)(JNIEnv* env, jobject field);
    /*   9 */ jobject (JNICALL* ToReflectedMethod)(JNIEnv* env, jclass cls, jmethodID methodID, jboolean isStatic);
    /*  10 */ jclass (JNICALL* GetSuperclass)(JNIEnv* env, jclass sub);
    /*  11 */ jboolean (JNICALL* IsAssignableFrom)(JNIEnv* env, jclass sub, jclass sup);
    /*  12 */ jobject (JNICALL* ToReflectedField)(JNIEnv* env, jclass cls, jfieldID fieldID, jboolean isStatic);
    /*  13 */ jint (JNICALL* Throw)(JNIEnv* env, jthrowable obj);
    /*  14 */ jint (JNICALL* ThrowNew)(JNIEnv* env, jclass clazz, const char* msg);
    /*  15 */ jthrowable (JNICALL* ExceptionOccurred)(JNIEnv* env);
    /*  16 */ void (JNICALL* ExceptionDescribe)(JNIEnv* env);
    /*  17 */ void (JNICALL* ExceptionClear)(JNIEnv* env);
    /*  18 */ void (JNICALL* FatalError)(JNIEnv* env, const char* msg);
    /*  19 */ jint (JNICALL* PushLocalFrame)(JNIEnv* env, jint capacity);
    /*  20 */ jobject (JNICALL* PopLocalFrame)(JNIEnv* env, jobject result);
    /*  21 */ jobject (JNICALL* NewGlobalRef)(JNIEnv* env, jobject lobj);
    /*  22 */ void (JNICALL* DeleteGlobalRef)(JNIEnv* env, jobject gref);
    /*  23 */ void (JNICALL* DeleteLocalRef)(JNIEnv* env, jobject obj);
    /*  24 */ jboolean (JNICALL* IsSameObject)(JNIEnv* env, jobject obj1, jobject obj2);
    /*  25 */ jobject (JNICALL* NewLocalRef)(JNIEnv* env, jobject ref);
    /*  26 */ jint (JNICALL* EnsureLocalCapacity)(JNIEnv* env, jint capacity);
    /*  27 */ jobject (JNICALL* AllocObject)(JNIEnv* env, jclass clazz);
    /*  28 */ jobject (JNICALL* NewObject)(JNIEnv* env, jclass clazz, jmethodID methodID, ...);
    /*  29 */ jobject (JNICALL* NewObjectV)(JNIEnv* env, jclass clazz, jmethodID methodID, va_list args);
    /*  30 */ jobject (JNICALL* NewObjectA)(JNIEnv* env, jclass clazz, jmethodID methodID, const jvalue* args);
    /*  31 */ jclass (JNICALL* GetObjectClass)(JNIEnv* env, jobject obj);
    /*  32 */ jboolean (JNICALL* IsInstanceOf)(JNIEnv* env, jobject obj, jclass clazz);
    /*  33 */ jmethodID (JNICALL* GetMethodID)(JNIEnv* env, jclass clazz, const char* name, const char* sig);
    /*  34 */ jobject (JNICALL* CallObjectMethod)(JNIEnv* env, jobject obj, jmethodID methodID, ...);
    /*  35 */ jobject (JNICALL* CallObjectMethodV)(JNIEnv* env, jobject obj, jmethodID methodID, va_list args);
    /*  36 */ jobject (JNICALL* CallObjectMethodA)(JNIEnv* env, jobject obj, jmethodID methodID, const jvalue* args);
    /*  37 */ jboolean (JNICALL* CallBooleanMethod)(JNIEnv* env, jobject obj, jmethodID methodID, ...);
    /*  38 */ jboolean (JNICALL* CallBooleanMethodV)(JNIEnv* env, jobject obj, jmethodID methodID, va_list args);
    /*  39 */ jboolean (JNICALL* CallBooleanMethodA)(JNIEnv* env, jobject obj, jmethodID methodID, const jvalue* args);
    /*  40 */ jbyte (JNICALL* CallByteMethod)(JNIEnv* env, jobject obj, jmethodID methodID, ...);
    /*  41 */ jbyte (JNICALL* CallByteMethodV)(JNIEnv* env, jobject obj, jmethodID methodID, va_list args);
    /*  42 */ jbyte (JNICALL* CallByteMethodA)(JNIEnv* env, jobject obj, jmethodID methodID, const jvalue* args);
    /*  43 */ jchar (JNICALL* CallCharMethod)(JNIEnv* env, jobject obj, jmethodID methodID, ...);
    /*  44 */ jchar (JNICALL* CallCharMethodV)(JNIEnv* env, jobject obj, jmethodID methodID, va_list args);
    /*  45 */ jchar (JNICALL* CallCharMethodA)(JNIEnv* env, jobject obj, jmethodID methodID, const jvalue* args);
    /*  46 */ jshort (JNICALL* CallShortMethod)(JNIEnv* env, jobject obj, jmethodID methodID, ...);
    /*  47 */ jshort (JNICALL* CallShortMethodV)(JNIEnv* env, jobject obj, jmethodID methodID, va_list args);
    /*  48 */ jshort (JNICALL* CallShortMethodA)(JNIEnv* env, jobject obj, jmethodID methodID, const jvalue* args);
    /*  49 */ jint (JNICALL* CallIntMethod)(JNIEnv* env, jobject obj, jmethodID methodID, ...);
    /*  50 */ jint (JNICALL* CallIntMethodV)(JNIEnv* env, jobject obj, jmethodID methodID, va_list args);
    /*  51 */ jint (JNICALL* CallIntMethodA)(JNIEnv* env, jobject obj, jmethodID methodID, const jvalue* args);
    /*  52 */ jlong (JNICALL* CallLongMethod)(JNIEnv* env, jobject obj, jmethodID methodID, ...);
    /*  53 */ jlong (JNICALL* CallLongMethodV)(JNIEnv* env, jobject obj, jmethodID methodID, va_list args);
    /*  54 */ jlong (JNICALL* CallLongMethodA)(JNIEnv* env, jobject obj, jmethodID methodID, const jvalue* args);
    /*  55 */ jfloat (JNICALL* CallFloatMethod)(JNIEnv* env, jobject obj, jmethodID methodID, ...);
    /*  56 */ jfloat (JNICALL* CallFloatMethodV)(JNIEnv* env, jobject obj, jmethodID methodID, va_list args);
    /*  57 */ jfloat (JNICALL* CallFloatMethodA)(JNIEnv* env, jobject obj, jmethodID methodID, const jvalue* args);
    /*  58 */ jdouble (JNICALL* CallDoubleMethod)(JNIEnv* env, jobject obj, jmethodID methodID, ...);
    /*  59 */ jdouble (JNICALL* CallDoubleMethodV)(JNIEnv* env, jobject obj, jmethodID methodID, va_list args);
    /*  60 */ jdouble (JNICALL* CallDoubleMethodA)(JNIEnv* env, jobject obj, jmethodID methodID, const jvalue* args);
    /*  61 */ void (JNICALL* CallVoidMethod)(JNIEnv* env, jobject obj, jmethodID methodID, ...);
    /*  62 */ void (JNICALL* CallVoidMethodV)(JNIEnv* env, jobject obj, jmethodID methodID, va_list args);
    /*  63 */ void (JNICALL* CallVoidMethodA)(JNIEnv* env, jobject obj, jmethodID methodID, const jvalue* args);
    /*  64 */ jobject (JNICALL* CallNonvirtualObjectMethod)(JNIEnv* env, jobject obj, jclass clazz, jmethodID methodID, ...);
    /*  65 */ jobject (JNICALL* CallNonvirtualObjectMethodV)(JNIEnv* env, jobject obj, jclass clazz, jmethodID methodID, va_list args);
    /*  66 */ jobject (JNICALL* CallNonvirtualObjectMethodA)(JNIEnv* env, jobject obj, jclass clazz, jmethodID methodID, const jvalue* args);
    /*  67 */ jboolean (JNICALL* CallNonvirtualBooleanMethod)(JNIEnv* env, jobject obj, jclass clazz, jmethodID methodID, ...);
    /*  68 */ jboolean (JNICALL* CallNonvirtualBooleanMethodV)(JNIEnv* env, jobject obj, jclass clazz, jmethodID methodID, va_list args);
    /*  69 */ jboolean (JNICALL* CallNonvirtualBooleanMethodA)(JNIEnv* env, jobject obj, jclass clazz, jmethodID methodID, const jvalue* args);
    /*  70 */ jbyte (JNICALL* CallNonvirtualByteMethod)(JNIEnv* env, jobject obj, jclass clazz, jmethodID methodID, ...);
    /*  71 */ jbyte (JNICALL* CallNonvirtualByteMethodV)(JNIEnv* env, jobject obj, jclass clazz, jmethodID methodID, va_list args);
    /*  72 */ jbyte (JNICALL* CallNonvirtualByteMethodA)(JNIEnv* env, jobject obj, jclass clazz, jmethodID methodID, const jvalue* args);
    /*  73 */ jchar (JNICALL* CallNonvirtualCharMethod)(JNIEnv* env, jobject obj, jclass clazz, jmethodID methodID, ...);
    /*  74 */ jchar (JNICALL* CallNonvirtualCharMethodV)(JNIEnv* env, jobject obj, jclass clazz, jmethodID methodID, va_list args);
    /*  75 */ jchar (JNICALL* CallNonvirtualCharMethodA)(JNIEnv* env, jobject obj, jclass clazz, jmethodID methodID, const jvalue* args);
    /*  76 */ jshort (JNICALL* CallNonvirtualShortMethod)(JNIEnv* env, jobject obj, jclass clazz, jmethodID methodID, ...);
    /*  77 */ jshort (JNICALL* CallNonvirtualShortMethodV)(JNIEnv* env, jobject obj, jclass clazz, jmethodID methodID, va_list args);
    /*  78 */ jshort (JNICALL* CallNonvirtualShortMethodA)(JNIEnv* env, jobject obj, jclass clazz, jmethodID methodID, const jvalue* args);
    /*  79 */ jint (JNICALL* CallNonvirtualIntMethod)(JNIEnv* env, jobject obj, jclass clazz, jmethodID methodID, ...);
    /*  80 */ jint (JNICALL* CallNonvirtualIntMethodV)(JNIEnv* env, jobject obj, jclass clazz, jmethodID methodID, va_list args);
    /*  81 */ jint (JNICALL* CallNonvirtualIntMethodA)(JNIEnv* env, jobject obj, jclass clazz, jmethodID methodID, const jvalue* args);
    /*  82 */ jlong (JNICALL* CallNonvirtualLongMethod)(JNIEnv* env, jobject obj, jclass clazz, jmethodID methodID, ...);
    /*  83 */ jlong (JNICALL* CallNonvirtualLongMethodV)(JNIEnv* env, jobject obj, jclass clazz, jmethodID methodID, va_list args);
    /*  84 */ jlong (JNICALL* CallNonvirtualLongMethodA)(JNIEnv* env, jobject obj, jclass clazz, jmethodID methodID, const jvalue* args);
    /*  85 */ jfloat (JNICALL* CallNonvirtualFloatMethod)(JNIEnv* env, jobject obj, jclass clazz, jmethodID methodID, ...);
    /*  86 */ jfloat (JNICALL* CallNonvirtualFloatMethodV)(JNIEnv* env, jobject obj, jclass clazz, jmethodID methodID, va_list args);
    /*  87 */ jfloat (JNICALL* CallNonvirtualFloatMethodA)(JNIEnv* env, jobject obj, jclass clazz, jmethodID methodID, const jvalue* args);
    /*  88 */ jdouble (JNICALL* CallNonvirtualDoubleMethod)(JNIEnv* env, jobject obj, jclass clazz, jmethodID methodID, ...);
    /*  89 */ jdouble (JNICALL* CallNonvirtualDoubleMethodV)(JNIEnv* env, jobject obj, jclass clazz, jmethodID methodID, va_list args);
    /*  90 */ jdouble (JNICALL* CallNonvirtualDoubleMethodA)(JNIEnv* env, jobject obj, jclass clazz, jmethodID methodID, const jvalue* args);
    /*  91 */ void (JNICALL* CallNonvirtualVoidMethod)(JNIEnv* env, jobject obj, jclass clazz, jmethodID methodID, ...);
    /*  92 */ void (JNICALL* CallNonvirtualVoidMethodV)(JNIEnv* env, jobject obj, jclass clazz, jmethodID methodID, va_list args);
    /*  93 */ void (JNICALL* CallNonvirtualVoidMethodA)(JNIEnv* env, jobject obj, jclass clazz, jmethodID methodID, const jvalue* args);
    /*  94 */ jfieldID (JNICALL* GetFieldID)(JNIEnv* env, jclass clazz, const char* name, const char* sig);
    /*  95 */ jobject (JNICALL* GetObjectField)(JNIEnv* env, jobject obj, jfieldID fieldID);
    /*  96 */ jboolean (JNICALL* GetBooleanField)(JNIEnv* env, jobject obj, jfieldID fieldID);
    /*  97 */ jbyte (JNICALL* GetByteField)(JNIEnv* env, jobject obj, jfieldID fieldID);
    /*  98 */ jchar (JNICALL* GetCharField)(JNIEnv* env, jobject obj, jfieldID fieldID);
    /*  99 */ jshort (JNICALL* GetShortField)(JNIEnv* env, jobject obj, jfieldID fieldID);
    /* 100 */ jint (JNICALL* GetIntField)(JNIEnv* env, jobject obj, jfieldID fieldID);
    /* 101 */ jlong (JNICALL* GetLongField)(JNIEnv* env, jobject obj, jfieldID fieldID);
    /* 102 */ jfloat (JNICALL* GetFloatField)(JNIEnv* env, jobject obj, jfieldID fieldID);
    /* 103 */ jdouble (JNICALL* GetDoubleField)(JNIEnv* env, jobject obj, jfieldID fieldID);
    /* 104 */ void (JNICALL* SetObjectField)(JNIEnv* env, jobject obj, jfieldID fieldID, jobject val);
    /* 105 */ void (JNICALL* SetBooleanField)(JNIEnv* env, jobject obj, jfieldID fieldID, jboolean val);
    /* 106 */ void (JNICALL* SetByteField)(JNIEnv* env, jobject obj, jfieldID fieldID, jbyte val);
    /* 107 */ void (JNICALL* SetCharField)(JNIEnv* env, jobject obj, jfieldID fieldID, jchar val);
    /* 108 */ void (JNICALL* SetShortField)(JNIEnv* env, jobject obj, jfieldID fieldID, jshort val);
    /* 109 */ void (JNICALL* SetIntField)(JNIEnv* env, jobject obj, jfieldID fieldID, jint val);
    /* 110 */ void (JNICALL* SetLongField)(JNIEnv* env, jobject obj, jfieldID fieldID, jlong val);
    /* 111 */ void (JNICALL* SetFloatField)(JNIEnv* env, jobject obj, jfieldID fieldID, jfloat val);
    /* 112 */ void (JNICALL* SetDoubleField)(JNIEnv* env, jobject obj, jfieldID fieldID, jdouble val);
    /* 113 */ jmethodID (JNICALL* GetStaticMethodID)(JNIEnv* env, jclass clazz, const char* name, const char* sig);
    /* 114 */ jobject (JNICALL* CallStaticObjectMethod)(JNIEnv* env, jclass clazz, jmethodID methodID, ...);
    /* 115 */ jobject (JNICALL* CallStaticObjectMethodV)(JNIEnv* env, jclass clazz, jmethodID methodID, va_list args);
    /* 116 */ jobject (JNICALL* CallStaticObjectMethodA)(JNIEnv* env, jclass clazz, jmethodID methodID, const jvalue* args);
    /* 117 */ jboolean (JNICALL* CallStaticBooleanMethod)(JNIEnv* env, jclass clazz, jmethodID methodID, ...);
    /* 118 */ jboolean (JNICALL* CallStaticBooleanMethodV)(JNIEnv* env, jclass clazz, jmethodID methodID, va_list args);
    /* 119 */ jboolean (JNICALL* CallStaticBooleanMethodA)(JNIEnv* env, jclass clazz, jmethodID methodID, const jvalue* args);
    /* 120 */ jbyte (JNICALL* CallStaticByteMethod)(JNIEnv* env, jclass clazz, jmethodID methodID, ...);
    /* 121 */ jbyte (JNICALL* CallStaticByteMethodV)(JNIEnv* env, jclass clazz, jmethodID methodID, va_list args);
    /* 122 */ jbyte (JNICALL* CallStaticByteMethodA)(JNIEnv* env, jclass clazz, jmethodID methodID, const jvalue* args);
    /* 123 */ jchar (JNICALL* CallStaticCharMethod)(JNIEnv* env, jclass clazz, jmethodID methodID, ...);
    /* 124 */ jchar (JNICALL* CallStaticCharMethodV)(JNIEnv* env, jclass clazz, jmethodID methodID, va_list args);
    /* 125 */ jchar (JNICALL* CallStaticCharMethodA)(JNIEnv* env, jclass clazz, jmethodID methodID, const jvalue* args);
    /* 126 */ jshort (JNICALL* CallStaticShortMethod)(JNIEnv* env, jclass clazz, jmethodID methodID, ...);
    /* 127 */ jshort (JNICALL* CallStaticShortMethodV)(JNIEnv* env, jclass clazz, jmethodID methodID, va_list args);
    /* 128 */ jshort (JNICALL* CallStaticShortMethodA)(JNIEnv* env, jclass clazz, jmethodID methodID, const jvalue* args);
    /* 129 */ jint (JNICALL* CallStaticIntMethod)(JNIEnv* env, jclass clazz, jmethodID methodID, ...);
    /* 130 */ jint (JNICALL* CallStaticIntMethodV)(JNIEnv* env, jclass clazz, jmethodID methodID, va_list args);
    /* 131 */ jint (JNICALL* CallStaticIntMethodA)(JNIEnv* env, jclass clazz, jmethodID methodID, const jvalue* args);
    /* 132 */ jlong (JNICALL* CallStaticLongMethod)(JNIEnv* env, jclass clazz, jmethodID methodID, ...);
    /* 133 */ jlong (JNICALL* CallStaticLongMethodV)(JNIEnv* env, jclass clazz, jmethodID methodID, va_list args);
    /* 134 */ jlong (JNICALL* CallStaticLongMethodA)(JNIEnv* env, jclass clazz, jmethodID methodID, const jvalue* args);
    /* 135 */ jfloat (JNICALL* CallStaticFloatMethod)(JNIEnv* env, jclass clazz, jmethodID methodID, ...);
    /* 136 */ jfloat (JNICALL* CallStaticFloatMethodV)(JNIEnv* env, jclass clazz, jmethodID methodID, va_list args);
    /* 137 */ jfloat (JNICALL* CallStaticFloatMethodA)(JNIEnv* env, jclass clazz, jmethodID methodID, const jvalue* args);
    /* 138 */ jdouble (JNICALL* CallStaticDoubleMethod)(JNIEnv* env, jclass clazz, jmethodID methodID, ...);
    /* 139 */ jdouble (JNICALL* CallStaticDoubleMethodV)(JNIEnv* env, jclass clazz, jmethodID methodID, va_list args);
    /* 140 */ jdouble (JNICALL* CallStaticDoubleMethodA)(JNIEnv* env, jclass clazz, jmethodID methodID, const jvalue* args);
    /* 141 */ void (JNICALL* CallStaticVoidMethod)(JNIEnv* env, jclass clazz, jmethodID methodID, ...);
    /* 142 */ void (JNICALL* CallStaticVoidMethodV)(JNIEnv* env, jclass clazz, jmethodID methodID, va_list args);
    /* 143 */ void (JNICALL* CallStaticVoidMethodA)(JNIEnv* env, jclass clazz, jmethodID methodID, const jvalue* args);
    /* 144 */ jfieldID (JNICALL* GetStaticFieldID)(JNIEnv* env, jclass clazz, const char* name, const char* sig);
    /* 145 */ jobject (JNICALL* GetStaticObjectField)(JNIEnv* env, jclass clazz, jfieldID fieldID);
    /* 146 */ jboolean (JNICALL* GetStaticBooleanField)(JNIEnv* env, jclass clazz, jfieldID fieldID);
    /* 147 */ jbyte (JNICALL* GetStaticByteField)(JNIEnv* env, jclass clazz, jfieldID fieldID);
    /* 148 */ jchar (JNICALL* GetStaticCharField)(JNIEnv* env, jclass clazz, jfieldID fieldID);
    /* 149 */ jshort (JNICALL* GetStaticShortField)(JNIEnv* env, jclass clazz, jfieldID fieldID);
    /* 150 */ jint (JNICALL* GetStaticIntField)(JNIEnv* env, jclass clazz, jfieldID fieldID);
    /* 151 */ jlong (JNICALL* GetStaticLongField)(JNIEnv* env, jclass clazz, jfieldID fieldID);
    /* 152 */ jfloat (JNICALL* GetStaticFloatField)(JNIEnv* env, jclass clazz, jfieldID fieldID);
    /* 153 */ jdouble (JNICALL* GetStaticDoubleField)(JNIEnv* env, jclass clazz, jfieldID fieldID);
    /* 154 */ void (JNICALL* SetStaticObjectField)(JNIEnv* env, jclass clazz, jfieldID fieldID, jobject value);
    /* 155 */ void (JNICALL* SetStaticBooleanField)(JNIEnv* env, jclass clazz, jfieldID fieldID, jboolean value);
    /* 156 */ void (JNICALL* SetStaticByteField)(JNIEnv* env, jclass clazz, jfieldID fieldID, jbyte value);
    /* 157 */ void (JNICALL* SetStaticCharField)(JNIEnv* env, jclass clazz, jfieldID fieldID, jchar value);
    /* 158 */ void (JNICALL* SetStaticShortField)(JNIEnv* env, jclass clazz, jfieldID fieldID, jshort value);
    /* 159 */ void (JNICALL* SetStaticIntField)(JNIEnv* env, jclass clazz, jfieldID fieldID, jint value);
    /* 160 */ void (JNICALL* SetStaticLongField)(JNIEnv* env, jclass clazz, jfieldID fieldID, jlong value);
    /* 161 */ void (JNICALL* SetStaticFloatField)(JNIEnv* env, jclass clazz, jfieldID fieldID, jfloat value);
    /* 162 */ void (JNICALL* SetStaticDoubleField)(JNIEnv* env, jclass clazz, jfieldID fieldID, jdouble value);
    /* 163 */ jstring (JNICALL* NewString)(JNIEnv* env, const jchar* unicode, jsize len);
    /* 164 */ jsize (JNICALL* GetStringLength)(JNIEnv* env, jstring str);
    /* 165 */ const jchar* (JNICALL* GetStringChars)(JNIEnv* env, jstring str, jboolean* isCopy);
    /* 166 */ void (JNICALL* ReleaseStringChars)(JNIEnv* env, jstring str, const jchar* chars);
    /* 167 */ jstring (JNICALL* NewStringUTF)(JNIEnv* env, const char* utf);
    /* 168 */ jsize (JNICALL* GetStringUTFLength)(JNIEnv* env, jstring str);
    /* 169 */ const char* (JNICALL* GetStringUTFChars)(JNIEnv* env, jstring str, jboolean* isCopy);
    /* 170 */ void (JNICALL* ReleaseStringUTFChars)(JNIEnv* env, jstring str, const char* chars);
    /* 171 */ jsize (JNICALL* GetArrayLength)(JNIEnv* env, jarray array);
    /* 172 */ jobjectArray (JNICALL* NewObjectArray)(JNIEnv* env, jsize len, jclass clazz, jobject init);
    /* 173 */ jobject (JNICALL* GetObjectArrayElement)(JNIEnv* env, jobjectArray array, jsize index);
    /* 174 */ void (JNICALL* SetObjectArrayElement)(JNIEnv* env, jobjectArray array, jsize index, jobject val);
    /* 175 */ jbooleanArray (JNICALL* NewBooleanArray)(JNIEnv* env, jsize len);
    /* 176 */ jbyteArray (JNICALL* NewByteArray)(JNIEnv* env, jsize len);
    /* 177 */ jcharArray (JNICALL* NewCharArray)(JNIEnv* env, jsize len);
    /* 178 */ jshortArray (JNICALL* NewShortArray)(JNIEnv* env, jsize len);
    /* 179 */ jintArray (JNICALL* NewIntArray)(JNIEnv* env, jsize len);
    /* 180 */ jlongArray (JNICALL* NewLongArray)(JNIEnv* env, jsize len);
    /* 181 */ jfloatArray (JNICALL* NewFloatArray)(JNIEnv* env, jsize len);
    /* 182 */ jdoubleArray (JNICALL* NewDoubleArray)(JNIEnv* env, jsize len);
    /* 183 */ jboolean* (JNICALL* GetBooleanArrayElements)(JNIEnv* env, jbooleanArray array, jboolean* isCopy);
    /* 184 */ jbyte* (JNICALL* GetByteArrayElements)(JNIEnv* env, jbyteArray array, jboolean* isCopy);
    /* 185 */ jchar* (JNICALL* GetCharArrayElements)(JNIEnv* env, jcharArray array, jboolean* isCopy);
    /* 186 */ jshort* (JNICALL* GetShortArrayElements)(JNIEnv* env, jshortArray array, jboolean* isCopy);
    /* 187 */ jint* (JNICALL* GetIntArrayElements)(JNIEnv* env, jintArray array, jboolean* isCopy);
    /* 188 */ jlong* (JNICALL* GetLongArrayElements)(JNIEnv* env, jlongArray array, jboolean* isCopy);
    /* 189 */ jfloat* (JNICALL* GetFloatArrayElements)(JNIEnv* env, jfloatArray array, jboolean* isCopy);
    /* 190 */ jdouble* (JNICALL* GetDoubleArrayElements)(JNIEnv* env, jdoubleArray array, jboolean* isCopy);
    /* 191 */ void (JNICALL* ReleaseBooleanArrayElements)(JNIEnv* env, jbooleanArray array, jboolean* elems, jint mode);
    /* 192 */ void (JNICALL* ReleaseByteArrayElements)(JNIEnv* env, jbyteArray array, jbyte* elems, jint mode);
    /* 193 */ void (JNICALL* ReleaseCharArrayElements)(JNIEnv* env, jcharArray array, jchar* elems, jint mode);
    /* 194 */ void (JNICALL* ReleaseShortArrayElements)(JNIEnv* env, jshortArray array, jshort* elems, jint mode);
    /* 195 */ void (JNICALL* ReleaseIntArrayElements)(JNIEnv* env, jintArray array, jint* elems, jint mode);
    /* 196 */ void (JNICALL* ReleaseLongArrayElements)(JNIEnv* env, jlongArray array, jlong* elems, jint mode);
    /* 197 */ void (JNICALL* ReleaseFloatArrayElements)(JNIEnv* env, jfloatArray array, jfloat* elems, jint mode);
    /* 198 */ void (JNICALL* ReleaseDoubleArrayElements)(JNIEnv* env, jdoubleArray array, jdouble* elems, jint mode);
    /* 199 */ void (JNICALL* GetBooleanArrayRegion)(JNIEnv* env, jbooleanArray array, jsize start, jsize len, jboolean* buf);
    /* 200 */ void (JNICALL* GetByteArrayRegion)(JNIEnv* env, jbyteArray array, jsize start, jsize len, jbyte* buf);
    /* 201 */ void (JNICALL* GetCharArrayRegion)(JNIEnv* env, jcharArray array, jsize start, jsize len, jchar* buf);
    /* 202 */ void (JNICALL* GetShortArrayRegion)(JNIEnv* env, jshortArray array, jsize start, jsize len, jshort* buf);
    /* 203 */ void (JNICALL* GetIntArrayRegion)(JNIEnv* env, jintArray array, jsize start, jsize len, jint* buf);
    /* 204 */ void (JNICALL* GetLongArrayRegion)(JNIEnv* env, jlongArray array, jsize start, jsize len, jlong* buf);
    /* 205 */ void (JNICALL* GetFloatArrayRegion)(JNIEnv* env, jfloatArray array, jsize start, jsize len, jfloat* buf);
    /* 206 */ void (JNICALL* GetDoubleArrayRegion)(JNIEnv* env, jdoubleArray array, jsize start, jsize len, jdouble* buf);
    /* 207 */ void (JNICALL* SetBooleanArrayRegion)(JNIEnv* env, jbooleanArray array, jsize start, jsize len, const jboolean* buf);
    /* 208 */ void (JNICALL* SetByteArrayRegion)(JNIEnv* env, jbyteArray array, jsize start, jsize len, const jbyte* buf);
    /* 209 */ void (JNICALL* SetCharArrayRegion)(JNIEnv* env, jcharArray array, jsize start, jsize len, const jchar* buf);
    /* 210 */ void (JNICALL* SetShortArrayRegion)(JNIEnv* env, jshortArray array, jsize start, jsize len, const jshort* buf);
    /* 211 */ void (JNICALL* SetIntArrayRegion)(JNIEnv* env, jintArray array, jsize start, jsize len, const jint* buf);
    /* 212 */ void (JNICALL* SetLongArrayRegion)(JNIEnv* env, jlongArray array, jsize start, jsize len, const jlong* buf);
    /* 213 */ void (JNICALL* SetFloatArrayRegion)(JNIEnv* env, jfloatArray array, jsize start, jsize len, const jfloat* buf);
    /* 214 */ void (JNICALL* SetDoubleArrayRegion)(JNIEnv* env, jdoubleArray array, jsize start, jsize len, const jdouble* buf);
    /* 215 */ jint (JNICALL* RegisterNatives)(JNIEnv* env, jclass clazz, const JNINativeMethod* methods, jint nMethods);
    /* 216 */ jint (JNICALL* UnregisterNatives)(JNIEnv* env, jclass clazz);
    /* 217 */ jint (JNICALL* MonitorEnter)(JNIEnv* env, jobject obj);
    /* 218 */ jint (JNICALL* MonitorExit)(JNIEnv* env, jobject obj);
    /* 219 */ jint (JNICALL* GetJavaVM)(JNIEnv* env, JavaVM** vm);
    /* 220 */ void (JNICALL* GetStringRegion)(JNIEnv* env, jstring str, jsize start, jsize len, jchar* buf);
    /* 221 */ void (JNICALL* GetStringUTFRegion)(JNIEnv* env, jstring str, jsize start, jsize len, char* buf);
    /* 222 */ void* (JNICALL* GetPrimitiveArrayCritical)(JNIEnv* env, jarray array, jboolean* isCopy);
    /* 223 */ void (JNICALL* ReleasePrimitiveArrayCritical)(JNIEnv* env, jarray array, void* carray, jint mode);
    /* 224 */ const jchar* (JNICALL* GetStringCritical)(JNIEnv* env, jstring string, jboolean* isCopy);
    /* 225 */ void (JNICALL* ReleaseStringCritical)(JNIEnv* env, jstring string, const jchar* cstring);
    /* 226 */ jweak (JNICALL* NewWeakGlobalRef)(JNIEnv* env, jobject obj);
    /* 227 */ void (JNICALL* DeleteWeakGlobalRef)(JNIEnv* env, jweak ref);
    /* 228 */ jboolean (JNICALL* ExceptionCheck)(JNIEnv* env);
    /* 229 */ jobject (JNICALL* NewDirectByteBuffer)(JNIEnv* env, void* address, jlong capacity);
    /* 230 */ void* (JNICALL* GetDirectBufferAddress)(JNIEnv* env, jobject buf);
    /* 231 */ jlong (JNICALL* GetDirectBufferCapacity)(JNIEnv* env, jobject buf);
};

/* The invocation table: three reserved slots, then the five operations. */
struct JNIInvokeInterface_ {
    /* 0 */ void* reserved0;
    /* 1 */ void* reserved1;
    /* 2 */ void* reserved2;
    /* 3 */ jint (JNICALL* DestroyJavaVM)(JavaVM* vm);
    /* 4 */ jint (JNICALL* AttachCurrentThread)(JavaVM* vm, void** penv, void* args);
    /* 5 */ jint (JNICALL* DetachCurrentThread)(JavaVM* vm);
    /* 6 */ jint (JNICALL* GetEnv)(JavaVM* vm, void** penv, jint version);
    /* 7 */ jint (JNICALL* AttachCurrentThreadAsDaemon)(JavaVM* vm, void** penv, void* args);
};

/* One more than the highest index, 231 + 1. The checks below compare it with the real size of the
   record, so a slot cannot be added or dropped without changing this number as well. */
#define QOR_JNI_TABLE_SLOTS 232
/* Three reserved slots plus five operations. */
#define QOR_JNI_INVOKE_SLOTS 8

#ifdef __cplusplus
/* With 8-byte pointers this is 232 * 8 = 1856 bytes, with 4-byte pointers 928. The check also
   confirms that function pointers are as wide as void* and that no padding lies between slots,
   which indexing by position depends on. */
static_assert(sizeof(struct JNINativeInterface_) == QOR_JNI_TABLE_SLOTS * sizeof(void*),
              "the function table is 232 pointer slots");
/* The offset checks from here on pin the start or end of a block of slots, so a failure shows in
   which stretch a row was added or lost. They see positions, not names: between two checked slots
   the order rests on the index comments of the rows. */
static_assert(offsetof(struct JNINativeInterface_, GetVersion) == 4 * sizeof(void*), "GetVersion is slot 4");
/* Slots 4 to 32 hold the 29 functions for versions, classes, exceptions, references and object
   creation. With 8-byte pointers GetMethodID lies at byte 33 * 8 = 264. */
static_assert(offsetof(struct JNINativeInterface_, GetMethodID) == 33 * sizeof(void*), "GetMethodID is slot 33");
/* The end of the virtual calls: ten return types with three forms each ("...", V and A) make 30
   slots, 34 to 63. A slot can be computed as 34 + 3 * type + form; CallIntMethodA, type 5 and form
   2, is 34 + 15 + 2 = 51. */
static_assert(offsetof(struct JNINativeInterface_, CallVoidMethodA) == 63 * sizeof(void*), "slot 63");
/* The nonvirtual calls repeat the same 30-slot pattern from 64 to 93, so each lies exactly 30
   above its virtual counterpart: CallIntMethod is 49 and CallNonvirtualIntMethod is 79. */
static_assert(offsetof(struct JNINativeInterface_, GetFieldID) == 94 * sizeof(void*), "GetFieldID is slot 94");
/* GetFieldID is followed by nine getters and nine setters, one for each field type, since void has
   none: 94 + 1 + 9 + 9 = 113. */
static_assert(offsetof(struct JNINativeInterface_, GetStaticMethodID) == 113 * sizeof(void*), "slot 113");
/* The static calls are the third 30-slot block, 114 to 143, in the same order of types and forms,
   hence 113 + 1 + 30 = 144. */
static_assert(offsetof(struct JNINativeInterface_, GetStaticFieldID) == 144 * sizeof(void*), "slot 144");
/* Static field access mirrors the instance side with one lookup, nine getters and nine setters:
   144 + 19 = 163. */
static_assert(offsetof(struct JNINativeInterface_, NewString) == 163 * sizeof(void*), "NewString is slot 163");
/* The string functions fill 163 to 170, four for UTF-16 and then the same four for UTF. */
static_assert(offsetof(struct JNINativeInterface_, GetArrayLength) == 171 * sizeof(void*), "slot 171");
/* Between the two anchors come GetArrayLength, three functions for object arrays and five blocks
   of eight for the primitive types (New, Get elements, Release, Get region, Set region): 171 + 1 +
   3 + 40 = 215. Within each block the types run boolean, byte, char, short, int, long, float,
   double. */
static_assert(offsetof(struct JNINativeInterface_, RegisterNatives) == 215 * sizeof(void*), "slot 215");
/* Slots 215 to 223 hold native registration, monitors, GetJavaVM, the string regions and the
   critical array pair, nine in all: 215 + 9 = 224. */
static_assert(offsetof(struct JNINativeInterface_, GetStringCritical) == 224 * sizeof(void*), "slot 224");
/* Together with the size check this proves that nothing follows GetDirectBufferCapacity. A newer
   version of the interface may only append after this slot, since inserting earlier would shift
   the positions that compiled native code already uses. */
static_assert(offsetof(struct JNINativeInterface_, GetDirectBufferCapacity) == 231 * sizeof(void*), "slot 231");
/* 64 bytes with 8-byte pointers. The reserved slots count too: removing one would move
   DestroyJavaVM away from index 3. */
static_assert(sizeof(struct JNIInvokeInterface_) == QOR_JNI_INVOKE_SLOTS * sizeof(void*),
              "the invocation table is 8 pointer slots");
/* The last slot, at byte 56 with 8-byte pointers, so the daemon form of attaching closes the
   table. */
static_assert(offsetof(struct JNIInvokeInterface_, AttachCurrentThreadAsDaemon) == 7 * sizeof(void*), "slot 7");
#else
/* C spells the keyword differently and needs C11 for it. This branch checks the two sizes alone;
   the offsets of single slots are checked whenever a C++ source includes the header, and the
   records are declared the same way for both languages. */
_Static_assert(sizeof(struct JNINativeInterface_) == QOR_JNI_TABLE_SLOTS * sizeof(void*),
               "the function table is 232 pointer slots");
_Static_assert(sizeof(struct JNIInvokeInterface_) == QOR_JNI_INVOKE_SLOTS * sizeof(void*),
               "the invocation table is 8 pointer slots");
#endif

/* ---- Invocation functions --------------------------------------------- */

/* Creates the one VM of the process from args (a JavaVMInitArgs); on success
 * stores the JavaVM and the creating thread's JNIEnv and returns JNI_OK; on
 * failure prints the reason and returns JNI_ERR, JNI_ENOMEM, JNI_EEXIST or
 * JNI_EINVAL. The only exported function of the invocation interface. */
JNIEXPORT jint JNICALL JNI_CreateJavaVM(JavaVM** pvm, void** penv, void* args);

#ifdef __cplusplus
}
#endif

#endif /* QOR_INCLUDE_JNI_H */
