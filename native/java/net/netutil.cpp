// netutil.cpp: the java.net natives' shared routines: the address-class ids
// and their init natives, address conversions, the option map, the adjusted
// bind, setsockopt and getsockopt, and the errno-to-exception routines.
#include "native/java/net/net.h"

#include "jni/jnu.h"
#include "porting/io.h"
#include "runtime/format.h"

#include <arpa/inet.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>

// Holds what the java.net natives share: cached JNI ids, translation between InetAddress objects
// and sockaddr_in, socket options, binding, waiting and error reporting. Address code first calls
// QORnetInitAddressIDs, which fills one process-wide id record through the class init natives and
// returns at once after it has succeeded. Failed system calls report through errno, which the
// throw routines turn into a Java exception, so nothing that may change errno belongs between the
// two.
QORNetAddressIds QORnetAddressIds;
// Set only after all three init natives succeed, so a failure part-way makes the next call try
// again.
static int initialized;

// ---- Address ids ---------------------------------------------------------------------

bool QORnetCacheFields(JNIEnv* env, jclass clazz, const QORNetFieldRow* rows, size_t count) {
    for (size_t i = 0; i < count; i++) {
        *rows[i].id = (*env)->GetFieldID(env, clazz, rows[i].name, rows[i].signature);
        // Stops at once, since further lookups must not be made with an exception pending; ids
        // stored by earlier rows remain.
        if (*rows[i].id == nullptr) return false;
    }
    return true;
}

// FindClass yields a local reference that dies when the native returns, while the global one lasts
// until deleted. Each successful call creates another global reference, owned by the caller.
jclass QORnetGlobalClass(JNIEnv* env, const char* name) {
    jclass local = (*env)->FindClass(env, name);
    if (local == nullptr) return nullptr;
    jclass global = (jclass)(*env)->NewGlobalRef(env, local);
    (*env)->DeleteLocalRef(env, local);
    return global;
}

extern "C" {

JNIEXPORT void JNICALL Java_java_net_InetAddress_init(JNIEnv* env, jclass) {
    QORNetAddressIds& ids = QORnetAddressIds;
    jclass c = QORnetGlobalClass(env, "java/net/InetAddress");
    if (c == nullptr) return;
    ids.inetAddressClass = c;
    if ((ids.addressField = (*env)->GetFieldID(env, c, "address", "I")) == nullptr) return;
    if ((ids.familyField = (*env)->GetFieldID(env, c, "family", "I")) == nullptr) return;
    ids.preferIPv6Field = (*env)->GetStaticFieldID(env, c, "preferIPv6Address", "Z");
}

JNIEXPORT void JNICALL Java_java_net_Inet4Address_init(JNIEnv* env, jclass) {
    jclass c = QORnetGlobalClass(env, "java/net/Inet4Address");
    if (c == nullptr) return;
    QORnetAddressIds.inet4Class = c;
    QORnetAddressIds.inet4Ctor = (*env)->GetMethodID(env, c, "<init>", "()V");
}

JNIEXPORT void JNICALL Java_java_net_Inet6Address_init(JNIEnv* env, jclass) {
    jclass c = QORnetGlobalClass(env, "java/net/Inet6Address");
    if (c == nullptr) return;
    QORnetAddressIds.inet6Class = c;
    if ((QORnetAddressIds.ipaddressField = (*env)->GetFieldID(env, c, "ipaddress", "[B")) == nullptr) return;
    QORnetAddressIds.inet6Ctor = (*env)->GetMethodID(env, c, "<init>", "()V");
}

} // extern "C"

void QORnetInitAddressIDs(JNIEnv* env) {
    if (initialized) return;
    Java_java_net_InetAddress_init(env, nullptr);
    // The init natives return nothing, so the pending exception is the only sign of failure.
    if ((*env)->ExceptionCheck(env)) return;
    Java_java_net_Inet4Address_init(env, nullptr);
    if ((*env)->ExceptionCheck(env)) return;
    Java_java_net_Inet6Address_init(env, nullptr);
    if ((*env)->ExceptionCheck(env)) return;
    initialized = 1;
}

jfieldID QORnetFileDescriptorFdID(JNIEnv* env) {
    jclass c = (*env)->FindClass(env, "java/io/FileDescriptor");
    if (c == nullptr) return nullptr;
    jfieldID id = (*env)->GetFieldID(env, c, "fd", "I");
    (*env)->DeleteLocalRef(env, c);
    return id;
}

// ---- Conversions ---------------------------------------------------------------------

void QORnetInetAddressToSockaddr(JNIEnv* env, jobject address, int port, struct sockaddr_in* out,
                                 socklen_t* length) {
    QORnetInitAddressIDs(env);
    memset(out, 0, sizeof *out);
    out->sin_family = AF_INET;
    out->sin_port = htons((uint16_t)port);
    jint host = (*env)->GetIntField(env, address, QORnetAddressIds.addressField);
    out->sin_addr.s_addr = htonl((uint32_t)host);
    *length = (socklen_t)sizeof *out;
}

