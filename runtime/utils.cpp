// utils.cpp: the runtime's small shared services (see utils.h), among them
// the ones that make or read objects of the built-in classes: Strings from
// native text, a String's text as ASCII, boxing and unboxing.
#include "runtime/utils.h"

#include "porting/io.h"
#include "runtime/allocator.h"
#include "runtime/classblock.h"
#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/gcsafe.h"
#include "runtime/globals.h"
#include "runtime/imagesyms.h"
#include "runtime/object.h"
#include "runtime/typeid.h"

#include <cstdlib>
#include <cstring>

// ---- Random generator ---------------------------------------------------------------
// The seed lives in QORglobals and is read and written without a lock:
// concurrent draws may repeat a value, which the identity hash tolerates.

uint32_t QORrandomInitSeed(void) {
    // The clock is cut to its low 32 bits. Zero is replaced because the generator multiplies its
    // state, and from 0 it would return 0 for ever.
    uint32_t seed = (uint32_t)QORtimeMillis();
    if (seed == 0) seed = QOR_RANDOM_ZERO_TIME_SEED;
    QORglobals.randomSeed = seed;
    return seed;
}

// Stores the seed unchecked, so the caller keeps it in 1 .. 2^31 - 2; after a seed of 0,
// QORrandomNext keeps returning 0.
void QORrandomSetSeed(uint32_t seed) { QORglobals.randomSeed = seed; }

// Gets seed * 16807 mod (2^31 - 1) in 32-bit arithmetic, without a division. The seed is split
// into 16-bit halves, and because 2^31 leaves remainder 1, product bits from 31 up can be added
// back at the bottom. Seed 282475249 splits into 4310 and 15089, so hi = 72438170 and lo =
// 253600823; adding (hi & 0x7FFF) << 16 = 1369047040 gives 1622647863, and adding hi >> 15 = 2210
// gives 1622650073.
uint32_t QORrandomNext(void) {
    uint32_t seed = QORglobals.randomSeed;
    uint32_t hi = (seed >> 16) * QOR_RANDOM_MULTIPLIER;
    uint32_t lo = (seed & 0xFFFF) * QOR_RANDOM_MULTIPLIER;
    // At most 1101446745 + 2147418112 = 3248864857, so this sum cannot wrap past 32 bits before
    // the fold below.
    lo += (hi & 0x7FFF) << 16;
    // Clearing bit 31 and adding 1 subtracts 2^31 - 1, which leaves the remainder unchanged.
    if (lo & 0x80000000u) lo = (lo & 0x7FFFFFFF) + 1;
    lo += hi >> 15;
    if (lo & 0x80000000u) lo = (lo & 0x7FFFFFFF) + 1;
    QORglobals.randomSeed = lo;
    return lo;
}

// ---- Classes ------------------------------------------------------------------------

QORClassBlock* QORgcUnsafeClassBlockOfJClass(QORExecutionEnv* ee, QORObjectHeader* classObject) {
    (void)ee;
    // The field index counts words from the start of the object, hence the cast to a word array.
    return (QORClassBlock*)((QORWord*)classObject)[QOR_FIELD_java_lang_Class_classBlock];
}

// The cell is read only once the thread is GC-unsafe, since a reference fetched earlier could go
// stale if the collector moved the Class object.
QORClassBlock* QORclassBlockOfJClass(QORExecutionEnv* ee, QORObjectCell* classCell) {
    QORcsBecomeGCUnsafe(ee);
    QORClassBlock* cb = QORgcUnsafeClassBlockOfJClass(ee, (QORObjectHeader*)classCell->ref);
    QORcsBecomeGCSafe(ee);
    return cb;
}

// Compares loader cells by address and packages by type id, so no heap object is read and no
// GC-unsafe window is needed. The loader test comes first because equal package names under
// different loaders are different runtime packages.
int QORclassIsSamePackage(QORExecutionEnv* ee, const QORClassBlock* a, const QORClassBlock* b) {
    (void)ee;
    // A loader is named by its one global root cell; NULL is the null loader.
    if (a->loaderCell != b->loaderCell) return 0;
    return QORtypeidIsSamePackage((QORClassTypeID)a->classTypeID, (QORClassTypeID)b->classTypeID) ? 1 : 0;
}

