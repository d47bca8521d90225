// Files, paths, sockets and the wake-up of blocked I/O by close and dup2.
#include "porting/io.h"
#include "porting/threads.h"
#include "porting_test_util.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/time.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>

// ---- Blocked I/O woken by close and dup2 -------------------------------------------

enum BlockingOp { OP_READ, OP_RECV, OP_POLL, OP_ACCEPT };

// Shared between a test and its worker thread. The test fills op and fd before the start; the
// worker writes result, error, revents and byte with plain stores, so the test reads them after
// join. It lives on the test's stack, so the worker has to end before the test returns.
struct Blocked {
    TestThread thread;
    BlockingOp op;
    int fd;
    long result;
    int error;
    short revents;
    char byte;
};

// Runs in the worker: makes the one call chosen by op and records its outcome. The wake-up under
// test happens while this thread is inside the switch.
static void blockedBody(TestThread* t) {
    Blocked* b = (Blocked*)t->data;
    errno = 0;
    switch (b->op) {
    case OP_READ:
        b->result = QORioRead(b->fd, &b->byte, 1);
        break;
    case OP_RECV:
        b->result = QORnetRecv(b->fd, &b->byte, 1, 0);
        break;
    case OP_POLL: {
        struct pollfd p = {b->fd, POLLIN, 0};
        // A timeout of -1 waits without limit, so the poll cannot end by itself and pass for a
        // wake-up.
        b->result = QORnetPoll(&p, 1, -1);
        b->revents = p.revents;
        break;
    }
    case OP_ACCEPT:
        b->result = QORnetAccept(b->fd, nullptr, nullptr);
        break;
    }
    // errno belongs to each thread, so the worker has to copy it here; the test thread would read
    // its own value.
    b->error = errno;
}

// Whether the thread has registered itself as blocked on its descriptor.
static bool registeredOn(Blocked* b) {
    // The worker's call changes this field while the test thread polls it, hence the atomic load.
    return __atomic_load_n(&b->thread.record.blockedFd, __ATOMIC_SEQ_CST) == b->fd;
}

// Starts the worker and returns once it is registered on fd. A close or dup2 issued before that
// point would find no blocked thread to wake. The function returns void because ASSERT macros
// leave the function they stand in with a plain return.
static void startBlocked(Blocked* b, BlockingOp op, int fd) {
    memset(b, 0, sizeof *b);
    b->op = op;
    b->fd = fd;
    // Neither the -1 of a failure nor a byte count, so a result that was never written stands out
    // in the expectations.
    b->result = -2;
    b->thread.start(blockedBody, b);
    ASSERT_TRUE(eventually([&] { return registeredOn(b); }));
    // Give the thread time to enter the call itself; a wake-up that lands
    // before the call starts must end it just the same.
    sleepMs(50);
}

// A listening loopback TCP socket.
static int listeningSocket() {
    int s = QORnetSocket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return -1;
    struct sockaddr_in a;
    memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, so parallel runs do not collide. A test that needs
    // the number asks QORnetGetSockName for it.
    a.sin_port = 0;
    if (QORnetBind(s, (struct sockaddr*)&a, sizeof a) != 0 || QORnetListen(s, 4) != 0) {
        // On failure the descriptor is closed here, because the caller gets just -1 and could not
        // close it.
        close(s);
        return -1;
    }
    return s;
}

// One blocking call to interrupt. The op selects both the kind of descriptor and the call made on
// it; the name becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores.
struct CloseCase {
    const char* name;
    BlockingOp op;
};

class CloseWakesTest : public ::testing::TestWithParam<CloseCase> {};

INSTANTIATE_TEST_SUITE_P(Calls, CloseWakesTest,
                         ::testing::Values(CloseCase{"readOnPipe", OP_READ},
                                           CloseCase{"recvOnSocket", OP_RECV},
                                           CloseCase{"pollOnPipe", OP_POLL},
                                           CloseCase{"acceptOnListeningSocket", OP_ACCEPT}),
                         [](const ::testing::TestParamInfo<CloseCase>& i) { return std::string(i.param.name); });

