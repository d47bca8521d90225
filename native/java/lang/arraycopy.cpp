// arraycopy.cpp: System.arraycopy and Object.clone (see native/natives.h).
// Both move object memory in place while GC-unsafe and mark the card of
// every reference they store.
#include "native/natives.h"

#include "classes/access.h"
#include "runtime/classblock.h"
#include "classes/classtable.h"
#include "gc/alloc.h"
#include "gc/heap.h"
#include "runtime/roots.h"
#include "jni/jnienv.h"
#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/gcsafe.h"
#include "runtime/object.h"
#include "runtime/typeidhash.h"

#include <cstring>

// ---- Raising ------------------------------------------------------------------------
// Every exception these natives raise goes through here.

static void raiseNullPointer(QORExecutionEnv* ee) { QORthrowNullPointerException(ee, nullptr); }
static void raiseArrayStore(QORExecutionEnv* ee) { QORthrowArrayStoreException(ee, nullptr); }
static void raiseIndexOutOfBounds(QORExecutionEnv* ee) { QORthrowArrayIndexOutOfBoundsException(ee, nullptr); }
static void raiseOutOfMemory(QORExecutionEnv* ee, const char* msg) { QORthrowOutOfMemoryError(ee, "%s", msg); }
// The fixed text goes through a "%s" format, as in raiseOutOfMemory, so a percent sign in a
// message would be printed and not parsed.
static void raiseCloneNotSupported(QORExecutionEnv* ee) {
    QORthrowCloneNotSupportedException(ee, "%s", "cloning regular object");
}

// ---- Helpers -----------------------------------------------------------------------

static inline QORWord* refElements(QORArrayObject* a) { return (QORWord*)QORarrayElements(a); }

// Marks every card from the slot first to the slot last (inclusive).
static void markCards(const QORWord* first, const QORWord* last) {
    // The walk starts at the address of the first slot, not at a card boundary, so its last step
    // can jump past the card that holds end. With cards of C bytes, first at C-8 and last at C,
    // the loop marks card 0, moves to 2C-8 and stops.
    const uint8_t* p = (const uint8_t*)first;
    const uint8_t* end = (const uint8_t*)last;
    for (; p < end; p += (size_t)1 << QOR_GC_CARD_SHIFT)
        QORgcWriteBarrier(p);
    // Marks the card of the last slot, which the loop can miss; when first equals last the loop
    // does not run and this is the single mark.
    QORgcWriteBarrier(end);
}

// The element class of a reference array (one dimension less).
static QORClassBlock* elementClassOf(const QORClassBlock* arrayClass) {
    return QORclassArrayInfo(arrayClass)->elementClass;
}

// Copies references one by one, testing each non-null element against elementClass. The caller
// must have checked both ranges, since the positions are used as they come. Returns 0 with an
// exception pending at the first element that does not fit; what was stored before it stays in
// dst.
int QORarrayCopyObjectsChecked(QORExecutionEnv* ee, QORArrayObject* src, int32_t srcPos, QORArrayObject* dst,
                               int32_t dstPos, QORClassBlock* elementClass, int32_t length) {
    QOR_ASSERT_GC_UNSAFE(ee);
    QORWord* from = refElements(src) + srcPos;
    QORWord* to = refElements(dst) + dstPos;
    // Within one array a move to a higher position must run from the end. With srcPos 0, dstPos 1
    // and length 3 the indices go 2, 1, 0; running upwards would overwrite element 1 before it was
    // read.
    bool backwards = src == dst && dstPos >= srcPos;
    for (int32_t k = 0; k < length; k++) {
        int32_t i = backwards ? length - 1 - k : k;
        QORWord e = from[i];
        // Null fits any element class, so it skips the test but is still stored.
        if (e != 0) {
            QORClassBlock* cls = QORobjectClass((QORObjectHeader*)e);
            // The pointer comparison settles the common case of an exact class match without the
            // assignability call.
            if (cls != elementClass && !QORclassIsAssignable(ee, cls, elementClass)) {
                // An exception already left pending by the assignability test is kept in place of
                // ArrayStoreException.
                if (!QORexceptionIsPending(ee))
                    raiseArrayStore(ee);
                return 0;
            }
        }
        QORgcWriteBarrier(&to[i]);
        to[i] = e;
    }
    return 1;
}