// ---- System properties -----------------------------------------------------------------

int QORsetPropertyUTF(JNIEnv* env, jmethodID setProperty, jobject properties, const char* key,
                      const char* value) {
    if (!value) return 1;
    jstring k = (*env)->NewStringUTF(env, key);
    // A failed NewStringUTF leaves no string behind, so there is no local reference to delete yet.
    if ((*env)->ExceptionOccurred(env)) return 0;
    jstring v = (*env)->NewStringUTF(env, value);
    if ((*env)->ExceptionOccurred(env)) {
        (*env)->DeleteLocalRef(env, k);
        return 0;
    }
    // The result is whatever object the method returns, for Properties.setProperty the previous
    // value of the key. It is a local reference too, and is null when there was none.
    jobject r = (*env)->CallObjectMethod(env, properties, setProperty, k, v);
    if ((*env)->ExceptionOccurred(env)) {
        (*env)->DeleteLocalRef(env, k);
        (*env)->DeleteLocalRef(env, v);
        return 0;
    }
    (*env)->DeleteLocalRef(env, k);
    (*env)->DeleteLocalRef(env, v);
    if (r) (*env)->DeleteLocalRef(env, r);
    return 1;
}

// ---- Path values -----------------------------------------------------------------------

static size_t textLength(const char* s) { return s ? strlen(s) : 0; }

// Sums the worst-case size first, then lays the texts end to end with p as the write position.
// With home "/j", library "/j/lib", prefix "p", option "o" and suffix "s" the size is 3 + 7 + 2 +
// 1 + 2 + 1 = 16, filled exactly by the two terminated texts and "p:o:s" with its NUL.
int QORinitPathValues(QORPathValues* values, const QORPathInfo* info, const char** bootClassPathOption) {
    const char* home = info->javaHome ? info->javaHome : "";
    const char* libDir = info->bootLibDir ? info->bootLibDir : "";
    const char* prefix = info->bootClassPathPrefix;
    const char* suffix = info->bootClassPathSuffix;
    const char* option = bootClassPathOption ? *bootClassPathOption : nullptr;
    size_t size = strlen(home) + 1 + strlen(libDir) + 1;
    // The extra byte for a prefix or suffix is its ':' separator; it stays spare when the text
    // stands alone.
    size += prefix ? textLength(prefix) + 1 : 0;
    size += textLength(option);
    size += suffix ? textLength(suffix) + 1 : 0;
    size += 1;
    char* buf = (char*)calloc(1, size);
    // Cleared before the allocation is checked, so that after a failure QORdestroyPathValues finds
    // only null pointers.
    memset(values, 0, sizeof *values);
    if (!buf) return 0;

    char* p = buf;
    values->home = p;
    // stpcpy returns the address of the NUL it wrote; the + 1 steps over it to the start of the
    // next text.
    p = stpcpy(p, home) + 1;
    values->libraryPath = p;
    values->dllPath = p;
    p = stpcpy(p, libDir) + 1;

    char* path = p;
    if (option) {
        if (prefix) {
            p = stpcpy(p, prefix);
            *p++ = ':';
        }
        p = stpcpy(p, option);
        if (suffix) {
            *p++ = ':';
            p = stpcpy(p, suffix);
        }
    } else if (prefix) {
        p = stpcpy(p, prefix);
        if (suffix) {
            *p++ = ':';
            p = stpcpy(p, suffix);
        }
    } else if (suffix) {
        p = stpcpy(p, suffix);
    }
    *p = '\0';
    // A text that is present but empty still counts here and gives an empty boot class path. Only
    // when all three are null does bootClassPath stay null and the caller's option stay as it was.
    if (path[0] || prefix || option || suffix) {
        // The option gets a copy of its own because path lies inside buf and dies with
        // QORdestroyPathValues. The text the option pointed to before is not freed here.
        char* copy = strdup(path);
        if (!copy) {
            free(buf);
            memset(values, 0, sizeof *values);
            return 0;
        }
        values->bootClassPath = path;
        if (bootClassPathOption) *bootClassPathOption = copy;
        else free(copy);
    }
    values->extDirs = p;  // the NUL that ends the buffer: the empty text
    return 1;
}