TEST_P(CloseWakesTest, CloseEndsTheBlockedCallAndLeavesOthersBlocked) {
    const CloseCase& c = GetParam();
    // The accept case fills fds[0] alone, so fds[1] keeps -1 and the clean-up can tell that there
    // is no second end.
    int fds[2] = {-1, -1};  // fds[0] is what the thread blocks on
    int other[2];
    ASSERT_EQ(pipe(other), 0);
    if (c.op == OP_ACCEPT) {
        // Nobody connects to this listener, so accept has nothing to return until the close.
        fds[0] = listeningSocket();
        ASSERT_GE(fds[0], 0);
    } else if (c.op == OP_RECV) {
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    } else {
        // The write end stays open during the test. Without a writer, read would return 0 at once
        // and poll would report a hang-up, and neither would block.
        ASSERT_EQ(pipe(fds), 0);
    }
    Blocked victim, bystander;
    startBlocked(&victim, c.op, fds[0]);
    // The bystander reads from an unrelated pipe whatever the case is, which shows that the
    // wake-up is aimed at one descriptor and not at every blocked thread.
    startBlocked(&bystander, OP_READ, other[0]);

    EXPECT_EQ(QORioClose(fds[0]), 0);
    // Checked before join, since joining a thread that is still blocked would hang the run instead
    // of failing with a message.
    ASSERT_TRUE(eventually([&] { return atomicLoad(&victim.thread.finished) == 1; }))
        << "close did not end the blocked call";
    victim.thread.join();
    if (c.op == OP_POLL) {
        // poll is either interrupted or restarted on the closed descriptor.
        EXPECT_TRUE(victim.result == -1 || (victim.result == 1 && (victim.revents & POLLNVAL) != 0))
            << victim.result << " revents " << victim.revents;
    } else {
        EXPECT_EQ(victim.result, -1);
        // EBADF tells a closed descriptor apart from a bare interruption, which would show EINTR.
        EXPECT_EQ(victim.error, EBADF);
    }
    // -1 means that the thread is registered on no descriptor, so the wake-up path must also have
    // cleared the registration.
    EXPECT_EQ(victim.thread.record.blockedFd, -1);

    // Staying blocked can be shown only by waiting for a while and finding the thread unfinished.
    sleepMs(kStaysBlockedMs);
    EXPECT_EQ(atomicLoad(&bystander.thread.finished), 0) << "a thread blocked elsewhere woke up";
    // One byte releases the bystander and proves that its read was still in working order after
    // the other thread was woken.
    ASSERT_EQ(write(other[1], "z", 1), 1);
    bystander.thread.join();
    EXPECT_EQ(bystander.result, 1);
    EXPECT_EQ(bystander.byte, 'z');

    // fds[0] was closed by the call under test. Closing it again could hit a number that has been
    // reused since.
    if (fds[1] >= 0) close(fds[1]);
    close(other[0]);
    close(other[1]);
}

// A dup2 onto a descriptor with a blocked reader must not end the read with an error. The reader
// is woken, goes back to the same number, which now names the replacement pipe, and returns that
// pipe's byte.
TEST(Dup2Wakes, BlockedReadContinuesOnReplacingPipe) {
    int blockedPipe[2], replacement[2];
    ASSERT_EQ(pipe(blockedPipe), 0);
    ASSERT_EQ(pipe(replacement), 0);
    Blocked b;
    startBlocked(&b, OP_READ, blockedPipe[0]);
    // The byte goes into the replacement alone and before the dup2, so reading 'r' proves that the
    // read moved over; the blocked pipe never holds data.
    ASSERT_EQ(write(replacement[1], "r", 1), 1);
    EXPECT_EQ(QORioDup2(replacement[0], blockedPipe[0]), blockedPipe[0]);
    ASSERT_TRUE(eventually([&] { return atomicLoad(&b.thread.finished) == 1; }));
    b.thread.join();
    EXPECT_EQ(b.result, 1);
    EXPECT_EQ(b.byte, 'r');
    // blockedPipe[0] and replacement[0] are now two descriptors for the same read end, and both
    // need closing.
    for (int fd : {blockedPipe[0], blockedPipe[1], replacement[0], replacement[1]}) close(fd);
}

