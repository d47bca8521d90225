// jit.h: prefixes QORJIT (the compiler's services) and QORCCM (the run time
// of compiled code and its glue entries). The compiler's entry points: start-up
// and teardown with the -Xjit options, compile requests, decompilation and
// never-compile marks, code-cache queries and reclaim, GC check-point
// patching, compiled-frame support, the transitions between interpreted and
// compiled code, and the glue addresses stored in method blocks. The records
// and constants that the layers below share with the compiler, and the table
// through which they reach these entries (QORcompiler), are in
// runtime/compiler.h; this layer fills the table (QORJITcompiler).
//
// In a build without the compiler no compiled code ever exists: compile
// requests fail, the code-cache queries answer "not compiled code", and the
// routines that only compiled code or compiled frames can reach (the glue
// entries, the transitions, the compiled-frame iterator and scanner) end the
// process with a panic if they are ever entered.
#pragma once

#include "base/base.h"
#include "runtime/compiler.h"
#include "runtime/options.h"

struct QORExecutionEnv;
struct QORMethodBlock;
struct QORClassBlock;
struct QORFrame;
struct QORStackChunk;
struct QORGCOptions;

// ---- Tables -------------------------------------------------------------------

// The -Xjit options (built from jit/jitoptions.def). QORJITinit binds the
// destinations to the group it is given.
extern QOROptionDesc QORJIToptionTable[];

// ---- Start-up and teardown ----------------------------------------------------

// This layer's filling of the compiler table (jit/nojit.cpp): the start-up
// sequence installs it with QORcompilerInstall before the preloader runs.
extern const QORCompiler QORJITcompiler;

// Sets the defaults, parses optionText (NULL: none) against the -Xjit table,
// applies the compile policy, builds the inlining thresholds and registers
// the SIGSEGV handler's fault classifier. Returns 1, or 0 after printing the
// parser's message and the -Xjit help (the caller prints "Cannot start VM
// (jit failed to initialize)") or when memory is short.
[[nodiscard]] int QORJITinit(QORExecutionEnv* ee, QORJITGlobals* jit, const char* optionText);

// Frees the option list and thresholds, discards all compiled code, withdraws
// the fault classifier and marks the JIT destroyed. Teardown only.
void QORJITdestroy(QORJITGlobals* jit);

// Prints "Valid -Xjit options include:" and the -Xjit usage lines.
void QORJITprintOptionsHelp(void);

// ---- Compilation and code management ------------------------------------------

// Compiles mb when the policy allows. Called GC-safe with mb a Java method.
// Returns a QOR_JIT_RESULT_*; callers test mb->compiledStart instead.
int QORJITcompileMethod(QORExecutionEnv* ee, QORMethodBlock* mb);

// Removes mb's compiled code. The caller holds the jit lock (or runs at
// teardown) and has checked that mb->compiledStart lies in the compiled area.
void QORJITdecompileMethod(QORExecutionEnv* ee, QORMethodBlock* mb);

// Under the JIT-flags microlock: marks a native, abstract or not compiled
// method never-compile and returns 1; leaves a compiled method alone, 0.
[[nodiscard]] int QORJITsetNeverCompile(QORExecutionEnv* ee, QORMethodBlock* mb);

// After every collection, with the jit lock and heap lock held: frees code
// of cold methods when code-cache management asks for it. No result.
void QORJITcodeCacheReclaim(QORExecutionEnv* ee, int32_t bytesWanted);

// After a class is loaded: binds the compiler's pending intrinsics to the
// class's methods. Raises nothing.
void QORJITbindIntrinsicsOfClass(QORExecutionEnv* ee, QORClassBlock* cb);

// Moves the code cache's mark to its first free block, pinning everything
// compiled so far (ost.misc.QOR.markCodeBuffer). Takes no lock.
void QORJITcodeCacheMark(void);

// At a rendezvous request: patches the GC check points of compiled code.
void QORJITinstallGcPatches(QORExecutionEnv* ee);
// At the resume: undoes QORJITinstallGcPatches.
void QORJITremoveGcPatches(QORExecutionEnv* ee);

// ---- Code-cache queries ---------------------------------------------------------

// Whether pc lies in the compiled-method area of the code cache.
int QORJITisCompiledCodePc(QORWord pc);
// Whether pc lies in the copy of the run-time glue at the start of the cache.
int QORJITisCopiedGluePc(QORWord pc);
// Whether a method's compiled-code start lies in the compiled-code area
// (a method counts as compiled only then).
int QORJITisCompiledStart(QORWord compiledStart);
// The bytecode address for a compiled pc of mb; NULL before the first map
// entry (and always when mb has no compiled code).
const uint8_t* QORJITpcMapCompiledToJava(QORMethodBlock* mb, QORWord compiledPc);

// ---- Frames -------------------------------------------------------------------

