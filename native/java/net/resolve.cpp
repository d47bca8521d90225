// resolve.cpp: the name-resolution natives of InetAddressImplFactory,
// Inet4AddressImpl and Inet6AddressImpl over the standard library's reentrant
// resolver. Only IPv4 is supported: the IPv6 implementation resolves nothing.
#include "native/java/net/net.h"

#include "jni/jnu.h"
#include "porting/io.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netdb.h>
#include <stdlib.h>
#include <string.h>

// Answers Java's host-name and address lookups with IPv4 data taken from the C library. Forward
// lookups run through lookupName, reverse ones through QORnetGetHostByAddr, and getLocalHostName
// chains the two. A found hostent points into the buffer its caller supplied, so each native
// copies what it needs into Java objects or a local array before it frees the heap buffer or
// returns. A first try uses a stack buffer; lookupName and getHostByAddr try again on the heap
// when the resolver reports ERANGE.
enum : size_t {
    QOR_NET_RESOLVER_STACK = 1024,
    QOR_NET_RESOLVER_HEAP = 10240,
    QOR_NET_HOSTNAME_MAX = 256,
};

// The return value depends on *result alone, because gethostbyaddr_r can return 0 and still find
// no host.
int QORnetGetHostByAddr(const void* address, socklen_t length, int type, struct hostent* entry, char* buffer,
                        size_t bufferLength, struct hostent** result, int* herr) {
    *result = nullptr;
    int rc = gethostbyaddr_r(address, length, type, entry, buffer, bufferLength, result, herr);
    // The reentrant call returns its error code instead of setting errno; copying it there lets
    // getHostByAddr recognise ERANGE.
    if (rc != 0) {
        errno = rc;
        *result = nullptr;
    }
    return *result != nullptr ? 0 : -1;
}

// gethostbyname_r into the stack buffer, then once into a larger heap buffer
// when the first is too small; *heap receives that buffer (free it).
static struct hostent* lookupName(const char* name, struct hostent* entry, char* stack, char** heap) {
    struct hostent* result = nullptr;
    int herr = 0;
    *heap = nullptr;
    int rc = gethostbyname_r(name, entry, stack, QOR_NET_RESOLVER_STACK, &result, &herr);
    // ERANGE means that the buffer was too small; a retry would not help other failures, so they
    // leave result null.
    if (result == nullptr && rc == ERANGE) {
        *heap = (char*)malloc(QOR_NET_RESOLVER_HEAP);
        // If the allocation fails, result stays null and the caller treats the name as not found.
        if (*heap != nullptr) {
            gethostbyname_r(name, entry, *heap, QOR_NET_RESOLVER_HEAP, &result, &herr);
        }
    }
    return result;
}

