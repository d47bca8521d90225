// The java.net natives' shared routines that need no Java objects: the
// checked bind, the option map and the adjusted option calls on real
// sockets, the range check and the errno exceptions over a fake JNI table,
// and the native interface list (alias folding and order).
#include "tests/unit/support/fakejni.h"

#include "native/java/net/net.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/tcp.h>
#include <string.h>
#include <unistd.h>

#include <string>

namespace {

// Takes the port in host order and stores it in network order. Clearing the structure first leaves
// no stray bytes in its padding.
struct sockaddr_in record(const char* dotted, int port) {
    struct sockaddr_in a;
    memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)port);
    inet_pton(AF_INET, dotted, &a.sin_addr);
    return a;
}

} // namespace

TEST(NetBindChecked, RefusesBroadcastFormsOfLoopbackAndAllOnes) {
    struct Case {
        const char* address;
        bool refused;
    };
    const Case cases[] = {
        {"127.0.0.255", true}, {"255.1.2.255", true},  {"127.9.9.255", true},
        {"127.0.0.1", false},  {"10.0.0.255", false},  {"255.255.255.254", false},
    };
    for (const Case& c : cases) {
        int fd = socket(AF_INET, SOCK_DGRAM, 0);
        ASSERT_GE(fd, 0);
        // Port 0 lets the system choose a free port, so the cases cannot collide with ports
        // already in use.
        struct sockaddr_in a = record(c.address, 0);
        errno = 0;
        int rc = QORnetBindChecked(fd, &a, sizeof a);
        if (c.refused) {
            EXPECT_EQ(rc, -1) << c.address;
            EXPECT_EQ(errno, EADDRNOTAVAIL) << c.address;
            // Not bound: the socket still has no port.
            struct sockaddr_in got;
            socklen_t length = sizeof got;
            // A successful bind with port 0 would have given the socket a real port, so a port of
            // 0 here proves that bind was not reached.
            ASSERT_EQ(getsockname(fd, (struct sockaddr*)&got, &length), 0);
            EXPECT_EQ(got.sin_port, 0) << c.address;
        } else {
            // Passed to bind: the same outcome as a plain bind on a fresh socket.
            int saved = errno;
            // The comparison needs a second socket because the first may already be bound.
            // Comparing with a plain bind, instead of expecting success, lets the test pass on
            // machines that do not own 10.0.0.255. The first errno is saved beforehand since these
            // calls may change it.
            int plain = socket(AF_INET, SOCK_DGRAM, 0);
            ASSERT_GE(plain, 0);
            errno = 0;
            int expected = bind(plain, (struct sockaddr*)&a, sizeof a);
            EXPECT_EQ(rc, expected) << c.address;
            // errno has a meaning only after a failure, so it is compared only then.
            if (rc != 0) {
                EXPECT_EQ(saved, errno) << c.address;
            }
            close(plain);
        }
        close(fd);
    }
}

TEST(NetOptionMap, MapsTheTwelveOptionsAndRefusesTheRest) {
    struct Row {
        int java, level, option;
    };
    // Two ids, 0x0010 and 0x001f, lead to the same IP_MULTICAST_IF, so the mapping cannot be
    // reversed from the native option alone.
    const Row rows[] = {
        {0x0001, IPPROTO_TCP, TCP_NODELAY}, {0x1003, SOL_SOCKET, SO_OOBINLINE},
        {0x0080, SOL_SOCKET, SO_LINGER},    {0x1001, SOL_SOCKET, SO_SNDBUF},
        {0x1002, SOL_SOCKET, SO_RCVBUF},    {0x0008, SOL_SOCKET, SO_KEEPALIVE},
        {0x0004, SOL_SOCKET, SO_REUSEADDR}, {0x0020, SOL_SOCKET, SO_BROADCAST},
        {0x0003, IPPROTO_IP, IP_TOS},       {0x0010, IPPROTO_IP, IP_MULTICAST_IF},
        {0x001f, IPPROTO_IP, IP_MULTICAST_IF}, {0x0012, IPPROTO_IP, IP_MULTICAST_LOOP},
    };
    for (const Row& r : rows) {
        // Starting at -1 makes an output that was never written show up as a mismatch.
        int level = -1, option = -1;
        EXPECT_EQ(QORnetMapSocketOption(r.java, &level, &option), 0) << r.java;
        EXPECT_EQ(level, r.level) << r.java;
        EXPECT_EQ(option, r.option) << r.java;
    }
    // For refused ids only the return value is checked; the outputs are left open.
    for (int id : {0x1006, 0x000f, 0x1234, 0}) {
        int level = -1, option = -1;
        EXPECT_EQ(QORnetMapSocketOption(id, &level, &option), -1) << id;
    }
}

