// jnifields.cpp: field ids and the field accessors of the JNI function table.
#include "jni/jnienv.h"

#include "runtime/classblock.h"
#include "classes/classinit.h"
#include "classes/classtable.h"
#include "gc/heap.h"
#include "runtime/globals.h"
#include "runtime/locks.h"
#include "runtime/object.h"
#include "runtime/typeid.h"
#include "runtime/utils.h"

// 1 when the class is initialised (now or before), 0 with its error pending.
static int initClass(QORExecutionEnv* ee, QORClassBlock* cb) {
    // A class that is already initialised is settled by its status word alone; only the others go
    // through QORclassInit, which may run Java code and leave an error pending.
    if (*QORclassInitWordPtr(cb) & QOR_INIT_INITIALIZED)
        return 1;
    return QORclassInit(ee, cb);
}

// ---- Field ids -----------------------------------------------------------------------

static jfieldID getFieldID(JNIEnv* env, jclass clazz, const char* name, const char* sig, int isStatic) {
    // The class is initialised before the lookup because the static accessors below reach the
    // class's statics with no initialisation check of their own. A class whose initialiser fails
    // yields NULL with that error still pending.
    QORExecutionEnv* ee = QORjniEE(env);
    QORClassBlock* cb = QORjniClassArgument(env, clazz, isStatic ? "GetStaticFieldID" : "GetFieldID");
    if (cb == nullptr || !initClass(ee, cb))
        return nullptr;
    // Name and signature are turned into one numeric id so the field search compares ids, not
    // strings. The id is signed here because -1 marks failure.
    int32_t id = QORtypeidNewFieldID(ee, name, sig);
    if (id == -1) {
        // Whatever the failed id creation left pending is dropped first, so the caller sees
        // NoSuchFieldError carrying the field's name.
        QORjniExceptionClear(env);
        QORjniRaise(ee, QOR_JNIEXC_NO_SUCH_FIELD, name);
        return nullptr;
    }
    // The id has to stay alive until the search ends; it is disposed of before either outcome, so
    // the not-found path does not leak it. The field block found does not depend on it.
    QORFieldBlock* fb = QORclassFindField(cb, (uint32_t)id, isStatic);
    QORtypeidDisposeFieldID(ee, (uint32_t)id);
    // Both sides are reduced to true or false because the masked flag is a bit value that need not
    // equal 1. An instance field asked for as static, or the reverse, counts as not found.
    if (fb == nullptr || ((fb->accessFlags & QOR_FIELD_ACC_STATIC) != 0) != (isStatic != 0)) {
        QORjniRaise(ee, QOR_JNIEXC_NO_SUCH_FIELD, name);
        return nullptr;
    }
    // The id handed to native code is the field block's own address. The accessors cast it back
    // unchecked, so it must come from these lookups and match the accessor's type.
    return (jfieldID)fb;
}

jfieldID JNICALL QORjniGetFieldID(JNIEnv* env, jclass clazz, const char* name, const char* sig) {
    return getFieldID(env, clazz, name, sig, 0);
}

jfieldID JNICALL QORjniGetStaticFieldID(JNIEnv* env, jclass clazz, const char* name, const char* sig) {
    return getFieldID(env, clazz, name, sig, 1);
}

// ---- Slots ---------------------------------------------------------------------------
// Both helpers run GC-unsafe: the instance may move at any safe point.

static inline QORWord* instanceSlot(jobject obj, jfieldID id) {
    // The pointer returned is good only inside the caller's window. A NULL reference and a
    // reference holding null both give 0 here.
    QORWord* o = (QORWord*)QORjniDeref(obj);
    // Tested before the offset is added, as null plus an offset would be a small non-null address
    // that no later test would catch.
    QOR_CHECK_MSG(o != nullptr, "JNI field access on a null object");
    // The offset counts words, not bytes: offset 3 is the fourth word from the object's start.
    return o + ((QORFieldBlock*)id)->offset;
}

// The base comes from the class block recorded in the field, not from the class the caller passed.
// A static inherited from a superclass therefore resolves to the one shared slot, and the
// accessors can ignore clazz.
static inline QORWord* staticSlot(jfieldID id) {
    QORFieldBlock* fb = (QORFieldBlock*)id;
    return QORfieldGetClassBlock(fb)->statics + fb->offset;
}

