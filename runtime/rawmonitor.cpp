// rawmonitor.cpp: raw monitors (see rawmonitor.h).
#include "runtime/rawmonitor.h"

#include "runtime/ee.h"

#include <cstdlib>

// ---- Raw monitors ------------------------------------------------------------------
//
// The owner is the calling thread's execution environment or, for a thread
// unknown to the VM (the zip reader also runs before the VM is up), the
// address of a byte of its own: only compared, never dereferenced.

static thread_local char threadIdentity;

static QORExecutionEnv* rawMonitorSelf(void) {
    QORExecutionEnv* ee = QORthreadCurrentEE();
    return ee != nullptr ? ee : (QORExecutionEnv*)(void*)&threadIdentity;
}

QORRawMonitor* QORrawMonitorCreate(void) {
    QORRawMonitor* monitor = (QORRawMonitor*)calloc(1, sizeof(QORRawMonitor));
    if (monitor == nullptr)
        return nullptr;
    if (!QORreentrantMutexInit(monitor, nullptr, 0)) {
        free(monitor);
        return nullptr;
    }
    return monitor;
}

int QORrawMonitorEnter(QORRawMonitor* monitor) {
    QORreentrantMutexLock(rawMonitorSelf(), monitor);
    return 0;
}

void QORrawMonitorExit(QORRawMonitor* monitor) { QORreentrantMutexUnlock(rawMonitorSelf(), monitor); }

void QORrawMonitorDestroy(QORRawMonitor* monitor) {
    if (monitor == nullptr)
        return;
    QORreentrantMutexDestroy(monitor);
    free(monitor);
}
