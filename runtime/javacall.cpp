// javacall.cpp: calls from the VM core into Java (see javacall.h).
#include "runtime/javacall.h"

#include "runtime/classblock.h"
#include "runtime/ee.h"
#include "runtime/exceptions.h"
#include "runtime/frames.h"
#include "runtime/gcsafe.h"
#include "runtime/globals.h"
#include "runtime/object.h"
#include "runtime/wellknown.h"

// Carries calls from VM code into Java methods whose arguments are references. The public entry
// points pack the receiver and arguments into an array of cells and hand it to one shared routine,
// which builds a transition frame, copies the references in and runs the interpreter. Cells are
// passed down rather than raw references, so that each object address is read only once the thread
// is GC-unsafe. Failure travels as a pending exception on the thread together with a 0 return.
typedef void (*InterpreterEntry)(QORExecutionEnv* ee, QORMethodBlock* method, int isStatic, int isVirtual);

// A null cell and a cell holding null both become the word 0, Java's null.
static inline QORWord refOf(const QORObjectCell* cell) { return cell == nullptr ? 0 : cell->ref; }

// Runs method on a transition frame with the argument words (receiver first
// for an instance method); on success a reference result goes into result
// when it is given. Returns 1, or 0 with the exception pending.
static int callWithWords(QORExecutionEnv* ee, QORMethodBlock* method, const QORObjectCell* const* words,
                         unsigned count, int isStatic, QORObjectCell* result) {
    if (ee->exceptionPending)
        return 0;
    // Raw references are read and stored from here on, so the thread must be GC-unsafe first;
    // entered remembers whether this call has to undo the transition.
    bool entered = QORcsEnterUnsafe(ee);
    int ok = 0;
    QORTransitionFrame* tf = QORpushTransitionFrame(ee, method);
    if (tf != nullptr) {
        QORWord* top = QORtransitionFrameArgs(tf);
        QOR_ASSERT_MSG(method->argsSize <= count, "every argument is a reference");
        (void)count;
        // The method's argsSize decides how many words are pushed: with argsSize 1 and three words
        // supplied, just the receiver goes in.
        for (unsigned i = 0; i < method->argsSize; i++)
            *top++ = refOf(words[i]);
        // Publish the new top before the entry runs, because the interpreter receives no argument
        // pointer of its own.
        tf->header.topOfStack = top;
        InterpreterEntry entry = (InterpreterEntry)QORglobals.interpreterEntry;
        if (entry == nullptr)
            QORthrowInternalError(ee, "no interpreter entry");
        else
            entry(ee, method, isStatic, !isStatic);
        QOR_ASSERT_MSG(ee->javaStack.currentFrame == &tf->header, "the call left its transition frame");
        ok = ee->exceptionPending ? 0 : 1;
        // topOfStack points one past the last word, so index -1 is the returned reference. It is
        // copied before the pop discards the frame and while the thread is still GC-unsafe.
        if (ok && result != nullptr)
            result->ref = tf->header.topOfStack[-1];
        QORframePop(&ee->javaStack);
    }
    QORcsLeaveUnsafe(ee, entered);
    return ok;
}

int QORcallVirtualVoid(QORExecutionEnv* ee, QORMethodBlock* method, QORObjectCell* receiver, QORObjectCell* arg0,
                       QORObjectCell* arg1) {
    QOR_ASSERT_MSG(method->argsSize >= 1 && method->argsSize <= 3, "a receiver and at most two references");
    const QORObjectCell* const words[3] = {receiver, arg0, arg1};
    return callWithWords(ee, method, words, 3, 0, nullptr);
}

int QORcallStaticObject(QORExecutionEnv* ee, QORMethodBlock* method, QORObjectCell* arg0, QORObjectCell* result) {
    QOR_ASSERT_MSG(method->argsSize <= 1, "at most one reference");
    const QORObjectCell* const words[1] = {arg0};
    return callWithWords(ee, method, words, 1, 1, result);
}

int QORcallVirtualObject(QORExecutionEnv* ee, QORMethodBlock* method, QORObjectCell* receiver, QORObjectCell* arg0,
                         QORObjectCell* result) {
    QOR_ASSERT_MSG(method->argsSize >= 1 && method->argsSize <= 2, "a receiver and at most one reference");
    const QORObjectCell* const words[2] = {receiver, arg0};
    return callWithWords(ee, method, words, 2, 0, result);
}

int QORcallWellKnownVoid(QORExecutionEnv* ee, int row, QORObjectCell* receiver, QORObjectCell* arg0,
                         QORObjectCell* arg1) {
    // Checked before the row lookup, so that a missing method cannot raise InternalError over an
    // exception already pending.
    if (ee->exceptionPending)
        return 0;
    QORMethodBlock* method = *QORglobalsWellKnownSlot(row);
    if (method == nullptr) {
        QORthrowInternalError(ee, "well-known method %d missing from the class image", row);
        return 0;
    }
    return QORcallVirtualVoid(ee, method, receiver, arg0, arg1);
}