static inline bool isVolatile(jfieldID id) {
    return (((QORFieldBlock*)id)->accessFlags & QOR_FIELD_ACC_VOLATILE) != 0;
}

// Narrow values live in a full word: setters store the promoted value,
// getters take the low bits.
static inline jboolean fromSlotBoolean(const QORWord* s) { return (jboolean)(uint8_t)*s; }
// The narrowing goes through the unsigned type and then the signed one, so the sign is rebuilt
// from bit 7: a stored -1 has low byte 0xFF and reads back as -1.
static inline jbyte fromSlotByte(const QORWord* s) { return (jbyte)(int8_t)(uint8_t)*s; }
// Stays unsigned throughout: 0xFFFF reads as 65535, where the short getter gives -1 for the same
// bits.
static inline jchar fromSlotChar(const QORWord* s) { return (jchar)(uint16_t)*s; }
static inline jshort fromSlotShort(const QORWord* s) { return (jshort)(int16_t)(uint16_t)*s; }
static inline jint fromSlotInt(const QORWord* s) { return QORslotGetInt(s); }
static inline jfloat fromSlotFloat(const QORWord* s) { return QORslotGetFloat(s); }
static inline void toSlotBoolean(QORWord* s, jboolean v) { QORslotSetInt(s, (int32_t)v); }
static inline void toSlotByte(QORWord* s, jbyte v) { QORslotSetInt(s, (int32_t)v); }
static inline void toSlotChar(QORWord* s, jchar v) { QORslotSetInt(s, (int32_t)v); }
static inline void toSlotShort(QORWord* s, jshort v) { QORslotSetInt(s, (int32_t)v); }
static inline void toSlotInt(QORWord* s, jint v) { QORslotSetInt(s, v); }
static inline void toSlotFloat(QORWord* s, jfloat v) { QORslotSetFloat(s, v); }

// Each accessor finds the slot and uses it within one window, since a slot address kept past the
// window could point into an object that has moved. The value leaves the window as a plain copy.
#define QOR_JNI_NARROW_FIELD_(Name, Type)                                                     \
    Type JNICALL QORjniGet##Name##Field(JNIEnv* env, jobject obj, jfieldID id) {              \
        QORExecutionEnv* ee = QORjniEE(env);                                                  \
        int entered = QORjniEnterUnsafe(ee);                                                  \
        Type v = fromSlot##Name(instanceSlot(obj, id));                                       \
        QORjniLeaveUnsafe(ee, entered);                                                       \
        return v;                                                                             \
    }                                                                                         \
    void JNICALL QORjniSet##Name##Field(JNIEnv* env, jobject obj, jfieldID id, Type value) {  \
        QORExecutionEnv* ee = QORjniEE(env);                                                  \
        int entered = QORjniEnterUnsafe(ee);                                                  \
        toSlot##Name(instanceSlot(obj, id), value);                                           \
        QORjniLeaveUnsafe(ee, entered);                                                       \
    }                                                                                         \
    Type JNICALL QORjniGetStatic##Name##Field(JNIEnv* env, jclass clazz, jfieldID id) {       \
        (void)clazz;                                                                          \
        QORExecutionEnv* ee = QORjniEE(env);                                                  \
        int entered = QORjniEnterUnsafe(ee);                                                  \
        Type v = fromSlot##Name(staticSlot(id));                                              \
        QORjniLeaveUnsafe(ee, entered);                                                       \
        return v;                                                                             \
    }                                                                                         \
    void JNICALL QORjniSetStatic##Name##Field(JNIEnv* env, jclass clazz, jfieldID id, Type value) { \
        (void)clazz;                                                                          \
        QORExecutionEnv* ee = QORjniEE(env);                                                  \
        int entered = QORjniEnterUnsafe(ee);                                                  \
        toSlot##Name(staticSlot(id), value);                                                  \
        QORjniLeaveUnsafe(ee, entered);                                                       \
    }

