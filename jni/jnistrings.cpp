// jnistrings.cpp: the string functions of the JNI function table. Text handed
// to native code is always a malloc'd copy; the modified-UTF-8 functions work
// in slices of at most 100 characters per GC-unsafe window, so long strings
// never hold the collector off for long.
#include "jni/jnienv.h"

#include "runtime/imagesyms.h"
#include "runtime/roots.h"
#include "runtime/object.h"
#include "runtime/utils.h"

#include <cstdlib>

// Implements the JNI string calls on raw String objects whose field positions come from a slot
// table. Creation allocates a local reference cell first, lets the runtime fill it, and turns an
// empty cell into an out-of-memory exception. Reading opens a StringAccess, which roots the
// character array, copies characters out in GC-unsafe windows and closes the access again before
// an index exception is raised. The Get...Chars functions build on the length and region
// functions, and their Release counterparts free the copy.
const uint16_t* QORjniStringFieldSlots(void) {
    // The test is on the address of the table, not its contents, so a runtime linked without the
    // table yields null here instead of a bad read.
    return &QOR_ROMStringFieldSlots != nullptr ? QOR_ROMStringFieldSlots : nullptr;
}

// Also the size of the stack buffers that hold a slice: 100 characters take 200 bytes.
enum { SLICE_CHARS = 100 };

// The String's slots. Caller is GC-unsafe.
static inline QORWord* stringWords(jstring str) {
    // The pointer got from the handle is good only until the GC-unsafe window ends, so callers
    // fetch it anew in each window.
    QORWord* s = (QORWord*)QORjniDeref(str);
    QOR_CHECK_MSG(s != nullptr, "JNI string function on a null string");
    return s;
}

// Slot 0 is the character array, slot 1 the offset of the first character in it, slot 2 the
// character count.
static inline const uint16_t* layout() {
    const uint16_t* slots = QORjniStringFieldSlots();
    QOR_CHECK_MSG(slots != nullptr, "the layout of java.lang.String is not known");
    return slots;
}

// ---- Creation -----------------------------------------------------------------------

static jstring finishNewString(QORExecutionEnv* ee, QORObjectCell* cell) {
    // Failed creation shows only as a cell still holding 0. The cell is then given back before the
    // exception is raised, so the caller gets null and no leftover reference.
    if (cell->ref != 0)
        return (jstring)cell;
    QORjniDeleteLocalRef(&ee->jniEnv, (jobject)cell);
    QORjniRaise(ee, QOR_JNIEXC_OUT_OF_MEMORY, nullptr);
    return nullptr;
}

jstring JNICALL QORjniNewString(JNIEnv* env, const jchar* chars, jsize count) {
    QORExecutionEnv* ee = QORjniEE(env);
    // An empty string may come without characters.
    static const jchar none = 0;
    if (chars == nullptr && count == 0)
        chars = &none;
    QORObjectCell* cell = QORjniAllocLocalRef(ee, ee);
    QORnewStringUnicode(ee, cell, chars, count);
    return finishNewString(ee, cell);
}

jstring JNICALL QORjniNewStringUTF(JNIEnv* env, const char* utf) {
    QORExecutionEnv* ee = QORjniEE(env);
    QORObjectCell* cell = QORjniAllocLocalRef(ee, ee);
    QORnewStringUTF(ee, cell, utf);
    return finishNewString(ee, cell);
}

jsize JNICALL QORjniGetStringLength(JNIEnv* env, jstring str) {
    QORExecutionEnv* ee = QORjniEE(env);
    int entered = QORjniEnterUnsafe(ee);
    // The count is read straight from the object, with no local root, since one window covers the
    // whole access.
    jsize n = QORslotGetInt(&stringWords(str)[layout()[2]]);
    QORjniLeaveUnsafe(ee, entered);
    return n;
}

// ---- Reading ------------------------------------------------------------------------------
// The character array is kept in a local root, so that it can be re-read
// after every GC-safe stretch.

struct StringAccess {
    QORLocalRootFrame* frame;
    QORObjectCell* value;
    int32_t offset;
    int32_t count;
};

