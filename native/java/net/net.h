// net.h: prefix QORnet (the java.net natives' shared routines). The cached
// ids of the address classes, conversion between java.net.InetAddress objects
// and IPv4 socket-address records, the socket-option map, bind, setsockopt
// and getsockopt with their adjustments, the errno-to-exception routines, and
// the native interface list of NetworkInterface.
//
// The system works with IPv4 only: every socket is AF_INET and every socket
// address a sockaddr_in. Everything runs on the calling Java thread inside a
// JNI native (GC-safe); failures leave a Java exception pending.
#pragma once

#include "include/jni.h"
#include "base/base.h"

#include <cstddef>
#include <netinet/in.h>
#include <sys/socket.h>

// ---- Records -----------------------------------------------------------------------

// The cached ids of the address classes (written once, read without a lock).
struct QORNetAddressIds {
    jclass inetAddressClass;
    jfieldID addressField; // InetAddress.address "I"
    jfieldID familyField;  // InetAddress.family "I"
    jfieldID preferIPv6Field;
    jclass inet4Class;
    jmethodID inet4Ctor;
    jclass inet6Class;
    jfieldID ipaddressField;
    jmethodID inet6Ctor;
};

// One field id to cache: where it goes, the field's name and signature.
struct QORNetFieldRow {
    jfieldID* id;
    const char* name;
    const char* signature;
};

// One address of an interface of the native list.
struct QORNetInterfaceAddress {
    struct sockaddr_in* address; // malloc'd copy
    int family;
    QORNetInterfaceAddress* next;
};

// One interface of the native list (aliases folded into their base name).
struct QORNetInterface {
    char* name;
    int index;
    QORNetInterfaceAddress* addresses;
    QORNetInterface* next;
};

// ---- Constants ---------------------------------------------------------------------

// java.net.SocketOptions identifiers and java.net.InetAddress families.
enum : int {
    QOR_NET_TCP_NODELAY = 0x0001,
    QOR_NET_IP_TOS = 0x0003,
    QOR_NET_SO_REUSEADDR = 0x0004,
    QOR_NET_SO_KEEPALIVE = 0x0008,
    QOR_NET_SO_BINDADDR = 0x000f,
    QOR_NET_IP_MULTICAST_IF = 0x0010,
    QOR_NET_IP_MULTICAST_LOOP = 0x0012,
    QOR_NET_IP_MULTICAST_IF2 = 0x001f,
    QOR_NET_SO_BROADCAST = 0x0020,
    QOR_NET_SO_LINGER = 0x0080,
    QOR_NET_SO_SNDBUF = 0x1001,
    QOR_NET_SO_RCVBUF = 0x1002,
    QOR_NET_SO_OOBINLINE = 0x1003,
    QOR_NET_SO_TIMEOUT = 0x1006,
    QOR_NET_FAMILY_IPV4 = 1,
    QOR_NET_FAMILY_IPV6 = 2,
    QOR_NET_STACK_BUFFER = 2048,  // transfers up to this size stay on the stack
    QOR_NET_MAX_BUFFER = 65536,   // the largest heap buffer of one transfer
};

// ---- Address ids and conversions (netutil.cpp) -------------------------------------

// The cached ids (filled by the init natives or QORnetInitAddressIDs).
extern QORNetAddressIds QORnetAddressIds;
// Runs the three address init natives once (by class name).
void QORnetInitAddressIDs(JNIEnv* env);
// FileDescriptor.fd "I", or NULL with an exception pending.
jfieldID QORnetFileDescriptorFdID(JNIEnv* env);
// The IPv4 record of the InetAddress's address field and port; length 16.
void QORnetInetAddressToSockaddr(JNIEnv* env, jobject address, int port, struct sockaddr_in* out,
                                 socklen_t* length);
// A new Inet4Address of the record's address, and its port; NULL with an
// exception pending.
jobject QORnetSockaddrToInetAddress(JNIEnv* env, const struct sockaddr_in* record, int* port);
// Whether the InetAddress is IPv4 and has the record's address.
bool QORnetSockaddrMatchesInetAddress(JNIEnv* env, const struct sockaddr_in* record, jobject address);
// The record's port in host order.
int QORnetGetPort(const struct sockaddr_in* record);
// bind, refusing 127.x.y.255 and 255.x.y.255 with EADDRNOTAVAIL.
int QORnetBindChecked(int fd, const struct sockaddr_in* record, socklen_t length);
// 0 with the level and option of a Java option id, -1 for an id not mapped.
int QORnetMapSocketOption(int javaOption, int* level, int* option);
// setsockopt with IP_TOS masked by 0xfe and SO_RCVBUF at least 1024 (the
// value is changed in place).
int QORnetSetSockOptAdjusted(int fd, int level, int option, void* value, socklen_t length);
// getsockopt with SO_SNDBUF and SO_RCVBUF halved (the kernel reports twice
// the size set).
int QORnetGetSockOptAdjusted(int fd, int level, int option, void* value, socklen_t* length);

