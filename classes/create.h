// create.h: prefix QORclass. Class creation from class-file bytes: the file
// is checked completely by the format checker, which also counts what must
// be allocated; creation then reads it once, front to back, into one
// zero-filled main block (class block, inner-class table, constant pool,
// method and field runs, statics, checked-exception lists), an interface
// record, one code block for the code records of all methods but the
// static initialiser, and a separate block for the initialiser's record;
// it makes the java.lang.Class instance and the class-table entry. Any
// failure jumps back to the start, frees everything and raises one
// exception whose message names the class.
//
// Invariants: a created class is registered (class table, Class object)
// but not yet in the loader cache, not linked, not verified, not
// initialised; its superClass and interface entries still hold class type
// ids until superclass linking.
#pragma once

#include "runtime/classblock.h"
#include "base/base.h"

struct QORExecutionEnv;
struct QORObjectCell;

// ---- Functions ------------------------------------------------------------------

// Creates the class of the bytes for the loader (a reference to the loader
// object, NULL for the boot loader). name is the expected '/' name or NULL;
// location (the class-path entry, or NULL) makes boot classes record their
// system package. Returns a temporary global root cell holding the Class
// (free it with QORglobalRootFree), or NULL with the exception pending.
// Caller GC-safe.
[[nodiscard]] QORObjectCell* QORclassCreateFromClassFile(QORExecutionEnv* ee, const uint8_t* bytes, size_t length,
                                                         QORObjectCell* loader, const char* name,
                                                         const char* location);

// Defines a class from bytes (JNI DefineClass, ClassLoader.defineClass0):
// creation without a location, the protection domain (NULL: none) in a
// protection-domain root. A new global root cell holding the Class (the
// caller frees it), or NULL with
// the exception pending (ClassCircularityError "<name>" when the loader is
// still loading the superclasses of a class of that name). The caller enters
// the loader cache. Caller GC-safe.
[[nodiscard]] QORObjectCell* QORclassDefineClass(QORExecutionEnv* ee, const char* name, QORObjectCell* loader,
                                                 const uint8_t* bytes, size_t length, QORObjectCell* domain);

// A new global root cell holding a new java.lang.Class instance of cb whose
// loader field holds the loader object (NULL: none). NULL with
// OutOfMemoryError pending. Caller GC-safe.
[[nodiscard]] QORObjectCell* QORclassCreateClassObject(QORExecutionEnv* ee, QORClassBlock* cb, QORObjectCell* loader);

// Enters cb in the class table with a class root holding the Class of
// classCell, turns loaderCell from the loader reference into the loader's
// root cell and tells the collector a class was added. 1, or 0 with
// OutOfMemoryError pending. Caller GC-safe.
[[nodiscard]] int QORclassRegisterNew(QORExecutionEnv* ee, QORClassBlock* cb, QORObjectCell* classCell);