// Completes the frames pushed by compiled code (link tag 0) from frame down to
// the first completed one. Stack walkers call it first.
void QORCCMfixupFrames(QORFrame* frame);

// The method block of the thread's top activation (after completing compiled
// frames): an interpreted frame's method, or a compiled frame's innermost
// method at its saved pc. NULL when the thread has no Java frame.
QORMethodBlock* QORCCMcurrentMethod(QORExecutionEnv* ee);

// The compiled-frame iterator, only for frames of type 6 (none exist in a
// build without the compiler: every call below then ends in a panic).
// Starts a walk over frame's activations, innermost inlined callee first.
void QORJITframeIterInit(QORFrame* frame, QORJITFrameIterator* iter);
// Moves to the next level; 1 while on one (inlined or outermost), 0 when
// exhausted. skipArtificial passes over levels (and a frame) whose flags
// bit 0 is set.
int QORJITframeIterNext(QORJITFrameIterator* iter, int skipArtificial);
// The physical compiled frame.
QORFrame* QORJITframeIterGetFrame(QORJITFrameIterator* iter);
// The current activation's method block.
QORMethodBlock* QORJITframeIterGetMethod(QORJITFrameIterator* iter);
// Address of the current activation's local 0.
QORWord* QORJITframeIterGetLocals(QORJITFrameIterator* iter);
// Address of the current activation's sync-object slot.
QORWord* QORJITframeIterSyncObjectSlot(QORJITFrameIterator* iter);
// The current activation's flags, and setting them.
int QORJITframeIterGetFlags(QORJITFrameIterator* iter);
void QORJITframeIterSetFlags(QORJITFrameIterator* iter, int flags);
// The current activation's bytecode pc; setting it moves the compiled frame's
// pc to the compiled address of that bytecode (the unwinder resumes there).
const uint8_t* QORJITframeIterGetJavaPc(QORJITFrameIterator* iter);
void QORJITframeIterSetJavaPc(QORJITFrameIterator* iter, const uint8_t* pc);
// Whether the current activation is inlined; whether it is the frame's own method.
int QORJITframeIterIsInlined(QORJITFrameIterator* iter);
int QORJITframeIterAtOutermost(QORJITFrameIterator* iter);

// Scanner of compiled frames (slot 6 of QORframeScanners); same contract as
// every frame scanner: world stopped, no allocation, locks or throws.
void QORJITcompiledFrameScanner(QORExecutionEnv* gcEE, QORFrame* frame, QORStackChunk* chunk,
                                void (*callback)(QORWord* slot, void* data), void* scanData,
                                QORGCOptions* opts);

// ---- Transitions between interpreted and compiled code -------------------------
// Each returns a QOR_CCM_* code; any other value asks the interpreter to call
// QORCCMinvokeCompiledFromInterpreter again with the same arguments. Only a
// method with compiled code gets here: without the compiler they panic.

// Runs the compiled code of *methodCell with its arguments on callerFrame.
int QORCCMinvokeCompiledFromInterpreter(QORExecutionEnv* ee, QORFrame* callerFrame,
                                        QORMethodBlock** methodCell);
// Resumes compiledFrame at its saved pc after an interpreted callee returned
// (value 0), or at a handler with the exception object as value.
[[nodiscard]] int QORCCMresumeCompiledFromInterpreter(QORExecutionEnv* ee, QORFrame* compiledFrame,
                                        QORMethodBlock** methodCell, QORWord value);
// Replaces an interpreted frame by a compiled one and continues at targetPc.
int QORCCMosrTransferToCompiled(QORExecutionEnv* ee, QORFrame* frame,
                                QORMethodBlock** methodCell, const uint8_t* targetPc);

// ---- Glue entries -------------------------------------------------------------
// Code addresses stored in method blocks' compiledEntry and used by the
// fault handler. Only compiled code jumps to them; each is a distinct address.

extern "C" {
// Entry of every method without compiled code: hands the call to the interpreter.
void QORCCMletInterpreterDoInvoke(void);
// Entry of preloaded QNI natives (invoker 2).
void QORCCMinvokeQNIMethod(void);
// Entry of the other preloaded natives.
void QORCCMinvokeJNIMethod(void);
// Compiled code's NullPointerException exit (the SIGSEGV handler resumes here).
void QORCCMruntimeThrowNullPointerExceptionGlue(void);
// Compiled-code allocation of an instance, a primitive array, an object array.
void QORCCMruntimeNewGlue(void);
void QORCCMruntimeNewArrayGlue(void);
void QORCCMruntimeANewArrayGlue(void);
}

// ---- Run-time arithmetic ------------------------------------------------------

// IEEE double sum, difference, product and quotient (used by the interpreter
// and the heap's resizing percentages).
double QORCCMruntimeDAdd(double a, double b);
double QORCCMruntimeDSub(double a, double b);
double QORCCMruntimeDMul(double a, double b);
double QORCCMruntimeDDiv(double a, double b);
