// allocator.h: prefix QORallocator. The collector's object allocators as the
// runtime reaches them. The runtime lies below the collector, yet its string
// interning, exception raising, stack traces and boxing make objects: they
// call through QORallocator, the one table of the allocators, which start-up
// fills with the collector's (QORgcAllocator, gc/alloc.h) before any object
// is made. Layers above the runtime call the collector's allocators
// directly; the table is for the runtime's own paths, none of them a
// per-instruction one.
#pragma once

#include "base/base.h"

struct QORExecutionEnv;
struct QORClassBlock;
struct QORObjectHeader;
struct QORArrayObject;

// ---- Records ------------------------------------------------------------------

// Both slots: called GC-unsafe, return GC-unsafe; may collect (so every raw
// object pointer the caller holds is stale afterwards); return the new
// zero-filled object or null, never with an exception pending for lack of
// memory (the caller throws OutOfMemoryError). Never null once installed.
struct QORAllocator {
    // An instance of cb (registered for finalization when its class is
    // finalizable).
    QORObjectHeader* (*newInstance)(QORExecutionEnv* ee, QORClassBlock* cb);
    // An array of length elements of the basic type code (2 for references)
    // of class arrayClass.
    QORArrayObject* (*newBasicArray)(QORExecutionEnv* ee, uint32_t basicType, QORClassBlock* arrayClass,
                                     int32_t length);
};

// ---- Functions ------------------------------------------------------------------

// The table in use; all null until start-up installs the collector's.
extern QORAllocator QORallocator;

// Copies the collector's table into QORallocator. Start-up calls it before
// anything allocates; the table then stays for the life of the process.
void QORallocatorInstall(const QORAllocator* allocator);
