// utils.h: prefixes QORrandom, QORclass, QORsetProperty, and the given path
// and UTF names. Small services many modules share: the VM's pseudo-random
// generator, the same-runtime-package test, the class block behind a
// java.lang.Class object, setting system properties through a Properties
// object, and the static path values built from the install paths and the
// boot class path options.
//
// The modified-UTF-8 conversions (QORutfLength, QORutfCopyToUnicode,
// QORutfNextChar, QORutfToUnicode, QORunicodeToUtf and the checked forms) are
// pure and live in runtime/typeidhash.h, which this header includes, so that
// the image builder shares them.
#pragma once

#include "base/base.h"
#include "runtime/javafields.h"
#include "runtime/typeidhash.h"
#include "porting/sysstate.h"
#include "include/jni.h"

struct QORExecutionEnv;
struct QORClassBlock;
struct QORObjectHeader;
struct QORObjectCell;

// ---- Constants ------------------------------------------------------------------

enum : uint32_t {
    QOR_RANDOM_MODULUS = 0x7FFFFFFF,    // 2^31 - 1
    QOR_RANDOM_MULTIPLIER = 16807,
    QOR_RANDOM_ZERO_TIME_SEED = 32461,  // seed when the clock reads 0
};

// ---- Random generator ---------------------------------------------------------------

// Seeds the generator with the clock in milliseconds (truncated to 32 bits),
// or 32461 when that is 0. Returns the seed. No lock.
uint32_t QORrandomInitSeed(void);

// Sets the seed (tests and start-up).
void QORrandomSetSeed(uint32_t seed);

// Next value of the minimal standard generator, seed * 16807 mod (2^31 - 1),
// in 1 .. 2^31 - 2 (from a seed in that range). No lock.
uint32_t QORrandomNext(void);

// ---- Classes ------------------------------------------------------------------------

// The class block a Class object refers to. The caller is GC-unsafe.
QORClassBlock* QORgcUnsafeClassBlockOfJClass(QORExecutionEnv* ee, QORObjectHeader* classObject);

// The same from a GC-safe caller: reads the Class object in the cell inside a
// GC-unsafe window of its own.
QORClassBlock* QORclassBlockOfJClass(QORExecutionEnv* ee, QORObjectCell* classCell);

// 1 when both classes have the same defining loader and their class names
// the same package, else 0. Reads only the class blocks.
int QORclassIsSamePackage(QORExecutionEnv* ee, const QORClassBlock* a, const QORClassBlock* b);

// ---- Strings and wrapper objects ----------------------------------------------------
// They use the image's class blocks. Callers are GC-safe unless the name says
// GC-unsafe.

// A new String of the characters in *result; the cell holds null when memory
// is short (OutOfMemoryError to be pending). Uses the thread's first scratch
// cell for the char array.
void QORnewStringUnicode(QORExecutionEnv* ee, QORObjectCell* result, const uint16_t* chars, int32_t count);

// The same from modified UTF-8, decoded with the checked rules (bad or
// truncated sequences give U+0080); a heap buffer above 128 characters.
void QORnewStringUTF(QORExecutionEnv* ee, QORObjectCell* result, const char* utf8);

// A malloc'd NUL-terminated copy of the String's characters; NULL when one is
// 128 or above or memory is short. The caller is GC-unsafe and frees the text.
char* QORjavaStringToASCII(QORExecutionEnv* ee, QORObjectCell* stringCell);

// For an object of one of the eight wrapper classes: 1 with its value (zero-
// or sign-extended as its type requires; float and double as their bits) and
// its basic type code. A null object raises exceptionClass or
// NullPointerException, any other object exceptionClass or
// IllegalArgumentException, with "unwrapping Java value", and gives 0.
[[nodiscard]] int QORgcUnsafeUnwrapJavaValue(QORExecutionEnv* ee, QORObjectHeader* obj, int64_t* value, uint32_t* type,
                               QORClassBlock* exceptionClass);
// The same from a GC-safe caller with the object in a cell.
int QORunwrapJavaValue(QORExecutionEnv* ee, QORObjectCell* cell, int64_t* value, uint32_t* type,
                       QORClassBlock* exceptionClass);

// A new wrapper of basic type 4..11 holding value in *result: 1; 0 with
// OutOfMemoryError "allocating Java wrapper object"; type 17 (void) stores
// null and gives 1; any other type gives 0 without an exception.
[[nodiscard]] int QORwrapJavaValue(QORExecutionEnv* ee, int64_t value, uint32_t type, QORObjectCell* result);

// ---- System properties -----------------------------------------------------------------

// Sets key = value on the Properties object through the JNI calls NewStringUTF
// and CallObjectMethod(setProperty), deleting the three local references.
// Returns 1 when set or when value is NULL (nothing set); 0 when a call left
// an exception pending.
[[nodiscard]] int QORsetPropertyUTF(JNIEnv* env, jmethodID setProperty, jobject properties, const char* key,
                      const char* value);

// ---- Path values -----------------------------------------------------------------------

// Builds the five path values in one zeroed allocation: home, then the boot
// library directory (library and DLL path), then the boot class path
// [prefix ":"] option [":" suffix] (or prefix[":" suffix] / suffix without the
// option); a non-empty result also replaces *bootClassPathOption by a heap
// copy. The extension text is empty. Returns 1, or 0 without memory.
[[nodiscard]] int QORinitPathValues(QORPathValues* values, const QORPathInfo* info,
                                    const char** bootClassPathOption);

// Frees the allocation of QORinitPathValues (its first text is home) and
// clears the fields; NULL does nothing.
void QORdestroyPathValues(QORPathValues* values);

// Frees the five texts of a path info and clears them.
void QORdestroyPathInfo(QORPathInfo* info);
