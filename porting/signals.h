// signals.h: prefix QORsignal. The porting layer's signal handlers.
//
// SIGUSR1 has an empty handler with SA_RESTART: it only interrupts a blocking
// call of a thread whose descriptor was closed. SIGBUS, SIGILL and SIGFPE
// stop the whole process with SIGSTOP so that it can be inspected. SIGSEGV
// redirects a fault in compiled code into the compiled code's
// NullPointerException glue; any other SIGSEGV goes to a chained handler if
// one is saved, else stops the process as well. Which pcs are compiled code
// only the compiler knows: it registers a fault classifier at start-up
// (QORsignalSetFaultClassifier). Without one no pc is compiled code.
//
// The process's termination signals get handlers of their own
// (QORsignalInstallTerminationHandlers): SIGPIPE is made harmless, so that a
// write to a closed pipe or socket fails with EPIPE and raises IOException,
// and SIGINT, SIGTERM and SIGHUP wake a watcher thread that hands the signal
// to the VM's exit function, which runs the normal exit procedure (shutdown
// hooks) and ends the process with status 128 + the signal number.
//
// The chaining record would let an application's sigaction calls be
// redirected into saved records for the signals the VM owns; nothing in this
// system routes such calls here, so its records stay empty.
#pragma once

#include "base/base.h"

#include <signal.h>
#include <cstdint>

// ---- Records ------------------------------------------------------------------

// One row of the handler table.
struct QORSignalHandlerRow {
    int signal;
    void (*handler)(int signal);
    int flags;  // sa_flags
};

typedef int (*QORSigactionFn)(int signal, const struct sigaction* act, struct sigaction* oldact);

// The signal-chaining record.
struct QORSignalChain {
    QORSigactionFn functions[2];        // the system's sigaction-style functions
    int installing;                     // set while the VM installs its handler
    struct sigaction saved[NSIG];       // the chained action per signal
    uint32_t owned[(NSIG + 31) / 32];   // signals whose handler the VM owns
};

// What a faulting pc is, by the registered classifier.
enum QORFaultPcKind {
    QOR_FAULT_PC_OTHER = 0,         // not the compiler's: chain or stop
    QOR_FAULT_PC_COMPILED_CODE = 1, // an implicit null check of compiled code
    QOR_FAULT_PC_COPIED_GLUE = 2,   // inside the copy of the run-time glue
};

// The compiler's answer for the SIGSEGV handler: classify returns a
// QORFaultPcKind for a pc and must be async-signal-safe; nullPointerGlue is
// where a faulting compiled pc resumes.
struct QORFaultClassifier {
    int (*classify)(QORWord pc);
    QORWord nullPointerGlue;
};

// ---- Tables -------------------------------------------------------------------

#define QOR_SIGNAL_HANDLER_COUNT 4

// SIGUSR1, SIGBUS, SIGILL, SIGFPE, installed in this order.
extern const QORSignalHandlerRow QORsignalHandlerTable[QOR_SIGNAL_HANDLER_COUNT];
extern QORSignalChain QORsignalChainTable;

// ---- Functions ------------------------------------------------------------------

// Installs the table's handlers (empty mask). Returns 1, or 0 at the first
// failing sigaction.
[[nodiscard]] int QORsignalInstallHandlers(void);
// Installs QORsignalSegvHandler for SIGSEGV (SA_SIGINFO | SA_RESTART).
// Returns 1, or 0.
[[nodiscard]] int QORsignalInstallSegvHandler(void);
// Does nothing (SIGUSR1).
void QORsignalIgnoreHandler(int signal);
// Prints "Process #<pid> received signal <n>, suspending" to standard error
// and stops the process with SIGSTOP.
void QORsignalSuspendHandler(int signal);
// The SIGSEGV handler: redirects faults in compiled code, else chains, else
// prints the two suspension lines and stops the process.
void QORsignalSegvHandler(int signal, siginfo_t* info, void* context);

// Registers the compiler's classifier (null: no pc is compiled code). The
// record must live as long as the process.
void QORsignalSetFaultClassifier(const QORFaultClassifier* classifier);

// The VM's exit function for a termination signal: runs the exit procedure
// and ends the process with status 128 + signal; it returns only when the VM
// cannot run Java code (not created yet, or already torn down).
typedef void (*QORSignalExitFn)(int signal);

// SIGPIPE gets an empty handler (a handler rather than SIG_IGN: programs the
// VM starts get the default action back at exec, while an ignored signal
// would stay ignored in them). SIGINT, SIGTERM and SIGHUP, unless ignored
// when the process started (nohup, a background job), get a handler that
// wakes the watcher thread, which this call starts. Returns 1, or 0 when a
// sigaction call or the thread fails. Once per process.
[[nodiscard]] int QORsignalInstallTerminationHandlers(void);
// Starts the watcher thread unless it runs already: 1, or 0 when it cannot
// (QORsignalInstallTerminationHandlers then tries again). The launcher calls
// it first of all, before the VM exists; the watcher only waits until a
// handler installed later wakes it. Under an emulator that translates code
// the start matters: it throws its translations away when a process gains
// its second thread, so the earlier that happens the less is translated
// twice.
[[nodiscard]] int QORsignalStartTerminationWatcher(void);
// Registers the VM's exit function (null: none). Until one is registered, or
// when it returns, a termination signal ends the process by its default
// action.
void QORsignalSetExitFunction(QORSignalExitFn fn);
// The termination signals' handler: records the signal and wakes the
// watcher (async-signal-safe).
void QORsignalTerminationHandler(int signal);

// Records or passes on a sigaction call (which: the function slot, 0 or 1).
// Returns 0, or -1 when the system function fails or its slot is empty.
[[nodiscard]] int QORsignalChainSigaction(int signal, const struct sigaction* act, struct sigaction* oldact,
                            int which);
[[nodiscard]] int QORsignalChainSigaction0(int signal, const struct sigaction* act, struct sigaction* oldact);
int QORsignalChainSigaction1(int signal, const struct sigaction* act, struct sigaction* oldact);
// Calls the system function in slot which: its result, or -1 when the slot is
// empty.
[[nodiscard]] int QORsignalCallSigaction(int signal, const struct sigaction* act, struct sigaction* oldact,
                           int which);
