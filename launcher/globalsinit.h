// globalsinit.h: prefixes QORinit/QORdestroy (the global state's life
// cycle), QORglobals (its test hook), QORinstall. Start-up and teardown of the global-state record
// (runtime/globals.h) in the fixed order of start-up, and the one place that
// fills the interfaces which the lower layers declare for the higher ones to
// fill: the compiler table (runtime/compiler.h), the allocator table
// (runtime/allocator.h), the JNI function table of new environments
// (runtime/ee.h), the interpreter's native calls (interpreter/nativecalls.h),
// the invoke-hint reset of class unloading (classes/unload.h), the verifier
// table of class linking (classes/verifiers.h) and the collector's class
// table (gc/classscan.h). It calls every module, so it lies above them.
#pragma once

#include "base/base.h"

struct QORExecutionEnv;
struct QORVMGlobals;
struct QORVMOptions;

// ---- Variables ----------------------------------------------------------------

// Test hook: when not QOR_INIT_NONE, QORinitVMGlobalState stops with "Cannot
// start VM (failure injected before ...)" just before the stage of that
// progress mark, so teardown can be checked at every level. Zero in the VM.
extern uint32_t QORglobalsInjectFailureAt;

// ---- Functions ------------------------------------------------------------------------

// Fills the lower layers' interfaces with this build's higher layers: the
// compiler layer's table, the collector's allocators, the JNI layer's
// function table and native calls, the interpreter's hint reset, the
// verifier layer's entries and the class layer's entries for the collector.
// Start-up does it before the preloader stores glue addresses in method
// blocks; doing it again changes nothing.
void QORinstallLayerInterfaces(void);

// Fills QORglobals from the options in the fixed order of start-up. Returns 1,
// or 0 after printing a message (its own or the failing step's). Runs on the
// creating thread before any other VM thread exists.
[[nodiscard]] int QORinitVMGlobalState(QORVMGlobals* globals, const QORVMOptions* options);

// Releases everything initialisation created (also after a partial
// initialisation); ee is the calling (main) thread's environment.
void QORdestroyVMGlobalState(QORExecutionEnv* ee, QORVMGlobals* globals);
