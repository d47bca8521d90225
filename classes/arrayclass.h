// arrayclass.h: prefix QORclass. Array classes made at run time: the image
// holds only the array classes its own code names; any other array class is
// created on first use, defined by its element class's loader, with
// java.lang.Object's superclass, interface table and method table.
//
// Invariants: one array class per (type id, defining loader), entered in the
// loader cache under that loader; a created block is one zero-filled
// allocation holding the class block with its QORArrayClassInfo right
// behind it (freed with free). Creation runs under the defining loader's
// lock (the "NULL classloader lock" for the boot loader).
#pragma once

#include "runtime/classblock.h"
#include "base/base.h"

struct QORExecutionEnv;
struct QORObjectCell;

// ---- Functions ------------------------------------------------------------------

// Creates the array class of id (an array type id) whose element class is
// already known to loader (key: a loader root cell, NULL for the boot
// loader): class block, Class instance, class-table entry and the loader
// cache entry under the element's loader. Returns the class (an existing one
// when the defining loader already has it), or NULL with an exception
// pending. Caller GC-safe; takes the defining loader's lock when it differs
// from loader (the caller holds loader's own lock).
[[nodiscard]] QORClassBlock* QORclassCreateArrayClass(QORExecutionEnv* ee, uint32_t id, QORObjectCell* loader,
                                                      QORObjectCell* domain);

// The array class of id for loader: walks towards the element types to the
// first level that exists (image or loader cache), then creates the missing
// levels innermost first. NULL with an exception pending on failure (a
// missing innermost class raises InternalError "class loading is not
// available: <name>"). Caller GC-safe, holding loader's lock.
[[nodiscard]] QORClassBlock* QORclassLookupArrayClass(QORExecutionEnv* ee, uint32_t id, QORObjectCell* loader,
                                                      QORObjectCell* domain);