// The same restart through the socket calls: the 's' already waits in the replacement's receive
// buffer when dup2 puts that socket under the blocked number.
TEST(Dup2Wakes, BlockedRecvContinuesOnReplacingSocket) {
    int blocked[2], replacement[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, blocked), 0);
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, replacement), 0);
    Blocked b;
    startBlocked(&b, OP_RECV, blocked[0]);
    ASSERT_EQ(QORnetSend(replacement[1], "s", 1, 0), 1);
    EXPECT_EQ(QORioDup2(replacement[0], blocked[0]), blocked[0]);
    ASSERT_TRUE(eventually([&] { return atomicLoad(&b.thread.finished) == 1; }));
    b.thread.join();
    EXPECT_EQ(b.result, 1);
    EXPECT_EQ(b.byte, 's');
    for (int fd : {blocked[0], blocked[1], replacement[0], replacement[1]}) close(fd);
}

// The test's own thread never attached a record, so the read has nothing to register. It must
// still deliver its data and leave the blocked list empty.
TEST(BlockedList, ThreadWithoutRecordStillReads) {
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    ASSERT_EQ(QORthreadSelf(), nullptr);
    // The byte is written first so that the read returns at once; no other thread is there to
    // release it.
    ASSERT_EQ(write(p[1], "k", 1), 1);
    char c = 0;
    EXPECT_EQ(QORioRead(p[0], &c, 1), 1);
    EXPECT_EQ(c, 'k');
    EXPECT_EQ(QORtargetGlobals->blockedIOList, nullptr);
    close(p[0]);
    close(p[1]);
}

// ---- Temporary directory fixture ------------------------------------------------------