jobject QORnetSockaddrToInetAddress(JNIEnv* env, const struct sockaddr_in* record, int* port) {
    QORnetInitAddressIDs(env);
    // *port is written only on success; a caller that gets NULL must not read it.
    if ((*env)->ExceptionCheck(env)) return nullptr;
    jobject a = (*env)->NewObject(env, QORnetAddressIds.inet4Class, QORnetAddressIds.inet4Ctor);
    if (a == nullptr) return nullptr;
    (*env)->SetIntField(env, a, QORnetAddressIds.familyField, QOR_NET_FAMILY_IPV4);
    (*env)->SetIntField(env, a, QORnetAddressIds.addressField, (jint)ntohl(record->sin_addr.s_addr));
    *port = QORnetGetPort(record);
    return a;
}

bool QORnetSockaddrMatchesInetAddress(JNIEnv* env, const struct sockaddr_in* record, jobject address) {
    QORnetInitAddressIDs(env);
    if ((*env)->GetIntField(env, address, QORnetAddressIds.familyField) != QOR_NET_FAMILY_IPV4) return false;
    jint host = (*env)->GetIntField(env, address, QORnetAddressIds.addressField);
    return (uint32_t)host == ntohl(record->sin_addr.s_addr);
}

int QORnetGetPort(const struct sockaddr_in* record) { return ntohs(record->sin_port); }

int QORnetBindChecked(int fd, const struct sockaddr_in* record, socklen_t length) {
    if (record->sin_family == AF_INET) {
        const uint8_t* b = (const uint8_t*)&record->sin_addr.s_addr;
        if ((b[0] & 0x7f) == 127 && b[3] == 255) {
            // Set by hand so that the refusal looks like a failed bind; QORnetBindAddress turns it
            // into a BindException.
            errno = EADDRNOTAVAIL;
            return -1;
        }
    }
    return QORnetBind(fd, (const struct sockaddr*)record, length);
}

// ---- Options -------------------------------------------------------------------------

struct QORNetOptionRow {
    int javaOption;
    int level;
    int option;
};

// Searched from the top by Java id. Both multicast interface ids lead to IP_MULTICAST_IF, and ids
// without a row, such as QOR_NET_SO_TIMEOUT, are reported as unmapped.
static const QORNetOptionRow optionMap[] = {
    {QOR_NET_TCP_NODELAY, IPPROTO_TCP, 1},
    {QOR_NET_SO_OOBINLINE, SOL_SOCKET, SO_OOBINLINE},
    {QOR_NET_SO_LINGER, SOL_SOCKET, SO_LINGER},
    {QOR_NET_SO_SNDBUF, SOL_SOCKET, SO_SNDBUF},
    {QOR_NET_SO_RCVBUF, SOL_SOCKET, SO_RCVBUF},
    {QOR_NET_SO_KEEPALIVE, SOL_SOCKET, SO_KEEPALIVE},
    {QOR_NET_SO_REUSEADDR, SOL_SOCKET, SO_REUSEADDR},
    {QOR_NET_SO_BROADCAST, SOL_SOCKET, SO_BROADCAST},
    {QOR_NET_IP_TOS, IPPROTO_IP, IP_TOS},
    {QOR_NET_IP_MULTICAST_IF, IPPROTO_IP, IP_MULTICAST_IF},
    {QOR_NET_IP_MULTICAST_IF2, IPPROTO_IP, IP_MULTICAST_IF},
    {QOR_NET_IP_MULTICAST_LOOP, IPPROTO_IP, IP_MULTICAST_LOOP},
};

int QORnetMapSocketOption(int javaOption, int* level, int* option) {
    for (const QORNetOptionRow& row : optionMap) {
        if (row.javaOption == javaOption) {
            *level = row.level;
            *option = row.option;
            return 0;
        }
    }
    // Neither output has been written at this point.
    return -1;
}

int QORnetSetSockOptAdjusted(int fd, int level, int option, void* value, socklen_t length) {
    // Masking clears the lowest bit and everything above the byte, so 0x11 becomes 0x10. The
    // length test keeps the access inside the caller's buffer.
    if (level == IPPROTO_IP && option == IP_TOS && length >= (socklen_t)sizeof(int)) {
        *(int*)value &= 0xfe;
    }
    if (level == SOL_SOCKET && option == SO_RCVBUF && length >= (socklen_t)sizeof(int) && *(int*)value < 1024) {
        *(int*)value = 1024;
    }
    return QORnetSetSockOpt(fd, level, option, value, length);
}

int QORnetGetSockOptAdjusted(int fd, int level, int option, void* value, socklen_t* length) {
    int rc = QORnetGetSockOpt(fd, level, option, value, length);
    // Halving gives back the size that was set: 8192 requested is reported as 16384 and returned
    // as 8192. On failure the value is left alone.
    if (rc == 0 && level == SOL_SOCKET && (option == SO_SNDBUF || option == SO_RCVBUF)) {
        *(int*)value /= 2;
    }
    return rc;
}

// ---- Exceptions ----------------------------------------------------------------------

