// nojit.cpp: the JIT layer of a build without the compiler. The -Xjit
// options are parsed and kept (the interpreter counts invocation costs with
// them), but no method is ever compiled: there is no code cache, every query
// about compiled code answers "not compiled", and the entries that only
// compiled code or compiled frames can reach end the process with a panic.
//
// The ARM build has the real code cache and compiled-method layout
// (jit/codecache.cpp, jit/compiledmethod.cpp): there the entries they cover
// are left out here and the cache is made at start-up. The host build keeps
// them, as weak definitions, so that the unit tests, which link the real
// ones, get those instead.
#include "jit/jit.h"
#include "jit/codecache.h"
#include "jit/jitoptions.h"
#if QOR_TARGET_ARM
#include "jit/backend.h"
#include "jit/cachebackend.h"
#include "jit/policy.h"
#endif

#include "runtime/classblock.h"
#include "porting/signals.h"
#include "porting/threads.h"
#include "runtime/ee.h"
#include "runtime/frames.h"
#include "runtime/globals.h"
#include "runtime/locks.h"

#include "runtime/console.h"

#include <cstdio>
#include <cstdlib>

// The entries that the code cache and the compiled-method layout cover.
#define QOR_NOJIT_COVERED __attribute__((weak))

// The group QORJITinit was given; NULL before start-up and after teardown.
static QORJITGlobals* s_jit;

// ---- Unreachable entries ----------------------------------------------------------

[[noreturn]] static void noCompiledCode(const char* entry) {
    static char text[160];
    snprintf(text, sizeof text, "%s entered, but this build has no compiled code", entry);
    QORpanic(text);
}

// ---- Start-up and teardown ------------------------------------------------------

// The SIGSEGV handler's question: which pcs are compiled code or copied glue.
static int classifyFaultPc(QORWord pc) {
    if (QORJITisCompiledCodePc(pc)) return QOR_FAULT_PC_COMPILED_CODE;
    if (QORJITisCopiedGluePc(pc)) return QOR_FAULT_PC_COPIED_GLUE;
    return QOR_FAULT_PC_OTHER;
}

// A fault in compiled code resumes in the null-pointer glue. On ARM it is
// the code-cache copy once the routine lies in the copied region (a fault in
// the glue then stays in the copied-glue range); until then, and on the
// host, the linked routine. Set before the classifier is registered.
static QORFaultClassifier s_faultClassifier = {
    classifyFaultPc,
    (QORWord)&QORCCMruntimeThrowNullPointerExceptionGlue,
};

// Frees the per-depth inlining thresholds.
static void freeThresholds(QORJITGlobals* jit) {
    free(jit->inliningThresholds);
    jit->inliningThresholds = nullptr;
}

int QORJITinit(QORExecutionEnv* ee, QORJITGlobals* jit, const char* optionText) {
    if (!QORJITparseOptions(jit, optionText)) return 0;
#if QOR_TARGET_ARM
    // The doPrivileged methods the access controller's stack walk looks for
    // stay out of inlined code (unless the inline option has Xdopriv).
    QORJITmarkDoPrivileged(ee, jit);
#endif
    QORJITapplyCompilePolicy(jit);
    if (!QORJITbuildInliningThresholds(jit)) {
        QORconsolePrintf("Out of memory while parsing options.\n");
        return 0;
    }
    // No GC check point is patched yet. The glue's patch words are known
    // before the glue is copied: the copy moves their sites into the cache.
    jit->gcPatchesInstalled = 0;
#if QOR_TARGET_ARM
    if (!QORJITcodeCacheInit(ee, jit)) {
        freeThresholds(jit);
        return 0;
    }
    s_faultClassifier.nullPointerGlue =
        QORJITcopiedGlueAddress((QORWord)&QORCCMruntimeThrowNullPointerExceptionGlue);
    // The simple-sync pairs and the intrinsic tables are built by the first
    // compilation attempt (QORJITensureFrontEnd): a program that compiles
    // nothing never runs that code. The driver's steps run over the code
    // cache; without a code generator the driver attempts nothing and marks
    // each method it is asked for never-compile.
    (void)QORJITsetBackEnd(&QORJITcodeCacheBackEnd);
#else
    (void)ee;
    // No code cache, so no compiled-code area, no copied glue and no GC
    // check points to patch.
    jit->cacheStart = jit->cacheEnd = 0;
    jit->compiledAreaStart = jit->glueCopy = 0;
#endif
    s_jit = jit;
    QORsignalSetFaultClassifier(&s_faultClassifier);
    return 1;
}