// The other fields point into the block that starts at home, so they must not be freed one by one.
// Clearing them makes a second call harmless.
void QORdestroyPathValues(QORPathValues* values) {
    if (!values) return;
    free(values->home);
    memset(values, 0, sizeof *values);
}

// Unlike the path values, each text here is an allocation of its own. Null texts are fine for
// free, but info itself must not be null.
void QORdestroyPathInfo(QORPathInfo* info) {
    free(info->javaHome);
    free(info->libDir);
    free(info->bootLibDir);
    free(info->bootClassPathPrefix);
    free(info->bootClassPathSuffix);
    memset(info, 0, sizeof *info);
}

// ---- Raising exceptions -------------------------------------------------------------
// The one place where this file raises Java exceptions.

enum UtilRaise { RAISE_OUT_OF_MEMORY, RAISE_NULL_POINTER, RAISE_ILLEGAL_ARGUMENT, RAISE_GIVEN_CLASS };

// Without an environment nothing is raised. Messages are passed through "%s", so a percent sign in
// one is not taken as a format.
static void raiseException(QORExecutionEnv* ee, UtilRaise kind, QORClassBlock* given, const char* msg) {
    // OutOfMemoryError is the preallocated one, unless something is already
    // pending; the other classes go through the exception throwers.
    if (ee == nullptr)
        return;
    switch (kind) {
    case RAISE_OUT_OF_MEMORY:
        if (!ee->exceptionPending)
            (void)QORthreadRaisePreallocated(ee, QORglobals.outOfMemoryErrorCell);
        break;
    case RAISE_NULL_POINTER: QORthrowNullPointerException(ee, "%s", msg); break;
    case RAISE_ILLEGAL_ARGUMENT: QORthrowIllegalArgumentException(ee, "%s", msg); break;
    case RAISE_GIVEN_CLASS: QORsignalError(ee, given, "%s", msg); break;
    }
}

// ---- Strings ----------------------------------------------------------------------------

void QORnewStringUnicode(QORExecutionEnv* ee, QORObjectCell* result, const uint16_t* chars, int32_t count) {
    // Both allocations may move or collect objects, so each new object is parked in a cell at
    // once. That also means chars must not point into the GC heap, result must not be the first
    // scratch cell, and count must not be negative.
    QORcsBecomeGCUnsafe(ee);
    result->ref = (QORWord)QORallocator.newInstance(ee, (QORClassBlock*)&java_lang_String_Classblock);
    QORcsBecomeGCSafe(ee);
    if (!result->ref) {
        raiseException(ee, RAISE_OUT_OF_MEMORY, nullptr, nullptr);
        return;
    }
    QORObjectCell* scratch = ee->scratchCells[0];
    QORcsBecomeGCUnsafe(ee);
    scratch->ref = (QORWord)QORallocator.newBasicArray(ee, QOR_BASIC_CHAR, QORbasicTypeArrayClassblocks[QOR_BASIC_CHAR],
                                               count);
    QORcsBecomeGCSafe(ee);
    if (!scratch->ref) {
        // Drops the half-built String, so that the caller sees null rather than an object without
        // characters.
        result->ref = 0;
        raiseException(ee, RAISE_OUT_OF_MEMORY, nullptr, nullptr);
        return;
    }
    QORcsBecomeGCUnsafe(ee);
    // This raw array pointer is good only up to the safe point below; copying and linking the
    // array are both finished by then.
    QORArrayObject* array = (QORArrayObject*)scratch->ref;
    memcpy(QORarrayElements(array), chars, (size_t)count * sizeof(uint16_t));
    QORobjectSetRefField((QORObjectHeader*)result->ref, QOR_ROMStringFieldSlots[0], scratch->ref);
    QORcsSafePoint(ee);
    // The String may have moved at the safe point: read the cell again.
    QORObjectHeader* s = (QORObjectHeader*)result->ref;
    QORobjectSetIntField(s, QOR_ROMStringFieldSlots[1], 0);
    QORobjectSetIntField(s, QOR_ROMStringFieldSlots[2], count);
    QORcsBecomeGCSafe(ee);
    // Clears the scratch cell so that it does not keep the array alive after the String is gone.
    scratch->ref = 0;
}

