// socket.cpp: the stream-socket natives of PlainSocketImpl, SocketInputStream
// and SocketOutputStream. Blocking waits go through the porting layer's
// registered calls, so that closing the descriptor from another thread (or
// redirecting it to the marker descriptor with dup2) ends them.
#include "native/java/net/net.h"

#include "jni/jnu.h"
#include "porting/io.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>

// Ids of PlainSocketImpl and the streams, cached by initProto and the
// streams' init natives.
static struct {
    jfieldID fd, address, port, localport, timeout, trafficClass, serverSocket, fdLock, closePending;
    // The int inside the FileDescriptor object that the fd field refers to; socketClose0 sets it
    // to -1 once the descriptor is closed.
    jfieldID descriptorFd;
    // The streams keep their own copies of that id, so reads and writes do not depend on initProto
    // having run.
    jfieldID inputDescriptorFd;
    jfieldID outputDescriptorFd;
    // A global reference made by the first socketCreate and kept for later calls.
    jclass socketException;
} ids;

// A descriptor connected over loopback and shut down both ways: a read on it
// ends at once with end of stream. Deferred close makes a socket a copy of it.
static int markerFd = -1;

// Builds both ends of a loopback connection in one thread and returns the client end. Each failure
// path closes what was opened so far and returns -1.
static int createMarkerFd(void) {
    int s = QORnetSocket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return -1;
    struct sockaddr_in address;
    memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is still 0 from the memset, so the system picks a free one; QORnetGetSockName then
    // writes the chosen port into address for the connect below.
    if (QORnetBind(s, (struct sockaddr*)&address, length) < 0 || QORnetListen(s, 1) < 0 ||
        QORnetGetSockName(s, (struct sockaddr*)&address, &length) < 0) {
        QORioClose(s);
        return -1;
    }
    int c = QORnetSocket(AF_INET, SOCK_STREAM, 0);
    if (c < 0) {
        QORioClose(s);
        return -1;
    }
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The connect can finish before anyone accepts, because the listener's backlog holds the
    // connection. That is why one thread can play both sides.
    if (QORnetConnect(c, (struct sockaddr*)&address, sizeof address) < 0) {
        QORioClose(s);
        QORioClose(c);
        return -1;
    }
    // Makes the accept return at once with an error, instead of hanging, if no connection is
    // waiting.
    fcntl(s, F_SETFL, fcntl(s, F_GETFL) | O_NONBLOCK);
    int a = QORnetAcceptRaw(s, nullptr, nullptr);
    if (a < 0) {
        QORioClose(s);
        QORioClose(c);
        return -1;
    }
    // After this, reads on c see end of stream. The accepted end and the listener have done their
    // work and are closed; only c stays open.
    QORnetShutdown(c, SHUT_RDWR);
    QORioClose(a);
    QORioClose(s);
    return c;
}

// Callers check *fdObj for a missing FileDescriptor object, and some also check the returned
// number for -1, the value left by a finished close.
static int implFd(JNIEnv* env, jobject self, jobject* fdObj) {
    return QORnetObjectFd(env, self, ids.fd, fdObj);
}

// Picks the Java exception class for a failed connect from its error number.
static void throwConnectFailure(JNIEnv* env, int error) {
    // Calls made since the failure, such as the fcntl pair in clearNonBlocking, may have changed
    // errno, so the saved value is put back before the text is built.
    errno = error;
    switch (error) {
    case EINVAL:
        QORnetThrow(env, "java/net/SocketException", "Invalid argument or cannot assign requested address");
        break;
    case EPROTO: QORnetThrowWithErrnoText(env, "java/net/ProtocolException", "Protocol error"); break;
    case ECONNREFUSED: QORnetThrowWithErrnoText(env, "java/net/ConnectException", "Connection refused"); break;
    case ETIMEDOUT: QORnetThrowWithErrnoText(env, "java/net/ConnectException", "Connection timed out"); break;
    case EHOSTUNREACH: QORnetThrowWithErrnoText(env, "java/net/NoRouteToHostException", "Host unreachable"); break;
    case EADDRNOTAVAIL:
        QORnetThrowWithErrnoText(env, "java/net/NoRouteToHostException", "Address not available");
        break;
    // A connect on a descriptor that is already connected is reported in the same way as one on a
    // closed descriptor.
    case EISCONN:
    case EBADF: QORnetThrowClosed(env); break;
    default: QORnetThrowWithErrnoText(env, "java/net/SocketException", "connect failed"); break;
    }
}