// Fills sa and leaves a root frame pushed, so each call must be paired with closeString. The
// object is looked up again in each of the short windows, because the collector may run between
// them.
static void openString(QORExecutionEnv* ee, jstring str, StringAccess* sa) {
    QORStack* roots = &ee->localRootStack;
    const uint16_t* slots = layout();
    int entered = QORjniEnterUnsafe(ee);
    sa->frame = QORlocalRootPushFrame(ee, roots);
    QORjniLeaveUnsafe(ee, entered);
    sa->value = sa->frame != nullptr ? QORlocalRootAlloc(ee, roots, sa->frame) : nullptr;
    // Covers both a failed frame push and a failed cell allocation; there is no way back from
    // here.
    if (sa->value == nullptr)
        QORjniFatalError(&ee->jniEnv, "out of local roots while reading a string");
    entered = QORjniEnterUnsafe(ee);
    // From here on the collector sees the array through the root, and copyChars can find it in
    // later windows.
    sa->value->ref = stringWords(str)[slots[0]];
    QORjniLeaveUnsafe(ee, entered);
    entered = QORjniEnterUnsafe(ee);
    sa->offset = QORslotGetInt(&stringWords(str)[slots[1]]);
    QORjniLeaveUnsafe(ee, entered);
    entered = QORjniEnterUnsafe(ee);
    sa->count = QORslotGetInt(&stringWords(str)[slots[2]]);
    QORjniLeaveUnsafe(ee, entered);
}

static void closeString(QORExecutionEnv* ee, StringAccess* sa) {
    // The cell belongs to the frame about to be popped, so the pointer must not outlive it.
    sa->value = nullptr;
    int entered = QORjniEnterUnsafe(ee);
    QORlocalRootPopFrame(ee, &ee->localRootStack);
    QORjniLeaveUnsafe(ee, entered);
}

// Characters [from, from + n) of the string into out. Caller is GC-unsafe.
static inline void copyChars(const StringAccess* sa, int32_t from, int32_t n, uint16_t* out) {
    // The element address is worked out on every call, as it may differ from one window to the
    // next. With offset 5 and from 2, copying starts at array element 7.
    const uint16_t* chars = (const uint16_t*)QORarrayElements((QORArrayObject*)sa->value->ref);
    memcpy(out, chars + sa->offset + from, (size_t)n * sizeof(uint16_t));
}

// The sum is formed in 64 bits so that it cannot wrap: start 2147483647 with len 1 gives
// 2147483648 and is refused. An empty range at start == count is accepted.
static inline bool regionInBounds(int32_t count, jsize start, jsize len) {
    return start >= 0 && len >= 0 && (uint64_t)(uint32_t)start + (uint32_t)len <= (uint64_t)(uint32_t)count;
}

void JNICALL QORjniGetStringRegion(JNIEnv* env, jstring str, jsize start, jsize len, jchar* buf) {
    QORExecutionEnv* ee = QORjniEE(env);
    StringAccess sa;
    openString(ee, str, &sa);
    bool ok = regionInBounds(sa.count, start, len);
    // An empty range touches neither the array nor buf.
    if (ok && len > 0) {
        int entered = QORjniEnterUnsafe(ee);
        copyChars(&sa, start, len, buf);
        QORjniLeaveUnsafe(ee, entered);
    }
    closeString(ee, &sa);
    // Raised only after the root frame is popped, so the failing path leaves the root stack
    // balanced.
    if (!ok)
        QORjniRaise(ee, QOR_JNIEXC_STRING_INDEX, nullptr);
}