void QORJITdestroy(QORJITGlobals* jit) {
#if QOR_TARGET_ARM
    QORJITdestroyFrontEnd(jit);
#endif
    freeThresholds(jit);
    QORoptFreeList(&jit->options);
#if QOR_TARGET_ARM
    (void)QORJITsetBackEnd(nullptr);
    QORJITcodeCacheDestroy(jit);
#endif
    jit->destroyed = 1;
    if (s_jit == jit) {
        s_jit = nullptr;
        QORsignalSetFaultClassifier(nullptr);
    }
}

// ---- Compilation and code management ----------------------------------------------

// The ARM product runs the compile driver (jit/driver.cpp) for these two.
#if !QOR_TARGET_ARM
int QORJITcompileMethod(QORExecutionEnv* ee, QORMethodBlock* mb) {
    if (ee != nullptr && ee->noCompilations) return QOR_JIT_RESULT_DISABLED;
    // Nothing can be compiled: the method is marked never-compile, as the
    // compile driver marks one it cannot compile, so the interpreter stops
    // counting it; its cost is the never-compile value.
    (void)QORJITsetNeverCompile(ee, mb);
    mb->invokeCost = QOR_JIT_COST_NEVER;
    return QOR_JIT_RESULT_CANNOT_COMPILE;
}

#endif

#if !QOR_TARGET_ARM
// The code cache's decompilation (jit/codecache.cpp) frees the method's
// block. Here no block exists: a method handed over only goes back to the
// interpreter's entry, and one without compiled code is left as it is.
QOR_NOJIT_COVERED void QORJITdecompileMethod(QORExecutionEnv* ee, QORMethodBlock* mb) {
    (void)ee;
    if (mb->compiledStart == 0)
        return;
    const QORJITGlobals* jit = s_jit != nullptr ? s_jit : &QORglobals.jit;
    mb->compiledEntry = (QORWord)&QORCCMletInterpreterDoInvoke;
    mb->compiledStart = 0;
    mb->invokeCost = (uint16_t)(jit->climit / 2);
}
#endif

#if !QOR_TARGET_ARM
int QORJITsetNeverCompile(QORExecutionEnv* ee, QORMethodBlock* mb) {
    (void)ee;
    // No method has compiled code, so every method can be marked.
    QORmicrolockAcquire(&QORglobals.jitFlagsMicrolock);
    mb->jitFlags = (uint16_t)(mb->jitFlags | QOR_JIT_FLAG_NEVER_COMPILE);
    QORmicrolockRelease(&QORglobals.jitFlagsMicrolock);
    return 1;
}
#endif

#if !QOR_TARGET_ARM
QOR_NOJIT_COVERED void QORJITcodeCacheReclaim(QORExecutionEnv* ee, int32_t bytesWanted) {
    // Code-cache management is off: there is no code cache.
    (void)ee;
    (void)bytesWanted;
}
#endif

#if !QOR_TARGET_ARM
void QORJITbindIntrinsicsOfClass(QORExecutionEnv* ee, QORClassBlock* cb) {
    // Without a compiler there are no intrinsics to bind.
    (void)ee;
    (void)cb;
}
#endif

#if !QOR_TARGET_ARM
QOR_NOJIT_COVERED void QORJITcodeCacheMark(void) {
    // There is no code cache to mark.
}
#endif

void QORJITinstallGcPatches(QORExecutionEnv* ee) {
    // No compiled method has GC check points to patch.
    (void)ee;
}

void QORJITremoveGcPatches(QORExecutionEnv* ee) { (void)ee; }

