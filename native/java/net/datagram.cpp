// datagram.cpp: the natives of DatagramPacket and PlainDatagramSocketImpl:
// create, bind, connect, disconnect, close, send, receive and peek, the
// socket options, the multicast time-to-live and group membership. receive,
// peekData, peek and bind are synchronized natives: the invoker holds the
// implementation object's monitor while they run.
#include "native/java/net/net.h"

#include "jni/jnu.h"
#include "porting/io.h"

#include <arpa/inet.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/utsname.h>

// Implements the native side of Java datagram sockets over IPv4 UDP. Two init natives fill the
// shared ids table and the oldKernel flag, so they must run before the socket natives that read
// them. A socket native takes the descriptor from the impl object's FileDescriptor, checks its
// Java arguments, makes the system call and turns a reported failure into a pending Java
// exception. Packet bytes pass through a temporary native buffer between the Java array and the
// kernel. With oldKernel set, connect and disconnect merely switch a socket option, send names its
// destination itself, and receive drops datagrams from other senders.
enum : int { QOR_NET_SO_BSDCOMPAT = 14 };

// The packet fields are filled by the DatagramPacket init, the rest by the PlainDatagramSocketImpl
// init. The three classes come from QORnetGlobalClass because a local reference from FindClass
// would die when init returns, while later calls still construct objects from them.
static struct {
    jfieldID packetAddress, packetPort, packetBuf, packetOffset, packetLength, packetBufLength;
    jfieldID fd, timeout, trafficClass, localPort, connected, connectedAddress, connectedPort;
    jfieldID descriptorFd;
    jfieldID multicastInterface, loopbackMode, ttl;
    jfieldID niAddrs;
    jclass integerClass;
    jmethodID integerCtor;
    jclass booleanClass;
    jmethodID booleanCtor;
    jclass networkInterfaceClass;
    jmethodID networkInterfaceCtor;
    jfieldID niIndex;
} ids;

// Set on a 2.2 kernel, where a connected datagram socket is emulated here.
static bool oldKernel;

// A buffer of size bytes: the stack one up to its size, else malloc'd and
// cut to QOR_NET_MAX_BUFFER; NULL when malloc fails.
static char* takeBuffer(char* stack, size_t* size) {
    // size goes in as the wanted capacity and comes out as the real one, so callers must use the
    // updated value for both the system call and the copy. A size of 0 takes the stack branch and
    // never reaches malloc(0), whose NULL would look like a failed allocation.
    if (*size <= QOR_NET_STACK_BUFFER) return stack;
    if (*size > QOR_NET_MAX_BUFFER) *size = QOR_NET_MAX_BUFFER;
    return (char*)malloc(*size);
}

// Ownership is told by comparing pointers, so stack must be the same array that was given to
// takeBuffer. Each exit after a successful takeBuffer has to pass through here, or a heap buffer
// leaks.
static void dropBuffer(char* buffer, char* stack) {
    if (buffer != stack) free(buffer);
}

// Also hands back the FileDescriptor object, null when the impl has none. Close, disconnect and
// the option natives use this directly because they treat a missing or closed descriptor in their
// own way; the others go through openFd.
static int implFd(JNIEnv* env, jobject self, jobject* fdObj) { return QORnetObjectFd(env, self, ids.fd, fdObj); }

// The descriptor of an open socket into *fd; false with SocketException
// "Socket closed" pending when the impl has no FileDescriptor any more.
static bool openFd(JNIEnv* env, jobject self, int* fd) {
    // The test is on the FileDescriptor object, not on the number in it: a descriptor that close
    // has set to -1 still gets through, and throwReceiveError has an EBADF case for a call made on
    // one.
    jobject fdObj;
    *fd = implFd(env, self, &fdObj);
    if (fdObj == nullptr) {
        QORnetThrowClosed(env);
        return false;
    }
    return true;
}

// False with NullPointerException what pending when ref is null.
static bool nonNull(JNIEnv* env, jobject ref, const char* what) {
    // After false the caller must return at once, since an exception is pending and further JNI
    // calls are mostly not allowed then.
    if (ref != nullptr) return true;
    JNU_ThrowByClassName(env, "java/lang/NullPointerException", what);
    return false;
}

// The result is dropped on purpose of its callers' flow: a refused option does not make create,
// connect or disconnect fail.
static void setIntOption(int fd, int option, int value) {
    QORnetSetSockOpt(fd, SOL_SOCKET, option, &value, sizeof value);
}

// The packet's buffer range [offset, offset + size) checked against the
// array; false with an exception pending when it does not fit.
static bool packetRange(JNIEnv* env, jbyteArray buf, jint offset, jint size) {
    // Callers run this before any data moves. In receive that order matters: a bad range found
    // only at the final copy would come after the datagram had already left the socket queue. For
    // an array of 100 bytes, offset 90 with size 20 would end at 110 and is refused.
    return QORnetCheckRange(env, (*env)->GetArrayLength(env, buf), offset, size);
}