// ---- Exceptions (netutil.cpp) ------------------------------------------------------

// Throws the class with the OS text of errno, or with "errno: N, error:
// text\n" when errno is 0.
void QORnetThrowWithErrnoText(JNIEnv* env, const char* className, const char* text);
// EINTR: InterruptedIOException; EBADF: SocketException "socket closed:
// text"; otherwise SocketException with the OS text (text as default).
void QORnetThrowByErrno(JNIEnv* env, int error, const char* text);
void QORnetThrowByLastErrno(JNIEnv* env, const char* text);
// Throws the named class with a fixed message.
void QORnetThrow(JNIEnv* env, const char* className, const char* message);
// SocketException "Socket closed".
void QORnetThrowClosed(JNIEnv* env);
// Whether off and len select a range of an array of arrayLength elements;
// when not, ArrayIndexOutOfBoundsException is thrown.
bool QORnetCheckRange(JNIEnv* env, jint arrayLength, jint off, jint len);
// Caches the rows' field ids of clazz in order; false at the first that
// fails (its NoSuchFieldError pending).
bool QORnetCacheFields(JNIEnv* env, jclass clazz, const QORNetFieldRow* rows, size_t count);
// A global reference to the named class, or NULL with the error pending.
jclass QORnetGlobalClass(JNIEnv* env, const char* name);
// Binds fd to the InetAddress and port (NullPointerException "iaObj is
// null." for a null address; BindException or SocketException "Bind
// failed"); answers the bound port (the kernel's choice for port 0), or -1
// with an exception pending.
int QORnetBindAddress(JNIEnv* env, int fd, jobject address, int port);
// Waits up to ms for fd to become readable: select's result (1, 0 for the
// time-out, -1 with errno). A wait cut short by the wake-up signal of a
// close is resumed for the rest of the time, so that the closed (EBADF) or
// redirected (readable at once) descriptor decides the outcome.
int QORnetWaitReadable(int fd, int ms);
// QORnetWaitReadable; true when readable, else false with
// SocketTimeoutException timedOut, "Socket closed", or SocketException
// failed with the OS text.
bool QORnetWaitOrThrow(JNIEnv* env, int fd, int ms, const char* timedOut, const char* failed);
// The descriptor number of the FileDescriptor in the object's field (-1 when
// the reference is null); *fdObj receives the FileDescriptor.
int QORnetObjectFd(JNIEnv* env, jobject self, jfieldID fdField, jobject* fdObj);

// ---- Name resolution (resolve.cpp) -------------------------------------------------

// gethostbyaddr_r into the caller's entry and buffer: 0 with *result set, or
// -1 with a NULL result; *herr receives h_errno.
int QORnetGetHostByAddr(const void* address, socklen_t length, int type, struct hostent* entry, char* buffer,
                        size_t bufferLength, struct hostent** result, int* herr);

// ---- Network interfaces (interfaces.cpp) -------------------------------------------

// The host's IPv4 interfaces; NULL when there are none or on failure (then
// the exception stays pending).
QORNetInterface* QORnetEnumInterfaces(JNIEnv* env);
// The list with the address added (to its base name's record, or to a new
// record at the head); OutOfMemoryError leaves the list unchanged.
QORNetInterface* QORnetAddInterfaceAddress(JNIEnv* env, QORNetInterface* list, const char* name, int index,
                                           int family, const struct sockaddr_in* address, size_t size);
// Frees every record, name, entry and address copy.
void QORnetFreeInterfaceList(QORNetInterface* list);
// A new NetworkInterface object of the record, or NULL with an exception.
jobject QORnetNewNetworkInterface(JNIEnv* env, const QORNetInterface* record);
// The NetworkInterface natives other natives call.
extern "C" jobject JNICALL Java_java_net_NetworkInterface_getByInetAddress0(JNIEnv* env, jclass clazz,
                                                                          jobject address);
extern "C" void JNICALL Java_java_net_NetworkInterface_init(JNIEnv* env, jclass clazz);
extern "C" void JNICALL Java_java_net_InetAddress_init(JNIEnv* env, jclass clazz);
extern "C" void JNICALL Java_java_net_Inet4Address_init(JNIEnv* env, jclass clazz);
extern "C" void JNICALL Java_java_net_Inet6Address_init(JNIEnv* env, jclass clazz);
