// unload.h: prefix QORclass. Class unloading and freeing. During a
// collection that unloads classes, the weak class pass takes every class
// whose Class object died out of the class table and every dead loader's
// root cell out of the loader root stack, and parks both on lists in the
// global state; after the world has restarted, QORclassFreeUnloaded drops
// the classes' compiled code and frees all their memory. Classes of the
// built-in image are never unloaded; QORclassFreeMethodData is shared with
// the image's teardown.
#pragma once

#include "base/base.h"
#include "runtime/frames.h"

struct QORExecutionEnv;
struct QORClassBlock;
struct QORMethodBlock;
struct QORGCOptions;

// ---- Callbacks ----------------------------------------------------------------------

// The collector's liveness test: non-zero when the object in the cell at
// slot survives the collection (same shape as the collector's own test).
typedef int (*QORClassLivenessFn)(QORWord* slot, void* liveData);

// The interpreter's invoke hints name methods by address, so a class that
// is unloaded while threads run must leave them: the reset of the hint
// tables, which the interpreter layer installs at start-up (null: no hints
// to reset).
extern void (*QORclassUnloadResetHints)(void);

// ---- Weak pass (world stopped) ---------------------------------------------------------

// The weak class pass of a collection with class unloading: loader
// constraints and cache marked, dead classes moved from the class table to
// the unloaded-class list, dead loader root cells moved to the dead-loader
// list; when opts->updateWeakSurvivors is set the loader root stack is
// scanned once more with scanCallback/scanData. World stopped; no lock.
void QORclassScanForUnloading(QORExecutionEnv* ee, QORClassLivenessFn isLive, void* liveData,
                              QORFrameScanCallback scanCallback, void* scanData, QORGCOptions* opts);

// The class-table part of that pass: each live entry whose Class object is
// dead is cleared from the table and pushed on the unloaded-class list. ee
// may be NULL (teardown: the invoke-hint tables are then left alone).
void QORclassTableScanForUnloading(QORExecutionEnv* ee, QORClassLivenessFn isLive, void* liveData);

// ---- Freeing (world running) -------------------------------------------------------------

// After the collection, in the collecting thread (holding the jit and heap
// locks), caller GC-safe: sweeps the loader tables, then removes compiled
// code of every unloaded class, frees every one, and returns the dead
// loaders' root cells.
void QORclassFreeUnloaded(QORExecutionEnv* ee);

// Removes the compiled code of the class's methods (under the jit lock when
// ee is given; without, at teardown, lock-free).
void QORclassDecompileMethods(QORExecutionEnv* ee, QORClassBlock* cb);

// Frees a class created from a class file (dead, or any class at teardown)
// and every record it owns; an array class only releases its type id. The
// class's table slot must be recorded in initWord. Caller GC-safe.
void QORclassFree(QORExecutionEnv* ee, QORClassBlock* cb);

// Gives up the type ids, member ids and interned strings the class holds,
// and its recorded stack maps. Also undoes a failed class creation.
void QORclassReleaseConstantPoolIDs(QORExecutionEnv* ee, QORClassBlock* cb);

// Frees per-method GC stack maps, rewritten code copies and (not preloaded)
// the class's code records. preloaded is set by the image's teardown, whose
// original code records are part of the image.
void QORclassFreeMethodData(QORExecutionEnv* ee, QORClassBlock* cb, int preloaded);

// Called for every method of a class being freed and for a class
// initialiser whose code is released; it does nothing.
void QORclassReleaseMethodHook(QORExecutionEnv* ee, QORMethodBlock* mb);

// Number of classes on the unloaded-class list (0 outside a collection);
// for diagnostics and tests.
uint32_t QORclassUnloadedCount(void);
