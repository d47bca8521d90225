// classinit.h: prefix QORclassInit. Class initialisation, the VM side: decides
// whether any Java code has to run for a class, links it, and starts the Java
// procedure java.lang.Class.runStaticInitializers() on the class's Class
// object, which drives the class's init word through the natives of
// java.lang.Class. Afterwards the class's loaded constant-pool entries are
// resolved eagerly.
#pragma once

#include "base/base.h"

struct QORExecutionEnv;
struct QORClassBlock;
struct QORMethodBlock;

// ---- Constants ------------------------------------------------------------------

// Results of QORclassInitFromInterpreter.
enum : int {
    QOR_CLASSINIT_EXCEPTION = -1,   // an exception is pending
    QOR_CLASSINIT_READY = 0,        // nothing (more) to run: the instruction may proceed
    QOR_CLASSINIT_FRAME_PUSHED = 1, // run the pushed frame, then retry the instruction
};

// ---- Functions ------------------------------------------------------------------

// Initialises cb for the interpreter or compiled code. With methodCell, a
// transition frame for runStaticInitializers() with the Class object as its
// receiver is pushed and the method stored in *methodCell (result 1);
// without it the procedure runs at once. Called GC-safe; returns GC-safe.
int QORclassInitFromInterpreter(QORExecutionEnv* ee, QORClassBlock* cb, QORMethodBlock** methodCell);

// Initialises cb, running its static initialisers now. Returns 1 when the
// class is initialised or being initialised by this thread, 0 with an
// exception pending. Called GC-safe; cheap for an initialised class.
[[nodiscard]] int QORclassInit(QORExecutionEnv* ee, QORClassBlock* cb);
