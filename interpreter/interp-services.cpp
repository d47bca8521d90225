// interp-services.cpp: the bridges of interp-internal.h, each a thin call
// into the module that provides the service (resolution, class
// initialisation, array classes, locking, the unwinder; JNI natives through
// the native-call table), and the push of an interpreted frame.
#include "interpreter/interp-internal.h"
#include "interpreter/unwind.h"

#include "classes/access.h"
#include "runtime/classblock.h"
#include "classes/classinit.h"
#include "classes/classtable.h"
#include "classes/preloader.h"
#include "classes/resolve.h"
#include "interpreter/javamath.h"
#include "interpreter/nativecalls.h"
#include "runtime/monitor.h"
#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/frames.h"
#include "runtime/gcsafe.h"
#include "runtime/object.h"
#include "runtime/stacks.h"

// ---- Bridges ---------------------------------------------------------------------------

void QORinterpServiceMissing(QORExecutionEnv* ee, const char* name) {
    QORthrowInternalError(ee, "%s is not available", name);
}

QORFrame* QORinterpUnwind(QORExecutionEnv* ee, QORFrame* start, QORFrame* end) {
    // The loop passes its entry frame as end and leaves the activation when that same pointer
    // comes back; another result is the frame it continues in.
    return QORexceptionUnwindToHandler(ee, start, end);
}

int QORinterpResolveEntry(QORExecutionEnv* ee, QORClassBlock* cb, QORConstantPool* cp, unsigned index) {
    return QORcpResolveEntry(ee, cb, cp, index);
}

int QORinterpCheckMethodStaticness(QORExecutionEnv* ee, QORMethodBlock* mb, int expectStatic) {
    return QORcpCheckMethodStaticness(ee, mb, expectStatic);
}

int QORinterpCheckFieldStaticness(QORExecutionEnv* ee, void* fb, int expectStatic) {
    // The interface passes the field as void*, so the compiler cannot check this cast: the caller
    // must hand in a QORFieldBlock.
    return QORcpCheckFieldStaticness(ee, (QORFieldBlock*)fb, expectStatic);
}

int QORinterpCheckFinalFieldWrite(QORExecutionEnv* ee, void* fb, QORClassBlock* current) {
    return QORcpCheckFinalFieldWrite(ee, (QORFieldBlock*)fb, current, 1);
}

int QORinterpCheckInstantiable(QORExecutionEnv* ee, QORClassBlock* cb) {
    return QORcpCheckInstantiable(ee, cb);
}

int QORinterpIsSpecialSuperCall(QORClassBlock* current, QORMethodBlock* resolved) {
    return QORclassIsSpecialSuperCall(current, resolved);
}

QORMethodBlock* QORinterpFindSuperclassMethod(QORClassBlock* current, uint32_t memberID) {
    // The bridge has no ee parameter, so the environment is that of the calling thread.
    return QORclassFindSuperclassMethod(QORthreadCurrentEE(), current, memberID);
}

int QORinterpClassInit(QORExecutionEnv* ee, QORClassBlock* cb, QORMethodBlock** methodCell) {
    // After 0 the loop runs the same instruction again. After 1 it starts the method in
    // *methodCell from the stack's current frame, so both must be set by then.
    return QORclassInitFromInterpreter(ee, cb, methodCell);
}

int QORinterpIsAssignable(QORExecutionEnv* ee, QORClassBlock* from, QORClassBlock* to) {
    // Equal classes need no lookup and raise nothing. After a 0 the caller must test
    // exceptionPending to tell "not assignable" from a failed test.
    if (from == to)
        return 1;
    return QORclassIsAssignable(ee, from, to);
}

QORClassBlock* QORinterpGetArrayClass(QORExecutionEnv* ee, QORClassBlock* cb) {
    return QORclassGetArrayClass(ee, cb);
}

// The image's table is a weak symbol (executables without an image have none).
QORClassBlock* QORinterpBasicArrayClass(unsigned basicType) {
    // The address is tested before the table is indexed, because an undefined weak symbol has
    // address null. Indexes 0 to 17 pass; a negative type converted to unsigned is large and
    // fails.
    if (&QORbasicTypeArrayClassblocks == nullptr || basicType >= 18)
        return nullptr;
    return QORbasicTypeArrayClassblocks[basicType];
}

QORObjectHeader* QORinterpMultiANewArray(QORExecutionEnv* ee, QORClassBlock* arrayClass, int dims,
                                         QORWord* sizes) {
    // The loop reads the dimension count from one operand byte, so at most 255 entries are used.
    // It also cuts the count after a first zero size: sizes 3, 0, 5 arrive with dims 2.
    int32_t lengths[256];
    for (int i = 0; i < dims; i++)
        lengths[i] = QORslotGetInt(&sizes[i]);
    // The array comes back through scratch cell 0, which is overwritten and then cleared, so a
    // caller must keep nothing of its own there.
    QORObjectCell* cell = ee->scratchCells[0];
    QORmultiANewArray(ee, dims, lengths, arrayClass, cell);
    QORcsBecomeGCUnsafe(ee);
    QORObjectHeader* result = (QORObjectHeader*)cell->ref;
    cell->ref = 0;
    // A null result with nothing pending becomes an OutOfMemoryError naming the array class; an
    // exception already pending is kept.
    if (result == nullptr && !ee->exceptionPending)
        QORthrowOutOfMemoryError(ee, "%C", arrayClass);
    QORcsBecomeGCSafe(ee);
    return result;
}