// The checks and the copy of System.arraycopy on raw arrays; the caller is
// GC-unsafe and has tested both for null. 1 on success, 0 with an exception
// pending.
static int arrayCopyUnsafe(QORExecutionEnv* ee, QORObjectHeader* srcObj, int32_t srcPos, QORObjectHeader* dstObj,
                           int32_t dstPos, int32_t length) {
    // The tests run in a fixed order: array kinds, element types, ranges, then zero length. A
    // mismatch of int[] and long[] therefore raises ArrayStoreException even when the length is 0
    // or the positions are bad.
    QORClassBlock* srcClass = QORobjectClass(srcObj);
    QORClassBlock* dstClass = QORobjectClass(dstObj);
    if (!QORclassIsArray(srcClass) || !QORclassIsArray(dstClass)) {
        raiseArrayStore(ee);
        return 0;
    }
    unsigned srcType = QORclassArrayElementType(srcClass);
    unsigned dstType = QORclassArrayElementType(dstClass);
    // Different element classes with a primitive one among them.
    if (srcType != dstType) {
        raiseArrayStore(ee);
        return 0;
    }
    QORArrayObject* src = (QORArrayObject*)srcObj;
    QORArrayObject* dst = (QORArrayObject*)dstObj;
    // The sign tests come first so that the unsigned sums cannot wrap: two non-negative 32-bit
    // values add up to at most 4294967294. For srcPos 2147483647 and length 1 the sum is
    // 2147483648, above any array length, where a signed sum would overflow.
    if (length < 0 || srcPos < 0 || dstPos < 0 ||
        (uint32_t)srcPos + (uint32_t)length > (uint32_t)QORarrayLength(src) ||
        (uint32_t)dstPos + (uint32_t)length > (uint32_t)QORarrayLength(dst)) {
        raiseIndexOutOfBounds(ee);
        return 0;
    }
    // Returns before the card marking below, which needs at least one slot: with length 0 its last
    // slot would lie before its first. A position equal to the array length is accepted here.
    if (length == 0)
        return 1;
    if (srcType == QOR_BASIC_CLASS) {
        QORClassBlock* es = elementClassOf(srcClass);
        QORClassBlock* ed = elementClassOf(dstClass);
        // With equal element classes, or Object as the target, every source element is known to
        // fit, so the block moves without a test per element.
        if (es == ed || ed == QORclassWellKnownClass(QOR_WKC_OBJECT)) {
            QORWord* to = refElements(dst) + dstPos;
            // memmove handles overlapping ranges of one array in either direction.
            memmove(to, refElements(src) + srcPos, (size_t)length * sizeof(QORWord));
            // markCards takes an inclusive end, hence length - 1: three references stored from
            // slot 4 mark slots 4 to 6.
            markCards(to, to + length - 1);
            return 1;
        }
        return QORarrayCopyObjectsChecked(ee, src, srcPos, dst, dstPos, ed, length);
    }
    // Primitive elements move as bytes, so positions are scaled by the element size: position 3 of
    // a 4-byte type is byte 12. No references are stored, so no card is marked.
    uint32_t size = QORbasicTypeSizes[srcType];
    memmove((uint8_t*)QORarrayElements(dst) + (size_t)dstPos * size,
            (uint8_t*)QORarrayElements(src) + (size_t)srcPos * size, (size_t)length * size);
    return 1;
}

// ---- System.arraycopy --------------------------------------------------------------

extern "C" void JNICALL Java_java_lang_System_arraycopy(JNIEnv* env, jclass, jobject src, jint srcPos,
                                                        jobject dst, jint dstPos, jint length) {
    QORExecutionEnv* ee = QORjniEE(env);
    if (src == nullptr || dst == nullptr) {
        raiseNullPointer(ee);
        return;
    }
    // The raw object pointers below are valid while the thread stays GC-unsafe, so both references
    // are read after this and not used after the leave.
    int entered = QORjniEnterUnsafe(ee);
    QORObjectHeader* s = (QORObjectHeader*)QORjniDeref(src);
    QORObjectHeader* d = (QORObjectHeader*)QORjniDeref(dst);
    // A non-null reference can still hold a null object, which the test above does not see.
    if (s == nullptr || d == nullptr)
        raiseNullPointer(ee);
    else
        (void)arrayCopyUnsafe(ee, s, srcPos, d, dstPos, length);
    QORjniLeaveUnsafe(ee, entered);
}

// ---- Object.clone -------------------------------------------------------------------

