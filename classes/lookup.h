// lookup.h: prefix QORclassLookup. Finding a class by class type id or name
// for a loader: the built-in image, the loader cache, array-class creation,
// or the Java loader's up-call (loadClassInternal, or for the boot loader
// ClassLoader.loadBootstrapClass). Also the native half of superclass
// linking, which puts class blocks in place of the type ids that class
// creation leaves in a new class.
//
// Invariants: the loader's lock (its object's monitor, or the "NULL
// classloader lock" for the boot loader) serialises loading in one loader
// and is held across the up-call; the "loader cache lock" is taken only
// around cache operations and never across an up-call.
#pragma once

#include "runtime/classblock.h"
#include "base/base.h"

struct QORExecutionEnv;
struct QORObjectCell;

// ---- Constants ------------------------------------------------------------------

enum : unsigned {
    QOR_LOOKUP_STACK_BYTES = 9776, // native stack a lookup needs (ARM figure)
    QOR_LOOKUP_NAME_BUFFER = 256,  // bytes of the up-call's name buffer
};

// ---- Functions ------------------------------------------------------------------

// The class of the id (name: its slash form for the up-call, or NULL to make
// it from the id) as loader sees it (loader and domain: root cells, NULL for
// the boot loader and no domain). With initialise set the class is
// initialised. NULL on failure; with throw set a ClassNotFoundException
// becomes NoClassDefFoundError. Caller GC-safe.
[[nodiscard]] QORClassBlock* QORclassLookupFromClassLoader(QORExecutionEnv* ee, uint32_t id, const char* name,
                                                           int initialise, QORObjectCell* loader,
                                                           QORObjectCell* domain, int throwError);

// QORclassLookupFromClassLoader without a name.
[[nodiscard]] QORClassBlock* QORclassLookupByTypeID(QORExecutionEnv* ee, uint32_t id, int initialise,
                                                    QORObjectCell* loader, QORObjectCell* domain, int throwError);

// The class of the id as the context class's loader sees it (the boot
// loader for a NULL context), always throwing. Caller GC-safe.
[[nodiscard]] QORClassBlock* QORclassLookupByTypeFromClass(QORExecutionEnv* ee, uint32_t id, int initialise,
                                                           const QORClassBlock* context);

// The class of a slash-form name (a type id is made and dropped again);
// NULL when no id can be made or the lookup fails. Caller GC-safe.
[[nodiscard]] QORClassBlock* QORclassLookupByName(QORExecutionEnv* ee, const char* name, int initialise,
                                                  QORObjectCell* loader, QORObjectCell* domain, int throwError);

// QORclassLookupByName with the context class's loader and domain, always
// throwing (linking's lookup of java/lang/Throwable).
[[nodiscard]] QORClassBlock* QORclassLookupByNameForLink(QORExecutionEnv* ee, const char* name, int initialise,
                                                         const QORClassBlock* context);

// The class of the id already known to the loader (key: a loader root cell,
// NULL for the boot loader), never loading: the image, then the loader
// cache under the loader cache lock. NULL when none; raises nothing.
[[nodiscard]] QORClassBlock* QORclassLookupLoaded(QORExecutionEnv* ee, uint32_t id, QORObjectCell* loader);

// Takes the loader's lock (key NULL: the "NULL classloader lock", else the
// loader object's monitor). 0 with OutOfMemoryError when no monitor can be
// had. Caller GC-safe.
[[nodiscard]] int QORclassLookupLockLoader(QORExecutionEnv* ee, QORObjectCell* loader);

// Releases QORclassLookupLockLoader's lock.
void QORclassLookupUnlockLoader(QORExecutionEnv* ee, QORObjectCell* loader);

// Asks the Java loader (the boot loader: ClassLoader.loadBootstrapClass) for
// the class of a slash-form name, holding the name and the answer in a frame
// of local roots. NULL with an exception pending: the
// loader's own, ClassNotFoundException "%s" for a null answer, or
// NoClassDefFoundError "Bad class name (expect: %!C, get: %!C)" when the
// answer has another id. Caller GC-safe.
[[nodiscard]] QORClassBlock* QORclassLoadViaJava(QORExecutionEnv* ee, QORObjectCell* loader, const char* name, uint32_t id);

// Replaces the superclass's and direct interfaces' type ids of a new class
// by their (already loaded) class blocks, checking access and that each
// interface is one. 1, or 0 with the error pending, the error bit set in the
// class's init word and the superclass id restored. Caller GC-safe.
[[nodiscard]] int QORclassLinkSuperClassesCheck(QORExecutionEnv* ee, QORClassBlock* cb);