TEST(NetSockOptAdjusted, MasksTosRaisesSmallReceiveBuffersHalvesSizes) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    // The value is adjusted in the caller's own variable: 0x1ff loses bit 8 and bit 0 and becomes
    // 0xfe. The plain getsockopt below then shows that the kernel received the adjusted value.
    int tos = 0x1ff;
    ASSERT_EQ(QORnetSetSockOptAdjusted(fd, IPPROTO_IP, IP_TOS, &tos, sizeof tos), 0);
    EXPECT_EQ(tos, 0xfe);
    int got = 0;
    socklen_t length = sizeof got;
    ASSERT_EQ(getsockopt(fd, IPPROTO_IP, IP_TOS, &got, &length), 0);
    EXPECT_EQ(got, 0xfe);

    // A request of 100 bytes is raised to 1024, again visible in the caller's variable.
    int rcv = 100;
    ASSERT_EQ(QORnetSetSockOptAdjusted(fd, SOL_SOCKET, SO_RCVBUF, &rcv, sizeof rcv), 0);
    EXPECT_EQ(rcv, 1024);

    // Linux doubles a requested buffer size and reports the doubled figure, so 8192 would read
    // back as 16384. The adjusted getter halves it, and the caller sees the size it asked for.
    int snd = 8192;
    ASSERT_EQ(QORnetSetSockOptAdjusted(fd, SOL_SOCKET, SO_SNDBUF, &snd, sizeof snd), 0);
    got = 0;
    // getsockopt uses length for both input and output, so it is set again before each call.
    length = sizeof got;
    ASSERT_EQ(QORnetGetSockOptAdjusted(fd, SOL_SOCKET, SO_SNDBUF, &got, &length), 0);
    EXPECT_EQ(got, 8192);
    close(fd);
}

TEST(NetPort, ReadsTheNetworkOrderPort) {
    // 40000 is above 32767, so a port read as a signed 16-bit number would come out negative.
    // Without the byte swap, 0x9C40 would read as 0x409C, or 16540, on a little-endian machine.
    struct sockaddr_in a = record("127.0.0.1", 40000);
    EXPECT_EQ(QORnetGetPort(&a), 40000);
}

TEST(NetCheckRange, AcceptsRangesInsideTheArrayOnly) {
    struct Case {
        jint length, off, len;
        bool ok;
    };
    // An empty range at the very end (offset 10 of 10) is allowed, but offset 11 is not, even with
    // length 0. The last two rows guard against overflow: 1 + 0x7fffffff wraps to a negative
    // 32-bit sum, which a simple comparison with the array length would accept.
    const Case cases[] = {
        {10, 0, 10, true},  {10, 10, 0, true},   {10, 3, 7, true},          {0, 0, 0, true},
        {10, -1, 1, false}, {10, 0, -1, false},  {10, 4, 7, false},         {10, 11, 0, false},
        {10, 1, 0x7fffffff, false}, {10, 0x7fffffff, 1, false},
    };
    for (const Case& c : cases) {
        // A new table for each case keeps an exception from one row out of the next.
        FakeJNI jni;
        EXPECT_EQ(QORnetCheckRange(jni.env(), c.length, c.off, c.len), c.ok) << c.off << "," << c.len;
        EXPECT_EQ(jni.thrownClass, c.ok ? "" : "java/lang/ArrayIndexOutOfBoundsException") << c.off;
    }
}

TEST(NetThrowByErrno, ClosedAndInterruptedForms) {
    FakeJNI jni;
    // With a null message the text ends in "no further information". EINTR below picks another
    // exception class and passes the given message through without a prefix.
    QORnetThrowByErrno(jni.env(), EBADF, nullptr);
    EXPECT_EQ(jni.thrownClass, "java/net/SocketException");
    EXPECT_EQ(jni.thrownMessage, "socket closed: no further information");
    FakeJNI again;
    QORnetThrowByErrno(again.env(), EINTR, "waiting");
    EXPECT_EQ(again.thrownClass, "java/io/InterruptedIOException");
    EXPECT_EQ(again.thrownMessage, "waiting");
}

TEST(NetInterfaceList, FoldsAliasesNewestFirst) {
    struct sockaddr_in lo = record("127.0.0.1", 0);
    struct sockaddr_in e0 = record("10.0.0.1", 0);
    struct sockaddr_in e1 = record("10.0.0.2", 0);
    QORNetInterface* list = nullptr;
    // Each call returns the list's head, which the caller must keep, because a new interface is
    // put in front. The null environment is enough as long as nothing has to be thrown.
    list = QORnetAddInterfaceAddress(nullptr, list, "lo", 1, AF_INET, &lo, sizeof lo);
    list = QORnetAddInterfaceAddress(nullptr, list, "eth0", 2, AF_INET, &e0, sizeof e0);
    // The part from the colon on is dropped for the lookup, so this adds an address to the
    // existing eth0 record. Its index 7 is discarded, and three calls leave two records.
    list = QORnetAddInterfaceAddress(nullptr, list, "eth0:1", 7, AF_INET, &e1, sizeof e1);
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->name, "eth0");
    EXPECT_EQ(list->index, 2); // the first record made for the name keeps its index
    ASSERT_NE(list->addresses, nullptr);
    EXPECT_EQ(list->addresses->address->sin_addr.s_addr, e1.sin_addr.s_addr); // the alias's first
    ASSERT_NE(list->addresses->next, nullptr);
    EXPECT_EQ(list->addresses->next->address->sin_addr.s_addr, e0.sin_addr.s_addr);
    EXPECT_EQ(list->addresses->next->next, nullptr);
    ASSERT_NE(list->next, nullptr);
    EXPECT_STREQ(list->next->name, "lo");
    EXPECT_EQ(list->next->next, nullptr);
    // One call releases the whole list, so no pointer taken from it may be used afterwards.
    QORnetFreeInterfaceList(list);
}