// Reads errno, so it must directly follow the failed call, before anything that could overwrite
// it. ECONNREFUSED is how Linux reports, on a later call, that an earlier datagram from this
// connected socket met a closed port.
static void throwReceiveError(JNIEnv* env, const char* text) {
    if (errno == ECONNREFUSED) {
        QORnetThrow(env, "java/net/PortUnreachableException", "ICMP Port Unreachable");
    } else if (errno == EBADF) {
        QORnetThrowClosed(env);
    } else {
        QORnetThrowWithErrnoText(env, "java/net/SocketException", text);
    }
}

// The interface address of IP_MULTICAST_IF in network order; -1 on failure.
static int multicastInterface(int fd, uint32_t* address) {
    // The answer is read in one of two layouts picked by oldKernel. The size passed to the kernel
    // and the member read afterwards must follow the same choice, or the address would be taken
    // from the wrong bytes.
    union {
        struct ip_mreqn request;
        struct in_addr in;
    } value;
    memset(&value, 0, sizeof value);
    socklen_t size = oldKernel ? sizeof value.request : sizeof value.in;
    if (QORnetGetSockOpt(fd, IPPROTO_IP, IP_MULTICAST_IF, &value, &size) < 0) return -1;
    *address = oldKernel ? value.request.imr_address.s_addr : value.in.s_addr;
    return 0;
}

// The first address of a NetworkInterface in host order; false with
// SocketException "message" when it has none.
static bool interfaceFirstAddress(JNIEnv* env, jobject ni, const char* message, jint* address) {
    // A null array, an empty array and a null first element all end in the same exception. The
    // result is in host order, so callers apply htonl before giving it to the kernel;
    // multicastInterface, by contrast, returns network order.
    jobjectArray addrs = (jobjectArray)(*env)->GetObjectField(env, ni, ids.niAddrs);
    if (addrs == nullptr || (*env)->GetArrayLength(env, addrs) == 0) {
        QORnetThrow(env, "java/net/SocketException", message);
        return false;
    }
    jobject first = (*env)->GetObjectArrayElement(env, addrs, 0);
    if (first == nullptr) {
        QORnetThrow(env, "java/net/SocketException", message);
        return false;
    }
    *address = (*env)->GetIntField(env, first, QORnetAddressIds.addressField);
    return true;
}

// Builds a new object instead of using Boolean.TRUE or Boolean.FALSE, so comparing the result with
// those by identity fails. Returns null with an exception pending when construction fails.
static jobject newBoolean(JNIEnv* env, bool flag) {
    return (*env)->NewObject(env, ids.booleanClass, ids.booleanCtor, flag ? JNI_TRUE : JNI_FALSE);
}

