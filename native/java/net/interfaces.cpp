// interfaces.cpp: the NetworkInterface natives. Each call builds a native
// list of the IPv4 interfaces from the kernel's interface configuration
// (SIOCGIFCONF), turns the entries asked for into NetworkInterface objects
// and frees the list. The configuration is walked in records of the
// platform's own struct ifreq size.
#include "native/java/net/net.h"

#include "jni/jnu.h"
#include "porting/io.h"

#include <arpa/inet.h>
#include <errno.h>
#include <net/if.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>

// Turns the kernel's IPv4 interface table into java.net.NetworkInterface objects. The init native
// has to run first, since it fills the ids below that object creation reads. A lookup then
// enumerates into a malloc'd linked list, converts the matching record or, for getAll, the whole
// list, and frees the list before returning. No list is kept between calls, so a lookup sees the
// current configuration. A NULL list means no interfaces or a failure, and the pending exception
// tells the two apart.
static struct {
    // A global reference, which also keeps the class loaded so that the ids beside it stay valid.
    jclass niClass;
    jfieldID name, displayName, index, addrs;
    jmethodID ctor;
} ni;

static void throwOutOfMemory(JNIEnv* env) {
    JNU_ThrowByClassName(env, "java/lang/OutOfMemoryError", "heap allocation failed");
}

// A new interface becomes the head, so the caller must replace its list pointer with the result.
// The index is used only when a record is created; later addresses of the same base name keep the
// first one.
QORNetInterface* QORnetAddInterfaceAddress(JNIEnv* env, QORNetInterface* list, const char* name, int index,
                                           int family, const struct sockaddr_in* address, size_t size) {
    char base[IFNAMSIZ];
    strncpy(base, name, IFNAMSIZ - 1);
    base[IFNAMSIZ - 1] = 0;
    // An alias is cut at its colon, so eth0:1 becomes eth0 and its address joins that record.
    char* colon = strchr(base, ':');
    if (colon != nullptr) *colon = 0;
    QORNetInterfaceAddress* entry = (QORNetInterfaceAddress*)malloc(sizeof *entry);
    struct sockaddr_in* copy = (struct sockaddr_in*)malloc(sizeof *copy);
    if (entry == nullptr || copy == nullptr) {
        free(entry);
        free(copy);
        throwOutOfMemory(env);
        return list;
    }
    memset(copy, 0, sizeof *copy);
    memcpy(copy, address, size < sizeof *copy ? size : sizeof *copy);
    entry->address = copy;
    entry->family = family;
    for (QORNetInterface* r = list; r != nullptr; r = r->next) {
        if (strcmp(r->name, base) == 0) {
            entry->next = r->addresses;
            r->addresses = entry;
            return list;
        }
    }
    QORNetInterface* record = (QORNetInterface*)malloc(sizeof *record);
    char* nameCopy = strdup(base);
    if (record == nullptr || nameCopy == nullptr) {
        free(record);
        free(nameCopy);
        free(copy);
        free(entry);
        throwOutOfMemory(env);
        return list;
    }
    entry->next = nullptr;
    record->name = nameCopy;
    record->index = index;
    record->addresses = entry;
    record->next = list;
    return record;
}

void QORnetFreeInterfaceList(QORNetInterface* list) {
    while (list != nullptr) {
        QORNetInterface* next = list->next;
        QORNetInterfaceAddress* a = list->addresses;
        while (a != nullptr) {
            QORNetInterfaceAddress* an = a->next;
            free(a->address);
            free(a);
            a = an;
        }
        free(list->name);
        free(list);
        list = next;
    }
}

