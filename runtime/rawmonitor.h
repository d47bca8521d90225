// rawmonitor.h: prefix QORrawMonitor. Raw monitors: reentrant locks of their
// own, for VM code that must lock outside Java monitors (the zip archive
// reader among them), also in threads unknown to the VM.
//
// Invariants: a raw monitor is not a Java monitor: taking one does not change
// the thread's GC-safe state. Only the owner exits it.
#pragma once

#include "base/base.h"
#include "runtime/locks.h"

// ---- Records -----------------------------------------------------------------------

// A reentrant lock of its own, allocated zero-filled and created unowned.
typedef QORReentrantMutex QORRawMonitor;

// ---- Functions ---------------------------------------------------------------------

// A new unowned raw monitor, or NULL without memory or OS mutex.
QORRawMonitor* QORrawMonitorCreate(void);
// Takes the monitor (an owner counts up; others block). Returns 0. Also works
// in threads unknown to the VM.
int QORrawMonitorEnter(QORRawMonitor* monitor);
// Drops one level; the last releases the monitor. The caller owns it.
void QORrawMonitorExit(QORRawMonitor* monitor);
// Destroys the OS mutex and frees the record (NULL: nothing).
void QORrawMonitorDestroy(QORRawMonitor* monitor);