extern "C" {

// Stops at the first failed lookup, because NoSuchFieldError is then pending and another lookup
// must not be made. The last one needs no test as nothing follows it.
JNIEXPORT void JNICALL Java_java_net_DatagramPacket_init(JNIEnv* env, jclass clazz) {
    if ((ids.packetAddress = (*env)->GetFieldID(env, clazz, "address", "Ljava/net/InetAddress;")) == nullptr) return;
    if ((ids.packetPort = (*env)->GetFieldID(env, clazz, "port", "I")) == nullptr) return;
    if ((ids.packetBuf = (*env)->GetFieldID(env, clazz, "buf", "[B")) == nullptr) return;
    if ((ids.packetOffset = (*env)->GetFieldID(env, clazz, "offset", "I")) == nullptr) return;
    if ((ids.packetLength = (*env)->GetFieldID(env, clazz, "length", "I")) == nullptr) return;
    ids.packetBufLength = (*env)->GetFieldID(env, clazz, "bufLength", "I");
}

// Besides this class's own fields it prepares the address and NetworkInterface ids, which the
// receive, multicast and option natives use. Those two set-up calls return nothing, so failure is
// found with ExceptionCheck.
JNIEXPORT void JNICALL Java_java_net_PlainDatagramSocketImpl_init(JNIEnv* env, jclass clazz) {
    const QORNetFieldRow rows[] = {
        {&ids.fd, "fd", "Ljava/io/FileDescriptor;"},
        {&ids.timeout, "timeout", "I"},
        {&ids.trafficClass, "trafficClass", "I"},
        {&ids.localPort, "localPort", "I"},
        {&ids.connected, "connected", "Z"},
        {&ids.connectedAddress, "connectedAddress", "Ljava/net/InetAddress;"},
        {&ids.connectedPort, "connectedPort", "I"},
    };
    if (!QORnetCacheFields(env, clazz, rows, sizeof rows / sizeof rows[0])) return;
    if ((ids.descriptorFd = QORnetFileDescriptorFdID(env)) == nullptr) return;
    QORnetInitAddressIDs(env);
    if ((*env)->ExceptionCheck(env)) return;
    Java_java_net_NetworkInterface_init(env, nullptr);
    if ((*env)->ExceptionCheck(env)) return;
    struct utsname name;
    // Three characters decide: a release of "2.2.14" sets the flag, "2.4.20" does not. If uname
    // fails, the version is searched for in /proc/version instead, and if that cannot be read
    // either the kernel counts as a newer one.
    if (uname(&name) == 0) {
        oldKernel = strncmp(name.release, "2.2", 3) == 0;
    } else {
        oldKernel = false;
        FILE* f = fopen("/proc/version", "r");
        if (f != nullptr) {
            // Holds the first 24 characters of the line. "Linux version " takes 14 of them, which
            // leaves 10 for the release, enough for "2.2." to be found.
            char line[25];
            if (fgets(line, sizeof line, f) != nullptr) oldKernel = strstr(line, "2.2.") != nullptr;
            fclose(f);
        }
    }
    if ((ids.multicastInterface = (*env)->GetFieldID(env, clazz, "multicastInterface", "I")) == nullptr) return;
    if ((ids.loopbackMode = (*env)->GetFieldID(env, clazz, "loopbackMode", "Z")) == nullptr) return;
    if ((ids.ttl = (*env)->GetFieldID(env, clazz, "ttl", "I")) == nullptr) return;
    jclass ni = (*env)->FindClass(env, "java/net/NetworkInterface");
    if (ni == nullptr) return;
    if ((ids.niAddrs = (*env)->GetFieldID(env, ni, "addrs", "[Ljava/net/InetAddress;")) == nullptr) return;
    if ((ids.niIndex = (*env)->GetFieldID(env, ni, "index", "I")) == nullptr) return;
    if ((ids.networkInterfaceCtor = (*env)->GetMethodID(env, ni, "<init>", "()V")) == nullptr) return;
    // The local reference ni serves just for the lookups above; this one is kept for
    // socketGetOption, which may have to construct a NetworkInterface.
    if ((ids.networkInterfaceClass = QORnetGlobalClass(env, "java/net/NetworkInterface")) == nullptr) return;
    if ((ids.integerClass = QORnetGlobalClass(env, "java/lang/Integer")) == nullptr) return;
    if ((ids.integerCtor = (*env)->GetMethodID(env, ids.integerClass, "<init>", "(I)V")) == nullptr) return;
    if ((ids.booleanClass = QORnetGlobalClass(env, "java/lang/Boolean")) == nullptr) return;
    ids.booleanCtor = (*env)->GetMethodID(env, ids.booleanClass, "<init>", "(Z)V");
}

JNIEXPORT void JNICALL Java_java_net_PlainDatagramSocketImpl_datagramSocketCreate(JNIEnv* env, jobject self) {
    // Fetched before the socket is opened, so that a missing FileDescriptor cannot leave an open
    // descriptor with nowhere to store it.
    jobject fdObj = (*env)->GetObjectField(env, self, ids.fd);
    if (fdObj == nullptr) {
        QORnetThrowClosed(env);
        return;
    }
    int fd = QORnetSocket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        QORnetThrowWithErrnoText(env, "java/net/SocketException", "Error creating socket");
        return;
    }
    // Without SO_BROADCAST the kernel refuses to send to a broadcast address.
    setIntOption(fd, SO_BROADCAST, 1);
    // On a 2.2 kernel this option keeps ICMP errors from reaching the program, which suits an
    // unconnected socket. connect0 turns it off so that an unreachable port can be reported, and
    // disconnect0 turns it on again.
    if (oldKernel) setIntOption(fd, QOR_NET_SO_BSDCOMPAT, 1);
    (*env)->SetIntField(env, fdObj, ids.descriptorFd, fd);
}

JNIEXPORT void JNICALL Java_java_net_PlainDatagramSocketImpl_datagramSocketClose(JNIEnv* env, jobject self) {
    jobject fdObj;
    int fd = implFd(env, self, &fdObj);
    // Closing twice, or closing an impl that never got a descriptor, does nothing and throws
    // nothing. Below, the field is set to -1 before the real close: the kernel may reuse the
    // number at once, and a native reading the field later must not act on someone else's
    // descriptor.
    if (fdObj == nullptr || fd == -1) return;
    (*env)->SetIntField(env, fdObj, ids.descriptorFd, -1);
    QORioClose(fd);
}

JNIEXPORT void JNICALL Java_java_net_PlainDatagramSocketImpl_bind(JNIEnv* env, jobject self, jint lport,
                                                                 jobject laddr) {
    int fd;
    if (!openFd(env, self, &fd)) return;
    // The returned port, not the argument, goes into localPort, since an argument of 0 would not
    // tell which port was bound. A negative result leaves localPort untouched.
    lport = QORnetBindAddress(env, fd, laddr, lport);
    if (lport < 0) return;
    (*env)->SetIntField(env, self, ids.localPort, lport);
}