// ---- Code-cache queries -------------------------------------------------------------

#if !QOR_TARGET_ARM
QOR_NOJIT_COVERED int QORJITisCompiledCodePc(QORWord pc) {
    return s_jit != nullptr && s_jit->compiledAreaStart != 0 && pc >= s_jit->compiledAreaStart && pc < s_jit->cacheEnd;
}

QOR_NOJIT_COVERED int QORJITisCopiedGluePc(QORWord pc) {
    return s_jit != nullptr && pc >= s_jit->cacheStart && pc < s_jit->compiledAreaStart;
}

QOR_NOJIT_COVERED int QORJITisCompiledStart(QORWord compiledStart) { return QORJITisCompiledCodePc(compiledStart); }

QOR_NOJIT_COVERED const uint8_t* QORJITpcMapCompiledToJava(QORMethodBlock* mb, QORWord compiledPc) {
    (void)mb;
    (void)compiledPc;
    return nullptr;
}
#endif

// ---- Frames ---------------------------------------------------------------------------

void QORCCMfixupFrames(QORFrame* frame) {
    // Only compiled code pushes frames with link tag 0.
    QOR_ASSERT(frame == nullptr || QORframeTag(frame) != QOR_FRAME_TAG_COMPILED_INCOMPLETE);
    (void)frame;
}

#if !QOR_TARGET_ARM
QOR_NOJIT_COVERED QORMethodBlock* QORCCMcurrentMethod(QORExecutionEnv* ee) {
    QORFrame* frame = ee->javaStack.currentFrame;
    QORCCMfixupFrames(frame);
    return frame != nullptr ? frame->method : nullptr;
}

QOR_NOJIT_COVERED void QORJITframeIterInit(QORFrame* frame, QORJITFrameIterator* iter) {
    (void)frame;
    (void)iter;
    noCompiledCode("QORJITframeIterInit");
}

QOR_NOJIT_COVERED int QORJITframeIterNext(QORJITFrameIterator*, int) { noCompiledCode("QORJITframeIterNext"); }
QOR_NOJIT_COVERED QORFrame* QORJITframeIterGetFrame(QORJITFrameIterator*) { noCompiledCode("QORJITframeIterGetFrame"); }
QOR_NOJIT_COVERED QORMethodBlock* QORJITframeIterGetMethod(QORJITFrameIterator*) { noCompiledCode("QORJITframeIterGetMethod"); }
QOR_NOJIT_COVERED QORWord* QORJITframeIterGetLocals(QORJITFrameIterator*) { noCompiledCode("QORJITframeIterGetLocals"); }
QOR_NOJIT_COVERED QORWord* QORJITframeIterSyncObjectSlot(QORJITFrameIterator*) { noCompiledCode("QORJITframeIterSyncObjectSlot"); }
QOR_NOJIT_COVERED int QORJITframeIterGetFlags(QORJITFrameIterator*) { noCompiledCode("QORJITframeIterGetFlags"); }
QOR_NOJIT_COVERED void QORJITframeIterSetFlags(QORJITFrameIterator*, int) { noCompiledCode("QORJITframeIterSetFlags"); }
QOR_NOJIT_COVERED const uint8_t* QORJITframeIterGetJavaPc(QORJITFrameIterator*) { noCompiledCode("QORJITframeIterGetJavaPc"); }
QOR_NOJIT_COVERED void QORJITframeIterSetJavaPc(QORJITFrameIterator*, const uint8_t*) { noCompiledCode("QORJITframeIterSetJavaPc"); }
QOR_NOJIT_COVERED int QORJITframeIterIsInlined(QORJITFrameIterator*) { noCompiledCode("QORJITframeIterIsInlined"); }
QOR_NOJIT_COVERED int QORJITframeIterAtOutermost(QORJITFrameIterator*) { noCompiledCode("QORJITframeIterAtOutermost"); }

QOR_NOJIT_COVERED void QORJITcompiledFrameScanner(QORExecutionEnv*, QORFrame*, QORStackChunk*, void (*)(QORWord*, void*), void*,
                                QORGCOptions*) {
    noCompiledCode("QORJITcompiledFrameScanner");
}
#endif

