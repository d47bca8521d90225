// jit.h: prefixes QORJIT (the compiler's services) and QORCCM (the run time
// of compiled code and its glue entries). Everything the interpreter, the
// collector, class loading and start-up use of the compiler: its group of the
// global state with the -Xjit option values, start-up and teardown, compile
// requests, decompilation and never-compile marks, code-cache queries and
// reclaim, GC check-point patching, compiled-frame support, the transitions
// between interpreted and compiled code, and the glue addresses stored in
// method blocks.
//
// In a build without the compiler no compiled code ever exists: compile
// requests fail, the code-cache queries answer "not compiled code", and the
// routines that only compiled code or compiled frames can reach (the glue
// entries, the transitions, the compiled-frame iterator and scanner) end the
// process with a panic if they are ever entered.
#pragma once

#include "base/base.h"
#include "runtime/options.h"

struct QORExecutionEnv;
struct QORMethodBlock;
struct QORClassBlock;
struct QORFrame;
struct QORStackChunk;
struct QORGCOptions;

// ---- Records ------------------------------------------------------------------

// A GC-rendezvous patch point: the word at site and the word swapped in
// while a rendezvous is requested.
struct QORJITGcPatchPair {
    QORWord site;       // address of the patched instruction, 0: none
    uint32_t savedWord;
};

// The JIT's group of the global state. The i32 option values are filled by
// the option parser from QORJIToptionTable, in the table's order.
struct QORJITGlobals {
    QOROptionList options;              // parsed -Xjit text

    // -Xjit option values
    int32_t icost;                      // charge per interpreted invocation
    int32_t mcost;                      // charge per interpreted-compiled transition
    int32_t bcost;                      // charge per taken backward branch
    int32_t climit;                     // start cost of every method
    int32_t compile;                    // QOR_JIT_COMPILE_*
    int32_t inlineFlags;                // "inline": QOR_JIT_INLINE_* bits
    int32_t XregisterPhis;
    int32_t XregisterLocals;
    int32_t policyTriggeredDecompilations;
    int32_t XcompilingCausesClassLoading;
    int32_t maxInliningDepth;
    int32_t maxInliningCodeLength;
    int32_t minInliningCodeLength;
    int32_t maxWorkingMemorySize;       // bytes
    int32_t maxCompiledMethodSize;      // bytes
    int32_t codeCacheSize;              // bytes
    int32_t upperCodeCacheThreshold;    // percent
    int32_t lowerCodeCacheThreshold;    // percent; -1: 95% of the upper threshold

    uint32_t upperThresholdBytes;
    uint32_t lowerThresholdBytes;
    int32_t* inliningThresholds;        // maxInliningDepth entries, at least one (malloc)

    int32_t compiling;                  // 1 while a compilation runs (jit lock held)
    int32_t destroyed;                  // 1 after QORJITdestroy
    int32_t gcPatchesInstalled;         // 1 while GC check points are patched

    // Code cache (jit/codecache.h). All 0 when there is no cache.
    QORWord cacheStart;                 // the mapping; the glue copy's block comes first
    QORWord cacheEnd;
    QORWord mark;                       // blocks below it are never reclaimed
    QORWord sweepResume;                // where the next reclaim sweep starts
    QORWord compiledAreaStart;          // cacheStart + the glue block's size
    QORWord freeList;                   // first free block, 0 when none
    uint32_t bytesInUse;                // sizes of all committed method blocks
    uint32_t largestFree;               // largest free block seen since last cleared
    QORWord glueCopy;                   // address of the copied glue
    uint32_t lowestUsageAfterReclaim;   // starts at codeCacheSize
    QORJITGcPatchPair gluePatches[3];   // patch points in the glue, moved into its copy

    uint32_t compileAttempts;
    uint32_t neverCompileCount;
    uint32_t cacheFullCount;
};

// The header right before a compiled method's code (a method block's
// compiledStart points at the code). Offsets marked /2 are (target - header)
// / 2, 0 when the table is absent.
struct QORJITCompiledMethodHeader {
    uint16_t frameWords;       // Java-stack words of a frame from its local 0, spill words included
    uint8_t spillWords;        // spill slots of the frame
    uint8_t useCount;          // 2 when installed, aged by the code cache
    QORWord method;            // the method block
    uint16_t locals;           // the frame's local words, inlined methods' included
    int16_t blockOffset;       // code-cache block, /2
    uint16_t interpreterEntry; // bytes from the header to the interpreter's entry point
    int16_t pcMap;             // /2
    int16_t stackMaps;         // /2
    int16_t inliningTable;     // /2
    int16_t gcPatchTable;      // /2
    uint16_t reserved;
};
#if QOR_TARGET_ARM
static_assert(sizeof(QORJITCompiledMethodHeader) == 24, "the ARM compiled-method header is 24 bytes");
static_assert(offsetof(QORJITCompiledMethodHeader, spillWords) == 2, "spill words at byte 2");
static_assert(offsetof(QORJITCompiledMethodHeader, useCount) == 3, "use count at byte 3");
static_assert(offsetof(QORJITCompiledMethodHeader, method) == 4, "method block at byte 4");
static_assert(offsetof(QORJITCompiledMethodHeader, locals) == 8, "locals at byte 8");
static_assert(offsetof(QORJITCompiledMethodHeader, blockOffset) == 10, "block offset at byte 10");
static_assert(offsetof(QORJITCompiledMethodHeader, interpreterEntry) == 12, "interpreter entry at byte 12");
static_assert(offsetof(QORJITCompiledMethodHeader, pcMap) == 14, "pc map at byte 14");
static_assert(offsetof(QORJITCompiledMethodHeader, stackMaps) == 16, "stack maps at byte 16");
static_assert(offsetof(QORJITCompiledMethodHeader, inliningTable) == 18, "inlining table at byte 18");
static_assert(offsetof(QORJITCompiledMethodHeader, gcPatchTable) == 20, "GC-check patch table at byte 20");
static_assert(offsetof(QORJITCompiledMethodHeader, reserved) == 22, "reserved at byte 22");
#endif

