// string.cpp: the fast internal natives of java.lang.String,
// java.lang.StringBuffer and the two ISO 8859-1 converters of ost.io (see
// native/natives.h). They run GC-unsafe on the caller's argument slots and
// read and write the objects' fields in place; only intern becomes GC-safe.
// Every exception raiser may collect, so no raw object pointer is used after
// one: fields are stored first, then the exception is raised.
#include "runtime/classblock.h"
#include "gc/alloc.h"
#include "gc/heap.h"
#include "jni/jnienv.h"
#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/gcsafe.h"
#include "runtime/intern.h"
#include "runtime/monitor.h"
#include "runtime/object.h"

#include <cstring>

#include "native/natives.h"

// ---- Raising ------------------------------------------------------------------------
// The exceptions of this file; all but two carry no message.

static int32_t raiseNullPointer(QORExecutionEnv* ee) {
    // Like its siblings, it raises the exception and returns QOR_QNI_EXCEPTION, so that a native
    // can raise and leave in one return statement.
    QORthrowNullPointerException(ee, nullptr);
    return QOR_QNI_EXCEPTION;
}
static int32_t raiseIndexOutOfBounds(QORExecutionEnv* ee) {
    QORthrowArrayIndexOutOfBoundsException(ee, nullptr);
    return QOR_QNI_EXCEPTION;
}
static int32_t raiseArrayStore(QORExecutionEnv* ee) {
    QORthrowArrayStoreException(ee, nullptr);
    return QOR_QNI_EXCEPTION;
}
static int32_t raiseOutOfMemory(QORExecutionEnv* ee) {
    QORthrowOutOfMemoryError(ee, nullptr);
    return QOR_QNI_EXCEPTION;
}
// The index is the number shown in the message. The caller chooses it, and it may be a difference
// rather than a real position.
static int32_t raiseStringIndex(QORExecutionEnv* ee, int32_t index) {
    QORthrowStringIndexOutOfBoundsException(ee, "String index out of range: %d", index);
    return QOR_QNI_EXCEPTION;
}
// Returns nothing because its caller reports failure with a null pointer, not with a QNI code.
static void raiseNotOwner(QORExecutionEnv* ee) {
    QORthrowIllegalMonitorStateException(ee, "%s", "current thread not owner");
}
static int32_t raiseBufferFull(QORExecutionEnv* ee) {
    QORthrowConversionBufferFullException(ee, nullptr);
    return QOR_QNI_EXCEPTION;
}
static int32_t raiseMalformed(QORExecutionEnv* ee, const char* msg) {
    // The message goes through "%s" so that its text is never read as a format. A null message
    // needs the other call, because "%s" must not be given a null pointer.
    if (msg != nullptr)
        QORthrowMalformedInputException(ee, "%s", msg);
    else
        QORthrowMalformedInputException(ee, nullptr);
    return QOR_QNI_EXCEPTION;
}
static int32_t raiseUnknownCharacter(QORExecutionEnv* ee) {
    QORthrowUnknownCharacterException(ee, nullptr);
    return QOR_QNI_EXCEPTION;
}

// Used by the char-to-byte convert when a high surrogate kept from the previous call is not
// followed by a low one.
static const char kLeftoverHighHalf[] =
    "Previous converted string ends with <High Half Zone Code> of UTF16, but this string does not begin "
    "with <Low Half Zone>";

// ---- Object access -----------------------------------------------------------------

static inline QORObjectHeader* objectOf(QORWord ref) { return (QORObjectHeader*)ref; }
// Reads a reference field as an array. The result is a raw pointer, good only until the next point
// where a collection may run.
static inline QORArrayObject* arrayField(QORWord ref, unsigned slot) {
    return (QORArrayObject*)QORobjectRefField(objectOf(ref), slot);
}

static inline uint16_t* charsOf(QORArrayObject* a) { return (uint16_t*)QORarrayElements(a); }
static inline int8_t* bytesOf(QORArrayObject* a) { return (int8_t*)QORarrayElements(a); }

// The characters of a String (value[offset ..]) and its count.
static inline const uint16_t* stringChars(QORWord s) {
    // A String may view part of a larger array, so offset must be added. With offset 2 and count 3
    // the characters are value[2..4].
    return charsOf(arrayField(s, QOR_FIELD_java_lang_String_value)) +
           QORobjectIntField(objectOf(s), QOR_FIELD_java_lang_String_offset);
}
static inline int32_t stringCount(QORWord s) { return QORobjectIntField(objectOf(s), QOR_FIELD_java_lang_String_count); }

