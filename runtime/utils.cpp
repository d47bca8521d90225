// utils.cpp: the runtime's small shared services (see utils.h).
#include "runtime/utils.h"

#include "classes/classblock.h"
#include "porting/io.h"
#include "runtime/globals.h"
#include "runtime/gcsafe.h"
#include "runtime/object.h"
#include "runtime/typeid.h"

#include <cstdlib>
#include <cstring>

// ---- Random generator ---------------------------------------------------------------
// The seed lives in QORglobals and is read and written without a lock:
// concurrent draws may repeat a value, which the identity hash tolerates.

uint32_t QORrandomInitSeed(void) {
    uint32_t seed = (uint32_t)QORtimeMillis();
    if (seed == 0) seed = QOR_RANDOM_ZERO_TIME_SEED;
    QORglobals.randomSeed = seed;
    return seed;
}

void QORrandomSetSeed(uint32_t seed) { QORglobals.randomSeed = seed; }

uint32_t QORrandomNext(void) {
    uint32_t seed = QORglobals.randomSeed;
    uint32_t hi = (seed >> 16) * QOR_RANDOM_MULTIPLIER;
    uint32_t lo = (seed & 0xFFFF) * QOR_RANDOM_MULTIPLIER;
    lo += (hi & 0x7FFF) << 16;
    if (lo & 0x80000000u) lo = (lo & 0x7FFFFFFF) + 1;
    lo += hi >> 15;
    if (lo & 0x80000000u) lo = (lo & 0x7FFFFFFF) + 1;
    QORglobals.randomSeed = lo;
    return lo;
}

// ---- Classes ------------------------------------------------------------------------

QORClassBlock* QORgcUnsafeClassBlockOfJClass(QORExecutionEnv* ee, QORObjectHeader* classObject) {
    (void)ee;
    return (QORClassBlock*)((QORWord*)classObject)[QOR_CLASS_OBJECT_BLOCK_SLOT];
}

QORClassBlock* QORclassBlockOfJClass(QORExecutionEnv* ee, QORObjectCell* classCell) {
    QORcsBecomeGCUnsafe(ee);
    QORClassBlock* cb = QORgcUnsafeClassBlockOfJClass(ee, (QORObjectHeader*)classCell->ref);
    QORcsBecomeGCSafe(ee);
    return cb;
}

int QORclassIsSamePackage(QORExecutionEnv* ee, const QORClassBlock* a, const QORClassBlock* b) {
    (void)ee;
    // A loader is named by its one global root cell; NULL is the null loader.
    if (a->loaderCell != b->loaderCell) return 0;
    return QORtypeidIsSamePackage((QORClassTypeID)a->classTypeID, (QORClassTypeID)b->classTypeID) ? 1 : 0;
}

// ---- System properties -----------------------------------------------------------------

int QORsetPropertyUTF(JNIEnv* env, jmethodID setProperty, jobject properties, const char* key,
                      const char* value) {
    if (!value) return 1;
    jstring k = (*env)->NewStringUTF(env, key);
    if ((*env)->ExceptionOccurred(env)) return 0;
    jstring v = (*env)->NewStringUTF(env, value);
    if ((*env)->ExceptionOccurred(env)) {
        (*env)->DeleteLocalRef(env, k);
        return 0;
    }
    jobject r = (*env)->CallObjectMethod(env, properties, setProperty, k, v);
    if ((*env)->ExceptionOccurred(env)) {
        (*env)->DeleteLocalRef(env, k);
        (*env)->DeleteLocalRef(env, v);
        return 0;
    }
    (*env)->DeleteLocalRef(env, k);
    (*env)->DeleteLocalRef(env, v);
    if (r) (*env)->DeleteLocalRef(env, r);
    return 1;
}

// ---- Path values -----------------------------------------------------------------------

static size_t textLength(const char* s) { return s ? strlen(s) : 0; }

int QORinitPathValues(QORPathValues* values, const QORPathInfo* info, const char** bootClassPathOption) {
    const char* home = info->javaHome ? info->javaHome : "";
    const char* libDir = info->bootLibDir ? info->bootLibDir : "";
    const char* prefix = info->bootClassPathPrefix;
    const char* suffix = info->bootClassPathSuffix;
    const char* option = bootClassPathOption ? *bootClassPathOption : nullptr;
    size_t size = strlen(home) + 1 + strlen(libDir) + 1;
    size += prefix ? textLength(prefix) + 1 : 0;
    size += textLength(option);
    size += suffix ? textLength(suffix) + 1 : 0;
    size += 1;
    char* buf = (char*)calloc(1, size);
    memset(values, 0, sizeof *values);
    if (!buf) return 0;

    char* p = buf;
    values->home = p;
    p = stpcpy(p, home) + 1;
    values->libraryPath = p;
    values->dllPath = p;
    p = stpcpy(p, libDir) + 1;

    char* path = p;
    if (option) {
        if (prefix) {
            p = stpcpy(p, prefix);
            *p++ = ':';
        }
        p = stpcpy(p, option);
        if (suffix) {
            *p++ = ':';
            p = stpcpy(p, suffix);
        }
    } else if (prefix) {
        p = stpcpy(p, prefix);
        if (suffix) {
            *p++ = ':';
            p = stpcpy(p, suffix);
        }
    } else if (suffix) {
        p = stpcpy(p, suffix);
    }
    *p = '\0';
    if (path[0] || prefix || option || suffix) {
        char* copy = strdup(path);
        if (!copy) {
            free(buf);
            memset(values, 0, sizeof *values);
            return 0;
        }
        values->bootClassPath = path;
        if (bootClassPathOption) *bootClassPathOption = copy;
        else free(copy);
    }
    values->extDirs = p;  // the NUL that ends the buffer: the empty text
    return 1;
}

void QORdestroyPathValues(QORPathValues* values) {
    if (!values) return;
    free(values->home);
    memset(values, 0, sizeof *values);
}

void QORdestroyPathInfo(QORPathInfo* info) {
    free(info->javaHome);
    free(info->libDir);
    free(info->bootLibDir);
    free(info->bootClassPathPrefix);
    free(info->bootClassPathSuffix);
    memset(info, 0, sizeof *info);
}
