// vmexit.h: prefixes QORvm, QORthread (the end of a thread's environment),
// QORregister/QORrun (exit procedures), QORabort. The end of a thread's
// environment and the VM's exit: the exit procedures, the process exit
// through the VM, the safe exit and abort. Nothing here calls Java, so the
// class-library natives and the JNI layer reach it from below the VM's
// creation (launcher/javastart.h).
#pragma once

#include "base/base.h"

struct QORExecutionEnv;

// ---- Records ------------------------------------------------------------------

typedef void (*QORExitProcedureFn)(void);

// One registered exit procedure; the list's head is QORglobals.exitProcedures.
struct QORExitProcedure {
    QORExitProcedureFn procedure;
    QORExitProcedure* next;
};

// ---- Thread end ---------------------------------------------------------------

// Ends the calling thread's environment (a detach, a failed attach, or the
// end of a started thread): the Thread object's eetop goes back to 0 under
// the thread-list lock (other threads read it under that lock before they
// touch the environment), the environment is unbound and destroyed, then the
// thread counts are lowered and the record freed (unless it is the main
// thread's). Nothing touches VM state after the counts: a thread waiting for
// them may go on to tear the VM down. Caller is GC-safe.
void QORthreadEndEnvironment(QORExecutionEnv* ee);

// ---- Exit -----------------------------------------------------------------------

// Registers procedure to run at shutdown or exit, newest first. Returns 0, or
// 1 without memory. Lock-free (a compare-and-swap push); any thread.
int QORregisterExitProcedure(QORExitProcedureFn procedure);

// Runs every registered procedure once, newest first, and empties the list
// (one registered meanwhile is dropped). The list is taken in one atomic
// exchange, so two threads exiting at once never run a node twice.
void QORrunExitProcedures(void);

// Process exit through the VM: posts the thread's exit, runs the exit
// procedures and the "exit" hook, then ends the process with status.
[[noreturn]] void QORvmExit(int status);

// The worker of Runtime.safeExit: 0 unless ee is the main thread and a
// "_safeExit" hook was given; then destroys the VM and calls the hook with
// status (1 if the hook returns).
[[nodiscard]] int QORthreadSafeExit(QORExecutionEnv* ee, int status);

// Calls the "abort" hook once (or aborts the process without one); a nested
// call returns at once.
void QORabort(void);
