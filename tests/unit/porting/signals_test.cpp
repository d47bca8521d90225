// Signal handlers, observed in child processes: the handlers change the whole
// process (a fault suspends it with SIGSTOP), so each case forks, installs
// the handlers in the child and watches it with waitpid(WUNTRACED).
#include "porting/signals.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

// A child whose standard error goes into a pipe the parent reads.
struct Child {
    pid_t pid;
    int errRead;
};

static Child forkChild(void (*body)(int), int argument) {
    Child c = {-1, -1};
    int p[2];
    if (pipe(p) != 0) return c;
    pid_t pid = fork();
    if (pid == 0) {
        close(p[0]);
        dup2(p[1], STDERR_FILENO);
        close(p[1]);
        body(argument);
        _exit(0);
    }
    close(p[1]);
    c.pid = pid;
    c.errRead = p[0];
    return c;
}

// Reads what the child wrote to standard error so far (non-blocking once the
// child is stopped or gone).
static std::string drain(int fd) {
    int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, (size_t)n);
    return out;
}

// Waits until the child stops or ends; returns the wait status.
static int waitStoppedOrExited(pid_t pid) {
    int status = 0;
    pid_t got;
    do {
        got = waitpid(pid, &status, WUNTRACED);
    } while (got < 0 && errno == EINTR);
    return got == pid ? status : -1;
}

static void killAndReap(pid_t pid) {
    kill(pid, SIGKILL);
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

static void installAll() {
    if (!QORsignalInstallHandlers() || !QORsignalInstallSegvHandler()) _exit(3);
}

// ---- Suspending signals ---------------------------------------------------------------

static void raiseSignal(int signal) {
    installAll();
    kill(getpid(), signal);
    // Only reached after a SIGCONT.
    _exit(5);
}

class SuspendTest : public ::testing::TestWithParam<int> {};

INSTANTIATE_TEST_SUITE_P(Signals, SuspendTest, ::testing::Values(SIGBUS, SIGILL, SIGFPE));

TEST_P(SuspendTest, PrintsAndStopsTheProcess) {
    int signal = GetParam();
    Child c = forkChild(raiseSignal, signal);
    ASSERT_GT(c.pid, 0);
    int status = waitStoppedOrExited(c.pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << "status " << status;
    EXPECT_EQ(WSTOPSIG(status), SIGSTOP);
    std::string expected = "Process #" + std::to_string(c.pid) + " received signal " +
                           std::to_string(signal) + ", suspending\n";
    EXPECT_EQ(drain(c.errRead), expected);
    killAndReap(c.pid);
    close(c.errRead);
}

TEST(SuspendTable, RowsInInstallOrder) {
    const int signals[] = {SIGUSR1, SIGBUS, SIGILL, SIGFPE};
    for (int i = 0; i < QOR_SIGNAL_HANDLER_COUNT; i++) {
        EXPECT_EQ(QORsignalHandlerTable[i].signal, signals[i]);
        EXPECT_EQ(QORsignalHandlerTable[i].handler,
                  i == 0 ? QORsignalIgnoreHandler : QORsignalSuspendHandler);
        EXPECT_EQ(QORsignalHandlerTable[i].flags, i == 0 ? SA_RESTART : 0);
    }
}

// ---- SIGUSR1 is harmless ------------------------------------------------------------------

static void raiseUsr1(int) {
    installAll();
    kill(getpid(), SIGUSR1);
    _exit(7);
}

TEST(Usr1, DoesNotStopOrKill) {
    Child c = forkChild(raiseUsr1, 0);
    ASSERT_GT(c.pid, 0);
    int status = waitStoppedOrExited(c.pid);
    if (WIFSTOPPED(status)) killAndReap(c.pid);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_EQ(drain(c.errRead), "");
    close(c.errRead);
}

// ---- SIGSEGV --------------------------------------------------------------------------------

static void touchProtectedPage(int) {
    installAll();
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) _exit(4);
    *(volatile int*)page = 1;
    _exit(6);
}

TEST(Segv, FaultOutsideCompiledCodeStopsTheProcess) {
    Child c = forkChild(touchProtectedPage, 0);
    ASSERT_GT(c.pid, 0);
    int status = waitStoppedOrExited(c.pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << "status " << status;
    EXPECT_EQ(WSTOPSIG(status), SIGSTOP);
    std::string pid = std::to_string(c.pid);
    EXPECT_EQ(drain(c.errRead), "Process #" + pid + " received signal 11\nProcess #" + pid +
                                    " being suspended\n");
    killAndReap(c.pid);
    close(c.errRead);
}

static void chainedSegvHandler(int signal, siginfo_t* info, void*) {
    _exit(signal == SIGSEGV && info != nullptr ? 42 : 43);
}

static void faultWithChainedHandler(int) {
    installAll();
    struct sigaction* saved = &QORsignalChainTable.saved[SIGSEGV];
    memset(saved, 0, sizeof *saved);
    saved->sa_sigaction = chainedSegvHandler;
    saved->sa_flags = SA_SIGINFO;
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) _exit(4);
    *(volatile int*)page = 1;
    _exit(6);
}

TEST(Segv, SavedChainedHandlerRunsInstead) {
    Child c = forkChild(faultWithChainedHandler, 0);
    ASSERT_GT(c.pid, 0);
    int status = waitStoppedOrExited(c.pid);
    if (WIFSTOPPED(status)) killAndReap(c.pid);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 42);
    EXPECT_EQ(drain(c.errRead), "");
    close(c.errRead);
}

