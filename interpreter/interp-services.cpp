// interp-services.cpp: the bridges of interp-internal.h to the services of
// other modules that are not built yet. Each service is declared here with
// the signature its module specifies, as a weak reference; the bridge calls
// it when it is linked in and otherwise raises InternalError naming it.
#include "interpreter/interp-internal.h"

#include "classes/access.h"
#include "classes/classblock.h"
#include "classes/resolve.h"
#include "interpreter/javamath.h"
#include "runtime/monitor.h"
#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/frames.h"
#include "runtime/globals.h"
#include "runtime/object.h"
#include "runtime/stacks.h"

#define QOR_WEAK __attribute__((weak))

// ---- Services not built yet ----------------------------------------------------------

int QORclassInitFromInterpreter(QORExecutionEnv* ee, QORClassBlock* cb, QORMethodBlock** methodCell) QOR_WEAK;
QORClassBlock* QORclassGetArrayClass(QORExecutionEnv* ee, QORClassBlock* cb) QOR_WEAK;
int QORsyncExitMethodMonitor(QORExecutionEnv* ee, QORFrame* frame, QORWord* resultSlot, int resultIsReference) QOR_WEAK;
int QORjniInvokeNativeMethod(QORExecutionEnv* ee, QORMethodBlock* mb) QOR_WEAK;
int QORnativeBindMethod(QORExecutionEnv* ee, QORMethodBlock* mb) QOR_WEAK;
extern QORClassBlock* const QORbasicTypeArrayClassblocks[18] QOR_WEAK;

// ---- Bridges ---------------------------------------------------------------------------

void QORinterpServiceMissing(QORExecutionEnv* ee, const char* name) {
    QORthrowInternalError(ee, "%s is not available", name);
}

QORFrame* QORinterpUnwind(QORExecutionEnv* ee, QORFrame* start, QORFrame* end) {
    return QORexceptionUnwindToHandler(ee, start, end);
}

int QORinterpResolveEntry(QORExecutionEnv* ee, QORClassBlock* cb, QORConstantPool* cp, unsigned index) {
    return QORcpResolveEntry(ee, cb, cp, index);
}

int QORinterpCheckMethodStaticness(QORExecutionEnv* ee, QORMethodBlock* mb, int expectStatic) {
    return QORcpCheckMethodStaticness(ee, mb, expectStatic);
}

int QORinterpCheckFieldStaticness(QORExecutionEnv* ee, void* fb, int expectStatic) {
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
    return QORclassFindSuperclassMethod(QORthreadCurrentEE(), current, memberID);
}

int QORinterpClassInit(QORExecutionEnv* ee, QORClassBlock* cb, QORMethodBlock** methodCell) {
    if (QORclassInitFromInterpreter)
        return QORclassInitFromInterpreter(ee, cb, methodCell);
    QORcsBecomeGCUnsafe(ee);
    QORinterpServiceMissing(ee, "QORclassInitFromInterpreter");
    QORcsBecomeGCSafe(ee);
    return -1;
}

int QORinterpIsAssignable(QORExecutionEnv* ee, QORClassBlock* from, QORClassBlock* to) {
    if (from == to)
        return 1;
    return QORclassIsAssignable(ee, from, to);
}

QORClassBlock* QORinterpGetArrayClass(QORExecutionEnv* ee, QORClassBlock* cb) {
    if (QORclassGetArrayClass)
        return QORclassGetArrayClass(ee, cb);
    QORcsBecomeGCUnsafe(ee);
    QORinterpServiceMissing(ee, "QORclassGetArrayClass");
    QORcsBecomeGCSafe(ee);
    return nullptr;
}

QORClassBlock* QORinterpBasicArrayClass(unsigned basicType) {
    if (&QORbasicTypeArrayClassblocks == nullptr || basicType >= 18)
        return nullptr;
    return QORbasicTypeArrayClassblocks[basicType];
}

QORObjectHeader* QORinterpMultiANewArray(QORExecutionEnv* ee, QORClassBlock* arrayClass, int dims,
                                         QORWord* sizes) {
    int32_t lengths[256];
    for (int i = 0; i < dims; i++)
        lengths[i] = QORslotGetInt(&sizes[i]);
    QORObjectCell* cell = ee->scratchCells[0];
    QORmultiANewArray(ee, dims, lengths, arrayClass, cell);
    QORcsBecomeGCUnsafe(ee);
    QORObjectHeader* result = (QORObjectHeader*)cell->ref;
    cell->ref = 0;
    if (result == nullptr && !ee->exceptionPending)
        QORthrowOutOfMemoryError(ee, "%C", arrayClass);
    QORcsBecomeGCSafe(ee);
    return result;
}

int QORinterpLockObject(QORExecutionEnv* ee, QORObjectCell* cell) {
    QORObjectHeader* obj = (QORObjectHeader*)cell->ref;
    if (QORsyncFastTryLock(ee, obj))
        return 1;
    return QORsyncVectorOf(obj)->lock(ee, cell);
}

int QORinterpUnlockObject(QORExecutionEnv* ee, QORObjectCell* cell) {
    QORObjectHeader* obj = (QORObjectHeader*)cell->ref;
    if (QORsyncFastTryUnlock(ee, obj))
        return 1;
    return QORsyncVectorOf(obj)->unlock(ee, cell);
}

int QORinterpExitMethodMonitor(QORExecutionEnv* ee, QORJavaFrame* frame, QORWord* resultTop, int keepResult) {
    if (QORsyncFastTryUnlock(ee, (QORObjectHeader*)frame->syncObject))
        return 1;
    if (QORsyncExitMethodMonitor)
        return QORsyncExitMethodMonitor(ee, (QORFrame*)frame, resultTop, keepResult);
    QORframePop(&ee->javaStack);
    QORinterpServiceMissing(ee, "QORsyncExitMethodMonitor");
    return 0;
}

int QORinterpInvokeJNI(QORExecutionEnv* ee, QORMethodBlock* mb) {
    if (QORjniInvokeNativeMethod)
        return QORjniInvokeNativeMethod(ee, mb);
    QORinterpServiceMissing(ee, "QORjniInvokeNativeMethod");
    return 0;
}

int QORinterpBindNative(QORExecutionEnv* ee, QORMethodBlock* mb) {
    if (QORnativeBindMethod)
        return QORnativeBindMethod(ee, mb);
    QORcsBecomeGCUnsafe(ee);
    QORinterpServiceMissing(ee, "QORnativeBindMethod");
    QORcsBecomeGCSafe(ee);
    return 0;
}