// Copies the instance fields of obj's class and its superclasses into copy:
// two words for long and double, one for other primitives, one with the card
// marked for references. Static fields are left alone.
static void copyInstanceFields(QORClassBlock* cb, QORObjectHeader* obj, QORObjectHeader* copy) {
    // Field offsets count words from the start of the object. Only the words of the listed fields
    // are written, so the header that the allocation gave the copy stays.
    QORWord* from = (QORWord*)obj;
    QORWord* to = (QORWord*)copy;
    // A class block lists its own fields, so the walk goes up the superclass chain to reach the
    // inherited ones.
    for (QORClassBlock* k = cb; k != nullptr; k = QORclassSuper(k)) {
        for (unsigned i = 0; i < k->fieldCount; i++) {
            QORFieldBlock* fb = QORclassFieldAt(k, i);
            if (fb->accessFlags & QOR_FIELD_ACC_STATIC)
                continue;
            // The low 16 bits of memberID hold the type code that decides how many words to copy.
            unsigned type = fb->memberID & 0xFFFF;
            unsigned at = fb->offset;
            // A long at offset 4 takes words 4 and 5.
            if (type == QOR_TERSE_J || type == QOR_TERSE_D) {
                to[at] = from[at];
                to[at + 1] = from[at + 1];
            } else if (type >= QOR_TERSE_I && type <= QOR_TERSE_Z) {
                to[at] = from[at];
            } else {
                QORgcWriteBarrier(&to[at]);
                to[at] = from[at];
            }
        }
    }
}

// Allocates the copy, roots it in a local-root cell, then copies the contents. The cell keeps the
// copy reachable and up to date wherever a collection may run, so the frame must stay pushed until
// the result has its own JNI reference.
extern "C" jobject JNICALL Java_java_lang_Object_clone(JNIEnv* env, jobject self) {
    QORExecutionEnv* ee = QORjniEE(env);
    QORcsBecomeGCUnsafe(ee);
    QORStack* roots = &ee->localRootStack;
    QORLocalRootFrame* frame = QORlocalRootPushFrame(ee, roots);
    if (frame == nullptr) {
        QORcsBecomeGCSafe(ee);
        return nullptr;
    }
    QORObjectCell* cell = QORlocalRootAllocFromSafe(ee, roots, frame);
    QORObjectHeader* obj = (QORObjectHeader*)QORjniDeref(self);
    QORClassBlock* cb = obj != nullptr ? QORobjectClass(obj) : nullptr;
    bool ok = false;
    if (obj == nullptr) {
        raiseNullPointer(ee);
    } else if (QORclassIsArray(cb)) {
        int32_t length = QORarrayLength((QORArrayObject*)obj);
        QORArrayObject* copy =
            cell != nullptr ? QORgcNewBasicArray(ee, QORclassArrayElementType(cb), cb, length) : nullptr;
        if (copy == nullptr) {
            raiseOutOfMemory(ee, "cloning array object");
        } else {
            cell->ref = (QORWord)copy;
            // The allocation may have moved the receiver.
            obj = (QORObjectHeader*)QORjniDeref(self);
            // Source and copy share one class, so a reference array takes the block move without
            // element tests.
            ok = arrayCopyUnsafe(ee, obj, 0, (QORObjectHeader*)cell->ref, 0, length) != 0;
        }
    } else {
        QORClassBlock* cloneable = QORclassWellKnownClass(QOR_WKC_CLONEABLE);
        // Arrays never reach this test; any other object must implement Cloneable.
        if (cloneable == nullptr || !QORimplementsInterface(ee, cb, cloneable)) {
            if (!QORexceptionIsPending(ee))
                raiseCloneNotSupported(ee);
        } else {
            QORObjectHeader* copy = cell != nullptr ? QORgcNewInstance(ee, cb) : nullptr;
            if (copy == nullptr) {
                raiseOutOfMemory(ee, "cloning regular object");
            } else {
                cell->ref = (QORWord)copy;
                // Read again after the allocation, as in the array case; cb needs no reload, being
                // used as it was before.
                obj = (QORObjectHeader*)QORjniDeref(self);
                copyInstanceFields(cb, obj, (QORObjectHeader*)cell->ref);
                ok = true;
            }
        }
    }
    jobject result = nullptr;
    if (ok) {
        // The JNI reference is created while GC-safe, when the copy may move. Its address is
        // therefore taken from the cell after the switch back, not from a pointer held across it.
        QORcsBecomeGCSafe(ee);
        QORObjectCell* ref = QORjniCreateLocalRef(ee);
        QORcsBecomeGCUnsafe(ee);
        ref->ref = cell->ref;
        result = (jobject)ref;
    }
    // Pops the frame after the last read of cell->ref.
    QORlocalRootPopFrame(ee, roots);
    QORcsBecomeGCSafe(ee);
    return result;
}