// ---- Chaining record ----------------------------------------------------------------------

static int fakeCalls;
static struct sigaction fakePrevious;

static int fakeSigaction(int, const struct sigaction*, struct sigaction* oldact) {
    fakeCalls++;
    if (oldact != nullptr) *oldact = fakePrevious;
    return 0;
}

class ChainTest : public ::testing::Test {
protected:
    void SetUp() override { memset(&QORsignalChainTable, 0, sizeof QORsignalChainTable); }
    void TearDown() override { memset(&QORsignalChainTable, 0, sizeof QORsignalChainTable); }
};

TEST_F(ChainTest, EmptySlotFails) {
    struct sigaction act;
    memset(&act, 0, sizeof act);
    EXPECT_EQ(QORsignalCallSigaction(SIGUSR2, &act, nullptr, 0), -1);
    EXPECT_EQ(QORsignalChainSigaction1(SIGUSR2, &act, nullptr), -1);
}

TEST_F(ChainTest, InstallingRecordsPreviousAndOwnsTheSignal) {
    QORsignalChainTable.functions[0] = fakeSigaction;
    memset(&fakePrevious, 0, sizeof fakePrevious);
    fakePrevious.sa_handler = SIG_IGN;
    fakePrevious.sa_flags = SA_RESTART;
    fakeCalls = 0;

    struct sigaction vm, app, old;
    memset(&vm, 0, sizeof vm);
    vm.sa_handler = QORsignalIgnoreHandler;
    memset(&app, 0, sizeof app);
    app.sa_handler = QORsignalSuspendHandler;

    // Not owned and not installing: passed through.
    EXPECT_EQ(QORsignalChainSigaction0(SIGUSR2, &app, &old), 0);
    EXPECT_EQ(fakeCalls, 1);

    // The VM's own installation: the previous action is saved and reported.
    QORsignalChainTable.installing = 1;
    memset(&old, 0, sizeof old);
    EXPECT_EQ(QORsignalChainSigaction0(SIGUSR2, &vm, &old), 0);
    QORsignalChainTable.installing = 0;
    EXPECT_EQ(fakeCalls, 2);
    EXPECT_EQ(old.sa_handler, SIG_IGN);
    EXPECT_EQ(QORsignalChainTable.saved[SIGUSR2].sa_handler, SIG_IGN);

    // Owned now: an application's call only swaps the saved record.
    memset(&old, 0, sizeof old);
    EXPECT_EQ(QORsignalChainSigaction0(SIGUSR2, &app, &old), 0);
    EXPECT_EQ(fakeCalls, 2) << "an owned signal reached the system function";
    EXPECT_EQ(old.sa_handler, SIG_IGN);
    EXPECT_EQ(QORsignalChainTable.saved[SIGUSR2].sa_handler, QORsignalSuspendHandler);

    // Other signals stay pass-through.
    EXPECT_EQ(QORsignalChainSigaction0(SIGUSR1, &app, nullptr), 0);
    EXPECT_EQ(fakeCalls, 3);
}

// ---- Termination signals ------------------------------------------------------------------

// The exit function a VM would register: reports the signal it was given on
// standard error and ends the child as the VM's exit does.
static void reportingExit(int signal) {
    char line[32];
    int n = snprintf(line, sizeof line, "exit for %d\n", signal);
    ssize_t ignored = write(STDERR_FILENO, line, (size_t)n);
    (void)ignored;
    _exit(128 + signal);
}

struct TerminationCase {
    int signal;
    bool ignoredBefore;  // SIG_IGN when the handlers are installed
    bool exitFunction;   // a VM registered its exit function
    bool startedEarly;   // the watcher was started before the handlers, as the launcher does
};

static TerminationCase s_case;