JNIEXPORT void JNICALL Java_java_net_PlainDatagramSocketImpl_connect0(JNIEnv* env, jobject self, jobject address,
                                                                     jint port) {
    int fd;
    if (!openFd(env, self, &fd)) return;
    if (!nonNull(env, address, "address")) return;
    struct sockaddr_in record;
    socklen_t length;
    QORnetInetAddressToSockaddr(env, address, port, &record, &length);
    // No kernel connection is made here. send and receive consult the impl's connected field on
    // such a kernel, and receive also its connectedAddress and connectedPort; this native does not
    // write them.
    if (oldKernel) {
        setIntOption(fd, QOR_NET_SO_BSDCOMPAT, 0);
        return;
    }
    // Once connected, the kernel itself drops datagrams from other senders and reports ICMP errors
    // on the socket, and send may leave out the destination.
    if (QORnetConnect(fd, (struct sockaddr*)&record, length) < 0) {
        QORnetThrowWithErrnoText(env, "java/net/SocketException",
                                 "Connection problem encountered: No network connection detected.");
    }
}

JNIEXPORT void JNICALL Java_java_net_PlainDatagramSocketImpl_disconnect0(JNIEnv* env, jobject self) {
    jobject fdObj;
    int fd = implFd(env, self, &fdObj);
    // Unlike connect0, a missing FileDescriptor is silently accepted: there is no association left
    // to undo.
    if (fdObj == nullptr) return;
    if (oldKernel) {
        setIntOption(fd, QOR_NET_SO_BSDCOMPAT, 1);
        return;
    }
    // Connecting a datagram socket to an AF_UNSPEC address dissolves its association. The result
    // is not looked at, so disconnecting never throws from here.
    struct sockaddr_in none;
    memset(&none, 0, sizeof none);
    none.sin_family = AF_UNSPEC;
    QORnetConnectRaw(fd, (struct sockaddr*)&none, sizeof none);
}

JNIEXPORT void JNICALL Java_java_net_PlainDatagramSocketImpl_send(JNIEnv* env, jobject self, jobject packet) {
    int fd;
    if (!openFd(env, self, &fd)) return;
    if (!nonNull(env, packet, "packet")) return;
    bool connected = (*env)->GetBooleanField(env, self, ids.connected);
    jbyteArray buf = (jbyteArray)(*env)->GetObjectField(env, packet, ids.packetBuf);
    jobject address = (*env)->GetObjectField(env, packet, ids.packetAddress);
    // The address is required even on a connected socket, where a newer kernel does not need it
    // below.
    if (buf == nullptr || address == nullptr) {
        JNU_ThrowByClassName(env, "java/lang/NullPointerException", "null buffer || null address");
        return;
    }
    jint offset = (*env)->GetIntField(env, packet, ids.packetOffset);
    jint length = (*env)->GetIntField(env, packet, ids.packetLength);
    if (!packetRange(env, buf, offset, length)) return;
    struct sockaddr_in record;
    socklen_t recordLength = 0;
    struct sockaddr* destination = nullptr;
    // A null destination with length 0 sends to the connected peer, and the packet's own address
    // and port are then ignored. On an old kernel the socket has no peer in the kernel, so the
    // destination must be named although Java regards it as connected.
    if (!connected || oldKernel) {
        QORnetInetAddressToSockaddr(env, address, (*env)->GetIntField(env, packet, ids.packetPort), &record,
                                    &recordLength);
        destination = (struct sockaddr*)&record;
    }
    char stack[QOR_NET_STACK_BUFFER];
    // From here on size, not length, governs the copy and the send, because takeBuffer may lower
    // it.
    size_t size = (size_t)length;
    char* buffer = takeBuffer(stack, &size);
    if (buffer == nullptr) {
        JNU_ThrowByClassName(env, "java/lang/OutOfMemoryError", "heap allocation failed");
        return;
    }
    (*env)->GetByteArrayRegion(env, buf, offset, (jsize)size, (jbyte*)buffer);
    // MSG_NOSIGNAL asks for an error code instead of a SIGPIPE signal. errno is examined before
    // dropBuffer, since free might change it. ECONNREFUSED here usually stems from an earlier
    // datagram whose ICMP answer has arrived meanwhile.
    if (QORnetSendTo(fd, buffer, size, MSG_NOSIGNAL, destination, recordLength) < 0) {
        if (errno == ECONNREFUSED) {
            QORnetThrow(env, "java/net/PortUnreachableException", "ICMP Port Unreachable");
        } else {
            QORnetThrowWithErrnoText(env, "java/io/IOException", "sendto failed");
        }
    }
    dropBuffer(buffer, stack);
}

