// vm.h: prefix QORvm. The VM interface of the class-library natives: the
// services that natives call instead of reaching into the runtime's records:
// memory figures and collections, caller classes and the class context, class
// lookups, object allocation for object streams, exit, error texts, the
// out-of-memory tail of filling in a stack trace and the native-library hooks
// (which always fail: no native library can be loaded at run time).
//
// Invariants: every function runs on the calling thread. Functions returning
// a reference return a new JNI local reference or NULL; one that fails leaves
// a Java exception pending.
#pragma once

#include "include/jni.h"
#include "base/base.h"

struct QORExecutionEnv;
struct QORObjectCell;

// ---- Records -----------------------------------------------------------------------

// ---- Constants ---------------------------------------------------------------------

enum : uint32_t {
    QOR_VM_INTERFACE_VERSION = 4,
    QOR_VM_JNI_VERSION_1_1 = 0x00010001u,
    QOR_VM_JNI_VERSION_1_2 = 0x00010002u,
    QOR_VM_JNI_VERSION_1_4 = 0x00010004u,
};

// ---- Version and inert hooks ------------------------------------------------------

// The interface version, 4.
jint QORvmGetInterfaceVersion(void);

// Accept the flag of Runtime.traceInstructions / traceMethodCalls and ignore it.
void QORvmTraceInstructions(jboolean on);
void QORvmTraceMethodCalls(jboolean on);

// The word itself; 1.
QORWord QORvmIdentityStub(QORWord word);
jint QORvmTrueStub(void);

// Whether the JNI version is one this VM supports (1.1, 1.2 and 1.4).
jboolean QORvmIsSupportedJNIVersion(jint version);

// Whether the double is a NaN (compared with itself by the Java comparison).
jboolean QORvmIsNaN(jdouble d);

// ---- Memory and collection ---------------------------------------------------------
// The callers are GC-safe; the figures are read GC-unsafe.

// The heap's maximum size in bytes (-Xmx as the heap options left it).
jlong QORvmMaxMemory(void);
// The heap's current size and its free bytes.
jlong QORvmTotalMemory(void);
jlong QORvmFreeMemory(void);
// A full collection (young and old generation) for the calling thread.
void QORvmGC(void);
// A collection for bytes (bit 0 of flags: a full one), then the free bytes.
jlong QORvmGCAndFreeMemory(jint flags, jlong bytes);
// Milliseconds since the last full collection.
jlong QORvmMaxObjectInspectionAge(void);

// ---- Threads and frames ------------------------------------------------------------

// The Class of the method of the n-th non-artificial Java frame (0 = top), or
// NULL when there is no such frame.
jclass QORvmGetCallerClass(JNIEnv* env, int n);

// Class[] of the methods' classes of the frames below the top (the calling
// native's own) frame, most recent first; NULL with OutOfMemoryError.
jobjectArray QORvmGetClassContext(JNIEnv* env);

// The defining loader of the nearest frame whose class has a loader, or NULL.
jobject QORvmLatestUserDefinedLoader(JNIEnv* env);

// ---- Classes -----------------------------------------------------------------------

// The class of the (dotted) name already recorded for the loader (NULL: the
// boot loader) in the image or the loader cache, or NULL; never loads. Takes
// the loader's monitor, then the loader cache lock.
jclass QORvmFindLoadedClass(JNIEnv* env, jobject loader, jstring name);

// The class of a '/'-separated name for the loader (NULL: the boot loader),
// initialised when asked; NULL with the lookup's error pending. Lookups for a
// class loader other than the boot loader fail with InternalError (loading
// through a Java loader is not available in this build).
jclass QORvmFindClassFromLoader(JNIEnv* env, const char* name, jboolean initialise, jobject loader,
                                jboolean throwError);

// Links the class (classes of the built-in image are linked already); a
// failure stays pending.
void QORvmResolveClass(JNIEnv* env, jclass cls);

// The primitive Class named "int", "void" ..., or NULL (nothing pending).
jclass QORvmGetPrimitiveClass(JNIEnv* env, const char* name);

// Whether the class is an interface.
jboolean QORvmIsInterface(JNIEnv* env, jclass cls);

// A new array of the array class's element type; InvalidClassException "%C"
// for a class that is no array class; NULL on failure.
jobject QORvmAllocateNewArray(JNIEnv* env, jobject ignored, jclass arrayClass, jint length);

// An instance of instantiate initialised by the no-argument constructor of
// constructorClass, which must be that class or a superclass of it (else
// InstantiationException "%C"); NULL with the failure pending.
jobject QORvmAllocateNewObject(JNIEnv* env, jobject ignored, jclass instantiate, jclass constructorClass);

// ---- Native libraries --------------------------------------------------------------

// Opens a library: always fails here, raising UnsatisfiedLinkError "%s"
// (the path) and returning 0.
QORWord QORvmLoadLibrary(const char* path);
// The symbol's address; always NULL here.
void* QORvmFindLibraryEntry(QORWord handle, const char* name);
// Closes the library (nothing to close here).
void QORvmUnloadLibrary(QORWord handle);

// ---- Exit, errors and stack traces -------------------------------------------------

// Registers a procedure run when the VM exits: 0, or 1 without memory.
jint QORvmOnExit(void (*procedure)(void));

// Leaves the process through the VM's exit; does not return.
[[noreturn]] void QORvmHalt(jint status);

// The text of the last OS error (errno) in buffer, at most size bytes with
// the NUL; its length, 0 when errno is 0.
jint QORvmGetLastErrorString(char* buffer, int size);

// Clears the Throwable's backtrace and makes the preallocated
// OutOfMemoryError pending; passes a GC-safe point first and ends GC-unsafe.
void QORvmFillInStackTraceOutOfMemory(QORExecutionEnv* ee, QORObjectCell* throwableCell);