static void raiseTermination(int) {
    if (s_case.startedEarly && (!QORsignalStartTerminationWatcher() || !QORsignalStartTerminationWatcher()))
        _exit(2);
    if (s_case.ignoredBefore)
        signal(s_case.signal, SIG_IGN);
    if (!QORsignalInstallTerminationHandlers()) _exit(3);
    QORsignalSetExitFunction(s_case.exitFunction ? reportingExit : nullptr);
    kill(getpid(), s_case.signal);
    // An ignored signal is discarded when it is sent; otherwise the watcher
    // ends the process: give it the time it needs.
    for (int i = 0; !s_case.ignoredBefore && i < 500; i++) usleep(10000);
    _exit(9);
}

TEST(Termination, SignalsReachTheExitFunctionOrTheirDefault) {
    const TerminationCase cases[] = {
        {SIGINT, false, true, false},  {SIGTERM, false, true, false}, {SIGHUP, false, true, false},
        {SIGINT, false, false, false}, {SIGTERM, false, false, false},
        {SIGINT, true, true, false},   {SIGHUP, true, true, false},
        {SIGTERM, false, true, true},  {SIGINT, false, false, true},  {SIGHUP, true, true, true},
    };
    for (const TerminationCase& t : cases) {
        s_case = t;
        Child c = forkChild(raiseTermination, 0);
        ASSERT_GT(c.pid, 0);
        int status = waitStoppedOrExited(c.pid);
        if (WIFSTOPPED(status)) killAndReap(c.pid);
        std::string err = drain(c.errRead);
        close(c.errRead);
        if (t.ignoredBefore) {
            // Ignored when the VM started: the signal stays ignored.
            ASSERT_TRUE(WIFEXITED(status)) << t.signal << " status " << status;
            EXPECT_EQ(WEXITSTATUS(status), 9) << t.signal;
            EXPECT_EQ(err, "") << t.signal;
        } else if (t.exitFunction) {
            ASSERT_TRUE(WIFEXITED(status)) << t.signal << " status " << status;
            EXPECT_EQ(WEXITSTATUS(status), 128 + t.signal) << t.signal;
            EXPECT_EQ(err, "exit for " + std::to_string(t.signal) + "\n");
        } else {
            // No VM to run the exit: the signal's default action.
            ASSERT_TRUE(WIFSIGNALED(status)) << t.signal << " status " << status;
            EXPECT_EQ(WTERMSIG(status), t.signal);
            EXPECT_EQ(err, "");
        }
    }
}

static void writeToClosedPipe(int) {
    if (!QORsignalInstallTerminationHandlers()) _exit(3);
    int p[2];
    if (pipe(p) != 0) _exit(4);
    close(p[0]);
    errno = 0;
    ssize_t n = write(p[1], "x", 1);
    _exit(n == -1 && errno == EPIPE ? 10 : 11);
}

TEST(Termination, WriteToClosedPipeFailsWithEpipe) {
    Child c = forkChild(writeToClosedPipe, 0);
    ASSERT_GT(c.pid, 0);
    int status = waitStoppedOrExited(c.pid);
    if (WIFSTOPPED(status)) killAndReap(c.pid);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 10);
    EXPECT_EQ(drain(c.errRead), "");
    close(c.errRead);
}

// SIGPIPE has a handler, not SIG_IGN: a program the VM starts gets the
// default action back when it execs.
TEST(Termination, PipeSignalHasAHandlerNotIgnore) {
    Child c = forkChild([](int) {
        if (!QORsignalInstallTerminationHandlers()) _exit(3);
        struct sigaction sa;
        if (sigaction(SIGPIPE, nullptr, &sa) != 0) _exit(4);
        _exit(sa.sa_handler != SIG_IGN && sa.sa_handler != SIG_DFL ? 12 : 13);
    }, 0);
    ASSERT_GT(c.pid, 0);
    int status = waitStoppedOrExited(c.pid);
    if (WIFSTOPPED(status)) killAndReap(c.pid);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 12);
    close(c.errRead);
}

// A child forked by a VM process (Runtime.exec, before its exec) inherits the
// handler but not the watcher: the signal still ends it by default.
static void signalInForkedChild(int) {
    if (!QORsignalInstallTerminationHandlers()) _exit(3);
    QORsignalSetExitFunction(reportingExit);
    pid_t pid = fork();
    if (pid == 0) {
        kill(getpid(), SIGTERM);
        for (int i = 0; i < 500; i++) usleep(10000);
        _exit(9);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    _exit(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM ? 14 : 15);
}

TEST(Termination, ForkedChildGetsTheDefaultAction) {
    Child c = forkChild(signalInForkedChild, 0);
    ASSERT_GT(c.pid, 0);
    int status = waitStoppedOrExited(c.pid);
    if (WIFSTOPPED(status)) killAndReap(c.pid);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 14);
    EXPECT_EQ(drain(c.errRead), "");
    close(c.errRead);
}