// Counting and decoding must follow the same rules, as the buffer has no spare room: the bytes F0
// 9F 98 80 count as two characters and decode to the pair D83D DE00.
void QORnewStringUTF(QORExecutionEnv* ee, QORObjectCell* result, const char* utf8) {
    enum { kLocalChars = 128 };
    uint16_t local[kLocalChars];
    int32_t length = QORutfCheckedLength(utf8);
    uint16_t* chars = local;
    // No terminator is written, so exactly 128 characters still fit the local array; 129 go to the
    // heap.
    if (length > kLocalChars) {
        chars = (uint16_t*)malloc((size_t)length * sizeof(uint16_t));
        if (!chars) {
            result->ref = 0;
            raiseException(ee, RAISE_OUT_OF_MEMORY, nullptr, nullptr);
            return;
        }
    }
    QORutfToUnicode(utf8, chars);
    QORnewStringUnicode(ee, result, chars, length);
    if (chars != local) free(chars);
}

// Raises no exception, so a caller cannot tell a character outside ASCII from a lack of memory by
// the NULL alone.
char* QORjavaStringToASCII(QORExecutionEnv* ee, QORObjectCell* stringCell) {
    (void)ee;
    const QORObjectHeader* s = (const QORObjectHeader*)stringCell->ref;
    QORArrayObject* value = (QORArrayObject*)QORobjectRefField(s, QOR_ROMStringFieldSlots[0]);
    int32_t offset = QORobjectIntField(s, QOR_ROMStringFieldSlots[1]);
    int32_t count = QORobjectIntField(s, QOR_ROMStringFieldSlots[2]);
    char* text = (char*)malloc((size_t)count + 1);
    if (!text) return nullptr;
    // A String may begin inside its array: with offset 2 and count 3 the characters copied are
    // elements 2 to 4.
    const uint16_t* chars = (const uint16_t*)QORarrayElements(value) + offset;
    for (int32_t i = 0; i < count; i++) {
        // U+0000 passes this test and is copied, so a C reader of the text would stop at it.
        if (chars[i] >= 128) {
            free(text);
            return nullptr;
        }
        text[i] = (char)chars[i];
    }
    text[count] = '\0';
    return text;
}

// ---- Boxing ------------------------------------------------------------------------------

// The wrapper class of a basic type code 4..11, else NULL.
static const QORClassBlock* wrapperClass(uint32_t type) {
    // These are addresses of static class blocks, which lets unwrapping identify a wrapper by
    // comparing pointers.
    switch (type) {
    case QOR_BASIC_BOOLEAN: return &java_lang_Boolean_Classblock;
    case QOR_BASIC_CHAR: return &java_lang_Character_Classblock;
    case QOR_BASIC_FLOAT: return &java_lang_Float_Classblock;
    case QOR_BASIC_DOUBLE: return &java_lang_Double_Classblock;
    case QOR_BASIC_BYTE: return &java_lang_Byte_Classblock;
    case QOR_BASIC_SHORT: return &java_lang_Short_Classblock;
    case QOR_BASIC_INT: return &java_lang_Integer_Classblock;
    case QOR_BASIC_LONG: return &java_lang_Long_Classblock;
    default: return nullptr;
    }
}

// Every wrapper class keeps its value in the same word.
static constexpr unsigned kWrapperValueSlot = QOR_FIELD_java_lang_Integer_value;
// Boxing and unboxing both use the one slot for all eight types; a wrapper laid out differently
// must stop the build here.
static_assert(QOR_FIELD_java_lang_Boolean_value == kWrapperValueSlot &&
                  QOR_FIELD_java_lang_Character_value == kWrapperValueSlot &&
                  QOR_FIELD_java_lang_Byte_value == kWrapperValueSlot &&
                  QOR_FIELD_java_lang_Short_value == kWrapperValueSlot &&
                  QOR_FIELD_java_lang_Long_value == kWrapperValueSlot &&
                  QOR_FIELD_java_lang_Float_value == kWrapperValueSlot &&
                  QOR_FIELD_java_lang_Double_value == kWrapperValueSlot,
              "wrapper value slots");