// The return value goes into args[0], the slot that held the receiver. Whatever still needs the
// receiver, such as storing fields of a converter, has to happen before this call.
static inline int32_t result(QORWord* args, int32_t value) {
    QORslotSetInt(&args[0], value);
    return QOR_QNI_ONE_WORD;
}

// Debug builds check that the caller is GC-unsafe.
static inline void checkUnsafe(QORExecutionEnv* ee) {
    QOR_ASSERT_GC_UNSAFE(ee);
    (void)ee;
}

// These two ranges are disjoint and together cover D800 to DFFF. The converter relies on that to
// tell the first half of a pair from a stray second half.
static inline bool isHighSurrogate(uint32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
static inline bool isLowSurrogate(uint32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// ---- String ----------------------------------------------------------------------------

extern "C" int32_t QNIjava_lang_String_equals(QORExecutionEnv* ee, QORWord* args, QORMethodBlock**) {
    checkUnsafe(ee);
    QORWord s = args[0], o = args[1];
    if (o == s)
        return result(args, 1);
    // String is final: the other object is a String only with the receiver's class.
    if (o == 0 || QORobjectClass((QORObjectHeader*)o) != QORobjectClass((QORObjectHeader*)s))
        return result(args, 0);
    int32_t n = stringCount(s);
    if (n != stringCount(o))
        return result(args, 0);
    const uint16_t* a = stringChars(s);
    const uint16_t* b = stringChars(o);
    for (int32_t i = 0; i < n; i++)
        if (a[i] != b[i])
            return result(args, 0);
    return result(args, 1);
}

// Computes h = 31 * h + c over the characters, so "ab" gives 31 * 97 + 98 = 3105 and the empty
// string 0. The sum is unsigned because Java's int arithmetic wraps, while signed overflow is
// undefined in C++.
extern "C" int32_t QNIjava_lang_String_hashCode(QORExecutionEnv* ee, QORWord* args, QORMethodBlock**) {
    checkUnsafe(ee);
    QORWord s = args[0];
    int32_t n = stringCount(s);
    const uint16_t* a = stringChars(s);
    uint32_t h = 0;
    for (int32_t i = 0; i < n; i++)
        h = 31 * h + a[i];
    return result(args, (int32_t)h);
}

// The first index i >= from with s[i] == ch, or -1.
static int32_t indexOfChar(QORWord s, int32_t ch, int32_t from) {
    int32_t n = stringCount(s);
    // A negative start means the beginning. It is clamped before the range test, so an empty
    // string still ends in -1.
    if (from < 0)
        from = 0;
    if (from >= n)
        return -1;
    const uint16_t* a = stringChars(s);
    // Each char is widened to int before the comparison, so a ch above 0xFFFF or below 0 matches
    // nothing.
    for (int32_t i = from; i < n; i++)
        if ((int32_t)a[i] == ch)
            return i;
    return -1;
}

extern "C" int32_t QNIjava_lang_String_indexOf__I(QORExecutionEnv* ee, QORWord* args, QORMethodBlock**) {
    checkUnsafe(ee);
    return result(args, indexOfChar(args[0], QORslotGetInt(&args[1]), 0));
}

extern "C" int32_t QNIjava_lang_String_indexOf__II(QORExecutionEnv* ee, QORWord* args, QORMethodBlock**) {
    checkUnsafe(ee);
    return result(args, indexOfChar(args[0], QORslotGetInt(&args[1]), QORslotGetInt(&args[2])));
}

// The first position >= from where str occurs in s, or -1. str is not null.
static int32_t indexOfString(QORWord s, QORWord str, int32_t from) {
    int32_t n = stringCount(s);
    int32_t m = stringCount(str);
    // A start at or past the end finds only the empty string, and finds it at n: for "abc",
    // searching "" from 7 gives 3.
    if (from >= n)
        return m == 0 ? n : -1;
    if (from < 0)
        from = 0;
    // This return must come before b[0] is read, because an empty str has no first character.
    if (m == 0)
        return from;
    const uint16_t* a = stringChars(s);
    const uint16_t* b = stringChars(str);
    uint16_t first = b[0];
    // The last possible start is n - m. If str is longer than s the bound is negative and the loop
    // does not run. For "banana" and "nan" the bound is 3, and the match is at 2.
    for (int32_t i = from; i <= n - m; i++) {
        if (a[i] != first)
            continue;
        int32_t k = 1;
        while (k < m && a[i + k] == b[k])
            k++;
        if (k == m)
            return i;
    }
    return -1;
}

extern "C" int32_t QNIjava_lang_String_indexOf__Ljava_lang_String_2(QORExecutionEnv* ee, QORWord* args,
                                                                    QORMethodBlock**) {
    checkUnsafe(ee);
    if (args[1] == 0)
        return raiseNullPointer(ee);
    return result(args, indexOfString(args[0], args[1], 0));
}

extern "C" int32_t QNIjava_lang_String_indexOf__Ljava_lang_String_2I(QORExecutionEnv* ee, QORWord* args,
                                                                     QORMethodBlock**) {
    checkUnsafe(ee);
    if (args[1] == 0)
        return raiseNullPointer(ee);
    return result(args, indexOfString(args[0], args[1], QORslotGetInt(&args[2])));
}

// The first differing character decides by its numeric difference. If one string is a prefix of
// the other, the lengths decide: "ab" against "abcd" gives -2.
extern "C" int32_t QNIjava_lang_String_compareTo(QORExecutionEnv* ee, QORWord* args, QORMethodBlock**) {
    checkUnsafe(ee);
    QORWord s = args[0], o = args[1];
    if (o == 0)
        return raiseNullPointer(ee);
    int32_t n1 = stringCount(s), n2 = stringCount(o);
    int32_t n = n1 < n2 ? n1 : n2;
    const uint16_t* a = stringChars(s);
    const uint16_t* b = stringChars(o);
    for (int32_t i = 0; i < n; i++)
        if (a[i] != b[i])
            return result(args, (int32_t)a[i] - (int32_t)b[i]);
    return result(args, n1 - n2);
}

// Whether an array is a char[] (one dimension, char elements).
static bool isCharArray(QORArrayObject* a) {
    QORClassBlock* cb = QORobjectClass((QORObjectHeader*)a);
    return QORclassIsArray(cb) && QORclassArrayElementType(cb) == QOR_BASIC_CHAR;
}

extern "C" int32_t QNIjava_lang_String_getChars(QORExecutionEnv* ee, QORWord* args, QORMethodBlock**) {
    checkUnsafe(ee);
    // The arguments are read after the safe point, so no raw object pointer is held across it.
    QORcsSafePoint(ee);
    QORWord s = args[0];
    int32_t srcBegin = QORslotGetInt(&args[1]);
    int32_t srcEnd = QORslotGetInt(&args[2]);
    QORArrayObject* dst = (QORArrayObject*)args[3];
    int32_t dstBegin = QORslotGetInt(&args[4]);
    // The order of the checks decides which exception Java sees when several arguments are bad:
    // the source range comes first, then a null destination, then its type, then the destination
    // range.
    if (srcBegin < 0)
        return raiseStringIndex(ee, srcBegin);
    if (srcEnd > stringCount(s))
        return raiseStringIndex(ee, srcEnd);
    // Reports the negative length instead of an index: srcBegin 5 with srcEnd 3 gives -2.
    if (srcBegin > srcEnd)
        return raiseStringIndex(ee, srcEnd - srcBegin);
    if (dst == nullptr)
        return raiseNullPointer(ee);
    if (!isCharArray(dst))
        return raiseArrayStore(ee);
    int32_t n = srcEnd - srcBegin;
    int32_t length = QORarrayLength(dst);
    // The sum is made in 64 bits, since dstBegin + n could overflow an int and pass the test.
    // dstBegin == length is accepted when n is 0.
    if (dstBegin < 0 || dstBegin > length || (int64_t)length < (int64_t)dstBegin + n)
        return raiseIndexOutOfBounds(ee);
    // memmove allows source and destination to be the same array with overlapping ranges.
    memmove(charsOf(dst) + dstBegin, stringChars(s) + srcBegin, (size_t)n * sizeof(uint16_t));
    return QOR_QNI_VOID;
}

// The argument slot itself serves as the reference to the string while the thread is GC-safe. The
// canonical string then replaces the receiver in args[0], which is the return slot.
extern "C" int32_t QNIjava_lang_String_intern(QORExecutionEnv* ee, QORWord* args, QORMethodBlock**) {
    checkUnsafe(ee);
    JNIEnv* env = &ee->jniEnv;
    QORcsBecomeGCSafe(ee);
    // The local frame bounds the life of the reference that interning returns. If the frame cannot
    // be made, interning is skipped and the pending-exception test at the end decides the result.
    if (QORjniPushLocalFrame(env, 4) == 0) {
        void* canonical = QORinternJavaString(env, (QORObjectCell*)&args[0]);
        if (canonical != nullptr) {
            // A raw object pointer may be fetched and stored only while GC-unsafe, so the thread
            // switches just for this copy. It must happen before the frame is popped, which ends
            // the life of canonical.
            QORcsBecomeGCUnsafe(ee);
            args[0] = QORjniDeref(canonical);
            QORcsBecomeGCSafe(ee);
        }
        (void)QORjniPopLocalFrame(env, nullptr);
    }
    // The caller expects the state it came with, so the thread becomes GC-unsafe again on every
    // path.
    QORcsBecomeGCUnsafe(ee);
    return QORexceptionIsPending(ee) ? QOR_QNI_EXCEPTION : QOR_QNI_ONE_WORD;
}

// ---- StringBuffer ---------------------------------------------------------------------

int32_t QORstringBufferNewCapacity(int32_t oldLength, int32_t minimumCapacity) {
    // Doubles the length after adding one, so 16 gives 34. The product is unsigned to keep the
    // overflow defined: 0x3fffffff gives 0x80000000, which is negative as an int and is replaced
    // by the largest int.
    int32_t capacity = (int32_t)(((uint32_t)oldLength + 1) * 2);
    if (capacity < 0)
        capacity = 0x7fffffff;
    // Doubling is only a floor: with an old length of 16, a request for 20 gives 34 and a request
    // for 100 gives 100.
    return minimumCapacity > capacity ? minimumCapacity : capacity;
}

// Replaces the buffer's value (the StringBuffer in *sbSlot) by a new char[]
// of QORstringBufferNewCapacity elements holding the first count chars.
// 1, or 0 with an exception pending. GC-unsafe; may collect.
static int expandCapacity(QORExecutionEnv* ee, QORWord* sbSlot, int32_t minimumCapacity) {
    QORArrayObject* value = arrayField(*sbSlot, QOR_FIELD_java_lang_StringBuffer_value);
    if (value == nullptr) {
        raiseNullPointer(ee);
        return 0;
    }
    int32_t capacity = QORstringBufferNewCapacity(QORarrayLength(value), minimumCapacity);
    // The new array takes its class from the old one, so no class lookup is needed.
    QORClassBlock* charArrayClass = QORobjectClass((QORObjectHeader*)value);
    QORArrayObject* bigger = QORgcNewBasicArray(ee, QOR_BASIC_CHAR, charArrayClass, capacity);
    if (bigger == nullptr) {
        raiseOutOfMemory(ee);
        return 0;
    }
    // The allocation may have collected: read the buffer again.
    QORWord sb = *sbSlot;
    value = arrayField(sb, QOR_FIELD_java_lang_StringBuffer_value);
    int32_t count = QORobjectIntField(objectOf(sb), QOR_FIELD_java_lang_StringBuffer_count);
    // count is read after the allocation and checked against the array read at the same time, so
    // the copy cannot run past the old array.
    if (count < 0 || count > QORarrayLength(value)) {
        raiseIndexOutOfBounds(ee);
        return 0;
    }
    memcpy(charsOf(bigger), charsOf(value), (size_t)count * sizeof(uint16_t));
    // Storing the new array and clearing shared belong together: no String refers to the fresh
    // array, so the buffer need not copy it before changing it.
    QORobjectSetRefField(objectOf(sb), QOR_FIELD_java_lang_StringBuffer_value, (QORWord)bigger);
    QORobjectSetIntField(objectOf(sb), QOR_FIELD_java_lang_StringBuffer_shared, 0);
    return 1;
}

// Appends len chars of the array in *charsSlot, starting at offset, under the buffer's monitor.
// Returns args, whose first slot still holds the StringBuffer as Java's append returns it, or null
// with an exception pending. Both arrays are reached through slots because locking and growing may
// move objects.
QORWord* QORstringBufferAppendChars(QORExecutionEnv* ee, QORWord* args, QORWord* charsSlot, int32_t offset,
                                    int32_t len) {
    checkUnsafe(ee);
    QORObjectCell* receiver = (QORObjectCell*)&args[0];
    QORObjectHeader* obj = (QORObjectHeader*)args[0];
    // lock() runs only if tryLock() fails, and it gets the receiver's slot rather than the raw
    // pointer. If both fail the monitor is not held, so this path returns without unlocking.
    if (!QORsyncVectorOf(obj)->tryLock(ee, obj) && !QORsyncVectorOf(obj)->lock(ee, receiver)) {
        raiseOutOfMemory(ee);
        return nullptr;
    }
    // Locking may have blocked GC-safe: every pointer is read after it.
    bool ok = false;
    QORWord sb = args[0];
    int32_t count = QORobjectIntField(objectOf(sb), QOR_FIELD_java_lang_StringBuffer_count);
    int32_t newCount = (int32_t)((uint32_t)count + (uint32_t)len);
    bool grown = true;
    if (QORarrayLength(arrayField(sb, QOR_FIELD_java_lang_StringBuffer_value)) < newCount) {
        grown = expandCapacity(ee, &args[0], newCount) != 0;
        // Growing may have collected, so the receiver is read again from its slot before its
        // fields are used.
        sb = args[0];
        if (grown && QORarrayLength(arrayField(sb, QOR_FIELD_java_lang_StringBuffer_value)) < newCount) {
            raiseIndexOutOfBounds(ee);
            grown = false;
        }
    }
    if (grown) {
        // The source array is read only now, after any growth. Its range is also checked here, so
        // a bad offset or len may leave a larger buffer, but count and the characters stay as they
        // were.
        QORArrayObject* str = (QORArrayObject*)*charsSlot;
        if (offset < 0 || len < 0 || count < 0 || (int64_t)offset + len > QORarrayLength(str)) {
            raiseIndexOutOfBounds(ee);
        } else {
            sb = args[0];
            QORArrayObject* value = arrayField(sb, QOR_FIELD_java_lang_StringBuffer_value);
            // memmove, because the source may be the buffer's own array. The characters are copied
            // before count is raised.
            memmove(charsOf(value) + count, charsOf(str) + offset, (size_t)len * sizeof(uint16_t));
            QORobjectSetIntField(objectOf(sb), QOR_FIELD_java_lang_StringBuffer_count, newCount);
            ok = true;
        }
    }
    // Raising an exception may have collected too, so the object is read again for the unlock. The
    // unlock also runs after a failed append, so that the monitor is released.
    obj = (QORObjectHeader*)args[0];
    if (!QORsyncVectorOf(obj)->tryUnlock(ee, obj) && !QORsyncVectorOf(obj)->unlock(ee, receiver)) {
        // A failed unlock replaces any earlier exception with IllegalMonitorStateException, even
        // if the characters were already appended.
        QORexceptionClear(ee);
        raiseNotOwner(ee);
        return nullptr;
    }
    return ok ? args : nullptr;
}

extern "C" int32_t QNIjava_lang_StringBuffer_append___3CII(QORExecutionEnv* ee, QORWord* args, QORMethodBlock**) {
    checkUnsafe(ee);
    QORcsSafePoint(ee);
    // The null test must stay here, as QORstringBufferAppendChars reads the array's length without
    // one.
    if (args[1] == 0)
        return raiseNullPointer(ee);
    return QORstringBufferAppendChars(ee, args, &args[1], QORslotGetInt(&args[2]), QORslotGetInt(&args[3]))
               ? QOR_QNI_ONE_WORD
               : QOR_QNI_EXCEPTION;
}

extern "C" int32_t QNIjava_lang_StringBuffer_append___3C(QORExecutionEnv* ee, QORWord* args, QORMethodBlock**) {
    checkUnsafe(ee);
    QORcsSafePoint(ee);
    if (args[1] == 0)
        return raiseNullPointer(ee);
    // The length is taken after the safe point from the array in its slot, and the whole array is
    // appended from offset 0.
    int32_t len = QORarrayLength((QORArrayObject*)args[1]);
    return QORstringBufferAppendChars(ee, args, &args[1], 0, len) ? QOR_QNI_ONE_WORD : QOR_QNI_EXCEPTION;
}

extern "C" int32_t QNIjava_lang_StringBuffer_expandCapacity(QORExecutionEnv* ee, QORWord* args,
                                                           QORMethodBlock**) {
    checkUnsafe(ee);
    QORcsSafePoint(ee);
    (void)expandCapacity(ee, &args[0], QORslotGetInt(&args[1]));
    // Success is judged by the pending exception, as expandCapacity has raised one whenever it
    // returns 0.
    return QORexceptionIsPending(ee) ? QOR_QNI_EXCEPTION : QOR_QNI_VOID;
}

// ---- ISO 8859-1 converters -----------------------------------------------------------

static inline void storeOffsets(QORWord conv, int32_t charOff, int32_t byteOff) {
    // Both converters store through the slots of CharToByteConverter, so charOff and byteOff must
    // have the same slots in the byte-to-char converter's class.
    QORobjectSetIntField(objectOf(conv), QOR_FIELD_ost_io_CharToByteConverter_charOff, charOff);
    QORobjectSetIntField(objectOf(conv), QOR_FIELD_ost_io_CharToByteConverter_byteOff, byteOff);
}

static inline int32_t min32(int32_t a, int32_t b) { return a < b ? a : b; }

// Copies as many bytes as both ranges allow, widening each to a char, and returns the number of
// chars written. If input is left over, the offsets show how far it got, and an exception tells
// whether the room or an array ended first.
extern "C" int32_t QNIost_io_ByteToCharISO8859_11_convert(QORExecutionEnv* ee, QORWord* args, QORMethodBlock**) {
    checkUnsafe(ee);
    QORWord conv = args[0];
    QORArrayObject* input = (QORArrayObject*)args[1];
    int32_t inOff = QORslotGetInt(&args[2]);
    int32_t inEnd = QORslotGetInt(&args[3]);
    QORArrayObject* output = (QORArrayObject*)args[4];
    int32_t outOff = QORslotGetInt(&args[5]);
    int32_t outEnd = QORslotGetInt(&args[6]);

    // The start offsets are stored before any check, so that a failure before the copy leaves them
    // as the position reached.
    storeOffsets(conv, outOff, inOff);
    // Empty input succeeds before the null checks, so null arrays are accepted in that case.
    if (inOff >= inEnd)
        return result(args, 0);
    if (input == nullptr || output == nullptr)
        return raiseNullPointer(ee);
    int32_t inLength = QORarrayLength(input);
    int32_t outLength = QORarrayLength(output);
    // When the input offset is bad and there is no output room either, the full buffer is the
    // error reported.
    if (inOff < 0 || inOff >= inLength)
        return outEnd <= outOff ? raiseBufferFull(ee) : raiseIndexOutOfBounds(ee);
    if (outOff >= outEnd)
        return raiseBufferFull(ee);
    if (outOff < 0 || outOff >= outLength)
        return raiseIndexOutOfBounds(ee);
    // Each end index is cut to its array's real length. The checks above make both differences
    // positive, so n is at least 1. With 10 bytes of input and outOff 0, outEnd 4, n is 4.
    int32_t n = min32(min32(outEnd, outLength) - outOff, min32(inEnd, inLength) - inOff);
    const int8_t* from = bytesOf(input) + inOff;
    uint16_t* to = charsOf(output) + outOff;
    // The cast to uint8_t stops sign extension: byte 0xE9 is -23 as int8_t and must become 0x00E9,
    // not 0xFFE9.
    for (int32_t k = 0; k < n; k++)
        to[k] = (uint16_t)(uint8_t)from[k];
    storeOffsets(conv, outOff + n, inOff + n);
    if (inOff + n >= inEnd)
        return result(args, n);
    // Tells apart the two ways of stopping early: an array shorter than the end index given for it
    // is a bounds error, otherwise the output range is simply used up. Ten bytes into outEnd 4 of
    // an 8-char array raises the full-buffer exception after 4.
    if (inLength <= inOff + n || outLength < outEnd)
        return raiseIndexOutOfBounds(ee);
    return raiseBufferFull(ee);
}

// State of one CharToByteISO8859_1.convert call.
struct CharToByteRun {
    QORExecutionEnv* ee;
    QORWord* args;
    const uint16_t* in;
    // End index given by the caller. It may lie beyond inLength, the array's real length, so both
    // are kept and compared.
    int32_t inEnd;
    int32_t inLength;
    int8_t* out;
    // Start of the output range, kept unchanged so that o - outOff is the number of bytes written.
    int32_t outOff;
    int32_t outEnd;
    int32_t outLength;
    // First output index that must not be written: the smaller of outLength and outEnd.
    int32_t limit;
    // When true, characters above 0xFF are replaced by the bytes in sub; when false they raise
    // UnknownCharacterException.
    bool subMode;
    // Null if the converter has no substitution array; subLength is then 0.
    const int8_t* sub;
    int32_t subLength;
    // Next input index and, below it, next output index. They move together after each whole
    // character, so at a failure they give the position to resume from.
    int32_t i;
    int32_t o;
};

static inline QORWord convOf(const CharToByteRun* r) { return r->args[0]; }

// Stores charOff = i and byteOff = o, sets badInputLength (when >= 0) and
// raises the given outcome.
enum Outcome { OUT_BOUNDS, OUT_FULL, OUT_MALFORMED, OUT_UNKNOWN };
// A badInputLength of -1 means that the field is left alone, as for full buffers and bounds
// errors. 0 is a real value and is stored.
static int32_t fail(CharToByteRun* r, Outcome what, int32_t badInputLength, const char* msg = nullptr) {
    QORWord conv = convOf(r);
    storeOffsets(conv, r->i, r->o);
    if (badInputLength >= 0)
        QORobjectSetIntField(objectOf(conv), QOR_FIELD_ost_io_CharToByteConverter_badInputLength, badInputLength);
    switch (what) {
    case OUT_BOUNDS: return raiseIndexOutOfBounds(r->ee);
    case OUT_FULL: return raiseBufferFull(r->ee);
    case OUT_MALFORMED: return raiseMalformed(r->ee, msg);
    // Leaves the switch for the return below it, so that every path of the function returns a
    // value.
    case OUT_UNKNOWN: break;
    }
    return raiseUnknownCharacter(r->ee);
}

// A high surrogate ends the input: keep it for the next call and return.
static int32_t saveHighHalf(CharToByteRun* r, uint16_t c) {
    QORWord conv = convOf(r);
    QORobjectSetIntField(objectOf(conv), QOR_FIELD_ost_io_CharToByteISO8859_1_highHalfZoneCode, c);
    // charOff becomes inEnd: the surrogate counts as consumed, although no byte was written for
    // it. The next convert call finds it in highHalfZoneCode.
    storeOffsets(conv, r->inEnd, r->o);
    return result(r->args, r->o - r->outOff);
}

// The caller must have checked that subLength bytes fit below limit. The length test also keeps a
// null sub away from memmove.
static void putSub(CharToByteRun* r) {
    if (r->subLength > 0)
        memmove(r->out + r->o, r->sub, (size_t)r->subLength);
    r->o += r->subLength;
}

// The decision when the loop stopped before the end of the input.
static int32_t endOfRoom(CharToByteRun* r) {
    for (;;) {
        if (r->i >= r->inEnd) {
            storeOffsets(convOf(r), r->inEnd, r->o);
            return result(r->args, r->o - r->outOff);
        }
        // outEnd beyond the array, or input that ran out before inEnd, means that the caller's
        // range was wrong. This comes before the full-buffer answer.
        if (r->outLength < r->outEnd || r->i >= r->inLength)
            return fail(r, OUT_BOUNDS, -1);
        uint16_t c = r->in[r->i];
        int32_t consumed;
        if (c <= 0xFF)
            return fail(r, OUT_FULL, -1);
        if (isHighSurrogate(c)) {
            if (r->i + 1 == r->inEnd)
                return saveHighHalf(r, c);
            if (r->i + 1 >= r->inLength)
                return fail(r, OUT_BOUNDS, -1);
            if (!isLowSurrogate(r->in[r->i + 1]))
                return fail(r, OUT_MALFORMED, 1);
            if (!r->subMode)
                return fail(r, OUT_UNKNOWN, 2);
            consumed = 2;
        } else if (isLowSurrogate(c)) {
            return fail(r, OUT_MALFORMED, 1);
        } else {
            if (!r->subMode)
                return fail(r, OUT_UNKNOWN, 1);
            consumed = 1;
        }
        // A substitution that did not fit is reported as a full buffer. i still points at its
        // character, so a retry with more room starts there.
        if (r->subLength > 0)
            return fail(r, OUT_FULL, -1);
        // An empty substitution: the characters go without output.
        r->i += consumed;
    }
}

// Writes chars up to 0xFF as single bytes and treats the rest as unknown, or replaces them in
// substitution mode. A surrogate pair counts as one character, even when split over two calls.
// Returns the number of bytes written.
extern "C" int32_t QNIost_io_CharToByteISO8859_11_convert(QORExecutionEnv* ee, QORWord* args, QORMethodBlock**) {
    checkUnsafe(ee);
    CharToByteRun run;
    CharToByteRun* r = &run;
    QORWord conv = args[0];
    QORArrayObject* input = (QORArrayObject*)args[1];
    int32_t inOff = QORslotGetInt(&args[2]);
    QORArrayObject* output = (QORArrayObject*)args[4];
    r->ee = ee;
    r->args = args;
    r->inEnd = QORslotGetInt(&args[3]);
    r->outOff = QORslotGetInt(&args[5]);
    r->outEnd = QORslotGetInt(&args[6]);
    r->i = inOff;
    r->o = r->outOff;
    storeOffsets(conv, r->i, r->o);
    if (inOff >= r->inEnd)
        return result(args, 0);
    if (input == nullptr || output == nullptr)
        return raiseNullPointer(ee);
    r->in = charsOf(input);
    r->inLength = QORarrayLength(input);
    r->out = bytesOf(output);
    r->outLength = QORarrayLength(output);
    // Here a bad input offset is reported before a full output, the reverse of the byte-to-char
    // converter.
    if (inOff < 0 || inOff >= r->inLength)
        return fail(r, OUT_BOUNDS, -1);
    if (r->outOff >= r->outEnd)
        return fail(r, OUT_FULL, -1);
    if (r->outOff < 0 || r->outOff >= r->outLength)
        return fail(r, OUT_BOUNDS, -1);
    r->limit = min32(r->outLength, r->outEnd);
    r->subMode = QORobjectIntField(objectOf(conv), QOR_FIELD_ost_io_CharToByteConverter_subMode) != 0;
    QORArrayObject* subBytes = arrayField(conv, QOR_FIELD_ost_io_CharToByteConverter_subBytes);
    r->sub = subBytes != nullptr ? bytesOf(subBytes) : nullptr;
    r->subLength = subBytes != nullptr ? QORarrayLength(subBytes) : 0;

    // A high surrogate left over from the previous call.
    int32_t pending = QORobjectIntField(objectOf(conv), QOR_FIELD_ost_io_CharToByteISO8859_1_highHalfZoneCode);
    if (pending != 0) {
        // Cleared before the checks, so that a malformed or unknown result does not carry the old
        // half into the next call.
        QORobjectSetIntField(objectOf(conv), QOR_FIELD_ost_io_CharToByteISO8859_1_highHalfZoneCode, 0);
        // The bad length is 0 because the faulty half belongs to the previous input, not to this
        // one.
        if (!isLowSurrogate(r->in[inOff]))
            return fail(r, OUT_MALFORMED, 0, kLeftoverHighHalf);
        // The bad length is 1, not 2, since only the low half of the pair lies in this input.
        if (!r->subMode)
            return fail(r, OUT_UNKNOWN, 1);
        // A substitution is written whole or not at all: with limit 4, o 3 and a subLength of 2
        // the sum is 5, so nothing is written.
        if (r->o + r->subLength > r->limit) {
            // No room for the pair's substitution: keep the high half, so
            // that a retry with more room still sees a complete pair.
            QORobjectSetIntField(objectOf(conv), QOR_FIELD_ost_io_CharToByteISO8859_1_highHalfZoneCode, pending);
            return fail(r, r->outLength < r->outEnd ? OUT_BOUNDS : OUT_FULL, -1);
        }
        putSub(r);
        // Only the low half is in this input, so i moves by one.
        r->i += 1;
    }

    // The loop must not read past the real array even if inEnd is larger; that case is settled in
    // endOfRoom.
    int32_t stop = min32(r->inEnd, r->inLength);
    while (r->i < stop) {
        uint16_t c = r->in[r->i];
        // ISO 8859-1 codes equal the first 256 Unicode values, so the char's low byte is the
        // output.
        if (c <= 0xFF) {
            if (r->o == r->limit)
                break;
            r->out[r->o++] = (int8_t)c;
            r->i += 1;
        } else if (isHighSurrogate(c)) {
            // A high half at the end of the range is not an error, because its low half may open
            // the next call. This is tested before the array length, so that it also holds when
            // inEnd equals inLength.
            if (r->i + 1 == r->inEnd)
                return saveHighHalf(r, c);
            if (r->i + 1 >= r->inLength)
                return fail(r, OUT_BOUNDS, -1);
            // The bad length is 1: only the high half is malformed, and the character after it may
            // be valid by itself.
            if (!isLowSurrogate(r->in[r->i + 1]))
                return fail(r, OUT_MALFORMED, 1);
            // The whole pair is the unknown character, hence the length of 2.
            if (!r->subMode)
                return fail(r, OUT_UNKNOWN, 2);
            // Leaves with i still on the high half, so a retry sees the complete pair.
            if (r->o + r->subLength > r->limit)
                break;
            putSub(r);
            r->i += 2;
        } else if (isLowSurrogate(c)) {
            // A low half gets here only without a high half before it, since complete pairs are
            // consumed above in one step.
            return fail(r, OUT_MALFORMED, 1);
        } else {
            if (!r->subMode)
                return fail(r, OUT_UNKNOWN, 1);
            if (r->o + r->subLength > r->limit)
                break;
            putSub(r);
            r->i += 1;
        }
    }
    // Stored before the result, which overwrites the converter in args[0], and before endOfRoom,
    // which may raise.
    storeOffsets(conv, r->i, r->o);
    if (r->i >= r->inEnd)
        return result(args, r->o - r->outOff);
    return endOfRoom(r);
}