// ---- Transitions ----------------------------------------------------------------------

int QORCCMinvokeCompiledFromInterpreter(QORExecutionEnv*, QORFrame*, QORMethodBlock**) {
    noCompiledCode("QORCCMinvokeCompiledFromInterpreter");
}

int QORCCMresumeCompiledFromInterpreter(QORExecutionEnv*, QORFrame*, QORMethodBlock**, QORWord) {
    noCompiledCode("QORCCMresumeCompiledFromInterpreter");
}

int QORCCMosrTransferToCompiled(QORExecutionEnv*, QORFrame*, QORMethodBlock**, const uint8_t*) {
    noCompiledCode("QORCCMosrTransferToCompiled");
}

// ---- Glue entries ---------------------------------------------------------------------
// Distinct addresses for method blocks and the fault handler; only compiled
// code jumps to them, and none exists.

extern "C" {
void QORCCMletInterpreterDoInvoke(void) { noCompiledCode("QORCCMletInterpreterDoInvoke"); }
void QORCCMinvokeQNIMethod(void) { noCompiledCode("QORCCMinvokeQNIMethod"); }
void QORCCMinvokeJNIMethod(void) { noCompiledCode("QORCCMinvokeJNIMethod"); }
void QORCCMruntimeThrowNullPointerExceptionGlue(void) {
    noCompiledCode("QORCCMruntimeThrowNullPointerExceptionGlue");
}
void QORCCMruntimeNewGlue(void) { noCompiledCode("QORCCMruntimeNewGlue"); }
void QORCCMruntimeNewArrayGlue(void) { noCompiledCode("QORCCMruntimeNewArrayGlue"); }
void QORCCMruntimeANewArrayGlue(void) { noCompiledCode("QORCCMruntimeANewArrayGlue"); }
}

// ---- Run-time arithmetic ----------------------------------------------------------------
// IEEE arithmetic of the build's compiler: the soft-float ARM build calls the
// EABI double routines, the host build uses its FPU.

double QORCCMruntimeDAdd(double a, double b) { return a + b; }
double QORCCMruntimeDSub(double a, double b) { return a - b; }
double QORCCMruntimeDMul(double a, double b) { return a * b; }

// Division by zero gives the IEEE infinity or NaN, which Java's ddiv requires.
__attribute__((no_sanitize("float-divide-by-zero"))) double QORCCMruntimeDDiv(double a, double b) {
    return a / b;
}

// ---- The compiler table -------------------------------------------------------------------
// The entries above, or the compiler's own where the build has them (the ARM
// product's driver and code cache, the unit tests' strong definitions).

const QORCompiler QORJITcompiler = {
    QORJITcompileMethod,
    QORJITdecompileMethod,
    QORJITsetNeverCompile,
    QORJITcodeCacheReclaim,
    QORJITbindIntrinsicsOfClass,
    QORJITcodeCacheMark,
    QORJITinstallGcPatches,
    QORJITremoveGcPatches,
    QORJITisCompiledStart,
    QORJITprintOptionsHelp,

    QORCCMfixupFrames,
    QORCCMcurrentMethod,
    QORJITframeIterInit,
    QORJITframeIterNext,
    QORJITframeIterGetMethod,
    QORJITframeIterGetLocals,
    QORJITframeIterSyncObjectSlot,
    QORJITframeIterGetFlags,
    QORJITframeIterSetFlags,
    QORJITframeIterGetJavaPc,
    QORJITframeIterSetJavaPc,
    QORJITframeIterIsInlined,
    QORJITcompiledFrameScanner,

    QORCCMinvokeCompiledFromInterpreter,
    QORCCMresumeCompiledFromInterpreter,
    QORCCMosrTransferToCompiled,

    (QORWord)&QORCCMletInterpreterDoInvoke,
    (QORWord)&QORCCMinvokeQNIMethod,
    (QORWord)&QORCCMinvokeJNIMethod,
};