// Finds the type by comparing the object's class with each wrapper class in turn. When it gives 0,
// *value and *type are left unwritten.
int QORgcUnsafeUnwrapJavaValue(QORExecutionEnv* ee, QORObjectHeader* obj, int64_t* value, uint32_t* type,
                               QORClassBlock* exceptionClass) {
    static const char kMessage[] = "unwrapping Java value";
    if (!obj) {
        raiseException(ee, exceptionClass ? RAISE_GIVEN_CLASS : RAISE_NULL_POINTER, exceptionClass, kMessage);
        return 0;
    }
    const QORClassBlock* cb = QORobjectClass(obj);
    const QORWord* slot = QORobjectFieldWord(obj, kWrapperValueSlot);
    for (uint32_t t = QOR_BASIC_BOOLEAN; t <= QOR_BASIC_LONG; t++) {
        if (cb != wrapperClass(t)) continue;
        int32_t w = QORslotGetInt(slot);
        switch (t) {
        case QOR_BASIC_BOOLEAN: *value = (uint8_t)w; break;
        // The cast picks the extension: a low half of 0xFFFF reads as 65535 for a Character but as
        // -1 for a Short.
        case QOR_BASIC_CHAR: *value = (uint16_t)w; break;
        case QOR_BASIC_BYTE: *value = (int8_t)w; break;
        case QOR_BASIC_SHORT: *value = (int16_t)w; break;
        case QOR_BASIC_INT: *value = w; break;
        // Going through uint32_t keeps the upper half zero: -1.0f, bits 0xBF800000, gives
        // 0x00000000BF800000.
        case QOR_BASIC_FLOAT: *value = (int64_t)(uint32_t)w; break;
        default: *value = QORslotGetLong(slot); break;  // long and double
        }
        *type = t;
        return 1;
    }
    raiseException(ee, exceptionClass ? RAISE_GIVEN_CLASS : RAISE_ILLEGAL_ARGUMENT, exceptionClass, kMessage);
    return 0;
}

// A null cell is treated like a cell holding null. Only plain numbers leave the window, so nothing
// needs protection afterwards.
int QORunwrapJavaValue(QORExecutionEnv* ee, QORObjectCell* cell, int64_t* value, uint32_t* type,
                       QORClassBlock* exceptionClass) {
    QORcsBecomeGCUnsafe(ee);
    int r = QORgcUnsafeUnwrapJavaValue(ee, cell ? (QORObjectHeader*)cell->ref : nullptr, value, type,
                                       exceptionClass);
    QORcsBecomeGCSafe(ee);
    return r;
}

int QORwrapJavaValue(QORExecutionEnv* ee, int64_t value, uint32_t type, QORObjectCell* result) {
    // Void is handled first because wrapperClass has no class for it and would turn it into a
    // failure.
    if (type == QOR_BASIC_VOID) {
        result->ref = 0;
        return 1;
    }
    const QORClassBlock* cb = wrapperClass(type);
    // Here result is left untouched and nothing is raised, so a return of 0 does not prove that an
    // exception is pending.
    if (!cb) return 0;
    QORcsBecomeGCUnsafe(ee);
    QORObjectHeader* obj = QORallocator.newInstance(ee, (QORClassBlock*)cb);
    result->ref = (QORWord)obj;
    if (obj) {
        // The raw slot address is usable because the thread stays GC-unsafe from the allocation to
        // the store.
        QORWord* slot = QORobjectFieldWord(obj, kWrapperValueSlot);
        switch (type) {
        case QOR_BASIC_BOOLEAN: QORslotSetInt(slot, (uint8_t)value); break;
        case QOR_BASIC_BYTE: QORslotSetInt(slot, (int8_t)value); break;
        case QOR_BASIC_SHORT: QORslotSetInt(slot, (int16_t)value); break;
        case QOR_BASIC_CHAR: QORslotSetInt(slot, (uint16_t)value); break;
        case QOR_BASIC_INT:
        // Only the low 32 bits are kept; for a float they are its bit pattern, so 0x3F800000 is
        // stored for 1.0f.
        case QOR_BASIC_FLOAT: QORslotSetInt(slot, (int32_t)(uint32_t)value); break;
        default: QORslotSetLong(slot, value); break;  // long and double
        }
    }
    QORcsBecomeGCSafe(ee);
    // After the window obj may be stale, so it is only tested for null; the caller reaches the
    // wrapper through result.
    if (!obj) {
        raiseException(ee, RAISE_OUT_OF_MEMORY, nullptr, "allocating Java wrapper object");
        return 0;
    }
    return 1;
}