static QORNetInterface* enumIPv4Interfaces(JNIEnv* env) {
    int s = QORnetSocket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) {
        // EPROTONOSUPPORT is treated as a host without IPv4 interfaces: NULL is returned with no
        // exception.
        if (errno != EPROTONOSUPPORT) {
            QORnetThrowWithErrnoText(env, "java/net/SocketException", "Socket creation failed");
        }
        return nullptr;
    }
    struct ifconf conf;
    memset(&conf, 0, sizeof conf);
    // With a null buffer Linux only reports the needed byte count in ifc_len, which sizes the
    // allocation for the second call.
    if (ioctl(s, SIOCGIFCONF, &conf) < 0) {
        // Thrown before the close, which could overwrite the errno that the message is built from.
        QORnetThrowWithErrnoText(env, "java/net/SocketException", "ioctl SIOCGIFCONF failed");
        QORioCloseRaw(s);
        return nullptr;
    }
    // malloc(0) may return NULL, which would pass for a lack of memory; asking for one byte rules
    // that out.
    char* buffer = (char*)malloc(conf.ifc_len > 0 ? (size_t)conf.ifc_len : 1);
    if (buffer == nullptr) {
        throwOutOfMemory(env);
        QORioCloseRaw(s);
        return nullptr;
    }
    conf.ifc_buf = buffer;
    if (ioctl(s, SIOCGIFCONF, &conf) < 0) {
        QORnetThrowWithErrnoText(env, "java/net/SocketException", "ioctl SIOCGIFCONF failed");
        QORioCloseRaw(s);
        free(buffer);
        return nullptr;
    }
    QORNetInterface* list = nullptr;
    // ifc_len now holds the bytes actually written. With 40-byte records, 80 bytes give two
    // entries.
    size_t count = (size_t)conf.ifc_len / sizeof(struct ifreq);
    for (size_t i = 0; i < count; i++) {
        const struct ifreq* entry = &conf.ifc_req[i];
        // SIOCGIFINDEX writes its answer into the same union that holds ifr_addr, so the query
        // uses a copy and leaves the table's address intact.
        struct ifreq request;
        memset(&request, 0, sizeof request);
        memcpy(request.ifr_name, entry->ifr_name, IFNAMSIZ);
        request.ifr_name[IFNAMSIZ - 1] = 0;
        // An interface whose index cannot be read is still listed, with -1.
        int index = ioctl(s, SIOCGIFINDEX, &request) < 0 ? -1 : request.ifr_ifindex;
        struct sockaddr_in address;
        memcpy(&address, &entry->ifr_addr, sizeof address);
        list = QORnetAddInterfaceAddress(env, list, entry->ifr_name, index, AF_INET, &address, sizeof address);
        // The add reports failure only through the exception; it still returns the earlier
        // records, which have to be freed here.
        if ((*env)->ExceptionCheck(env)) {
            QORioCloseRaw(s);
            free(buffer);
            QORnetFreeInterfaceList(list);
            return nullptr;
        }
    }
    QORioCloseRaw(s);
    free(buffer);
    return list;
}

QORNetInterface* QORnetEnumInterfaces(JNIEnv* env) {
    QORNetInterface* list = enumIPv4Interfaces(env);
    if ((*env)->ExceptionCheck(env)) {
        QORnetFreeInterfaceList(list);
        return nullptr;
    }
    return list;
}

// The record is only read and remains the caller's. A failed allocation ends the conversion early
// with its exception pending, and the half-filled object is dropped.
jobject QORnetNewNetworkInterface(JNIEnv* env, const QORNetInterface* record) {
    jobject obj = (*env)->NewObject(env, ni.niClass, ni.ctor);
    if (obj == nullptr) return nullptr;
    jstring name = (*env)->NewStringUTF(env, record->name);
    if (name == nullptr) return nullptr;
    (*env)->SetObjectField(env, obj, ni.name, name);
    (*env)->SetObjectField(env, obj, ni.displayName, name);
    (*env)->SetIntField(env, obj, ni.index, record->index);
    jsize count = 0;
    for (const QORNetInterfaceAddress* a = record->addresses; a != nullptr; a = a->next) count++;
    // The array needs inetAddressClass and the loop needs the Inet4Address constructor, so the ids
    // must be ready before either.
    QORnetInitAddressIDs(env);
    if ((*env)->ExceptionCheck(env)) return nullptr;
    jobjectArray addrs = (*env)->NewObjectArray(env, count, QORnetAddressIds.inetAddressClass, nullptr);
    if (addrs == nullptr) return nullptr;
    jsize i = 0;
    // The field takes the address in host order: bytes 192, 168, 0, 1 become 0xc0a80001, a
    // negative jint. Dropping the local reference on each turn keeps many addresses from filling
    // the reference table.
    for (const QORNetInterfaceAddress* a = record->addresses; a != nullptr; a = a->next, i++) {
        jobject address = (*env)->NewObject(env, QORnetAddressIds.inet4Class, QORnetAddressIds.inet4Ctor);
        if (address == nullptr) return nullptr;
        (*env)->SetIntField(env, address, QORnetAddressIds.addressField, (jint)ntohl(a->address->sin_addr.s_addr));
        (*env)->SetObjectArrayElement(env, addrs, i, address);
        (*env)->DeleteLocalRef(env, address);
    }
    (*env)->SetObjectField(env, obj, ni.addrs, addrs);
    return obj;
}