JNIEXPORT void JNICALL Java_java_net_PlainDatagramSocketImpl_receive(JNIEnv* env, jobject self, jobject packet) {
    // A local copy: the loop below counts it down, while the field of the impl keeps the
    // configured value for the next call.
    jint timeout = (*env)->GetIntField(env, self, ids.timeout);
    int fd;
    if (!openFd(env, self, &fd)) return;
    if (!nonNull(env, packet, "packet")) return;
    jbyteArray buf = (jbyteArray)(*env)->GetObjectField(env, packet, ids.packetBuf);
    if (!nonNull(env, buf, "packet buffer")) return;
    jint offset = (*env)->GetIntField(env, packet, ids.packetOffset);
    // Capacity is bufLength, because length is overwritten with the size of each datagram
    // received. A packet with room for 1000 bytes that took 10 now has length 10, yet the next
    // receive can again accept 1000.
    jint bufLength = (*env)->GetIntField(env, packet, ids.packetBufLength);
    if (!packetRange(env, buf, offset, bufLength)) return;
    char stack[QOR_NET_STACK_BUFFER];
    size_t size = (size_t)bufLength;
    char* buffer = takeBuffer(stack, &size);
    if (buffer == nullptr) {
        JNU_ThrowByClassName(env, "java/lang/OutOfMemoryError", "heap allocation failed");
        return;
    }
    // The emulated connection of an old kernel filters by sender.
    jobject connectedAddress = nullptr;
    jint connectedPort = 0;
    bool emulated = oldKernel && (*env)->GetBooleanField(env, self, ids.connected);
    if (emulated) {
        connectedAddress = (*env)->GetObjectField(env, self, ids.connectedAddress);
        connectedPort = (*env)->GetIntField(env, self, ids.connectedPort);
    }
    // Start of the current waiting period, used to charge the time spent on dropped datagrams
    // against the timeout.
    int64_t start = QORtimeMillis();
    struct sockaddr_in sender;
    ssize_t n;
    for (;;) {
        // A timeout of 0 skips the wait, and the receive call itself then blocks without limit.
        // When the wait returns false its exception is already pending, so just the buffer is left
        // to release.
        if (timeout > 0 && !QORnetWaitOrThrow(env, fd, timeout, "Receive timed out", "Receive failed")) {
            dropBuffer(buffer, stack);
            return;
        }
        // recvfrom overwrites this with the length of the sender's address, so it must be reset on
        // each round.
        socklen_t senderLength = sizeof sender;
        memset(&sender, 0, sizeof sender);
        // At most size bytes are delivered and the tail of a longer datagram is discarded. That
        // bound keeps n inside the array range checked above.
        n = QORnetRecvFrom(fd, buffer, size, 0, (struct sockaddr*)&sender, &senderLength);
        if (n < 0) {
            throwReceiveError(env, "Receive failed");
            (*env)->SetIntField(env, packet, ids.packetOffset, 0);
            (*env)->SetIntField(env, packet, ids.packetLength, 0);
            dropBuffer(buffer, stack);
            return;
        }
        // Without emulation the first datagram ends the loop. With it, port and address must both
        // match; any other datagram has already been taken from the queue and is lost. A null
        // connectedAddress matches no sender.
        if (!emulated || (QORnetGetPort(&sender) == connectedPort && connectedAddress != nullptr &&
                          QORnetSockaddrMatchesInetAddress(env, &sender, connectedAddress))) {
            break;
        }
        // Keeps the total wait bounded when strangers keep sending. With a timeout of 1000, a
        // foreign datagram after 400 ms leaves 600 and moves start forward; another one 600 ms
        // later leaves 0 and throws.
        if (timeout > 0) {
            int64_t now = QORtimeMillis();
            timeout -= (jint)(now - start);
            start = now;
            // Must be tested here: going round with 0 would skip the timed wait and block without
            // limit.
            if (timeout <= 0) {
                QORnetThrow(env, "java/net/SocketTimeoutException", "Receive timed out");
                dropBuffer(buffer, stack);
                return;
            }
        }
    }
    jobject current = (*env)->GetObjectField(env, packet, ids.packetAddress);
    int port = QORnetGetPort(&sender);
    // When the packet already names this sender its InetAddress object is kept, which saves an
    // allocation for repeated traffic from one peer. Otherwise a new one is made, and if that
    // fails the packet's data, port and length stay as they were.
    if (current == nullptr || !QORnetSockaddrMatchesInetAddress(env, &sender, current)) {
        jobject address = QORnetSockaddrToInetAddress(env, &sender, &port);
        if (address == nullptr) {
            dropBuffer(buffer, stack);
            return;
        }
        (*env)->SetObjectField(env, packet, ids.packetAddress, address);
    }
    (*env)->SetByteArrayRegion(env, buf, offset, (jsize)n, (const jbyte*)buffer);
    (*env)->SetIntField(env, packet, ids.packetPort, port);
    (*env)->SetIntField(env, packet, ids.packetLength, (jint)n);
    dropBuffer(buffer, stack);
}

