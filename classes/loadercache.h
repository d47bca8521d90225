// loadercache.h: prefixes QORloaderCache, QORloaderConstraint. The loader
// cache maps (class type id, loader key) to the class that loader returned
// for the name; loader constraints record, per class name, loaders that must
// agree on the class the name denotes. A loader key is the loader root cell
// of a class loader (the cell a class block's loaderCell holds), NULL for the
// boot loader, so comparing keys compares loaders.
//
// Invariants: both tables are guarded by the "loader cache lock" of
// QORglobals. Lookups are made with the lock held by the caller; adds and
// constraint changes take it themselves and are never held across an
// up-call. A failing call changes nothing.
#pragma once

#include "runtime/classblock.h"
#include "base/base.h"

struct QORExecutionEnv;
struct QORObjectCell;

// ---- Records ------------------------------------------------------------------

struct QORLoaderCacheEntry {
    QORLoaderCacheEntry* next;
    QORWord classBlock;          // the class; bit 0 marks the entry dead
    QORObjectCell* loader;       // the key
    int32_t domainCount;
    QORObjectCell** domains;     // weak global root cells of checked domains
};

struct QORLoaderConstraint {
    QORLoaderConstraint* next;
    QORClassBlock* classBlock;   // the class all loaders agree on, or NULL
    uint32_t id;                 // class type id (low 16 bits compared)
    int32_t loaderCount;
    int32_t capacity;
    QORWord loaders[1];          // capacity loader keys follow; bit 0 marks a dead one
};

// ---- Constants -------------------------------------------------------------------

enum : uint32_t {
    QOR_LOADER_CACHE_BUCKETS = 1009,
    QOR_LOADER_CONSTRAINT_BUCKETS = 107,
};

// ---- Functions ---------------------------------------------------------------------

// Allocates both bucket arrays zero-filled. 1, or 0 without memory.
[[nodiscard]] int QORloaderCacheInit(void);

// Frees every entry and constraint and both arrays (VM teardown).
void QORloaderCacheDestroy(QORExecutionEnv* ee);

// The class the loader (key) returned for the id: a preloaded class of the
// loader first, then the cache; an entry whose class failed superclass
// linking counts as absent. NULL when none. Caller holds the loader cache lock.
QORClassBlock* QORloaderCacheLookupKey(QORExecutionEnv* ee, uint32_t id, QORObjectCell* loader);

// Enters cb for the loader (key). 1 on success or when already there; 0
// with LinkageError "trying to redefine class %C (bad class loader?)" for a
// different class of the same name, LinkageError "Class %C violates loader
// constraints" when a constraint names another class, OutOfMemoryError
// without memory. Takes the loader cache lock (caller GC-safe).
[[nodiscard]] int QORloaderCacheAddKey(QORExecutionEnv* ee, QORClassBlock* cb, QORObjectCell* loader);

// Checks, once per (class, domain), that the loader lets the domain's code
// reach the class's package: loader.checkPackageAccess(class, domain) in a
// local frame, then the domain is remembered for the class's entry. 1 at
// once without loader or domain; 0 with the Java side's exception pending or
// OutOfMemoryError. Takes the loader cache lock itself (caller GC-safe).
[[nodiscard]] int QORloaderCacheCheckPackageAccess(QORExecutionEnv* ee, QORObjectCell* loader, QORClassBlock* cb,
                                                   QORObjectCell* domain);

// Records that loaders l1 and l2 must agree on the class of id. 1, or 0
// with LinkageError "Class %!C violates loader constraints" or
// OutOfMemoryError. Takes the loader cache lock (caller GC-safe).
[[nodiscard]] int QORloaderConstraintAdd(QORExecutionEnv* ee, uint32_t id, QORObjectCell* l1, QORObjectCell* l2);

// 1 at once for a primitive type id (2 to 10) or equal loaders, else
// QORloaderConstraintAdd.
[[nodiscard]] int QORloaderConstraintAddForType(QORExecutionEnv* ee, uint32_t id, QORObjectCell* l1,
                                                QORObjectCell* l2);

// 1 at once for equal loaders; else a constraint for the return type and
// each parameter type of the method signature (low 16 bits of sigID) that
// is a class, stopping at the first failure.
[[nodiscard]] int QORloaderConstraintAddForSignature(QORExecutionEnv* ee, uint32_t sigID, QORObjectCell* l1,
                                                     QORObjectCell* l2);

// ---- Loader keys and the weak passes ------------------------------------------------

// The liveness test of a collection: non-zero when the object in the cell
// at slot survives.
typedef int (*QORLoaderCacheIsLiveFn)(QORWord* slot, void* liveData);

// The loader key of a ClassLoader reference (its loaderGlobalRoot cell,
// read GC-unsafe), NULL for a NULL reference or a NULL-holding one.
QORObjectCell* QORloaderGetRootCell(QORExecutionEnv* ee, QORObjectCell* loader);

// Weak passes of a collection that unloads classes (world stopped): an
// entry whose loader key or (non-preloaded) Class object is dead is marked
// dead; a constraint's dead loaders are marked and a dead class is dropped.
void QORloaderCacheScanWeak(QORExecutionEnv* ee, QORLoaderCacheIsLiveFn isLive, void* liveData);
void QORloaderConstraintsScanWeak(QORExecutionEnv* ee, QORLoaderCacheIsLiveFn isLive, void* liveData);

// After that collection: free the marked cache entries (with their domain
// cells) and drop the marked loaders from the constraints, freeing those
// left with fewer than two. Take the loader cache lock; caller GC-safe.
void QORloaderCacheSweep(QORExecutionEnv* ee);
void QORloaderConstraintsSweep(QORExecutionEnv* ee);
