// vmexit.cpp: the end of a thread's environment, the exit procedures, the
// VM's exit, the safe exit and abort.
#include "runtime/vmexit.h"

#include "porting/threads.h"
#include "runtime/ee.h"
#include "runtime/gcsafe.h"
#include "runtime/globals.h"
#include "runtime/locks.h"
#include "runtime/object.h"

#include <cstdlib>

// ---- Thread end ---------------------------------------------------------------------------

void QORthreadEndEnvironment(QORExecutionEnv* ee) {
    QORsysMutexLock(ee, &QORglobals.threadListLock);
    if (ee->threadCell != nullptr) {
        QORcsBecomeGCUnsafe(ee);
        if (ee->threadCell->ref != 0)
            QORthreadNativeSetEETop((QORObjectHeader*)ee->threadCell->ref, nullptr);
        QORcsBecomeGCSafe(ee);
    }
    QORsysMutexUnlock(ee, &QORglobals.threadListLock);
    int nonDaemon = ee->nonDaemon;
    QORthreadDetachEE(ee);
    QORthreadDestroyEE(ee);
    QORthreadCountDecrement(ee, nonDaemon);
    if (ee != &QORglobals.mainEE)
        free(ee);
}

// ---- Exit ----------------------------------------------------------------------------------------

int QORregisterExitProcedure(QORExitProcedureFn procedure) {
    QORExitProcedure* node = (QORExitProcedure*)malloc(sizeof(QORExitProcedure));
    if (node == nullptr)
        return 1;
    node->procedure = procedure;
    // Pushed with a compare-and-swap, so that two threads registering or
    // exiting at once neither lose a node nor run one twice.
    QORWord head = __atomic_load_n(&QORglobals.exitProcedures, __ATOMIC_ACQUIRE);
    do {
        node->next = (QORExitProcedure*)head;
    } while (!__atomic_compare_exchange_n(&QORglobals.exitProcedures, &head, (QORWord)node, true, __ATOMIC_ACQ_REL,
                                          __ATOMIC_ACQUIRE));
    return 0;
}

// Takes the whole list, leaving it empty, in one exchange.
static QORExitProcedure* takeExitProcedures(void) {
    return (QORExitProcedure*)__atomic_exchange_n(&QORglobals.exitProcedures, (QORWord)0, __ATOMIC_ACQ_REL);
}

void QORrunExitProcedures(void) {
    // The list is taken whole first, so a procedure registered while it runs
    // starts a new list; that one is dropped afterwards without running.
    QORExitProcedure* node = takeExitProcedures();
    while (node != nullptr) {
        QORExitProcedure* next = node->next;
        node->procedure();
        free(node);
        node = next;
    }
    QORExitProcedure* late = takeExitProcedures();
    while (late != nullptr) {
        QORExitProcedure* next = late->next;
        free(late);
        late = next;
    }
}

void QORvmExit(int status) {
    QORExecutionEnv* ee = QORthreadCurrentEE();
    if (ee != nullptr)
        QORthreadPostExit(ee);
    QORrunExitProcedures();
    if (QORglobals.exitHook != nullptr)
        QORglobals.exitHook(status);
    QORexit(status);
}

int QORthreadSafeExit(QORExecutionEnv* ee, int status) {
    if (ee != &QORglobals.mainEE || QORglobals.safeExitHook == nullptr)
        return 0;
    JavaVM* vm = &QORglobals.javaVM;
    (*vm)->DestroyJavaVM(vm);
    QORglobals.safeExitHook(status);
    return 1;
}

void QORabort(void) {
    if (QORglobals.abortInProgress)
        return;
    QORglobals.abortInProgress = 1;
    if (QORglobals.abortHook != nullptr) {
        QORglobals.abortHook();
        return;
    }
    abort();
}
