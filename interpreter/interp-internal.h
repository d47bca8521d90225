// interp-internal.h: shared only by the interpreter's own files. The services
// of other modules that the loop and the quickener call, each behind one small
// bridge function named after the service, so the loop's call sites read the
// same whichever module provides them. Data that only a VM executable links
// in (the image's tables) is reached through weak symbols: when absent, the
// bridge says so (NULL) and the loop raises InternalError
// "<name> is not available"; it never pretends the data exists.
#pragma once

#include "base/base.h"
#include "runtime/classblock.h"
#include "runtime/frames.h"
#include "runtime/stacks.h"

struct QORExecutionEnv;
struct QORMethodBlock;
struct QORClassBlock;
struct QORConstantPool;
struct QORFrame;
struct QORJavaFrame;
struct QORObjectHeader;
struct QORObjectCell;
struct QORStack;

// ---- Bridges ----------------------------------------------------------------------

// Raises InternalError "<name> is not available" for missing image data.
void QORinterpServiceMissing(QORExecutionEnv* ee, const char* name);

// The unwinder: the frame whose handler runs (its pc set to the handler), or
// end with the exception still pending.
[[nodiscard]] QORFrame* QORinterpUnwind(QORExecutionEnv* ee, QORFrame* start, QORFrame* end);

// Constant-pool resolution of entry index for the class of the current
// method: 1, or 0 with an exception pending.
[[nodiscard]] int QORinterpResolveEntry(QORExecutionEnv* ee, QORClassBlock* cb, QORConstantPool* cp, unsigned index);

// Link-time checks of the quickener: 1 passes, 0 with an exception pending.
[[nodiscard]] int QORinterpCheckMethodStaticness(QORExecutionEnv* ee, QORMethodBlock* mb, int expectStatic);
int QORinterpCheckFieldStaticness(QORExecutionEnv* ee, void* fieldBlock, int expectStatic);
[[nodiscard]] int QORinterpCheckFinalFieldWrite(QORExecutionEnv* ee, void* fieldBlock, QORClassBlock* current);
int QORinterpCheckInstantiable(QORExecutionEnv* ee, QORClassBlock* cb);

// Super-call rules of invokespecial: whether super semantics apply, and the
// first non-static, non-private method with memberID on the superclass chain
// of current (NULL when none).
int QORinterpIsSpecialSuperCall(QORClassBlock* current, QORMethodBlock* resolved);
QORMethodBlock* QORinterpFindSuperclassMethod(QORClassBlock* current, uint32_t memberID);

// Class initialisation from the interpreter: 0 nothing to run, 1 a transition
// frame was pushed for the initialiser in *methodCell, -1 exception pending.
// Called GC-safe.
[[nodiscard]] int QORinterpClassInit(QORExecutionEnv* ee, QORClassBlock* cb, QORMethodBlock** methodCell);

// Subtype test: 1 when from is to or assignable to it, 0 otherwise (an
// exception may then be pending).
[[nodiscard]] int QORinterpIsAssignable(QORExecutionEnv* ee, QORClassBlock* from, QORClassBlock* to);

// The array class of element class cb (GC-safe caller), NULL with an exception.
[[nodiscard]] QORClassBlock* QORinterpGetArrayClass(QORExecutionEnv* ee, QORClassBlock* cb);

// The array class of a primitive basic type (newarray), NULL when absent.
QORClassBlock* QORinterpBasicArrayClass(unsigned basicType);

// multianewarray: allocates the array of class arrayClass with dims
// dimension sizes at sizes; NULL with an exception pending. GC-safe caller.
[[nodiscard]] QORObjectHeader* QORinterpMultiANewArray(QORExecutionEnv* ee, QORClassBlock* arrayClass, int dims,
                                         QORWord* sizes);

// Object monitors (monitorenter, synchronized entry): the fast try-lock, then
// the lock operation of the object's lock kind with cell; 1, or 0 when no
// lock record or monitor can be had (nothing raised). Unlock alike: 1, or 0
// when the thread is not the owner (nothing raised). The exit of a
// synchronized method's frame on return: 1, or 0 with
// IllegalMonitorStateException pending and the frame popped.
[[nodiscard]] int QORinterpLockObject(QORExecutionEnv* ee, QORObjectCell* cell);
int QORinterpUnlockObject(QORExecutionEnv* ee, QORObjectCell* cell);
[[nodiscard]] int QORinterpExitMethodMonitor(QORExecutionEnv* ee, QORJavaFrame* frame, QORWord* resultTop, int keepResult);

// Fills in the interpreted frame of target above locals and makes it
// current; the arguments at args (the caller's top words) now belong to it.
inline QORJavaFrame* QORinterpBuildJavaFrame(QORStack* stack, QORFrame* frame, QORMethodBlock* target,
                                             QORJavaMethodInfo* mi, QORWord* locals, QORWord* args, QORWord tag) {
    QORJavaFrame* nf = (QORJavaFrame*)(locals + mi->maxLocals);
    nf->header.prevX = QORframeMakeLink(frame, tag);
    nf->header.type = QOR_FRAME_JAVA;
    nf->header.flags = 0;
    nf->header.unused = 0;
    nf->header.method = target;
    nf->pc = QORmethodInfoCode(mi);
    nf->constantPool = QORmethodGetClassBlock(target)->constantPool;
    nf->locals = locals;
    nf->syncObject = 0;
    nf->header.topOfStack = QORjavaFrameOperandBase(nf);
    frame->topOfStack = args;
    stack->currentFrame = &nf->header;
    return nf;
}

// The cases of QORinterpPushJavaFrame below that are not inline: a frame
// that needs a new chunk, and a synchronized method.
QORJavaFrame* QORinterpPushJavaFrameSlow(QORExecutionEnv* ee, QORStack* stack, QORFrame* frame, QORMethodBlock* target,
                                         QORWord* sp);

// Pushes the interpreted frame of Java method target, whose argument words
// are the top words below sp of the current frame (pc and stack top saved):
// grows the Java stack when the frame does not fit (the arguments move to the
// new chunk), makes the frame current with the arguments as its first locals,
// and locks the monitor of a synchronized method. Returns the new frame, or
// NULL with an exception pending and the caller frame current. The common
// case is inline, so that the interpreter's call path makes no call: under
// an emulator a call and its return each cost a lookup of the next block.
inline QORJavaFrame* QORinterpPushJavaFrame(QORExecutionEnv* ee, QORStack* stack, QORFrame* frame,
                                            QORMethodBlock* target, QORWord* sp) {
    QORJavaMethodInfo* mi = QORmethodCode(target);
    QORWord* args = sp - target->argsSize;
    if (__builtin_expect((size_t)(stack->chunkEnd - args) >= mi->frameCapacity &&
                             QORmethodInvoker(target) != QOR_INVOKER_SYNC_JAVA,
                         1))
        return QORinterpBuildJavaFrame(stack, frame, target, mi, args, args, QOR_FRAME_TAG_SAME_CHUNK);
    return QORinterpPushJavaFrameSlow(ee, stack, frame, target, sp);
}

// Natives: JNI invocation (non-zero on success) and binding (non-zero when
// bound), through the native-call table of interpreter/nativecalls.h.
int QORinterpInvokeJNI(QORExecutionEnv* ee, QORMethodBlock* mb);
int QORinterpBindNative(QORExecutionEnv* ee, QORMethodBlock* mb);