// Long, double and object fields are written out separately: the first two may need the microlock,
// and objects need a local reference or a write barrier.
QOR_JNI_NARROW_FIELD_(Boolean, jboolean)
QOR_JNI_NARROW_FIELD_(Byte, jbyte)
QOR_JNI_NARROW_FIELD_(Char, jchar)
QOR_JNI_NARROW_FIELD_(Short, jshort)
QOR_JNI_NARROW_FIELD_(Int, jint)
QOR_JNI_NARROW_FIELD_(Float, jfloat)
#undef QOR_JNI_NARROW_FIELD_

// ---- 64-bit fields ----------------------------------------------------------------------
// A volatile long or double is read and written under the global 64-bit
// microlock, taken and released inside the GC-unsafe window, so no thread
// ever waits at a rendezvous while holding it.

static int64_t readWide(QORExecutionEnv* ee, const QORWord* slot, bool vol) {
    (void)ee;
    // Java allows a plain long or double to be accessed as two 32-bit halves, so only volatile
    // fields pay for the lock.
    if (!vol)
        return QORslotGetLong(slot);
    // Readers must lock as well as writers. If 0x00000000FFFFFFFF were being replaced by
    // 0x0000000100000000 in halves, an unlocked reader could see 0x00000001FFFFFFFF, a value
    // nobody stored.
    QORmicrolockAcquire(&QORglobals.volatile64Microlock);
    int64_t v = QORslotGetLong(slot);
    QORmicrolockRelease(&QORglobals.volatile64Microlock);
    return v;
}

static void writeWide(QORExecutionEnv* ee, QORWord* slot, bool vol, int64_t v) {
    (void)ee;
    if (!vol) {
        QORslotSetLong(slot, v);
        return;
    }
    // One lock serves the volatile 64-bit fields of all classes, so nothing but the single store
    // belongs between acquire and release.
    QORmicrolockAcquire(&QORglobals.volatile64Microlock);
    QORslotSetLong(slot, v);
    QORmicrolockRelease(&QORglobals.volatile64Microlock);
}

// Copies the bit pattern instead of converting the number: 1.5 becomes 0x3FF8000000000000, where a
// cast would give 1. NaN payloads and the sign of -0.0 survive.
static inline int64_t doubleBits(jdouble d) {
    int64_t b;
    memcpy(&b, &d, sizeof b);
    return b;
}
static inline jdouble bitsDouble(int64_t b) {
    jdouble d;
    memcpy(&d, &b, sizeof d);
    return d;
}

jlong JNICALL QORjniGetLongField(JNIEnv* env, jobject obj, jfieldID id) {
    QORExecutionEnv* ee = QORjniEE(env);
    int entered = QORjniEnterUnsafe(ee);
    // The slot is resolved inside the window, and the microlock, when needed, is taken and
    // released before the window closes.
    int64_t v = readWide(ee, instanceSlot(obj, id), isVolatile(id));
    QORjniLeaveUnsafe(ee, entered);
    return v;
}
void JNICALL QORjniSetLongField(JNIEnv* env, jobject obj, jfieldID id, jlong value) {
    QORExecutionEnv* ee = QORjniEE(env);
    int entered = QORjniEnterUnsafe(ee);
    writeWide(ee, instanceSlot(obj, id), isVolatile(id), value);
    QORjniLeaveUnsafe(ee, entered);
}
// Doubles borrow the long accessors, so the window, null check and volatile locking exist in one
// place.
jdouble JNICALL QORjniGetDoubleField(JNIEnv* env, jobject obj, jfieldID id) {
    return bitsDouble(QORjniGetLongField(env, obj, id));
}
void JNICALL QORjniSetDoubleField(JNIEnv* env, jobject obj, jfieldID id, jdouble value) {
    QORjniSetLongField(env, obj, id, doubleBits(value));
}
jlong JNICALL QORjniGetStaticLongField(JNIEnv* env, jclass clazz, jfieldID id) {
    (void)clazz;
    QORExecutionEnv* ee = QORjniEE(env);
    int entered = QORjniEnterUnsafe(ee);
    int64_t v = readWide(ee, staticSlot(id), isVolatile(id));
    QORjniLeaveUnsafe(ee, entered);
    return v;
}
void JNICALL QORjniSetStaticLongField(JNIEnv* env, jclass clazz, jfieldID id, jlong value) {
    (void)clazz;
    QORExecutionEnv* ee = QORjniEE(env);
    int entered = QORjniEnterUnsafe(ee);
    writeWide(ee, staticSlot(id), isVolatile(id), value);
    QORjniLeaveUnsafe(ee, entered);
}
jdouble JNICALL QORjniGetStaticDoubleField(JNIEnv* env, jclass clazz, jfieldID id) {
    return bitsDouble(QORjniGetStaticLongField(env, clazz, id));
}
void JNICALL QORjniSetStaticDoubleField(JNIEnv* env, jclass clazz, jfieldID id, jdouble value) {
    QORjniSetStaticLongField(env, clazz, id, doubleBits(value));
}