int QORinterpLockObject(QORExecutionEnv* ee, QORObjectCell* cell) {
    QORObjectHeader* obj = (QORObjectHeader*)cell->ref;
    if (QORsyncFastTryLock(ee, obj))
        return 1;
    // The slow path gets the cell instead of obj: it may block, and a collection meanwhile can
    // update the cell but not this local copy.
    return QORsyncVectorOf(obj)->lock(ee, cell);
}

int QORinterpUnlockObject(QORExecutionEnv* ee, QORObjectCell* cell) {
    QORObjectHeader* obj = (QORObjectHeader*)cell->ref;
    if (QORsyncFastTryUnlock(ee, obj))
        return 1;
    return QORsyncVectorOf(obj)->unlock(ee, cell);
}

int QORinterpExitMethodMonitor(QORExecutionEnv* ee, QORJavaFrame* frame, QORWord* resultTop, int keepResult) {
    // On success the frame stays current and the loop pops it.
    if (QORsyncFastTryUnlock(ee, (QORObjectHeader*)frame->syncObject))
        return 1;
    // The loop reads the result again from resultTop afterwards, and sets keepResult for areturn
    // alone, whose result is a reference. After a 0 it takes the current frame from the stack,
    // since this one is gone.
    return QORsyncExitMethodMonitor(ee, (QORFrame*)frame, resultTop, keepResult);
}

// The JNI layer lies above: its invoker and binder come through the table
// that start-up fills.
QORInterpNativeCalls QORinterpNativeCalls;

int QORinterpInvokeJNI(QORExecutionEnv* ee, QORMethodBlock* mb) {
    // The entry is called without a test, so the table must be filled before the first JNI method
    // runs.
    return QORinterpNativeCalls.invokeJNI(ee, mb);
}

int QORinterpBindNative(QORExecutionEnv* ee, QORMethodBlock* mb) {
    // After success the loop dispatches the same method again by its invoker kind, so binding must
    // have replaced the unbound kind.
    return QORinterpNativeCalls.bindNative(ee, mb);
}

// ---- Interpreted frames ------------------------------------------------------------------

// Locks the monitor of the synchronized method of the new frame nf; on
// failure pops nf again.
__attribute__((noinline)) static QORJavaFrame* lockFrame(QORExecutionEnv* ee, QORStack* stack, QORJavaFrame* nf) {
    QORMethodBlock* target = nf->header.method;
    // A static method locks its Class object, an instance method its receiver, which is the first
    // argument and so local 0.
    nf->syncObject = (QORmethodAccess(target) & QOR_METHOD_ACC_STATIC)
                         ? QORmethodGetClassBlock(target)->classObjectCell->ref
                         : nf->locals[0];
    // The frame's own field serves as the lock cell, so the frame must be built and current before
    // this call.
    int r = QORinterpLockObject(ee, (QORObjectCell*)&nf->syncObject);
    if (r > 0)
        return nf;
    // A non-zero syncObject makes the return path exit the monitor, and this one was not acquired.
    nf->syncObject = 0;
    // Popped before the throw, so that the error is raised with the caller's frame current.
    QORframePop(stack);
    // A negative result means that an exception is already pending, so only 0 raises one here.
    if (r == 0)
        QORthrowOutOfMemoryError(ee, nullptr);
    return nullptr;
}

// The frame does not fit the current chunk: a new chunk, with the
// arguments copied to its start.
__attribute__((noinline)) static QORJavaFrame* pushInNewChunk(QORExecutionEnv* ee, QORStack* stack, QORFrame* frame,
                                                              QORMethodBlock* target, QORWord* args) {
    QORJavaMethodInfo* mi = QORmethodCode(target);
    // On failure no frame has been built yet, so the caller's frame is still current.
    QORWord* fresh = QORstackExpand(ee, stack, mi->frameCapacity, 1, 0);
    if (fresh == nullptr)
        return nullptr;
    // Copied after the expansion: a collection during it updates the
    // arguments where they stand, on the caller's operand stack.
    memcpy(fresh, args, target->argsSize * sizeof(QORWord));
    // The locals start at fresh, while args becomes the caller's new stack top. With 2 argument
    // words and maxLocals 5, the arguments fill fresh[0] and fresh[1] and the frame header starts
    // at fresh + 5. The tag tells the pop to re-establish the previous chunk.
    QORJavaFrame* nf = QORinterpBuildJavaFrame(stack, frame, target, mi, fresh, args, QOR_FRAME_TAG_NEW_CHUNK);
    if (QORmethodInvoker(target) == QOR_INVOKER_SYNC_JAVA)
        return lockFrame(ee, stack, nf);
    return nf;
}

QORJavaFrame* QORinterpPushJavaFrameSlow(QORExecutionEnv* ee, QORStack* stack, QORFrame* frame, QORMethodBlock* target,
                                         QORWord* sp) {
    QORJavaMethodInfo* mi = QORmethodCode(target);
    QORWord* args = sp - target->argsSize;
    // Room is counted from args, not sp, because the argument words become the first locals. With
    // 40 words left, a capacity of 40 fits and 41 needs a new chunk.
    if ((size_t)(stack->chunkEnd - args) < mi->frameCapacity)
        return pushInNewChunk(ee, stack, frame, target, args);
    // Passing args twice makes the arguments the callee's locals in place, without a copy, and
    // takes them off the caller's stack.
    QORJavaFrame* nf = QORinterpBuildJavaFrame(stack, frame, target, mi, args, args, QOR_FRAME_TAG_SAME_CHUNK);
    if (QORmethodInvoker(target) == QOR_INVOKER_SYNC_JAVA)
        return lockFrame(ee, stack, nf);
    return nf;
}
