// jnu.h: prefixes JNU_ (the names the class-library natives call) and QORjnu
// (the conversion tables behind them). Utility routines for natives: throwing
// an exception by class name (with the text of the last OS error), calling
// methods and reading or writing fields by name, small Object helpers, and
// the conversion between Java strings and the platform's byte encoding
// (ISO 8859-1, Windows-1252, or whatever String.getBytes() does).
//
// Every step goes through the JNIEnv's function table, so the routines obey
// the JNI rules: entered and left GC-safe, failures leave the JNI function's
// exception pending and give NULL, -1 or a zero jvalue. The platform-encoding
// kind is found once (from the "file.encoding" property) and cached; while it
// cannot be found the conversions work as ISO 8859-1 and the probe is retried.
#pragma once

#include "include/jni.h"
#include "base/base.h"

#include <cstdarg>

// ---- Constants ------------------------------------------------------------------

// Platform-encoding kinds.
enum QORJNUEncodingKind : int32_t {
    QOR_JNU_ENCODING_UNKNOWN = 0, // not found yet: converted as ISO 8859-1
    QOR_JNU_ENCODING_OTHER = 1,   // String.getBytes() and new String(byte[]) convert
    QOR_JNU_ENCODING_8859_1 = 2,
    QOR_JNU_ENCODING_CP1252 = 3,
};

// Characters a platform string of this many bytes converts on the native
// stack; longer strings use a heap buffer.
enum : uint32_t { QOR_JNU_STACK_CHARS = 512 };

// ---- Conversion tables -----------------------------------------------------------

// The kind that a "file.encoding" value names: "8859_1", "ISO8859-1" and
// "ISO8859_1" give ISO 8859-1, "Cp1252" Windows-1252, anything else OTHER. Pure.
int32_t QORjnuEncodingKindOf(const char* encodingName);
// The cached kind (QOR_JNU_ENCODING_UNKNOWN until the probe succeeded). Any state.
int32_t QORjnuEncodingKind(void);
// The byte of a character in kind 2 (ISO 8859-1) or 3 (Windows-1252, kind 0
// as kind 2): characters without a byte become '?'. Pure.
uint8_t QORjnuByteOfChar(int32_t kind, jchar c);
// The character of a byte in kind 2 or 3 (kind 0 as kind 2); the five bytes
// that Windows-1252 leaves undefined give U+FFFD. Pure.
jchar QORjnuCharOfByte(int32_t kind, uint8_t b);

// ---- Exceptions -------------------------------------------------------------------

extern "C" {

// Throws a new exception of the named class ('/' separators) with the
// message; when the class cannot be found, FindClass's error stays pending.
void JNU_ThrowByClassName(JNIEnv* env, const char* name, const char* msg);
// Throws the class with the text of the last OS error as message, or with
// defaultMessage when there is none (or the first attempt failed).
void JNU_ThrowWithLastOSError(JNIEnv* env, const char* name, const char* defaultMessage);
// JNU_ThrowWithLastOSError with java.io.IOException.
void JNU_ThrowIOExceptionWithLastOSError(JNIEnv* env, const char* defaultMessage);

// ---- Calls, objects and fields by name ---------------------------------------------------------
// The has-exception pointer, when not NULL, receives ExceptionCheck after the
// step. A signature whose type character is no Java type is a FatalError.

// Calls the instance method name/signature on obj; the result goes into the
// member of *result that the return type names (all of it zeroed first).
void JNU_CallMethodByNameV(jvalue* result, JNIEnv* env, jboolean* hasException, jobject obj, const char* name,
                           const char* signature, va_list args);
void JNU_CallMethodByName(jvalue* result, JNIEnv* env, jboolean* hasException, jobject obj, const char* name,
                          const char* signature, ...);
// The same for a static method of the named class.
void JNU_CallStaticMethodByName(jvalue* result, JNIEnv* env, jboolean* hasException, const char* className,
                                const char* name, const char* signature, ...);
// A new object of the named class made by the constructor of that signature,
// or NULL with the exception pending.
jobject JNU_NewObjectByClassName(JNIEnv* env, const char* className, const char* constructorSignature, ...);
// Reads the instance field name (of type signature) of obj into *result.
void JNU_GetFieldByName(jvalue* result, JNIEnv* env, jboolean* hasException, jobject obj, const char* name,
                        const char* signature);
// Writes the instance field from the one variable argument (promoted: int
// for byte, char, short and boolean; double for float).
void JNU_SetFieldByName(JNIEnv* env, jboolean* hasException, jobject obj, const char* name, const char* signature,
                        ...);
// The same for a static field of the named class.
void JNU_GetStaticFieldByName(jvalue* result, JNIEnv* env, jboolean* hasException, const char* className,
                              const char* name, const char* signature);
void JNU_SetStaticFieldByName(JNIEnv* env, jboolean* hasException, const char* className, const char* name,
                              const char* signature, ...);
// Copies elements 0 to count - 1 of src into dst: 0, or -1 without local capacity.
jint JNU_CopyObjectArray(JNIEnv* env, jobjectArray dst, jobjectArray src, jint count);
// The JNIEnv the invocation interface's GetEnv gives for the version, or NULL.
void* JNU_GetEnv(JavaVM* vm, jint version);
// 1 when obj is an instance of the named class, 0 when not, -1 when the
// class cannot be found (its error pending) or no local capacity is left.
jint JNU_IsInstanceOfByName(JNIEnv* env, jobject obj, const char* className);
// a.equals(b).
jboolean JNU_Equals(JNIEnv* env, jobject a, jobject b);
// obj.toString(), or the String "NULL" for a null obj.
jstring JNU_ToString(JNIEnv* env, jobject obj);
// Object.notifyAll(), notify() and wait(timeout) of obj; a null obj raises
// NullPointerException "JNU_NotifyAll argument" (and so on).
void JNU_NotifyAll(JNIEnv* env, jobject obj);
void JNU_Notify(JNIEnv* env, jobject obj);
void JNU_MonitorWait(JNIEnv* env, jobject obj, jlong timeout);
// Prints "header: string" (platform characters) or "header: is NULL" on
// standard error.
void JNU_PrintString(JNIEnv* env, const char* header, jstring string);
// Prints the toString() of obj's class as JNU_PrintString does, or
// "header: object is NULL".
void JNU_PrintObject(JNIEnv* env, const char* header, jobject obj);

// ---- Platform strings --------------------------------------------------------------------------

// Finds the platform-encoding kind through System.getProperty("file.encoding")
// and caches String.getBytes()[B and String.<init>([B)V. Leaves no exception.
void JNU_InitPlatformEncoding(JNIEnv* env);
// A malloc'd NUL-terminated copy of the string in the platform encoding
// (*isCopy set to 1 when given), or NULL with the exception pending.
const char* JNU_StringToPlatformChars(JNIEnv* env, jstring string, jboolean* isCopy);
// Frees what JNU_StringToPlatformChars gave.
void JNU_ReleasePlatformChars(JNIEnv* env, jstring string, const char* chars);
// A new String of the NUL-terminated platform bytes, or NULL with the
// exception pending.
jstring JNU_StringFromPlatformChars(JNIEnv* env, const char* chars);
// The Windows-1252 form of the string (malloc'd, NUL-terminated), or NULL
// with the exception pending.
const char* JNU_StringToCp1252Chars(JNIEnv* env, jstring string);
}
