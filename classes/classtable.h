// classtable.h: prefix QORclass (member lookup). Member lookup by id over the
// records of classblock.h: methods and fields of a class with their
// inheritance rules, a declared method by name and signature text. The
// classes of the built-in image that the class services compare against
// (java.lang.Object, ...) are runtime/wellknown.h's, included here for them.
//
// The lookups read only parts of a class that are fixed once it is linked
// (member runs, method table, interface table) and take no lock.
#pragma once

#include "runtime/classblock.h"
#include "runtime/wellknown.h"
#include "base/base.h"

struct QORExecutionEnv;
struct QORGCClasses;

// ---- Member lookup ---------------------------------------------------------------

// The first of the class's own method blocks with the member id, in
// declaration order, or NULL. A NULL class gives NULL.
[[nodiscard]] QORMethodBlock* QORclassFindDeclaredMethod(const QORClassBlock* cb, uint32_t memberID);

// Instance lookup (isStatic 0): method table, then declared methods, then
// the declared methods of each interface of the interface table; the first
// block found is the result only when it is an instance method. Static
// lookup: the class and its superclasses (only the class for <clinit>()V);
// a private method of a superclass, or an instance method, gives NULL.
// A NULL class gives NULL. No exception.
QORMethodBlock* QORclassFindMethod(const QORClassBlock* cb, uint32_t memberID, int isStatic);

// The class's own method with that name and signature text, or NULL. Makes
// a member id (typeid lock; caller GC-safe) and releases it; a failure to
// make it clears the pending exception and gives NULL.
[[nodiscard]] QORMethodBlock* QORclassFindMethodByNameAndSig(QORExecutionEnv* ee, const QORClassBlock* cb,
                                               const char* name, const char* sig);

// The class and its superclasses, then (isStatic set) the interface table:
// the first field with the id; a private field of a superclass gives NULL.
// The field's own static bit is not compared. No exception.
QORFieldBlock* QORclassFindField(const QORClassBlock* cb, uint32_t memberID, int isStatic);

// The class's own field with the id, searched from the last to the first,
// or NULL.
[[nodiscard]] QORFieldBlock* QORclassFindDeclaredFieldFromLast(const QORClassBlock* cb, uint32_t memberID);

// The class's own method with the id, searched from the last to the first,
// or NULL.
[[nodiscard]] QORMethodBlock* QORclassFindDeclaredMethodFromLast(const QORClassBlock* cb, uint32_t memberID);

// ---- Array classes ----------------------------------------------------------------

// The one-dimensional array class of cb: for a primitive class the image's
// basic-type array class; otherwise looked up or made through cb's loader.
// NULL with an exception pending on failure. Caller GC-safe.
[[nodiscard]] QORClassBlock* QORclassGetArrayClass(QORExecutionEnv* ee, QORClassBlock* cb);

// That array class only if it already exists (the image or the loader cache
// of cb's loader); never loads, raises nothing. Caller GC-safe.
[[nodiscard]] QORClassBlock* QORclassGetArrayClassIfLoaded(QORExecutionEnv* ee, QORClassBlock* cb);

// ---- Class table ----------------------------------------------------------------------

// A callback of the class-table walks; its result is ignored.
typedef void (*QORClassTableCallback)(QORExecutionEnv* ee, QORClassBlock* cb, void* data);
// A callback of the root scan: the address of one root slot or cell.
typedef void (*QORClassRootCallback)(QORWord* slot, void* data);

// Creates the loader cache and constraint tables that go with the class
// table (whose stack global-state initialisation builds). 1, or 0 without
// memory.
[[nodiscard]] int QORclassTableInit(void);

// A new slot (cleared) of the VM's class table (QORglobals.classTableStack,
// whose class-table frame must exist): from the free chain, else the next
// word of the current chunk, else one more word of stack (grown GC-safe).
// NULL when the table cannot grow. Takes the class table lock.
[[nodiscard]] QORWord* QORclassTableAdd(QORExecutionEnv* ee);

// Returns the slot to the free chain (a slot already on it is left alone).
// Takes the class table lock.
void QORclassTableRemove(QORExecutionEnv* ee, QORWord* slot);

// Calls fn for every live entry, newest slot first. No lock: the world is
// stopped or the VM is being torn down.
void QORclassTableIterate(QORExecutionEnv* ee, QORClassTableCallback fn, void* data);
void QORclassIterateDynamicClasses(QORExecutionEnv* ee, QORClassTableCallback fn, void* data);

// Every class of the built-in image, then every class of the table.
void QORclassIterateAllClasses(QORExecutionEnv* ee, QORClassTableCallback fn, void* data);

// Live entries of the table (the frame's count).
uint32_t QORclassTableLiveCount(void);

// Calls fn on each root of the class: its non-null reference statics from
// the last to the first, then its Class-object and protection-domain cells
// when they hold an object.
void QORclassScanRoots(QORExecutionEnv* ee, QORClassBlock* cb, QORClassRootCallback fn, void* data);

// The class layer's entries for the collector (gc/classscan.h), installed at
// start-up: the two functions above, the weak class pass and the freeing of
// classes/unload.h, and the reference maps of classes/bcflow.h.
extern const QORGCClasses QORclassCollectorEntries;

// ---- Defining loaders ------------------------------------------------------------

// Hands cb to its defining Java loader's class collection (ClassLoader.addClass)
// so that the loader keeps it reachable. An exception from it leaves the class
// in error: erroneous, its superclasses no longer counted as linked. Called
// GC-safe. 1, or 0 with the exception pending.
[[nodiscard]] int QORclassTellLoader(QORExecutionEnv* ee, QORClassBlock* cb, QORObjectCell* loader);