// ---- Reference fields ----------------------------------------------------------------------

jobject JNICALL QORjniGetObjectField(JNIEnv* env, jobject obj, jfieldID id) {
    QORExecutionEnv* ee = QORjniEE(env);
    // The cell is allocated before the window opens because the allocator must be called GC-safe.
    // It needs no null test, as failure there is fatal.
    QORObjectCell* cell = QORjniAllocLocalRef(ee, ee);
    int entered = QORjniEnterUnsafe(ee);
    // The raw address goes straight into the cell without being held in a local variable past the
    // window, where a moving collection would leave it stale.
    cell->ref = *instanceSlot(obj, id);
    QORjniLeaveUnsafe(ee, entered);
    if (cell->ref == 0) {
        // A null field is reported as NULL, and the unused slot is given back so that repeated
        // reads of null fields do not fill the frame.
        QORjniDeleteLocalRef(env, (jobject)cell);
        return nullptr;
    }
    return (jobject)cell;
}

void JNICALL QORjniSetObjectField(JNIEnv* env, jobject obj, jfieldID id, jobject value) {
    QORExecutionEnv* ee = QORjniEE(env);
    int entered = QORjniEnterUnsafe(ee);
    // The value's raw address is read in the same window as the store; fetched earlier, it could
    // be out of date by the time it is written. A NULL value stores 0.
    QORWord v = QORjniDeref(value);
    QORWord* slot = instanceSlot(obj, id);
    // The barrier gets the slot's address before the store, and both stay in one window so that no
    // collection falls between them.
    QORgcWriteBarrier(slot);
    *slot = v;
    QORjniLeaveUnsafe(ee, entered);
}

jobject JNICALL QORjniGetStaticObjectField(JNIEnv* env, jclass clazz, jfieldID id) {
    (void)clazz;
    QORExecutionEnv* ee = QORjniEE(env);
    int entered = QORjniEnterUnsafe(ee);
    // This first read only tests for null, which spares a null field the cost of a local
    // reference. The address itself is not used once the window closes.
    QORWord v = *staticSlot(id);
    QORjniLeaveUnsafe(ee, entered);
    if (v == 0)
        return nullptr;
    QORObjectCell* cell = QORjniAllocLocalRef(ee, ee);
    entered = QORjniEnterUnsafe(ee);
    // The field is read again because the object may have moved, or another thread may have stored
    // something else, while the cell was being allocated.
    cell->ref = *staticSlot(id);
    QORjniLeaveUnsafe(ee, entered);
    // Reached when another thread set the field to null between the two reads; the cell is freed
    // and the result is NULL, as if the first read had found null.
    if (cell->ref == 0) {
        QORjniDeleteLocalRef(env, (jobject)cell);
        return nullptr;
    }
    return (jobject)cell;
}

void JNICALL QORjniSetStaticObjectField(JNIEnv* env, jclass clazz, jfieldID id, jobject value) {
    (void)clazz;
    QORExecutionEnv* ee = QORjniEE(env);
    // One window covers both reading the value's address and storing it, so the address cannot go
    // stale in between.
    int entered = QORjniEnterUnsafe(ee);
    *staticSlot(id) = QORjniDeref(value);
    QORjniLeaveUnsafe(ee, entered);
}