// Reads the flags first so that only O_NONBLOCK is cleared and the others survive.
static void clearNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK); }

extern "C" {

JNIEXPORT void JNICALL Java_java_net_PlainSocketImpl_initProto(JNIEnv* env, jclass clazz) {
    const QORNetFieldRow rows[] = {
        {&ids.fd, "fd", "Ljava/io/FileDescriptor;"},
        {&ids.address, "address", "Ljava/net/InetAddress;"},
        {&ids.port, "port", "I"},
        {&ids.localport, "localport", "I"},
        {&ids.timeout, "timeout", "I"},
        {&ids.trafficClass, "trafficClass", "I"},
        {&ids.serverSocket, "serverSocket", "Ljava/net/ServerSocket;"},
        {&ids.fdLock, "fdLock", "Ljava/lang/Object;"},
        {&ids.closePending, "closePending", "Z"},
    };
    // Stopping here leaves markerFd at -1, and socketClose0 then closes directly even when asked
    // to defer.
    if (!QORnetCacheFields(env, clazz, rows, sizeof rows / sizeof rows[0])) return;
    ids.descriptorFd = QORnetFileDescriptorFdID(env);
    if (ids.descriptorFd == nullptr) return;
    // Failure is not reported: a markerFd of -1 only turns deferred closes into immediate ones.
    markerFd = createMarkerFd();
}

// Opens an IPv4 socket and stores its number in the impl's existing FileDescriptor, which must
// already be set.
JNIEXPORT void JNICALL Java_java_net_PlainSocketImpl_socketCreate(JNIEnv* env, jobject self, jboolean isStream) {
    if (ids.socketException == nullptr) {
        jclass c = (*env)->FindClass(env, "java/net/SocketException");
        if (c == nullptr) return;
        // A local reference would end with this call, so the cached class needs a global one.
        ids.socketException = (jclass)(*env)->NewGlobalRef(env, c);
        (*env)->DeleteLocalRef(env, c);
        if (ids.socketException == nullptr) return;
    }
    jobject fdObj = (*env)->GetObjectField(env, self, ids.fd);
    if (fdObj == nullptr) {
        (*env)->ThrowNew(env, ids.socketException, "null fd object");
        return;
    }
    int fd = QORnetSocket(AF_INET, isStream ? SOCK_STREAM : SOCK_DGRAM, 0);
    if (fd < 0) {
        (*env)->ThrowNew(env, ids.socketException, strerror(errno));
        return;
    }
    (*env)->SetIntField(env, fdObj, ids.descriptorFd, fd);
    // Only impls that belong to a ServerSocket get SO_REUSEADDR, which lets a server bind again to
    // a port whose old connections are still in TIME_WAIT. It is set here because it has to
    // precede the bind.
    if ((*env)->GetObjectField(env, self, ids.serverSocket) != nullptr) {
        int on = 1;
        QORnetSetSockOpt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    }
}

JNIEXPORT void JNICALL Java_java_net_PlainSocketImpl_socketBind(JNIEnv* env, jobject self, jobject address,
                                                               jint localport) {
    jobject fdObj;
    int fd = implFd(env, self, &fdObj);
    if (fdObj == nullptr) {
        QORnetThrowClosed(env);
        return;
    }
    // A negative result ends the call before any field is changed, so address and localport keep
    // their old values.
    int bound = QORnetBindAddress(env, fd, address, localport);
    if (bound < 0) return;
    (*env)->SetObjectField(env, self, ids.address, address);
    // The result of the bind is stored, not the requested number. A request for port 0 thus
    // records the port really assigned, and socketConnect, seeing a nonzero localport, does not
    // query it again.
    localport = bound;
    (*env)->SetIntField(env, self, ids.localport, localport);
}

JNIEXPORT void JNICALL Java_java_net_PlainSocketImpl_socketListen(JNIEnv* env, jobject self, jint count) {
    jobject fdObj;
    int fd = implFd(env, self, &fdObj);
    if (fdObj == nullptr) {
        QORnetThrowClosed(env);
        return;
    }
    if (count == 0x7fffffff) count = 0x7ffffffe;
    if (QORnetListen(fd, count) < 0) QORnetThrowWithErrnoText(env, "java/net/SocketException", "Listen failed");
}

// Waits for a connection on self and moves it into the socket impl: descriptor, peer address, peer
// port, and the listener's own local port. The target's fields are written only once all of these
// are in hand.
JNIEXPORT void JNICALL Java_java_net_PlainSocketImpl_socketAccept(JNIEnv* env, jobject self, jobject socket) {
    jobject fdObj;
    int fd = implFd(env, self, &fdObj);
    if (fdObj == nullptr) {
        QORnetThrowClosed(env);
        return;
    }
    if (socket == nullptr) {
        JNU_ThrowByClassName(env, "java/lang/NullPointerException", "socket is null");
        return;
    }
    int timeout = (*env)->GetIntField(env, self, ids.timeout);
    struct sockaddr_in peer;
    socklen_t length = sizeof peer;
    int newFd = -1;
    if (timeout <= 0) {
        // ECONNABORTED means that a client gave up before it was accepted. That says nothing about
        // the listener, so the wait goes on.
        do {
            // accept overwrites length with the size of the address, so it is reset before each
            // try.
            length = sizeof peer;
            newFd = QORnetAccept(fd, (struct sockaddr*)&peer, &length);
        } while (newFd < 0 && errno == ECONNABORTED);
    } else {
        int64_t start = QORtimeMillis();
        for (;;) {
            // A false result means that the exception has already been raised for the timeout or
            // error.
            if (!QORnetWaitOrThrow(env, fd, timeout, "Accept timed out", "Accept failed")) return;
            length = sizeof peer;
            newFd = QORnetAccept(fd, (struct sockaddr*)&peer, &length);
            if (newFd >= 0 || errno != ECONNABORTED) break;
            int64_t now = QORtimeMillis();
            // Aborted connections use up the caller's time: with a timeout of 1000 ms and an abort
            // after 400, the next wait gets 600. Moving start to now keeps those 400 ms from being
            // subtracted twice.
            timeout -= (int)(now - start);
            if (timeout <= 0) {
                QORnetThrow(env, "java/net/SocketTimeoutException", "Accept timed out");
                return;
            }
            start = now;
        }
    }
    if (newFd < 0) {
        // EINVAL is what accept gives on a socket that is not listening, as happens once a
        // deferred close has put the marker in the listener's place; both errors therefore mean
        // closed.
        if (errno == EINVAL || errno == EBADF) {
            QORnetThrowClosed(env);
        } else {
            QORnetThrowWithErrnoText(env, "java/net/SocketException", "Accept failed");
        }
        return;
    }
    int port = 0;
    jobject peerAddress = QORnetSockaddrToInetAddress(env, &peer, &port);
    // The field is read only if the address conversion worked, since a JNI field access must not
    // run with an exception pending.
    jobject targetFd = peerAddress != nullptr ? (*env)->GetObjectField(env, socket, ids.fd) : nullptr;
    if (targetFd == nullptr) {
        // No Java object holds newFd yet, so it would leak if it were not closed here.
        QORioClose(newFd);
        // An exception from the conversion is kept; the closed error covers a target without a
        // FileDescriptor.
        if (!(*env)->ExceptionCheck(env)) QORnetThrowClosed(env);
        return;
    }
    (*env)->SetIntField(env, targetFd, ids.descriptorFd, newFd);
    (*env)->SetObjectField(env, socket, ids.address, peerAddress);
    (*env)->SetIntField(env, socket, ids.port, port);
    (*env)->SetIntField(env, socket, ids.localport, (*env)->GetIntField(env, self, ids.localport));
}

// Connects either blocking or with a time limit, collects the outcome in error, and fills in the
// impl's fields only on success and only if no close is pending.
JNIEXPORT void JNICALL Java_java_net_PlainSocketImpl_socketConnect(JNIEnv* env, jobject self, jobject address,
                                                                  jint port, jint timeout) {
    int localport = (*env)->GetIntField(env, self, ids.localport);
    jobject fdObj;
    int fd = implFd(env, self, &fdObj);
    if (fdObj == nullptr || fd < 0) {
        QORnetThrowClosed(env);
        return;
    }
    if (address == nullptr) {
        JNU_ThrowByClassName(env, "java/lang/NullPointerException", "inet address argument null.");
        return;
    }
    struct sockaddr_in record;
    socklen_t length;
    QORnetInetAddressToSockaddr(env, address, port, &record, &length);
    int error = 0;
    if (timeout <= 0) {
        if (QORnetConnect(fd, (struct sockaddr*)&record, length) < 0) error = errno;
    } else {
        // A blocking connect cannot be given a limit, so the descriptor is made non-blocking for
        // the attempt and the wait is done with poll.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        // An immediate success skips the polling and leaves error at 0.
        if (QORnetConnectRaw(fd, (struct sockaddr*)&record, length) < 0) {
            if (errno != EINPROGRESS) {
                // Thrown before clearNonBlocking, whose fcntl calls could overwrite the errno that
                // the message is built from.
                QORnetThrowWithErrnoText(env, "java/net/ConnectException", "connect failed");
                clearNonBlocking(fd);
                return;
            }
            int64_t start = QORtimeMillis();
            int remaining = timeout;
            for (;;) {
                struct pollfd p = {fd, POLLOUT, 0};
                int rc = QORnetPoll(&p, 1, remaining);
                if (rc < 0 && errno == EINTR) {
                    int64_t now = QORtimeMillis();
                    // A signal must not restart the full wait: with 5000 ms left and an
                    // interruption after 2000, the next poll gets 3000. If nothing is left, rc
                    // becomes 0 and the timeout branch below takes over.
                    remaining -= (int)(now - start);
                    start = now;
                    if (remaining > 0) continue;
                    rc = 0;
                }
                if (rc == 0) {
                    QORnetThrow(env, "java/net/SocketTimeoutException", "connect timed out");
                    clearNonBlocking(fd);
                    // Ends the unfinished attempt but keeps the descriptor open; its number stays
                    // in the FileDescriptor, so a later close can still release it.
                    QORnetShutdown(fd, SHUT_RDWR);
                    return;
                }
                if (rc < 0) {
                    error = errno;
                } else {
                    socklen_t size = sizeof error;
                    // Poll also reports the descriptor ready when the connect has failed, so
                    // SO_ERROR decides: it is 0 after success and, for example, ECONNREFUSED when
                    // the peer refused.
                    if (QORnetGetSockOpt(fd, SOL_SOCKET, SO_ERROR, &error, &size) < 0) error = errno;
                }
                break;
            }
        }
        // Put back to blocking mode before the result is looked at, so that success and failure
        // leave it alike.
        clearNonBlocking(fd);
    }
    if (error != 0) {
        throwConnectFailure(env, error);
        return;
    }
    // The connect may have blocked for long, and a close may have been flagged meanwhile. Reading
    // closePending and writing the fields under fdLock keeps connection data from being stored in
    // an impl whose close is already flagged.
    jobject lock = (*env)->GetObjectField(env, self, ids.fdLock);
    if (lock != nullptr && (*env)->MonitorEnter(env, lock) != 0) return;
    bool pending = (*env)->GetBooleanField(env, self, ids.closePending);
    if (!pending) {
        (*env)->SetIntField(env, fdObj, ids.descriptorFd, fd);
        (*env)->SetObjectField(env, self, ids.address, address);
        (*env)->SetIntField(env, self, ids.port, port);
        // Zero means that no earlier bind recorded a port, so the one the system chose during the
        // connect is read back.
        if (localport == 0) {
            length = sizeof record;
            if (QORnetGetSockName(fd, (struct sockaddr*)&record, &length) < 0) {
                QORnetThrowWithErrnoText(env, "java/net/SocketException", "Error getting socket name");
            } else {
                (*env)->SetIntField(env, self, ids.localport, QORnetGetPort(&record));
            }
        }
    }
    // JNI allows MonitorExit while an exception is pending, so the lock is released even when
    // reading the socket name failed.
    if (lock != nullptr) (*env)->MonitorExit(env, lock);
    // The connection itself succeeded, but the caller still gets the closed error because a close
    // was flagged first.
    if (pending && !(*env)->ExceptionCheck(env)) QORnetThrowClosed(env);
}

JNIEXPORT jint JNICALL Java_java_net_PlainSocketImpl_socketAvailable(JNIEnv* env, jobject self) {
    jobject fdObj;
    int fd = implFd(env, self, &fdObj);
    if (fdObj == nullptr) {
        QORnetThrowClosed(env);
        return -1;
    }
    int count = -1;
    // On failure errno tells a reset by the peer, which has an exception class of its own, from
    // other errors.
    if (!QORnetAvailable(fd, &count)) {
        if (errno == ECONNRESET) {
            QORnetThrow(env, "ost/net/ConnectionResetException", "");
        } else {
            QORnetThrowWithErrnoText(env, "java/net/SocketException", "ioctl FIONREAD failed");
        }
    }
    return count;
}

// Closes at once, or, when deferred, swaps the socket for the marker so that blocked threads wake
// up while the number stays taken.
JNIEXPORT void JNICALL Java_java_net_PlainSocketImpl_socketClose0(JNIEnv* env, jobject self, jboolean deferred) {
    jobject fdObj;
    int fd = implFd(env, self, &fdObj);
    if (fdObj == nullptr) {
        QORnetThrow(env, "java/net/SocketException", "socket already closed");
        return;
    }
    // A repeated close finds -1 and does nothing, so the number is not closed twice.
    if (fd == -1) return;
    if (deferred && markerFd >= 0) {
        // The field keeps its value on purpose: fd is still open as a copy of the marker, so the
        // system cannot hand the number to another file while some thread still uses it. A later
        // call with deferred false sets the field to -1 and closes the copy.
        QORioDup2(markerFd, fd);
        return;
    }
    (*env)->SetIntField(env, fdObj, ids.descriptorFd, -1);
    // The field is already -1 at this point, so a thread reading it from now on does not pick up a
    // number that the system may reuse.
    QORioClose(fd);
}

JNIEXPORT void JNICALL Java_java_net_PlainSocketImpl_socketShutdown(JNIEnv* env, jobject self, jint howto) {
    jobject fdObj;
    int fd = implFd(env, self, &fdObj);
    if (fdObj == nullptr) {
        QORnetThrow(env, "java/net/SocketException", "socket already closed");
        return;
    }
    // howto goes through unchanged, so callers must pass the system's own SHUT_ values; the result
    // is not checked.
    QORnetShutdown(fd, howto);
}

JNIEXPORT void JNICALL Java_java_net_PlainSocketImpl_socketSendUrgentData(JNIEnv* env, jobject self, jint data) {
    jobject fdObj;
    int fd = implFd(env, self, &fdObj);
    if (fdObj == nullptr || fd == -1) {
        QORnetThrowClosed(env);
        return;
    }
    // Only the low eight bits are sent: 0x141 goes out as 0x41.
    unsigned char byte = (unsigned char)data;
    // MSG_OOB marks the byte as urgent data, and MSG_NOSIGNAL turns a broken connection into an
    // error return instead of SIGPIPE.
    if (QORnetSend(fd, &byte, 1, MSG_OOB | MSG_NOSIGNAL) < 0) {
        QORnetThrowWithErrnoText(env, "java/io/IOException", "Write failed");
    }
}

// Translates a Java option to a level and name, then passes an int or a struct linger, depending
// on the option.
JNIEXPORT void JNICALL Java_java_net_PlainSocketImpl_socketSetOption(JNIEnv* env, jobject self, jint cmd,
                                                                    jboolean on, jobject value) {
    jobject fdObj;
    int fd = implFd(env, self, &fdObj);
    if (fdObj == nullptr || fd < 0) {
        QORnetThrowClosed(env);
        return;
    }
    // The timeout is not a socket option here: socketAccept reads it from the impl's field and
    // socketRead0 gets it as an argument.
    if (cmd == QOR_NET_SO_TIMEOUT) return;
    int level, option;
    if (QORnetMapSocketOption(cmd, &level, &option) < 0) {
        QORnetThrow(env, "java/net/SocketException", "Invalid option");
        return;
    }
    // On/off options use this 1 or 0 as it is; the numeric ones replace it below.
    int intValue = on ? 1 : 0;
    struct linger lingerValue;
    void* pointer = &intValue;
    socklen_t size = sizeof intValue;
    jvalue integer;
    integer.i = 0;
    // These options take their number from the int field "value" of the object passed in.
    // Switching linger off needs no number, so value may be null in that case.
    if (cmd == QOR_NET_IP_TOS || cmd == QOR_NET_SO_SNDBUF || cmd == QOR_NET_SO_RCVBUF ||
        (cmd == QOR_NET_SO_LINGER && on)) {
        if (value == nullptr) {
            JNU_ThrowByClassName(env, "java/lang/NullPointerException", "value argument");
            return;
        }
        jboolean failed = JNI_FALSE;
        JNU_GetFieldByName(&integer, env, &failed, value, "value", "I");
        if (failed) return;
        intValue = integer.i;
    }
    // SO_LINGER takes a struct, not an int: on with 10 becomes {1, 10}, and off becomes {0, 0}.
    if (cmd == QOR_NET_SO_LINGER) {
        lingerValue.l_onoff = on ? 1 : 0;
        lingerValue.l_linger = on ? integer.i : 0;
        pointer = &lingerValue;
        size = sizeof lingerValue;
    }
    if (QORnetSetSockOptAdjusted(fd, level, option, pointer, size) < 0) {
        QORnetThrowWithErrnoText(env, "java/net/SocketException", "Error setting socket option");
    }
}

// Returns the option as an int. Since -1 also stands for "off", only a pending exception marks a
// failure.
JNIEXPORT jint JNICALL Java_java_net_PlainSocketImpl_socketGetOption(JNIEnv* env, jobject self, jint opt,
                                                                    jobject container) {
    jobject fdObj;
    int fd = implFd(env, self, &fdObj);
    if (fdObj == nullptr || fd < 0) {
        QORnetThrowClosed(env);
        return -1;
    }
    // The bound address is no real socket option and does not fit an int: it is read from the
    // socket name and handed back in the container's addr field, with 0 as the result.
    if (opt == QOR_NET_SO_BINDADDR) {
        struct sockaddr_in record;
        socklen_t length = sizeof record;
        if (QORnetGetSockName(fd, (struct sockaddr*)&record, &length) < 0) {
            QORnetThrowWithErrnoText(env, "java/net/SocketException", "Error getting socket name");
            return -1;
        }
        int port;
        jobject address = QORnetSockaddrToInetAddress(env, &record, &port);
        if (address == nullptr) return -1;
        if (container == nullptr) {
            JNU_ThrowByClassName(env, "java/lang/NullPointerException", "container");
            return -1;
        }
        jclass c = (*env)->GetObjectClass(env, container);
        jfieldID addr = (*env)->GetFieldID(env, c, "addr", "Ljava/net/InetAddress;");
        if (addr == nullptr) return -1;
        (*env)->SetObjectField(env, container, addr, address);
        return 0;
    }
    int level, option;
    if (QORnetMapSocketOption(opt, &level, &option) < 0) {
        QORnetThrow(env, "java/net/SocketException", "Invalid option");
        return -1;
    }
    // One buffer serves both shapes that the system may write; size tells it which one is
    // expected.
    union {
        int i;
        struct linger l;
    } value;
    memset(&value, 0, sizeof value);
    socklen_t size = opt == QOR_NET_SO_LINGER ? sizeof value.l : sizeof value.i;
    if (QORnetGetSockOptAdjusted(fd, level, option, &value, &size) < 0) {
        QORnetThrowWithErrnoText(env, "java/net/SocketException", "Error getting socket option");
        return -1;
    }
    switch (opt) {
    case QOR_NET_IP_TOS:
    case QOR_NET_SO_SNDBUF:
    case QOR_NET_SO_RCVBUF: return value.i;
    // Linger switched on with 0 seconds gives 0, which stays distinct from -1 for linger switched
    // off.
    case QOR_NET_SO_LINGER: return value.l.l_onoff ? value.l.l_linger : -1;
    // On/off options give 1 or -1, never 0.
    default: return value.i != 0 ? 1 : -1;
    }
}

JNIEXPORT void JNICALL Java_java_net_SocketInputStream_init(JNIEnv* env, jclass) {
    ids.inputDescriptorFd = QORnetFileDescriptorFdID(env);
}

JNIEXPORT void JNICALL Java_java_net_SocketOutputStream_init(JNIEnv* env, jclass) {
    ids.outputDescriptorFd = QORnetFileDescriptorFdID(env);
}

// Does at most one read of up to len bytes and returns its count, which may be less than len; 0
// means end of stream or an empty request, and -1 comes with an exception pending.
JNIEXPORT jint JNICALL Java_java_net_SocketInputStream_socketRead0(JNIEnv* env, jobject, jobject fdObj,
                                                                  jbyteArray b, jint off, jint len, jint timeout) {
    if (fdObj == nullptr) {
        QORnetThrowClosed(env);
        return -1;
    }
    // Looks the id up on demand if the stream's init has not stored it yet.
    if (ids.inputDescriptorFd == nullptr && (ids.inputDescriptorFd = QORnetFileDescriptorFdID(env)) == nullptr) {
        return -1;
    }
    int fd = (*env)->GetIntField(env, fdObj, ids.inputDescriptorFd);
    if (fd == -1) {
        QORnetThrowClosed(env);
        return -1;
    }
    if (b == nullptr) {
        JNU_ThrowByClassName(env, "java/lang/NullPointerException", nullptr);
        return -1;
    }
    if (!QORnetCheckRange(env, (*env)->GetArrayLength(env, b), off, len)) return -1;
    if (len == 0) return 0;
    char stack[QOR_NET_STACK_BUFFER];
    char* buffer = stack;
    size_t size = (size_t)len;
    if (size > sizeof stack) {
        // A large request is capped, so one call cannot allocate an arbitrary amount; the caller
        // simply gets fewer bytes.
        if (size > QOR_NET_MAX_BUFFER) size = QOR_NET_MAX_BUFFER;
        buffer = (char*)malloc(size);
        if (buffer == nullptr) {
            // Running out of memory is no error here: the read falls back to the stack buffer and
            // returns a shorter piece.
            buffer = stack;
            size = sizeof stack;
        }
    }
    ssize_t n = -1;
    // A positive timeout is spent waiting for data before the read; with 0 or less the read itself
    // blocks. When the wait fails its exception is already set, and only the heap buffer has to be
    // freed.
    if (timeout > 0 && !QORnetWaitOrThrow(env, fd, timeout, "Read timed out", "select/poll failed")) {
        if (buffer != stack) free(buffer);
        return -1;
    }
    n = QORioRead(fd, buffer, size);
    if (n > 0) {
        (*env)->SetByteArrayRegion(env, b, off, (jsize)n, (const jbyte*)buffer);
    } else if (n < 0) {
        switch (errno) {
        case EINTR: QORnetThrow(env, "java/io/InterruptedIOException", "Operation interrupted"); break;
        // The descriptor was closed while this thread was using it.
        case EBADF: QORnetThrowClosed(env); break;
        case EPIPE:
        case ECONNRESET: QORnetThrow(env, "ost/net/ConnectionResetException", "Connection reset"); break;
        default: QORnetThrowWithErrnoText(env, "java/net/SocketException", "Read failed"); break;
        }
    }
    if (buffer != stack) free(buffer);
    return (jint)n;
}

// Sends all len bytes or throws. Bytes sent before a failure are not taken back, and the exception
// does not say how many there were.
JNIEXPORT void JNICALL Java_java_net_SocketOutputStream_socketWrite0(JNIEnv* env, jobject, jobject fdObj,
                                                                    jbyteArray b, jint off, jint len) {
    if (fdObj == nullptr) {
        QORnetThrowClosed(env);
        return;
    }
    if (ids.outputDescriptorFd == nullptr &&
        (ids.outputDescriptorFd = QORnetFileDescriptorFdID(env)) == nullptr) {
        return;
    }
    int fd = (*env)->GetIntField(env, fdObj, ids.outputDescriptorFd);
    if (fd == -1) {
        QORnetThrowClosed(env);
        return;
    }
    if (b == nullptr) {
        JNU_ThrowByClassName(env, "java/lang/NullPointerException", nullptr);
        return;
    }
    if (!QORnetCheckRange(env, (*env)->GetArrayLength(env, b), off, len)) return;
    char buffer[QOR_NET_STACK_BUFFER];
    while (len > 0) {
        // Data goes through a fixed stack buffer: if it holds N bytes, a len of 2N + 1 is sent as
        // chunks of N, N and 1. A len of 0 never enters the loop.
        int chunk = len < (jint)sizeof buffer ? len : (jint)sizeof buffer;
        (*env)->GetByteArrayRegion(env, b, off, chunk, (jbyte*)buffer);
        int sent = 0;
        // One send may accept only part of the data: if 60 of 100 bytes go out, the next pass
        // sends the remaining 40 from buffer + 60.
        while (sent < chunk) {
            // MSG_NOSIGNAL: a reset peer gives EPIPE here, never SIGPIPE.
            ssize_t n = QORnetSend(fd, buffer + sent, (size_t)(chunk - sent), MSG_NOSIGNAL);
            // A result of 0 counts as failure too, otherwise a send that makes no progress could
            // loop forever.
            if (n < 1) {
                if (errno == ECONNRESET) {
                    QORnetThrow(env, "ost/net/ConnectionResetException", "Connection reset");
                } else {
                    QORnetThrowWithErrnoText(env, "java/net/SocketException", "Write failed");
                }
                return;
            }
            sent += (int)n;
        }
        // off and len move only after the whole chunk has gone out, so the next copy starts at the
        // first unsent byte.
        off += chunk;
        len -= chunk;
    }
}

} // extern "C"