// Works like receive but leaves the datagram queued, so a following receive gets it again. It
// returns the sender's port and has no sender filter for the emulated connection. Results of -1 or
// 0 from the error exits come with an exception pending.
JNIEXPORT jint JNICALL Java_java_net_PlainDatagramSocketImpl_peekData(JNIEnv* env, jobject self, jobject packet) {
    jint timeout = (*env)->GetIntField(env, self, ids.timeout);
    int fd;
    if (!openFd(env, self, &fd)) return -1;
    if (!nonNull(env, packet, "packet")) return -1;
    jbyteArray buf = (jbyteArray)(*env)->GetObjectField(env, packet, ids.packetBuf);
    if (!nonNull(env, buf, "packet buffer")) return -1;
    jint offset = (*env)->GetIntField(env, packet, ids.packetOffset);
    // Capacity is the length field here, not bufLength as in receive, and length is replaced by
    // the peeked size at the end.
    jint length = (*env)->GetIntField(env, packet, ids.packetLength);
    if (!packetRange(env, buf, offset, length)) return -1;
    if (timeout > 0 && !QORnetWaitOrThrow(env, fd, timeout, "Receive timed out", "Receive failed")) return -1;
    char stack[QOR_NET_STACK_BUFFER];
    size_t size = (size_t)length;
    char* buffer = takeBuffer(stack, &size);
    if (buffer == nullptr) {
        JNU_ThrowByClassName(env, "java/lang/OutOfMemoryError", "heap allocation failed");
        return -1;
    }
    struct sockaddr_in sender;
    socklen_t senderLength = sizeof sender;
    memset(&sender, 0, sizeof sender);
    // MSG_PEEK also means that a datagram cut to size here is still whole in the queue.
    ssize_t n = QORnetRecvFrom(fd, buffer, size, MSG_PEEK, (struct sockaddr*)&sender, &senderLength);
    if (n < 0) {
        throwReceiveError(env, "Receive failed");
        (*env)->SetIntField(env, packet, ids.packetOffset, 0);
        (*env)->SetIntField(env, packet, ids.packetLength, 0);
        dropBuffer(buffer, stack);
        return 0;
    }
    int port = QORnetGetPort(&sender);
    jobject current = (*env)->GetObjectField(env, packet, ids.packetAddress);
    // As in receive, a matching InetAddress is reused. The port was already read from the sender
    // record, so it is right whether or not this branch runs.
    if (current == nullptr || !QORnetSockaddrMatchesInetAddress(env, &sender, current)) {
        jobject address = QORnetSockaddrToInetAddress(env, &sender, &port);
        if (address == nullptr) {
            dropBuffer(buffer, stack);
            return -1;
        }
        (*env)->SetObjectField(env, packet, ids.packetAddress, address);
    }
    (*env)->SetByteArrayRegion(env, buf, offset, (jsize)n, (const jbyte*)buffer);
    (*env)->SetIntField(env, packet, ids.packetPort, port);
    (*env)->SetIntField(env, packet, ids.packetLength, (jint)n);
    dropBuffer(buffer, stack);
    return port;
}

JNIEXPORT jint JNICALL Java_java_net_PlainDatagramSocketImpl_peek(JNIEnv* env, jobject self, jobject address) {
    jint timeout = (*env)->GetIntField(env, self, ids.timeout);
    int fd;
    if (!openFd(env, self, &fd)) return -1;
    if (!nonNull(env, address, "Null address in peek()")) return -1;
    // With an exception pending the answer is not seen by the caller.
    if (timeout > 0 && !QORnetWaitOrThrow(env, fd, timeout, "Peek timed out", "Peek failed")) return -1;
    // Just the sender is wanted, so one byte is enough; MSG_PEEK keeps the rest of the datagram
    // queued.
    char byte;
    struct sockaddr_in sender;
    socklen_t senderLength = sizeof sender;
    memset(&sender, 0, sizeof sender);
    if (QORnetRecvFrom(fd, &byte, 1, MSG_PEEK, (struct sockaddr*)&sender, &senderLength) < 0) {
        throwReceiveError(env, "Peek failed");
        return 0;
    }
    int port;
    // The sender is first built as a separate InetAddress, then its address value is copied into
    // the caller's object, which is changed in place. If the family is not IPv4 that object stays
    // unchanged and the port is still returned.
    jobject from = QORnetSockaddrToInetAddress(env, &sender, &port);
    if (from == nullptr) return -1;
    if ((*env)->GetIntField(env, from, QORnetAddressIds.familyField) == QOR_NET_FAMILY_IPV4) {
        (*env)->SetIntField(env, address, QORnetAddressIds.addressField,
                            (*env)->GetIntField(env, from, QORnetAddressIds.addressField));
    }
    return port;
}

JNIEXPORT void JNICALL Java_java_net_PlainDatagramSocketImpl_setTimeToLive(JNIEnv* env, jobject self, jint ttl) {
    int fd;
    if (!openFd(env, self, &fd)) return;
    // The range is not tested here: a value the kernel refuses comes back as a failed call and
    // becomes a SocketException.
    int value = ttl;
    if (QORnetSetSockOpt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &value, sizeof value) < 0) {
        QORnetThrowWithErrnoText(env, "java/net/SocketException", "Error setting socket option");
    }
}

// Each -1 returned explicitly here is accompanied by a pending exception.
JNIEXPORT jint JNICALL Java_java_net_PlainDatagramSocketImpl_getTimeToLive(JNIEnv* env, jobject self) {
    int fd;
    if (!openFd(env, self, &fd)) return -1;
    int value = 0;
    socklen_t size = sizeof value;
    if (QORnetGetSockOpt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &value, &size) < 0) {
        QORnetThrowWithErrnoText(env, "java/net/SocketException", "Error getting socket option");
        return -1;
    }
    return value;
}