void QORnetThrow(JNIEnv* env, const char* className, const char* message) {
    JNU_ThrowByClassName(env, className, message);
}

void QORnetThrowClosed(JNIEnv* env) { JNU_ThrowByClassName(env, "java/net/SocketException", "Socket closed"); }

void QORnetThrowWithErrnoText(JNIEnv* env, const char* className, const char* text) {
    char buffer[256];
    // errno is saved and put back around snprintf, which may change it, because the throw below
    // takes its text from errno.
    int error = errno;
    snprintf(buffer, sizeof buffer, "errno: %d, error: %s\n", error, text);
    errno = error;
    JNU_ThrowWithLastOSError(env, className, buffer);
}

void QORnetThrowByErrno(JNIEnv* env, int error, const char* text) {
    if (text == nullptr) text = "no further information";
    if (error == EINTR) {
        JNU_ThrowByClassName(env, "java/io/InterruptedIOException", text);
    } else if (error == EBADF) {
        char buffer[512];
        QORformatString(buffer, sizeof buffer, "socket closed: %s", text);
        JNU_ThrowByClassName(env, "java/net/SocketException", buffer);
    } else {
        errno = error;
        JNU_ThrowWithLastOSError(env, "java/net/SocketException", text);
    }
}

void QORnetThrowByLastErrno(JNIEnv* env, const char* text) { QORnetThrowByErrno(env, errno, text); }

bool QORnetCheckRange(JNIEnv* env, jint arrayLength, jint off, jint len) {
    // Subtracting avoids the overflow of off + len: with length 10, off 8 and len 2147483647, the
    // last test is len > 2. An empty range at the very end, off 10 and len 0, passes.
    if (off < 0 || len < 0 || off > arrayLength || len > arrayLength - off) {
        JNU_ThrowByClassName(env, "java/lang/ArrayIndexOutOfBoundsException", nullptr);
        return false;
    }
    return true;
}

int QORnetObjectFd(JNIEnv* env, jobject self, jfieldID fdField, jobject* fdObj) {
    jobject fdo = (*env)->GetObjectField(env, self, fdField);
    if (fdObj != nullptr) *fdObj = fdo;
    if (fdo == nullptr) return -1;
    static jfieldID numberField;
    // Looked up on first use and kept for later calls; a failed lookup leaves it null and is tried
    // again next time.
    if (numberField == nullptr) numberField = QORnetFileDescriptorFdID(env);
    if (numberField == nullptr) return -1;
    return (*env)->GetIntField(env, fdo, numberField);
}

int QORnetBindAddress(JNIEnv* env, int fd, jobject address, int port) {
    if (address == nullptr) {
        JNU_ThrowByClassName(env, "java/lang/NullPointerException", "iaObj is null.");
        return -1;
    }
    struct sockaddr_in record;
    socklen_t length;
    QORnetInetAddressToSockaddr(env, address, port, &record, &length);
    if (QORnetBindChecked(fd, &record, length) < 0) {
        // Only the choice of class uses this copy; QORnetThrowWithErrnoText reads errno itself, so
        // nothing may disturb it in between.
        int e = errno;
        bool bindError = e == EADDRINUSE || e == EADDRNOTAVAIL || e == EPERM || e == EACCES;
        QORnetThrowWithErrnoText(env, bindError ? "java/net/BindException" : "java/net/SocketException",
                                 "Bind failed");
        return -1;
    }
    if (port != 0) return port;
    // The length is both input and output for getsockname, so it is reset to the full record size.
    length = sizeof record;
    if (QORnetGetSockName(fd, (struct sockaddr*)&record, &length) < 0) {
        QORnetThrowWithErrnoText(env, "java/net/SocketException", "Error getting socket name");
        return -1;
    }
    return QORnetGetPort(&record);
}

int QORnetWaitReadable(int fd, int ms) {
    int64_t start = QORtimeMillis();
    int remaining = ms;
    for (;;) {
        int rc = QORnetTimeout(fd, remaining);
        // Only an EINTR failure loops; readiness, time-out and other errors go straight to the
        // caller with errno intact.
        if (rc >= 0 || errno != EINTR) return rc;
        int64_t now = QORtimeMillis();
        // Only the time since the previous wait is taken off, as start moves along: with 1000 ms
        // and signals at 300 and 500, 700 and then 500 remain.
        remaining -= (int)(now - start);
        start = now;
        // A signal that arrives as the time runs out counts as a time-out.
        if (remaining <= 0) return 0;
    }
}

bool QORnetWaitOrThrow(JNIEnv* env, int fd, int ms, const char* timedOut, const char* failed) {
    int rc = QORnetWaitReadable(fd, ms);
    if (rc > 0) return true;
    if (rc == 0) {
        JNU_ThrowByClassName(env, "java/net/SocketTimeoutException", timedOut);
    } else if (errno == EBADF) {
        QORnetThrowClosed(env);
    } else {
        // errno is still that of the wait, as QORnetWaitReadable returns straight after the
        // failing call.
        QORnetThrowWithErrnoText(env, "java/net/SocketException", failed);
    }
    return false;
}
