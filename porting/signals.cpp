// signals.cpp: the handler table, the suspending handlers, the SIGSEGV
// redirection into compiled code's NullPointerException glue and the
// signal-chaining record.
#include "porting/signals.h"

#include <errno.h>
#include <pthread.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <string.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

// ---- Tables -------------------------------------------------------------------

const QORSignalHandlerRow QORsignalHandlerTable[QOR_SIGNAL_HANDLER_COUNT] = {
    {SIGUSR1, QORsignalIgnoreHandler, SA_RESTART},
    {SIGBUS, QORsignalSuspendHandler, 0},
    {SIGILL, QORsignalSuspendHandler, 0},
    {SIGFPE, QORsignalSuspendHandler, 0},
};

QORSignalChain QORsignalChainTable;

static_assert(SA_RESTART == 0x10000000, "sa_flags of the handler table");
static_assert((SA_SIGINFO | SA_RESTART) == 0x10000004, "sa_flags of the SIGSEGV handler");

// ---- Async-signal-safe output -------------------------------------------------------

// Appends text to buf at *pos (bounded by size).
static void appendText(char* buf, size_t size, size_t* pos, const char* text) {
    while (*text != '\0' && *pos + 1 < size) buf[(*pos)++] = *text++;
}

static void appendInt(char* buf, size_t size, size_t* pos, long value) {
    char digits[24];
    int n = 0;
    unsigned long v = value < 0 ? 0UL - (unsigned long)value : (unsigned long)value;
    do {
        digits[n++] = (char)('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (value < 0 && *pos + 1 < size) buf[(*pos)++] = '-';
    while (n > 0 && *pos + 1 < size) buf[(*pos)++] = digits[--n];
}

// Writes "<before><pid><middle><signal><after>" to standard error.
static void writeProcessLine(const char* before, const char* middle, int signal, const char* after) {
    char line[128];
    size_t pos = 0;
    appendText(line, sizeof line, &pos, before);
    appendInt(line, sizeof line, &pos, (long)getpid());
    if (middle != nullptr) {
        appendText(line, sizeof line, &pos, middle);
        appendInt(line, sizeof line, &pos, signal);
    }
    appendText(line, sizeof line, &pos, after);
    ssize_t ignored = write(STDERR_FILENO, line, pos);
    (void)ignored;
}

// ---- Handlers -------------------------------------------------------------------

void QORsignalIgnoreHandler(int signal) {
    (void)signal;
}

void QORsignalSuspendHandler(int signal) {
    int saved = errno;
    writeProcessLine("Process #", " received signal ", signal, ", suspending\n");
    kill(getpid(), SIGSTOP);
    errno = saved;
}

static QORWord contextPc(void* context) {
    ucontext_t* uc = (ucontext_t*)context;
#if QOR_TARGET_ARM
    return (QORWord)uc->uc_mcontext.arm_pc;
#elif defined(__x86_64__)
    return (QORWord)uc->uc_mcontext.gregs[REG_RIP];
#else
    (void)uc;
    return 0;
#endif
}

// ---- Fault classifier ------------------------------------------------------------

static const QORFaultClassifier* s_faultClassifier;

void QORsignalSetFaultClassifier(const QORFaultClassifier* classifier) {
    __atomic_store_n(&s_faultClassifier, classifier, __ATOMIC_RELEASE);
}

void QORsignalSegvHandler(int signal, siginfo_t* info, void* context) {
    QORWord pc = contextPc(context);
#if QOR_TARGET_ARM
    // A fault at an implicit null check of compiled code resumes in the glue
    // as if the faulting instruction had called it; a fault inside the copied
    // glue resumes there with the compiled caller's return address still in
    // lr.
    const QORFaultClassifier* classifier = __atomic_load_n(&s_faultClassifier, __ATOMIC_ACQUIRE);
    int kind = classifier != nullptr ? classifier->classify(pc) : QOR_FAULT_PC_OTHER;
    ucontext_t* uc = (ucontext_t*)context;
    if (kind == QOR_FAULT_PC_COMPILED_CODE) {
        uc->uc_mcontext.arm_lr = pc + 4;
        uc->uc_mcontext.arm_pc = classifier->nullPointerGlue;
        return;
    }
    if (kind == QOR_FAULT_PC_COPIED_GLUE) {
        uc->uc_mcontext.arm_pc = classifier->nullPointerGlue;
        return;
    }
#else
    // The host build runs the interpreter only: no pc is compiled code.
    (void)pc;
#endif
    const struct sigaction* chained = &QORsignalChainTable.saved[signal];
    if ((chained->sa_flags & SA_SIGINFO) != 0 && chained->sa_sigaction != nullptr) {
        chained->sa_sigaction(signal, info, context);
        return;
    }
    if ((chained->sa_flags & SA_SIGINFO) == 0 && (uintptr_t)chained->sa_handler > 1) {
        chained->sa_handler(signal);
        return;
    }
    int saved = errno;
    writeProcessLine("Process #", " received signal ", signal, "\n");
    writeProcessLine("Process #", nullptr, 0, " being suspended\n");
    kill(getpid(), SIGSTOP);
    errno = saved;
}

// ---- Installation -----------------------------------------------------------------

int QORsignalInstallHandlers(void) {
    for (size_t i = 0; i < QOR_SIGNAL_HANDLER_COUNT; i++) {
        const QORSignalHandlerRow* row = &QORsignalHandlerTable[i];
        struct sigaction sa;
        memset(&sa, 0, sizeof sa);
        sa.sa_handler = row->handler;
        sa.sa_flags = row->flags;
        sigemptyset(&sa.sa_mask);
        if (sigaction(row->signal, &sa, nullptr) != 0) return 0;
    }
    return 1;
}

int QORsignalInstallSegvHandler(void) {
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = QORsignalSegvHandler;
    sa.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&sa.sa_mask);
    QORsignalChainTable.installing = 1;
    int rc = sigaction(SIGSEGV, &sa, nullptr);
    QORsignalChainTable.installing = 0;
    return rc == 0;
}

// ---- Termination signals ---------------------------------------------------------------

static const int s_terminationSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The first termination signal received, 0 before: also the futex word the
// watcher sleeps on (a futex wake is async-signal-safe, and a smaller first
// run than a semaphore's wait).
static int32_t s_terminationSignal;
static QORSignalExitFn s_exitFunction;
static int s_watcherStarted;  // a VM created again in the process keeps the first watcher
static pid_t s_watcherPid;    // the process whose watcher the handler wakes

void QORsignalSetExitFunction(QORSignalExitFn fn) {
    __atomic_store_n(&s_exitFunction, fn, __ATOMIC_RELEASE);
}

void QORsignalTerminationHandler(int signal) {
    int saved = errno;
    if (getpid() != s_watcherPid) {
        // A child between fork and exec (Runtime.exec) has the handler but
        // no watcher: the signal gets its default action there, as it
        // would in the program about to run.
        struct sigaction sa;
        memset(&sa, 0, sizeof sa);
        sa.sa_handler = SIG_DFL;
        sigemptyset(&sa.sa_mask);
        sigaction(signal, &sa, nullptr);
        kill(getpid(), signal);  // delivered when the handler returns
        errno = saved;
        return;
    }
    int none = 0;
    // Only the first signal starts the exit; later ones find it under way.
    if (__atomic_compare_exchange_n(&s_terminationSignal, &none, signal, false, __ATOMIC_ACQ_REL,
                                    __ATOMIC_ACQUIRE))
        syscall(SYS_futex, &s_terminationSignal, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
    errno = saved;
}

// Ends the process by the signal's default action, as if the VM had no
// handler for it.
static void dieBySignal(int signal) {
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    sigaction(signal, &sa, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    kill(getpid(), signal);
    // The default action of the three signals ends the process, though not
    // always before kill returns (an emulator delivers it at its next
    // chance): give it time, then end with the status a shell would report.
    for (int i = 0; i < 100; i++) {
        struct timespec pause = {0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    _exit(128 + signal);
}

static void* terminationWatcher(void*) {
    // The wait returns at once when a signal came first, and on EINTR.
    while (__atomic_load_n(&s_terminationSignal, __ATOMIC_ACQUIRE) == 0)
        syscall(SYS_futex, &s_terminationSignal, FUTEX_WAIT_PRIVATE, 0, nullptr, nullptr, 0);
    const int signal = __atomic_load_n(&s_terminationSignal, __ATOMIC_ACQUIRE);
    QORSignalExitFn fn = __atomic_load_n(&s_exitFunction, __ATOMIC_ACQUIRE);
    if (fn != nullptr)
        fn(signal);
    dieBySignal(signal);
    return nullptr;
}

int QORsignalStartTerminationWatcher(void) {
    if (s_watcherStarted) return 1;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t watcher;
    const int rc = pthread_create(&watcher, &attr, terminationWatcher, nullptr);
    pthread_attr_destroy(&attr);
    if (rc != 0) return 0;
    s_watcherPid = getpid();
    s_watcherStarted = 1;
    return 1;
}

int QORsignalInstallTerminationHandlers(void) {
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = QORsignalIgnoreHandler;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    if (sigaction(SIGPIPE, &sa, nullptr) != 0) return 0;
    if (!QORsignalStartTerminationWatcher()) return 0;
    for (int sig : s_terminationSignals) {
        struct sigaction old;
        if (sigaction(sig, nullptr, &old) != 0) return 0;
        if (old.sa_handler == SIG_IGN) continue;  // ignored at start-up: stays ignored
        memset(&sa, 0, sizeof sa);
        sa.sa_handler = QORsignalTerminationHandler;
        sa.sa_flags = SA_RESTART;
        sigemptyset(&sa.sa_mask);
        if (sigaction(sig, &sa, nullptr) != 0) return 0;
    }
    return 1;
}

// ---- Chaining ---------------------------------------------------------------------

static int ownsSignal(int signal) {
    return (QORsignalChainTable.owned[signal / 32] >> (signal % 32)) & 1;
}

int QORsignalCallSigaction(int signal, const struct sigaction* act, struct sigaction* oldact,
                           int which) {
    QORSigactionFn fn = (which == 0 || which == 1) ? QORsignalChainTable.functions[which] : nullptr;
    if (fn == nullptr) return -1;
    return fn(signal, act, oldact);
}

int QORsignalChainSigaction(int signal, const struct sigaction* act, struct sigaction* oldact,
                            int which) {
    if (signal <= 0 || signal >= NSIG) {
        errno = EINVAL;
        return -1;
    }
    if (QORsignalChainTable.installing && act != nullptr) {
        struct sigaction previous;
        memset(&previous, 0, sizeof previous);
        int rc = QORsignalCallSigaction(signal, act, &previous, which);
        if (rc == -1) return -1;
        QORsignalChainTable.saved[signal] = previous;
        if (oldact != nullptr) *oldact = previous;
        QORsignalChainTable.owned[signal / 32] |= 1u << (signal % 32);
        return rc;
    }
    if (!ownsSignal(signal)) return QORsignalCallSigaction(signal, act, oldact, which);
    if (oldact != nullptr) *oldact = QORsignalChainTable.saved[signal];
    if (act != nullptr) QORsignalChainTable.saved[signal] = *act;
    return 0;
}

int QORsignalChainSigaction0(int signal, const struct sigaction* act, struct sigaction* oldact) {
    return QORsignalChainSigaction(signal, act, oldact, 0);
}

int QORsignalChainSigaction1(int signal, const struct sigaction* act, struct sigaction* oldact) {
    return QORsignalChainSigaction(signal, act, oldact, 1);
}
