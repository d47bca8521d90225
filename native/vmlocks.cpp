// vmlocks.cpp: the raw monitors and the error text of the natives' VM
// interface (see vm.h). Kept apart from vm.cpp because the zip archive
// reader uses them and must not pull the rest of the interface into every
// executable that reads archives.
#include "native/vm.h"

#include "porting/io.h"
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

QORRawMonitor* QORvmRawMonitorCreate(void) {
    QORRawMonitor* monitor = (QORRawMonitor*)calloc(1, sizeof(QORRawMonitor));
    if (monitor == nullptr)
        return nullptr;
    if (!QORreentrantMutexInit(monitor, nullptr, 0)) {
        free(monitor);
        return nullptr;
    }
    return monitor;
}

int QORvmRawMonitorEnter(QORRawMonitor* monitor) {
    QORreentrantMutexLock(rawMonitorSelf(), monitor);
    return 0;
}

void QORvmRawMonitorExit(QORRawMonitor* monitor) { QORreentrantMutexUnlock(rawMonitorSelf(), monitor); }

void QORvmRawMonitorDestroy(QORRawMonitor* monitor) {
    if (monitor == nullptr)
        return;
    QORreentrantMutexDestroy(monitor);
    free(monitor);
}

// ---- Errors ----------------------------------------------------------------------

jint QORvmGetLastErrorString(char* buffer, int size) {
    if (buffer == nullptr || size <= 0)
        return 0;
    return QORioGetLastErrorString(buffer, (size_t)size);
}