// start and len count characters, not bytes. The caller's buffer needs up to 3 * len + 1 bytes,
// since the terminator is written too, even for len 0.
void JNICALL QORjniGetStringUTFRegion(JNIEnv* env, jstring str, jsize start, jsize len, char* buf) {
    QORExecutionEnv* ee = QORjniEE(env);
    StringAccess sa;
    openString(ee, str, &sa);
    bool ok = regionInBounds(sa.count, start, len);
    if (ok) {
        uint16_t slice[SLICE_CHARS];
        char* out = buf;
        // A range of 250 characters is done as slices of 100, 100 and 50.
        for (int32_t done = 0; done < len;) {
            int32_t n = len - done < SLICE_CHARS ? len - done : (int32_t)SLICE_CHARS;
            int entered = QORjniEnterUnsafe(ee);
            copyChars(&sa, start + done, n, slice);
            QORjniLeaveUnsafe(ee, entered);
            // Conversion works on the stack copy outside the window; the returned pointer is where
            // the next slice, or the terminator, goes.
            out = QORunicodeToUtf(slice, out, (size_t)n);
            done += n;
        }
        *out = '\0';
    }
    closeString(ee, &sa);
    if (!ok)
        QORjniRaise(ee, QOR_JNIEXC_STRING_INDEX, nullptr);
}

// The result leaves out the terminator, so callers add 1 when allocating.
jsize JNICALL QORjniGetStringUTFLength(JNIEnv* env, jstring str) {
    QORExecutionEnv* ee = QORjniEE(env);
    StringAccess sa;
    openString(ee, str, &sa);
    uint32_t bytes = 0;
    uint16_t slice[SLICE_CHARS];
    for (int32_t done = 0; done < sa.count;) {
        int32_t n = sa.count - done < SLICE_CHARS ? sa.count - done : (int32_t)SLICE_CHARS;
        int entered = QORjniEnterUnsafe(ee);
        copyChars(&sa, done, n, slice);
        QORjniLeaveUnsafe(ee, entered);
        for (int32_t i = 0; i < n; i++) {
            uint16_t c = slice[i];
            // 'A' takes 1 byte and 0x20AC takes 3. Character 0 falls to the 2-byte case, which
            // keeps zero bytes out of the encoded text. Surrogates count 3 each, as they are
            // encoded singly.
            bytes += (c >= 0x0001 && c <= 0x007F) ? 1 : (c <= 0x07FF) ? 2 : 3;
        }
        done += n;
    }
    closeString(ee, &sa);
    return (jsize)bytes;
}

const jchar* JNICALL QORjniGetStringChars(JNIEnv* env, jstring str, jboolean* isCopy) {
    QORExecutionEnv* ee = QORjniEE(env);
    jsize n = QORjniGetStringLength(env, str);
    // At least one character is requested, because malloc(0) may return null and would look like
    // exhausted memory. The copy has no terminator.
    jchar* copy = (jchar*)malloc(n > 0 ? (size_t)n * sizeof(jchar) : sizeof(jchar));
    if (copy == nullptr) {
        QORjniRaise(ee, QOR_JNIEXC_OUT_OF_MEMORY, nullptr);
        return nullptr;
    }
    QORjniGetStringRegion(env, str, 0, n, copy);
    if (isCopy != nullptr)
        *isCopy = JNI_TRUE;
    return copy;
}

void JNICALL QORjniReleaseStringChars(JNIEnv* env, jstring str, const jchar* chars) {
    (void)env;
    (void)str;
    free((void*)chars);
}

const char* JNICALL QORjniGetStringUTFChars(JNIEnv* env, jstring str, jboolean* isCopy) {
    QORExecutionEnv* ee = QORjniEE(env);
    jsize n = QORjniGetStringLength(env, str);
    // The extra byte is for the terminator that QORjniGetStringUTFRegion writes.
    char* copy = (char*)malloc((size_t)QORjniGetStringUTFLength(env, str) + 1);
    if (copy == nullptr) {
        QORjniRaise(ee, QOR_JNIEXC_OUT_OF_MEMORY, nullptr);
        return nullptr;
    }
    QORjniGetStringUTFRegion(env, str, 0, n, copy);
    if (isCopy != nullptr)
        *isCopy = JNI_TRUE;
    return copy;
}

void JNICALL QORjniReleaseStringUTFChars(JNIEnv* env, jstring str, const char* chars) {
    (void)env;
    (void)str;
    free((void*)chars);
}