// Walks the levels of one compiled frame: its inlined methods at the saved
// pc, innermost first, then the frame's own method. Lives on the caller's stack.
struct QORJITInliningEntry;
struct QORJITFrameIterator {
    QORFrame* frame;
    QORMethodBlock* method;              // the frame's method
    QORJITInliningEntry* entries;        // first inlining-table entry, NULL without a table
    int32_t pcOffset;                    // saved pc - 4 - code start; 0 at the code start
    int32_t index;                       // entry of the current level; count: outermost
    int32_t count;                       // entries in the table
    int32_t invokePc;                    // invoke pc of the level last left, -1: none
};

// ---- Constants ----------------------------------------------------------------

// Values of the "compile" option.
enum : int32_t {
    QOR_JIT_COMPILE_NONE = 0,
    QOR_JIT_COMPILE_ALL = 1,
    QOR_JIT_COMPILE_POLICY = 2,
};

// Bits of the "inline" option.
enum : uint32_t {
    QOR_JIT_INLINE_VIRTUAL = 0x1,
    QOR_JIT_INLINE_NONVIRTUAL = 0x2,
    QOR_JIT_INLINE_XVSYNC = 0x4,
    QOR_JIT_INLINE_XNVSYNC = 0x8,
    QOR_JIT_INLINE_XDOPRIV = 0x10,
    QOR_JIT_INLINE_VHINTS = 0x20,
    QOR_JIT_INLINE_IHINTS = 0x40,
    QOR_JIT_INLINE_DEFAULT = 0x63,
};

// Bits of a method block's jitFlags.
enum : uint16_t {
    QOR_JIT_FLAG_NEVER_INLINE = 0x1,
    QOR_JIT_FLAG_NEVER_COMPILE = 0x2,
    QOR_JIT_FLAG_COMPILE_REQUESTED = 0x8,
    QOR_JIT_FLAG_HAS_INTRINSIC = 0x10,
    QOR_JIT_FLAG_USES_RET = 0x20,        // never entered by on-stack replacement
    QOR_JIT_FLAG_INLINE_ALWAYS = 0x40,
    QOR_JIT_FLAG_INLINE_CALLEES = 0x80,
    QOR_JIT_FLAG_NO_DEPTH_THRESHOLD = 0x100,
};

// Results of QORJITcompileMethod.
enum : int32_t {
    QOR_JIT_RESULT_COMPILED = 1,
    QOR_JIT_RESULT_CANNOT_COMPILE = 2,
    QOR_JIT_RESULT_NO_RESOURCES = 3,
    QOR_JIT_RESULT_DISABLED = 4,
    QOR_JIT_RESULT_PHI_CONFLICT = 8,
};

// Fixed words of a compiled frame; the expression area (where a caught
// exception object is stored) starts after them and the spill words.
enum { QOR_JIT_COMPILED_FRAME_FIXED_WORDS = 6 };

// Invoke cost of a method that will not be compiled.
enum : uint16_t { QOR_JIT_COST_NEVER = 0xffff };

// Codes of the transitions between interpreted and compiled code.
enum : int32_t {
    QOR_CCM_RETURNED = 0,          // back in an interpreted frame
    QOR_CCM_INVOKE_INTERPRETED = 1,// invoke the method in the cell on the current frame
    QOR_CCM_RUN_FROM_TRANSITION = 2,// run the method in the cell from the transition frame
    QOR_CCM_EXCEPTION = 3,         // exception pending, unwind from the current frame
};

// ---- Inline helpers -----------------------------------------------------------

// The header in front of the code at compiledStart.
static inline QORJITCompiledMethodHeader* QORJITcompiledMethodHeader(QORWord compiledStart) {
    return (QORJITCompiledMethodHeader*)(compiledStart - sizeof(QORJITCompiledMethodHeader));
}

// ---- Tables -------------------------------------------------------------------

// The -Xjit options (built from jit/jitoptions.def). QORJITinit binds the
// destinations to the group it is given.
extern QOROptionDesc QORJIToptionTable[];

// ---- Start-up and teardown ----------------------------------------------------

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