// Joins (join true) or leaves the group on the interface, or on the socket's
// multicast interface when none is given.
static void joinLeave(JNIEnv* env, jobject self, jobject group, jobject ni, bool join) {
    int fd;
    if (!openFd(env, self, &fd)) return;
    if (!nonNull(env, group, "iaObj")) return;
    struct ip_mreq request;
    memset(&request, 0, sizeof request);
    if (ni != nullptr) {
        jint address;
        if (!interfaceFirstAddress(env, ni, "bad argument for IP_ADD_MEMBERSHIP: No IP addresses bound to interface",
                                   &address)) {
            return;
        }
        request.imr_interface.s_addr = htonl((uint32_t)address);
    } else {
        uint32_t address;
        if (multicastInterface(fd, &address) < 0) {
            QORnetThrowByLastErrno(env, "getsockopt IP_MULTICAST_IF failed");
            return;
        }
        request.imr_interface.s_addr = address;
    }
    request.imr_multiaddr.s_addr = htonl((uint32_t)(*env)->GetIntField(env, group, QORnetAddressIds.addressField));
    // Join and leave use the same request and differ in the option alone. When leaving, two errno
    // values are singled out to give a plain message that the socket is not a member.
    if (QORnetSetSockOpt(fd, IPPROTO_IP, join ? IP_ADD_MEMBERSHIP : IP_DROP_MEMBERSHIP, &request, sizeof request) <
            0 &&
        errno != 0) {
        if (join) {
            QORnetThrowByLastErrno(env, "setsockopt IP_ADD_MEMBERSHIP failed");
        } else if (errno == ENOENT || errno == EADDRNOTAVAIL) {
            // Linux reports a group this socket never joined with EADDRNOTAVAIL.
            QORnetThrow(env, "java/net/SocketException", "Not a member of the multicast group");
        } else {
            QORnetThrowByLastErrno(env, "setsockopt IP_DROP_MEMBERSHIP failed");
        }
    }
}

JNIEXPORT void JNICALL Java_java_net_PlainDatagramSocketImpl_join(JNIEnv* env, jobject self, jobject group,
                                                                 jobject ni) {
    joinLeave(env, self, group, ni, true);
}

JNIEXPORT void JNICALL Java_java_net_PlainDatagramSocketImpl_leave(JNIEnv* env, jobject self, jobject group,
                                                                  jobject ni) {
    joinLeave(env, self, group, ni, false);
}

JNIEXPORT void JNICALL Java_java_net_PlainDatagramSocketImpl_socketSetOption(JNIEnv* env, jobject self, jint opt,
                                                                            jobject value) {
    jobject fdObj;
    int fd = implFd(env, self, &fdObj);
    // Stricter than openFd: a descriptor of -1, as left by close, is reported as closed right
    // here.
    if (fdObj == nullptr || fd < 0) {
        QORnetThrowClosed(env);
        return;
    }
    if (!nonNull(env, value, "value argument")) return;
    // These two options carry an address rather than a boxed number or flag, so they are handled
    // before the general mapping. The first expects an InetAddress in value, the second a
    // NetworkInterface whose first address is used.
    if (opt == QOR_NET_IP_MULTICAST_IF || opt == QOR_NET_IP_MULTICAST_IF2) {
        jint address;
        if (opt == QOR_NET_IP_MULTICAST_IF) {
            address = (*env)->GetIntField(env, value, QORnetAddressIds.addressField);
        } else if (!interfaceFirstAddress(env, value,
                                          "bad argument for IP_MULTICAST_IF2: No IP addresses bound to interface",
                                          &address)) {
            return;
        }
        struct in_addr in;
        in.s_addr = htonl((uint32_t)address);
        if (QORnetSetSockOpt(fd, IPPROTO_IP, IP_MULTICAST_IF, &in, sizeof in) < 0) {
            QORnetThrowWithErrnoText(env, "java/net/SocketException", "Error setting socket option");
        }
        return;
    }
    int level, option;
    // Translates the Java option code into the kernel's level and option number. An unknown code
    // is refused before value is read.
    if (QORnetMapSocketOption(opt, &level, &option) < 0) {
        QORnetThrow(env, "java/net/SocketException", "Invalid option");
        return;
    }
    int intValue = 0;
    unsigned char byteValue = 0;
    // The int form is the default; the loopback case redirects pointer and size to the single
    // byte. The two must change together.
    void* pointer = &intValue;
    socklen_t size = sizeof intValue;
    jvalue field;
    jboolean failed = JNI_FALSE;
    // The option alone decides whether the field named value is read as an int or a boolean, and
    // the class of the object is not checked here, so the caller must pass a box of the matching
    // type.
    switch (opt) {
    case QOR_NET_IP_TOS:
    case QOR_NET_SO_SNDBUF:
    case QOR_NET_SO_RCVBUF:
        JNU_GetFieldByName(&field, env, &failed, value, "value", "I");
        intValue = field.i;
        break;
    case QOR_NET_SO_REUSEADDR:
    case QOR_NET_SO_BROADCAST:
        JNU_GetFieldByName(&field, env, &failed, value, "value", "Z");
        intValue = field.z ? 1 : 0;
        break;
    case QOR_NET_IP_MULTICAST_LOOP:
        // The Java value true disables loopback: the kernel flag is its inverse.
        JNU_GetFieldByName(&field, env, &failed, value, "value", "Z");
        byteValue = field.z ? 0 : 1;
        pointer = &byteValue;
        size = 1;
        break;
    default:
        QORnetThrow(env, "java/net/SocketException", "Socket option not supported by PlainDatagramSocketImp");
        return;
    }
    // The field could not be read, so the value prepared above has no meaning and must not reach
    // the kernel.
    if (failed) return;
    if (QORnetSetSockOptAdjusted(fd, level, option, pointer, size) < 0) {
        QORnetThrowWithErrnoText(env, "java/net/SocketException", "Error setting socket option");
    }
}

