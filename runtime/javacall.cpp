// javacall.cpp: calls from the VM core into Java (see javacall.h).
#include "runtime/javacall.h"

#include "classes/classblock.h"
#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/frames.h"
#include "runtime/gcsafe.h"
#include "runtime/globals.h"
#include "runtime/object.h"
#include "runtime/wellknown.h"

typedef void (*InterpreterEntry)(QORExecutionEnv* ee, QORMethodBlock* method, int isStatic, int isVirtual);

static inline QORWord refOf(const QORObjectCell* cell) { return cell == nullptr ? 0 : cell->ref; }

int QORcallVirtualVoid(QORExecutionEnv* ee, QORMethodBlock* method, QORObjectCell* receiver, QORObjectCell* arg0,
                       QORObjectCell* arg1) {
    if (ee->exceptionPending)
        return 0;
    bool entered = QORcsEnterUnsafe(ee);
    int ok = 0;
    QORTransitionFrame* tf = QORpushTransitionFrame(ee, method);
    if (tf != nullptr) {
        QORWord* top = QORtransitionFrameArgs(tf);
        const QORWord args[3] = {refOf(receiver), refOf(arg0), refOf(arg1)};
        QOR_ASSERT_MSG(method->argsSize >= 1 && method->argsSize <= 3, "a receiver and at most two references");
        for (unsigned i = 0; i < method->argsSize; i++)
            *top++ = args[i];
        tf->header.topOfStack = top;
        InterpreterEntry entry = (InterpreterEntry)QORglobals.interpreterEntry;
        if (entry == nullptr)
            QORthrowInternalError(ee, "no interpreter entry");
        else
            entry(ee, method, 0, 1);
        QOR_ASSERT_MSG(ee->javaStack.currentFrame == &tf->header, "the call left its transition frame");
        ok = ee->exceptionPending ? 0 : 1;
        QORframePop(&ee->javaStack);
    }
    QORcsLeaveUnsafe(ee, entered);
    return ok;
}

int QORcallWellKnownVoid(QORExecutionEnv* ee, int row, QORObjectCell* receiver, QORObjectCell* arg0,
                         QORObjectCell* arg1) {
    if (ee->exceptionPending)
        return 0;
    QORMethodBlock* method = *QORglobalsWellKnownSlot(row);
    if (method == nullptr) {
        QORthrowInternalError(ee, "well-known method %d missing from the class image", row);
        return 0;
    }
    return QORcallVirtualVoid(ee, method, receiver, arg0, arg1);
}
