// packages.cpp: the system packages.
#include "classes/packages.h"


#include "runtime/ee.h"
#include "runtime/globals.h"
#include "runtime/locks.h"

#include <cstdlib>
#include <cstring>

// Maps each package prefix to a location through a chained hash table. Adding and looking up cut
// the prefix from a class name and hash it the same way, so classes of one package lead to the
// same entry. Neither takes the lock itself; listing the names does, but only to copy the name
// pointers, and it creates the Java strings after letting go.
static QORPackageEntry* buckets[QOR_PACKAGE_BUCKETS];
static uint16_t packageCount;

// Length of the package prefix (through the last '/'), 0 for none.
static size_t prefixLength(const char* name) {
    const char* slash = strrchr(name, '/');
    return slash ? (size_t)(slash - name) + 1 : 0;
}

static uint32_t bucketOf(const char* name, size_t length) {
    uint32_t h = 0;
    // Hashing by length lets the prefix be read inside the class name: for "java/lang/String" the
    // last '/' is at 9, so 10 bytes count.
    for (size_t i = 0; i < length; i++) h = h * 31 + (uint8_t)name[i];
    return h % QOR_PACKAGE_BUCKETS;
}

static QORPackageEntry* find(const char* name, size_t length, uint32_t bucket) {
    for (QORPackageEntry* e = buckets[bucket]; e; e = e->next) {
        // Equal lengths come first, so memcmp stays inside both strings.
        if (strlen(e->name) == length && memcmp(e->name, name, length) == 0)
            return e;
    }
    return nullptr;
}

int QORpackagesAdd(const char* className, const char* location) {
    size_t length = prefixLength(className);
    if (length == 0)
        return 1;
    uint32_t b = bucketOf(className, length);
    if (find(className, length, b))
        return 1;
    QORPackageEntry* e = (QORPackageEntry*)malloc(sizeof(QORPackageEntry));
    char* name = (char*)malloc(length + 1);
    char* loc = strdup(location ? location : "");
    if (!e || !name || !loc) {
        // free accepts null, so whichever allocations succeeded are released; nothing has been
        // linked yet.
        free(e);
        free(name);
        free(loc);
        return 0;
    }
    memcpy(name, className, length);
    name[length] = '\0';
    e->name = name;
    e->location = loc;
    e->next = buckets[b];
    buckets[b] = e;
    packageCount++;
    return 1;
}

const char* QORpackagesLookup(const char* className) {
    size_t length = prefixLength(className);
    if (length == 0)
        return nullptr;
    QORPackageEntry* e = find(className, length, bucketOf(className, length));
    return e ? e->location : nullptr;
}

uint32_t QORpackagesCount(void) { return packageCount; }

jobjectArray QORpackagesGetNames(JNIEnv* env) {
    QORExecutionEnv* ee = QORthreadEEFromEnv(env);
    QORsysMutexLock(ee, &QORglobals.nullClassLoaderLock);
    uint32_t count = packageCount;
    // malloc(0) may return null, which would look like a lack of memory, so at least one element
    // is asked for.
    const char** names = (const char**)malloc((count ? count : 1) * sizeof(const char*));
    if (!names) {
        QORsysMutexUnlock(ee, &QORglobals.nullClassLoaderLock);
        return nullptr;
    }
    uint32_t n = 0;
    for (uint32_t b = 0; b < QOR_PACKAGE_BUCKETS; b++) {
        for (QORPackageEntry* e = buckets[b]; e && n < count; e = e->next) names[n++] = e->name;
    }
    // The copied pointers stay good without the lock, because entries are freed only in
    // QORpackagesDestroy.
    QORsysMutexUnlock(ee, &QORglobals.nullClassLoaderLock);

    jobjectArray result = nullptr;
    jclass stringClass = (*env)->FindClass(env, "java/lang/String");
    if (stringClass) {
        result = (*env)->NewObjectArray(env, (jsize)n, stringClass, nullptr);
        (*env)->DeleteLocalRef(env, stringClass);
    }
    if (result) {
        for (uint32_t k = n; k-- > 0;) {
            jstring s = (*env)->NewStringUTF(env, names[k]);
            if (s) {
                (*env)->SetObjectArrayElement(env, result, (jsize)k, s);
                (*env)->DeleteLocalRef(env, s);
            }
            // A pending exception forbids further calls such as NewStringUTF, so filling stops at
            // once.
            if ((*env)->ExceptionCheck(env))
                break;
        }
    }
    free(names);
    if (result && (*env)->ExceptionCheck(env)) {
        (*env)->DeleteLocalRef(env, result);
        // The exception stays pending and the partly filled array is not handed out.
        return nullptr;
    }
    return result;
}

void QORpackagesDestroy(void) {
    for (uint32_t b = 0; b < QOR_PACKAGE_BUCKETS; b++) {
        for (QORPackageEntry* e = buckets[b]; e;) {
            QORPackageEntry* next = e->next;
            free(e->name);
            free(e->location);
            free(e);
            e = next;
        }
        buckets[b] = nullptr;
    }
    packageCount = 0;
}
