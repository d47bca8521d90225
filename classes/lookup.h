// lookup.h: prefix QORclassLookup. Finding a class by class type id for a
// loader: the built-in image, then the loader cache under the loader's lock.
// Loading a class that is in neither (array-class creation, the boot class
// path search and the Java loader up-call) is not part of this build yet:
// such a lookup fails with InternalError "class loading is not available:
// <name>" rather than pretending the class does not exist.
//
// Invariants: the loader's lock (the "NULL classloader lock" for the boot
// loader) serialises loading in one loader; the "loader cache lock" is
// taken only around cache operations.
#pragma once

#include "classes/classblock.h"
#include "runtime/base.h"

struct QORExecutionEnv;
struct QORObjectCell;

// ---- Constants ------------------------------------------------------------------

enum : unsigned {
    QOR_LOOKUP_STACK_BYTES = 9776, // native stack a lookup needs (ARM figure)
};

// ---- Functions ------------------------------------------------------------------

// The class of the id as the context class's loader sees it (the boot
// loader for a NULL context). With initialise set the class must be
// initialised. NULL with an exception pending on failure. Caller GC-safe.
[[nodiscard]] QORClassBlock* QORclassLookupByTypeFromClass(QORExecutionEnv* ee, uint32_t id, int initialise,
                                                           const QORClassBlock* context);

// The class of the id already known to the loader (key: a loader root cell,
// NULL for the boot loader), never loading: the image, then the loader
// cache under the loader cache lock. NULL when none; raises nothing.
QORClassBlock* QORclassLookupLoaded(QORExecutionEnv* ee, uint32_t id, QORObjectCell* loader);