extern "C" {

JNIEXPORT jboolean JNICALL Java_java_net_InetAddressImplFactory_isIPv6Supported(JNIEnv*, jclass) {
    return JNI_FALSE;
}

JNIEXPORT jobjectArray JNICALL Java_java_net_Inet4AddressImpl_lookupAllHostAddr(JNIEnv* env, jobject, jstring host) {
    if (host == nullptr) {
        JNU_ThrowByClassName(env, "java/lang/NullPointerException", "host is null");
        return nullptr;
    }
    // The converted name must stay valid until the end, since it is both the lookup key and the
    // message of the UnknownHostException.
    const char* name = JNU_StringToPlatformChars(env, host, nullptr);
    if (name == nullptr) return nullptr;
    struct hostent entry;
    char stack[QOR_NET_RESOLVER_STACK];
    char* heap;
    struct hostent* hp = lookupName(name, &entry, stack, &heap);
    jobjectArray out = nullptr;
    // The copy loop below reads exactly 4 bytes per address, so any other family or length is
    // turned away here.
    if (hp == nullptr || hp->h_addrtype != AF_INET || hp->h_length != 4) {
        JNU_ThrowByClassName(env, "java/net/UnknownHostException", name);
    } else {
        // The address list ends with a null pointer, and a Java array needs its length up front:
        // two addresses give count 2 and a byte[2][].
        jsize count = 0;
        while (hp->h_addr_list[count] != nullptr) count++;
        jclass byteArray = (*env)->FindClass(env, "[B");
        if (byteArray != nullptr) out = (*env)->NewObjectArray(env, count, byteArray, nullptr);
        for (jsize i = 0; out != nullptr && i < count; i++) {
            jbyteArray one = (*env)->NewByteArray(env, 4);
            if (one == nullptr) {
                // A partly filled array is never returned; the failed allocation has left its own
                // exception pending.
                out = nullptr;
                break;
            }
            (*env)->SetByteArrayRegion(env, one, 0, 4, (const jbyte*)hp->h_addr_list[i]);
            (*env)->SetObjectArrayElement(env, out, i, one);
            (*env)->DeleteLocalRef(env, one);
        }
    }
    JNU_ReleasePlatformChars(env, host, name);
    // hp may point into this buffer, so it is freed only after the addresses are copied. When the
    // stack buffer was enough, heap is null and free does nothing.
    free(heap);
    return out;
}

JNIEXPORT jstring JNICALL Java_java_net_Inet4AddressImpl_getHostByAddr(JNIEnv* env, jobject, jbyteArray addr) {
    if (addr == nullptr) {
        JNU_ThrowByClassName(env, "java/lang/NullPointerException", "addr is null");
        return nullptr;
    }
    // Four bytes are read below, so a shorter array is refused before the copy.
    if ((*env)->GetArrayLength(env, addr) < 4) {
        JNU_ThrowByClassName(env, "java/net/UnknownHostException", nullptr);
        return nullptr;
    }
    jbyte bytes[4];
    (*env)->GetByteArrayRegion(env, addr, 0, 4, bytes);
    struct hostent entry;
    struct hostent* hp = nullptr;
    char stack[QOR_NET_RESOLVER_STACK];
    char* heap = nullptr;
    int herr = 0;
    QORnetGetHostByAddr(bytes, 4, AF_INET, &entry, stack, sizeof stack, &hp, &herr);
    if (hp == nullptr && errno == ERANGE) {
        heap = (char*)malloc(QOR_NET_RESOLVER_HEAP);
        if (heap == nullptr) {
            JNU_ThrowByClassName(env, "java/lang/OutOfMemoryError", "getHostByAddr");
        } else {
            QORnetGetHostByAddr(bytes, 4, AF_INET, &entry, heap, QOR_NET_RESOLVER_HEAP, &hp, &herr);
        }
    }
    jstring out = nullptr;
    if (hp != nullptr) {
        out = (*env)->NewStringUTF(env, hp->h_name);
    } else if (!(*env)->ExceptionCheck(env)) {
        // Thrown only when nothing is pending, so the OutOfMemoryError from the failed allocation
        // above is not replaced.
        JNU_ThrowByClassName(env, "java/net/UnknownHostException", nullptr);
    }
    free(heap);
    return out;
}

JNIEXPORT jstring JNICALL Java_java_net_Inet4AddressImpl_getLocalHostName(JNIEnv* env, jobject) {
    char name[QOR_NET_HOSTNAME_MAX];
    if (QORnetGetHostName(name, sizeof name) != 0) {
        // Without a host name no lookup is tried, and the literal itself is the answer.
        strcpy(name, "localhost");
    } else {
        // A name cut off at the buffer size may come back without a terminator.
        name[sizeof name - 1] = 0;
        struct hostent entry;
        char stack[QOR_NET_RESOLVER_STACK];
        char* heap;
        struct hostent* hp = lookupName(name, &entry, stack, &heap);
        if (hp != nullptr && hp->h_addr_list[0] != nullptr) {
            struct hostent reverse;
            struct hostent* rp = nullptr;
            char rstack[QOR_NET_RESOLVER_STACK];
            int herr = 0;
            QORnetGetHostByAddr(hp->h_addr_list[0], (socklen_t)hp->h_length, AF_INET, &reverse, rstack,
                                sizeof rstack, &rp, &herr);
            // A reverse name that extends the local one by a domain replaces it.
            if (rp != nullptr) {
                size_t l = strlen(name);
                // With name "box", l is 3: "box.example.org" has a dot at index 3 and is taken,
                // while "boxer.example.org" has an 'e' there and is not. The length test keeps the
                // copy and its terminator inside name.
                if (l < strlen(rp->h_name) && strncmp(name, rp->h_name, l) == 0 && rp->h_name[l] == '.' &&
                    strlen(rp->h_name) < sizeof name) {
                    strcpy(name, rp->h_name);
                }
            }
        }
        // Freed only after the reverse lookup, which reads its address from the forward result.
        free(heap);
    }
    return (*env)->NewStringUTF(env, name);
}

// Gives null for every non-null host without raising UnknownHostException itself, unlike the IPv4
// version.
JNIEXPORT jobjectArray JNICALL Java_java_net_Inet6AddressImpl_lookupAllHostAddr(JNIEnv* env, jobject, jstring host) {
    if (host == nullptr) {
        JNU_ThrowByClassName(env, "java/lang/NullPointerException", "host is null");
        return nullptr;
    }
    const char* name = JNU_StringToPlatformChars(env, host, nullptr);
    if (name != nullptr) JNU_ReleasePlatformChars(env, host, name);
    return nullptr;
}

JNIEXPORT jstring JNICALL Java_java_net_Inet6AddressImpl_getHostByAddr(JNIEnv* env, jobject, jbyteArray) {
    JNU_ThrowByClassName(env, "java/net/UnknownHostException", nullptr);
    return nullptr;
}

// Reports the plain host name; unlike the IPv4 version it does no lookups to add a domain.
JNIEXPORT jstring JNICALL Java_java_net_Inet6AddressImpl_getLocalHostName(JNIEnv* env, jobject) {
    char name[QOR_NET_HOSTNAME_MAX];
    if (QORnetGetHostName(name, sizeof name) != 0) strcpy(name, "localhost");
    name[sizeof name - 1] = 0;
    return (*env)->NewStringUTF(env, name);
}

} // extern "C"
