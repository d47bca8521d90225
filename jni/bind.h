// bind.h: prefixes QORnative and QORjni. Binding native methods to native
// functions: the escaped (mangled) names a native is looked up under, lazy
// binding at a native's first call, and RegisterNatives / UnregisterNatives.
//
// Invariants: a native of a loaded class is unbound (invoker 8, entry
// QORCCMletInterpreterDoInvoke) or bound (invoker 2, 3 or 4 with the matching
// compiled-caller entry and its function in codeOrNative). Natives of the
// built-in image never change state. Binding takes no lock: two threads
// binding one method store the same values.
#pragma once

#include "base/base.h"
#include "include/jni.h"

struct QORExecutionEnv;
struct QORMethodBlock;

// ---- Constants ------------------------------------------------------------------

// Kinds of mangled names, in the order lazy binding tries them.
enum QORNativeNameKind {
    QOR_NATIVE_NAME_SHORT = 0, // "Java_" class "_" method
    QOR_NATIVE_NAME_LONG = 1,  // the short name "__" parameter descriptors
    QOR_NATIVE_NAME_QNI = 2,   // "QNI" class "_" method
    QOR_NATIVE_NAME_KIND_COUNT = 3,
};

// ---- Mangling ---------------------------------------------------------------------

// Writes the escape of one UTF-16 character at dest (letters and digits
// themselves, "_" "_1", "/" "_", ";" "_2", "[" "_3", others "_" and five hex
// digits) if it fits before end; returns its length, 0 when it does not fit.
int QORnativeMangleEscape(uint16_t c, char* dest, const char* end);

// Escapes modified-UTF-8 source up to stopChar (0 for the whole text) or
// until the next escape would leave no byte for the NUL; returns the bytes
// written. dest is always NUL-terminated (room must be at least 1).
size_t QORnativeMangleUTF8(const char* source, char* dest, size_t room, char stopChar);

// Builds the name of the given kind from the raw class name ("/"-separated),
// method name and signature; malloc'd (free it) or NULL when memory is short.
// Pure: the worker behind QORnativeMangleMethodName.
[[nodiscard]] char* QORnativeMangleNames(const char* className, const char* methodName, const char* signature,
                           int kind);

// The name of the method's native function of the given kind, malloc'd, or
// NULL with OutOfMemoryError pending.
[[nodiscard]] char* QORnativeMangleMethodName(QORExecutionEnv* ee, QORMethodBlock* mb, int kind);

// ---- Binding --------------------------------------------------------------------------

// Stores fn as the method's native function with the invoker and compiled
// entry of the kind (QNI for QOR_NATIVE_NAME_QNI, else JNI or synchronized
// JNI); the access flags are kept. Never fails.
void QORnativeSetBinding(QORMethodBlock* mb, void* fn, int kind);

// Lazy binding of an unbound native: 1 when bound, 0 with an exception
// pending (UnsatisfiedLinkError "%C.%M" when no name is found). GC-safe.
[[nodiscard]] int QORnativeBindMethod(QORExecutionEnv* ee, QORMethodBlock* mb);

// JNI slots 215 and 216: 0, or -6 with NoSuchMethodError naming the record
// that matches no native method of the class (nothing changed then).
jint JNICALL QORjniRegisterNatives(JNIEnv* env, jclass clazz, const JNINativeMethod* methods, jint count);
jint JNICALL QORjniUnregisterNatives(JNIEnv* env, jclass clazz);
