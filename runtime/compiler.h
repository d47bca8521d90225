// compiler.h: prefix QORcompiler (the compiler table), and the records and
// constants that the interpreter, the collector, class loading and the
// runtime share with the compiler, under the compiler's own prefixes QORJIT
// and QORCCM: its group of the global state, the compiled-method header, the
// compiled-frame iterator, the option values, method flags, results and
// transition codes.
//
// The compiler lies above every layer that asks it something, so they reach
// it only through QORcompiler, the one table of its entry points and glue
// addresses. Start-up installs the compiler layer's filling (QORJITcompiler)
// before the preloader stores glue addresses in method blocks: in the build
// without a code generator the layer that answers "no compiled code exists",
// in the ARM product the real compiler (jit/jit.h documents every entry). Calls
// through the table are for paths that lead into the compiler or into
// compiled code; the interpreter's per-instruction paths read only the
// records and constants here.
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

// ---- The compiler table ---------------------------------------------------------
// One slot per entry point of jit/jit.h that a lower layer calls (the slot
// named after it without the prefix), and the glue addresses that method
// blocks hold in compiledEntry. Every slot is filled.

struct QORCompiler {
    // Compilation and code management.
    int (*compileMethod)(QORExecutionEnv* ee, QORMethodBlock* mb);
    void (*decompileMethod)(QORExecutionEnv* ee, QORMethodBlock* mb);
    int (*setNeverCompile)(QORExecutionEnv* ee, QORMethodBlock* mb);
    void (*codeCacheReclaim)(QORExecutionEnv* ee, int32_t bytesWanted);
    void (*bindIntrinsicsOfClass)(QORExecutionEnv* ee, QORClassBlock* cb);
    void (*codeCacheMark)(void);
    void (*installGcPatches)(QORExecutionEnv* ee);
    void (*removeGcPatches)(QORExecutionEnv* ee);
    int (*isCompiledStart)(QORWord compiledStart);
    void (*printOptionsHelp)(void);

    // Compiled frames.
    void (*fixupFrames)(QORFrame* frame);
    QORMethodBlock* (*currentMethod)(QORExecutionEnv* ee);
    void (*frameIterInit)(QORFrame* frame, QORJITFrameIterator* iter);
    int (*frameIterNext)(QORJITFrameIterator* iter, int skipArtificial);
    QORMethodBlock* (*frameIterGetMethod)(QORJITFrameIterator* iter);
    QORWord* (*frameIterGetLocals)(QORJITFrameIterator* iter);
    QORWord* (*frameIterSyncObjectSlot)(QORJITFrameIterator* iter);
    int (*frameIterGetFlags)(QORJITFrameIterator* iter);
    void (*frameIterSetFlags)(QORJITFrameIterator* iter, int flags);
    const uint8_t* (*frameIterGetJavaPc)(QORJITFrameIterator* iter);
    void (*frameIterSetJavaPc)(QORJITFrameIterator* iter, const uint8_t* pc);
    int (*frameIterIsInlined)(QORJITFrameIterator* iter);
    void (*compiledFrameScanner)(QORExecutionEnv* gcEE, QORFrame* frame, QORStackChunk* chunk,
                                 void (*callback)(QORWord* slot, void* data), void* scanData,
                                 QORGCOptions* opts);

    // Transitions between interpreted and compiled code (QOR_CCM_* results).
    int (*invokeCompiledFromInterpreter)(QORExecutionEnv* ee, QORFrame* callerFrame,
                                         QORMethodBlock** methodCell);
    int (*resumeCompiledFromInterpreter)(QORExecutionEnv* ee, QORFrame* compiledFrame,
                                         QORMethodBlock** methodCell, QORWord value);
    int (*osrTransferToCompiled)(QORExecutionEnv* ee, QORFrame* frame, QORMethodBlock** methodCell,
                                 const uint8_t* targetPc);

    // Glue addresses for method blocks' compiledEntry: a method without
    // compiled code, a preloaded QNI native, any other preloaded native.
    QORWord letInterpreterDoInvoke;
    QORWord invokeQNIMethod;
    QORWord invokeJNIMethod;
};

// The table in use; all null until the compiler layer installs its own.
extern QORCompiler QORcompiler;

// Copies the compiler layer's table into QORcompiler. Start-up calls it
// before anything asks the compiler; the table then stays for the life of the
// process.
void QORcompilerInstall(const QORCompiler* compiler);

// Slot 6 of the frame scanners (runtime/frames.def): compiled frames, scanned
// by the compiler's scanner.
void QORcompiledFrameScanner(QORExecutionEnv* gcEE, QORFrame* frame, QORStackChunk* chunk,
                             void (*callback)(QORWord* slot, void* data), void* scanData, QORGCOptions* opts);
