// classscan.h: prefix QORgcClasses. What the collector asks of the class
// subsystem, which lies above it: the classes of the class table and the
// roots of each, the weak class pass and the freeing of the classes it
// unloaded, and the reference maps of a method for the frame scanner (the
// bytecode analysis of classes/bcflow.h). The class layer's table
// (QORclassCollectorEntries, classes/classtable.h) is installed at start-up,
// before the first collection.
//
// Every entry is called with the world stopped except freeUnloaded, which
// runs after the world has restarted; collections are the only callers, so
// the calls through the table stay off the interpreter's paths.
#pragma once

#include "base/base.h"
#include "gc/collect.h"

struct QORExecutionEnv;
struct QORClassBlock;
struct QORMethodBlock;
struct QORStackMaps;

// ---- Records --------------------------------------------------------------------

// fn(ee, cb, data) for each class of an iteration.
typedef void (*QORGCClassFn)(QORExecutionEnv* ee, QORClassBlock* cb, void* data);

struct QORGCClasses {
    // Calls fn for every live class of the class table (the classes not in
    // the built-in image), newest slot first.
    void (*iterateDynamicClasses)(QORExecutionEnv* ee, QORGCClassFn fn, void* data);
    // Calls fn on each root of the class: its non-null reference statics,
    // then its Class-object and protection-domain cells.
    void (*scanRoots)(QORExecutionEnv* ee, QORClassBlock* cb, QORGCSlotCallback fn, void* data);
    // The weak class pass of a collection that unloads classes: dead classes
    // and dead loaders' root cells parked for freeing; with
    // opts->updateWeakSurvivors the loader roots are scanned again with fn.
    void (*scanForUnloading)(QORExecutionEnv* ee, QORGCIsLiveFn isLive, void* liveData, QORGCSlotCallback fn,
                             void* data, QORGCOptions* opts);
    // Frees what that pass parked (world running, caller GC-safe).
    void (*freeUnloaded)(QORExecutionEnv* ee);
    // The reference maps of a Java method in a new record of no cache; null
    // with *result set to a QOR_STACKMAPS_* error code (gc/stackmaps.h).
    QORStackMaps* (*computeMaps)(QORExecutionEnv* ee, QORMethodBlock* mb, int conditional, int* result);
};

// ---- Table ----------------------------------------------------------------------

// The installed entries (zero until start-up installs them).
extern QORGCClasses QORgcClasses;

// Copies the class layer's table into QORgcClasses; start-up calls it before
// the heap exists, and the table then stays for the life of the process.
void QORgcClassesInstall(const QORGCClasses* classes);