JNIEXPORT jobject JNICALL Java_java_net_PlainDatagramSocketImpl_socketGetOption(JNIEnv* env, jobject self,
                                                                               jint opt) {
    jobject fdObj;
    int fd = implFd(env, self, &fdObj);
    if (fdObj == nullptr || fd < 0) {
        QORnetThrow(env, "java/net/SocketException", "socket closed");
        return nullptr;
    }
    if (opt == QOR_NET_IP_MULTICAST_IF || opt == QOR_NET_IP_MULTICAST_IF2) {
        uint32_t address;
        if (multicastInterface(fd, &address) < 0) {
            QORnetThrowWithErrnoText(env, "java/net/SocketException", "Error getting socket option");
            return nullptr;
        }
        // Both interface options start from an Inet4Address; ntohl brings the kernel's answer into
        // the host order its address field uses.
        jobject in = (*env)->NewObject(env, QORnetAddressIds.inet4Class, QORnetAddressIds.inet4Ctor);
        if (in == nullptr) return nullptr;
        (*env)->SetIntField(env, in, QORnetAddressIds.addressField, (jint)ntohl(address));
        if (opt == QOR_NET_IP_MULTICAST_IF) return in;
        jobject ni = Java_java_net_NetworkInterface_getByInetAddress0(env, nullptr, in);
        // Returns on a found interface and on a pending exception alike; in the second case ni may
        // be null. Null without an exception means no interface has this address, and the code
        // below makes a stand-alone object instead.
        if (ni != nullptr || (*env)->ExceptionCheck(env)) return ni;
        ni = (*env)->NewObject(env, ids.networkInterfaceClass, ids.networkInterfaceCtor);
        if (ni == nullptr) return nullptr;
        (*env)->SetIntField(env, ni, ids.niIndex, -1);
        jobjectArray addrs = (*env)->NewObjectArray(env, 1, QORnetAddressIds.inet4Class, in);
        if (addrs == nullptr) return nullptr;
        (*env)->SetObjectField(env, ni, ids.niAddrs, addrs);
        return ni;
    }
    // The local address comes from getsockname. The port is required by the conversion call but is
    // not part of this answer.
    if (opt == QOR_NET_SO_BINDADDR) {
        struct sockaddr_in record;
        socklen_t length = sizeof record;
        if (QORnetGetSockName(fd, (struct sockaddr*)&record, &length) < 0) {
            QORnetThrowWithErrnoText(env, "java/net/SocketException", "Error getting socket name");
            return nullptr;
        }
        int port;
        return QORnetSockaddrToInetAddress(env, &record, &port);
    }
    int level, option;
    if (QORnetMapSocketOption(opt, &level, &option) < 0) {
        QORnetThrow(env, "java/net/SocketException", "Invalid option");
        return nullptr;
    }
    // Starts at zero because the loopback query asks for one byte and leaves the others unwritten.
    int value = 0;
    socklen_t size = opt == QOR_NET_IP_MULTICAST_LOOP ? 1 : sizeof value;
    if (QORnetGetSockOptAdjusted(fd, level, option, &value, &size) < 0) {
        QORnetThrowWithErrnoText(env, "java/net/SocketException", "Error getting socket option");
        return nullptr;
    }
    switch (opt) {
    case QOR_NET_IP_TOS:
    case QOR_NET_SO_SNDBUF:
    case QOR_NET_SO_RCVBUF: return (*env)->NewObject(env, ids.integerClass, ids.integerCtor, value);
    case QOR_NET_SO_REUSEADDR:
    case QOR_NET_SO_BROADCAST: return newBoolean(env, value != 0);
    // Inverse of the rule in socketSetOption: a kernel byte of 0 means loopback is off and gives
    // true, 1 gives false. The mask limits the test to the byte that was asked for.
    case QOR_NET_IP_MULTICAST_LOOP: return newBoolean(env, (value & 0xff) == 0);
    // An option that can be mapped and queried but has no Java form here yields null with no
    // exception.
    default: return nullptr;
    }
}

} // extern "C"
