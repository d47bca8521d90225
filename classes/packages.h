// packages.h: prefix QORpackages. The system packages: the packages of
// classes defined by the null loader, each with the location it was first
// loaded from ("<preloaded>" for the built-in image). A package keeps the
// location under which it was first seen.
//
// Invariants: readers take the "NULL classloader lock"; writers run while
// loading for the null loader (which holds that lock) or during
// single-threaded start-up.
#pragma once

#include "base/base.h"
#include "include/jni.h"

// ---- Records ------------------------------------------------------------------

struct QORPackageEntry {
    char* name;             // the class name's prefix up to its last '/', "java/lang/"
    char* location;         // owned copy
    QORPackageEntry* next;  // next entry of the bucket
};

// ---- Constants -------------------------------------------------------------------

enum : uint32_t { QOR_PACKAGE_BUCKETS = 31 };

#define QOR_PACKAGE_PRELOADED_LOCATION "<preloaded>"

// ---- Functions ---------------------------------------------------------------------

// Registers the package of className ("java/lang/String") with location
// unless it is known already (a name without '/' registers nothing). 1, or 0
// without memory (nothing kept).
[[nodiscard]] int QORpackagesAdd(const char* className, const char* location);

// The location of the package of className (or of a package name with its
// trailing '/'), or NULL.
[[nodiscard]] const char* QORpackagesLookup(const char* className);

// Number of packages registered.
uint32_t QORpackagesCount(void);

// A String[] of every package name (slash form with the trailing '/'), in
// bucket order, each bucket from its head; NULL when memory or a JNI call
// fails (the JNI call's exception pending). Caller in native code (GC-safe).
jobjectArray QORpackagesGetNames(JNIEnv* env);

// Frees every entry (VM teardown).
void QORpackagesDestroy(void);