class TempDir : public ::testing::Test {
protected:
    char dir[PATH_MAX];
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so the template has to be copied into a
        // writable array.
        strcpy(dir, "/tmp/qor-porting-XXXXXX");
        ASSERT_NE(mkdtemp(dir), nullptr);
        char real[PATH_MAX];
        // Tests compare canonical paths with names built from dir. If the temporary directory were
        // reached through a symbolic link, those comparisons would fail, so dir is replaced by its
        // real path.
        ASSERT_NE(realpath(dir, real), nullptr);
        strcpy(dir, real);
    }
    void TearDown() override {
        std::string cmd = std::string("rm -rf '") + dir + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    std::string at(const char* rel) const { return std::string(dir) + "/" + rel; }
    // Creates or empties the file and fills it with exactly the given number of bytes, which the
    // seek, size and available tests calculate with.
    void makeFile(const char* rel, size_t bytes) {
        int fd = open(at(rel).c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        for (size_t i = 0; i < bytes; i++) ASSERT_EQ(write(fd, "x", 1), 1);
        close(fd);
    }
};

// ---- Paths ---------------------------------------------------------------------------

struct CanonCase {
    const char* input;     // relative to the fixture directory
    const char* expected;  // relative to its real path
};

// Takes the parameter through WithParamInterface because TempDir already derives from Test;
// TestWithParam would bring in a second Test base.
class CanonicalizeTest : public TempDir, public ::testing::WithParamInterface<CanonCase> {};

// Layout: a/ (directory), a/f (file), link -> a.
INSTANTIATE_TEST_SUITE_P(Paths, CanonicalizeTest,
                         ::testing::Values(CanonCase{"a/b/../c", "a/c"},
                                           CanonCase{"a/./f", "a/f"},
                                           CanonCase{"a/../a/f", "a/f"},
                                           CanonCase{"link/f", "a/f"},
                                           CanonCase{"link/nope/../x", "a/x"},
                                           CanonCase{"nope1/nope2/./x", "nope1/nope2/x"},
                                           CanonCase{"a/f/", "a/f"},
                                           CanonCase{"a//f", "a/f"},
                                           CanonCase{"a", "a"}));

// What exists is resolved through links, and the rest is handled as text. For "link/nope/../x",
// link resolves to a; nope does not exist, so "nope/.." cancels out and a/x remains.
TEST_P(CanonicalizeTest, ResolvesWhatExistsAndCollapsesTheRest) {
    ASSERT_EQ(mkdir(at("a").c_str(), 0755), 0);
    makeFile("a/f", 1);
    // The target is relative, so it is looked up beside the link itself, inside the fixture
    // directory.
    ASSERT_EQ(symlink("a", at("link").c_str()), 0);
    char out[QOR_PATH_MAX];
    std::string input = at(GetParam().input);
    ASSERT_EQ(QORpathCanonicalize(input.c_str(), out, sizeof out), 0) << input;
    EXPECT_EQ(std::string(out), at(GetParam().expected)) << input;
}

// With no existing part to resolve, the result stays relative and just loses its "." component;
// the working directory is not put in front.
TEST(Canonicalize, RelativePathThatNothingResolves) {
    char out[QOR_PATH_MAX];
    ASSERT_EQ(QORpathCanonicalize("qor-no-such-dir-7/./b", out, sizeof out), 0);
    EXPECT_STREQ(out, "qor-no-such-dir-7/b");
}

TEST(Canonicalize, RefusesSmallBufferAndLongPath) {
    // "/tmp" would fit easily in 100 bytes, so the refusal depends on the size of the buffer and
    // not on the length of the result.
    char small[100];
    errno = 0;
    EXPECT_EQ(QORpathCanonicalize("/tmp", small, sizeof small), -1);
    EXPECT_EQ(errno, EINVAL);
    std::string longPath(QOR_PATH_MAX + 1, 'a');
    char out[QOR_PATH_MAX];
    errno = 0;
    EXPECT_EQ(QORpathCanonicalize(longPath.c_str(), out, sizeof out), -1);
    EXPECT_EQ(errno, ENAMETOOLONG);
}

struct CollapseCase {
    const char* input;
    const char* expected;
};

class CollapseTest : public ::testing::TestWithParam<CollapseCase> {};

// A ".." removes the name before it and stays when there is none: in "a/b/../../../c" the first
// two remove b and a, the third remains, giving "../c". Double slashes shrink when a dot component
// is dropped, as in "a//./b/", while "a//b" has none and comes back unchanged.
INSTANTIATE_TEST_SUITE_P(Paths, CollapseTest,
                         ::testing::Values(CollapseCase{"/a/./b", "/a/b"},
                                           CollapseCase{"a/../b", "b"},
                                           CollapseCase{"/a/b/../../c", "/c"},
                                           CollapseCase{"/a/..", "/"},
                                           CollapseCase{"./a", "a"},
                                           CollapseCase{"/../a", "/../a"},
                                           CollapseCase{"../../a", "../../a"},
                                           CollapseCase{"a/b/../../../c", "../c"},
                                           CollapseCase{"a//./b/", "a/b"},
                                           CollapseCase{"a//b", "a//b"},
                                           CollapseCase{"/a/b", "/a/b"},
                                           CollapseCase{"..", ".."},
                                           CollapseCase{"/", "/"},
                                           CollapseCase{"a", "a"}));

TEST_P(CollapseTest, DropsDotsInPlace) {
    char buf[256];
    // The function edits its argument, so the literal is copied into a writable buffer first.
    strcpy(buf, GetParam().input);
    ASSERT_EQ(QORpathCollapseDots(buf), 0);
    EXPECT_STREQ(buf, GetParam().expected) << GetParam().input;
}

// ---- Files ---------------------------------------------------------------------------

TEST_F(TempDir, OpenRefusesDirectoryAndLeavesNoDescriptor) {
    // open returns the lowest free number, which makes this a probe for leaks. If the probe gets 5
    // and the refused open kept 5, the second probe would get 6.
    int before = open("/dev/null", O_RDONLY);
    ASSERT_GE(before, 0);
    close(before);
    errno = 0;
    // The system's own open accepts a directory for reading, so the refusal has to come after a
    // descriptor may already exist.
    EXPECT_EQ(QORioOpen(dir, O_RDONLY, 0), -1);
    EXPECT_EQ(errno, EISDIR);
    int after = open("/dev/null", O_RDONLY);
    EXPECT_EQ(after, before) << "a descriptor was left open";
    close(after);
    makeFile("f", 3);
    int fd = QORioOpen(at("f").c_str(), O_RDONLY, 0);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(QORioCloseRaw(fd), 0);
}

TEST_F(TempDir, FileTypes) {
    makeFile("file", 1);
    ASSERT_EQ(mkdir(at("dir").c_str(), 0755), 0);
    ASSERT_EQ(symlink("dir", at("dirlink").c_str()), 0);
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    struct sockaddr_un a;
    memset(&a, 0, sizeof a);
    a.sun_family = AF_UNIX;
    std::string sockPath = at("sock");
    // sun_path is much shorter than a normal path buffer, so the length is checked before the
    // copy, leaving room for the terminator.
    ASSERT_LT(sockPath.size(), sizeof a.sun_path);
    strcpy(a.sun_path, sockPath.c_str());
    ASSERT_EQ(bind(s, (struct sockaddr*)&a, sizeof a), 0);
    // The expected codes are 0 for a regular file, 1 for a directory, also through a link, 2 for
    // anything else that exists, and -1 for a missing path.
    struct {
        const char* rel;
        int type;
    } cases[] = {{"file", 0}, {"dir", 1}, {"dirlink", 1}, {"sock", 2}, {"missing", -1}};
    for (const auto& c : cases) EXPECT_EQ(QORioFileType(at(c.rel).c_str()), c.type) << c.rel;
    EXPECT_EQ(QORioFileType("/dev/null"), 2);
    close(s);
}

struct SeekCase {
    int64_t start;   // position before the seek
    int whence;
    int64_t offset;
    int64_t result;  // new position, or -1 (position unchanged)
};

class SeekTest : public TempDir, public ::testing::WithParamInterface<SeekCase> {};

// The file holds 100 bytes.
INSTANTIATE_TEST_SUITE_P(Positions, SeekTest,
                         ::testing::Values(SeekCase{0, SEEK_SET, 10, 10},
                                           SeekCase{0, SEEK_SET, 0x7FFFFFFF, 0x7FFFFFFF},
                                           SeekCase{5, SEEK_SET, -1, -1},
                                           SeekCase{5, SEEK_SET, 0x80000000LL, -1},
                                           SeekCase{5, SEEK_SET, 0x100000000LL + 7, -1},
                                           SeekCase{10, SEEK_CUR, 5, 15},
                                           SeekCase{10, SEEK_CUR, -10, 0},
                                           SeekCase{10, SEEK_CUR, -11, -1},
                                           SeekCase{10, SEEK_CUR, 0x7FFFFFFF, -1},
                                           SeekCase{0, SEEK_END, -10, 90},
                                           SeekCase{0, SEEK_END, 0x7FFFFFFF - 100, 0x7FFFFFFF},
                                           SeekCase{3, SEEK_END, 0x7FFFFFFF, -1},
                                           SeekCase{3, 12345, 0, -1}));

// The highest position allowed is 0x7FFFFFFF, checked on the final position and not just on the
// offset. From the end of 100 bytes, 0x7FFFFFFF - 100 lands exactly on the limit and passes, while
// 10 plus 0x7FFFFFFF is refused. An offset of 0x100000000 + 7 would turn into 7 if cut to 32 bits,
// so it must fail before any narrowing.
TEST_P(SeekTest, RefusesPositionsBeyondTheLimit) {
    const SeekCase& c = GetParam();
    makeFile("f", 100);
    int fd = open(at("f").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(lseek(fd, c.start, SEEK_SET), c.start);
    errno = 0;
    EXPECT_EQ(QORioSeek(fd, c.offset, c.whence), c.result);
    if (c.result == -1) {
        EXPECT_EQ(errno, EINVAL);
        // Seeking by 0 from the current position reads the position without moving it.
        EXPECT_EQ(lseek(fd, 0, SEEK_CUR), c.start) << "a refused seek moved the position";
    } else {
        EXPECT_EQ(lseek(fd, 0, SEEK_CUR), c.result);
    }
    close(fd);
}

TEST_F(TempDir, SetLengthAndFileSize) {
    makeFile("f", 100);
    int fd = open(at("f").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    int64_t size = -1;
    ASSERT_EQ(QORioFileSize(fd, &size), 0);
    EXPECT_EQ(size, 100);
    // Each value would change meaning in a signed 32-bit length: 1 << 32 would become 0 and empty
    // the file, and 0x80000000 would become negative.
    for (int64_t bad : {(int64_t)1 << 32, (int64_t)0x80000000LL, (int64_t)-1}) {
        errno = 0;
        EXPECT_EQ(QORioSetLength(fd, bad), -1) << bad;
        EXPECT_EQ(errno, EINVAL);
        // The size is read again after each refusal, because an error return alone would not show
        // that the file kept its 100 bytes.
        ASSERT_EQ(QORioFileSize(fd, &size), 0);
        EXPECT_EQ(size, 100) << "refused length " << bad << " changed the file";
    }
    EXPECT_EQ(QORioSetLength(fd, 10), 0);
    ASSERT_EQ(QORioFileSize(fd, &size), 0);
    EXPECT_EQ(size, 10);
    EXPECT_EQ(QORioSync(fd), 0);
    close(fd);
    EXPECT_EQ(QORioFileSize(fd, &size), -1);
}

// For a file the count is the distance from the position to the end, 100 - 90 = 10; for a pipe it
// is the bytes waiting. These calls return 1 for success and 0 for failure, unlike the 0 and -1 of
// most calls here.
TEST_F(TempDir, AvailableOfFileAndPipe) {
    makeFile("f", 100);
    int fd = open(at("f").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(lseek(fd, 90, SEEK_SET), 90);
    int64_t count = -1;
    ASSERT_EQ(QORioAvailable(fd, &count), 1);
    EXPECT_EQ(count, 10);
    // Finding the end by seeking moves the position, so it must be put back.
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 90) << "available moved the position";
    close(fd);

    int p[2];
    ASSERT_EQ(pipe(p), 0);
    ASSERT_EQ(write(p[1], "1234567", 7), 7);
    ASSERT_EQ(QORioAvailable(p[0], &count), 1);
    EXPECT_EQ(count, 7);
    int n = -1;
    ASSERT_EQ(QORnetAvailable(p[0], &n), 1);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(QORnetAvailable(-1, &n), 0);
    close(p[0]);
    close(p[1]);
    EXPECT_EQ(QORioAvailable(p[0], &count), 0);
}

TEST(LastError, CopiesCutAndTerminated) {
    char buf[64];
    errno = 0;
    EXPECT_EQ(QORioGetLastErrorString(buf, sizeof buf), 0);
    errno = ENOENT;
    std::string full = strerror(ENOENT);
    // Set again before each call because errno is the input here, and strerror or the calls in
    // between may change it.
    errno = ENOENT;
    EXPECT_EQ(QORioGetLastErrorString(buf, sizeof buf), (int)full.size());
    EXPECT_EQ(std::string(buf), full);
    errno = ENOENT;
    // A size of 5 leaves room for four characters and the terminator; the return value counts the
    // characters stored, not the full message.
    EXPECT_EQ(QORioGetLastErrorString(buf, 5), 4);
    EXPECT_EQ(std::string(buf), full.substr(0, 4));
    errno = ENOENT;
    EXPECT_EQ(std::string(QORioLastErrorString()), full);
    EXPECT_STREQ(QORioNativePath("/x/y"), "/x/y");
}

// ---- Sockets and time -------------------------------------------------------------------

TEST(NetTimeout, DescriptorOutOfSelectRangeRefused) {
    errno = 0;
    // A select descriptor set covers 0 to 1023, so 1024 is the first number that would fall
    // outside it.
    EXPECT_EQ(QORnetTimeoutRaw(1024, 10), -1);
    EXPECT_EQ(QORnetTimeoutRaw(-1, 10), -1);
}

TEST(NetTimeout, ReportsReadableOrTimeOut) {
    int s[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, s), 0);
    int64_t start = QORtimeMillis();
    EXPECT_EQ(QORnetTimeout(s[0], 120), 0);
    EXPECT_GE(QORtimeMillis() - start, 119);  // select's own clock may round
    ASSERT_EQ(QORnetSendRaw(s[1], "a", 1, 0), 1);
    // The byte is already queued, so this returns without using up the long timeout, which is
    // there for slow machines.
    EXPECT_EQ(QORnetTimeoutRaw(s[0], 5000), 1);
    char c;
    EXPECT_EQ(QORnetRecvRaw(s[0], &c, 1, 0), 1);
    EXPECT_EQ(c, 'a');
    close(s[0]);
    close(s[1]);
}

TEST(NetSockets, ConnectAcceptSendRecvOverLoopback) {
    int server = listeningSocket();
    ASSERT_GE(server, 0);
    struct sockaddr_in a;
    socklen_t len = sizeof a;
    // The listener was bound to port 0; this fetches the port the kernel chose, which the connect
    // below needs.
    ASSERT_EQ(QORnetGetSockName(server, (struct sockaddr*)&a, &len), 0);
    int client = QORnetSocket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(client, 0);
    int one = 1;
    EXPECT_EQ(QORnetSetSockOpt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one), 0);
    // One thread can play both sides: the kernel completes the connection in the listen queue, so
    // connect returns before accept is called.
    ASSERT_EQ(QORnetConnect(client, (struct sockaddr*)&a, sizeof a), 0);
    int accepted = QORnetAccept(server, nullptr, nullptr);
    ASSERT_GE(accepted, 0);
    EXPECT_EQ(QORnetSend(client, "hi", 2, 0), 2);
    char buf[2];
    // A stream may hand over the two bytes separately; MSG_WAITALL holds the call until both are
    // there.
    EXPECT_EQ(QORnetRecv(accepted, buf, 2, MSG_WAITALL), 2);
    EXPECT_EQ(memcmp(buf, "hi", 2), 0);
    int value = 0;
    socklen_t vlen = sizeof value;
    EXPECT_EQ(QORnetGetSockOpt(client, IPPROTO_TCP, TCP_NODELAY, &value, &vlen), 0);
    // An enabled option is reported as some non-zero value, so the test does not insist on 1.
    EXPECT_NE(value, 0);
    EXPECT_EQ(QORnetShutdown(client, SHUT_WR), 0);
    // After the client shuts down its sending side and the data is used up, the peer reads 0, the
    // end of the stream, and not an error.
    EXPECT_EQ(QORnetRecv(accepted, buf, 1, 0), 0);
    EXPECT_EQ(QORnetSocketClose(accepted), 0);
    EXPECT_EQ(QORnetSocketClose(client), 0);
    EXPECT_EQ(QORnetSocketClose(server), 0);
}

TEST(NetDatagrams, SendToRecvFrom) {
    int a = QORnetSocket(AF_INET, SOCK_DGRAM, 0);
    int b = QORnetSocket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    struct sockaddr_in addr;
    memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(QORnetBind(b, (struct sockaddr*)&addr, sizeof addr), 0);
    socklen_t len = sizeof addr;
    // addr went in with port 0 and comes back with the real port, so the same variable then serves
    // as the destination for the send.
    ASSERT_EQ(QORnetGetSockName(b, (struct sockaddr*)&addr, &len), 0);
    EXPECT_EQ(QORnetSendTo(a, "dg", 2, 0, (struct sockaddr*)&addr, sizeof addr), 2);
    char buf[8];
    struct sockaddr_in from;
    socklen_t fromLen = sizeof from;
    // A datagram arrives whole, so the 8-byte buffer yields 2, the length of the message. The
    // sender was never bound; the kernel gave it a port when it sent.
    EXPECT_EQ(QORnetRecvFrom(b, buf, sizeof buf, 0, (struct sockaddr*)&from, &fromLen), 2);
    EXPECT_EQ(memcmp(buf, "dg", 2), 0);
    EXPECT_EQ(from.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
    close(a);
    close(b);
}

// Brackets the call between two clock readings instead of comparing with one, so a slow machine
// cannot break it. Both bounds drop the part below a millisecond: 5 s and 999999 us count as 5999
// ms.
TEST(Time, MillisFollowsTheClock) {
    struct timeval before, after;
    gettimeofday(&before, nullptr);
    int64_t ms = QORtimeMillis();
    gettimeofday(&after, nullptr);
    EXPECT_GE(ms, (int64_t)before.tv_sec * 1000 + before.tv_usec / 1000);
    EXPECT_LE(ms, (int64_t)after.tv_sec * 1000 + after.tv_usec / 1000);
}