extern "C" {

JNIEXPORT void JNICALL Java_java_net_NetworkInterface_init(JNIEnv* env, jclass) {
    jclass c = (*env)->FindClass(env, "java/net/NetworkInterface");
    if (c == nullptr) return;
    ni.niClass = (jclass)(*env)->NewGlobalRef(env, c);
    ni.name = (*env)->GetFieldID(env, c, "name", "Ljava/lang/String;");
    ni.displayName = (*env)->GetFieldID(env, c, "displayName", "Ljava/lang/String;");
    ni.index = (*env)->GetFieldID(env, c, "index", "I");
    ni.addrs = (*env)->GetFieldID(env, c, "addrs", "[Ljava/net/InetAddress;");
    ni.ctor = (*env)->GetMethodID(env, c, "<init>", "()V");
    (*env)->DeleteLocalRef(env, c);
    QORnetInitAddressIDs(env);
}

JNIEXPORT jobjectArray JNICALL Java_java_net_NetworkInterface_getAll(JNIEnv* env, jclass) {
    QORNetInterface* list = QORnetEnumInterfaces(env);
    if (list == nullptr) return nullptr;
    jsize count = 0;
    for (QORNetInterface* r = list; r != nullptr; r = r->next) count++;
    jobjectArray out = (*env)->NewObjectArray(env, count, ni.niClass, nullptr);
    jsize i = 0;
    // The test of out skips the loop when the array could not be allocated, so control still
    // reaches the free below.
    for (QORNetInterface* r = list; out != nullptr && r != nullptr; r = r->next, i++) {
        jobject obj = QORnetNewNetworkInterface(env, r);
        if (obj == nullptr) {
            out = nullptr;
            break;
        }
        (*env)->SetObjectArrayElement(env, out, i, obj);
        (*env)->DeleteLocalRef(env, obj);
    }
    QORnetFreeInterfaceList(list);
    return out;
}

JNIEXPORT jobject JNICALL Java_java_net_NetworkInterface_getByName0(JNIEnv* env, jclass, jstring name) {
    if (name == nullptr) {
        JNU_ThrowByClassName(env, "java/lang/NullPointerException", nullptr);
        return nullptr;
    }
    const char* chars = (*env)->GetStringUTFChars(env, name, nullptr);
    if (chars == nullptr) return nullptr;
    QORNetInterface* list = QORnetEnumInterfaces(env);
    jobject out = nullptr;
    for (QORNetInterface* r = list; r != nullptr; r = r->next) {
        // Records carry base names, so eth0 can match while an alias such as eth0:1 does not.
        if (strcmp(r->name, chars) == 0) {
            out = QORnetNewNetworkInterface(env, r);
            break;
        }
    }
    (*env)->ReleaseStringUTFChars(env, name, chars);
    QORnetFreeInterfaceList(list);
    return out;
}

JNIEXPORT jobject JNICALL Java_java_net_NetworkInterface_getByIndex(JNIEnv* env, jclass, jint index) {
    // Kernel indexes start at 1. Refusing the rest also keeps -1 from matching a record whose
    // index could not be read.
    if (index <= 0) return nullptr;
    QORNetInterface* list = QORnetEnumInterfaces(env);
    jobject out = nullptr;
    for (QORNetInterface* r = list; r != nullptr; r = r->next) {
        if (r->index == index) {
            out = QORnetNewNetworkInterface(env, r);
            break;
        }
    }
    QORnetFreeInterfaceList(list);
    return out;
}

JNIEXPORT jobject JNICALL Java_java_net_NetworkInterface_getByInetAddress0(JNIEnv* env, jclass, jobject address) {
    if (address == nullptr) {
        JNU_ThrowByClassName(env, "java/lang/NullPointerException", nullptr);
        return nullptr;
    }
    QORnetInitAddressIDs(env);
    if ((*env)->ExceptionCheck(env)) return nullptr;
    jint family = (*env)->GetIntField(env, address, QORnetAddressIds.familyField);
    QORNetInterface* list = QORnetEnumInterfaces(env);
    jobject out = nullptr;
    if (family == QOR_NET_FAMILY_IPV4) {
        jint host = (*env)->GetIntField(env, address, QORnetAddressIds.addressField);
        for (QORNetInterface* r = list; r != nullptr && out == nullptr; r = r->next) {
            for (QORNetInterfaceAddress* a = r->addresses; a != nullptr; a = a->next) {
                if (a->family == AF_INET && ntohl(a->address->sin_addr.s_addr) == (uint32_t)host) {
                    out = QORnetNewNetworkInterface(env, r);
                    break;
                }
            }
        }
    }
    QORnetFreeInterfaceList(list);
    return out;
}

} // extern "C"
