// driver.h: prefix QORJIT. The compile driver: one compilation of a method
// under the jit lock, with the retries by error code (a larger code buffer,
// less inlining, at most one inlining level), the marks that keep a method
// from being tried again, and the never-compile mark. The public entries
// QORJITcompileMethod and QORJITsetNeverCompile (jit/jit.h) are these in
// the ARM product; the host product keeps the no-compiler layer.
#pragma once

#include "base/base.h"

struct QORExecutionEnv;
struct QORMethodBlock;
struct QORJITGlobals;
struct QORJITContext;

// ---- Records ------------------------------------------------------------------

// Called after every attempt with its error code (1: installed), the inputs
// it ran with, and its context (working memory still held). For tests.
struct QORJITDriverTrace {
    void (*attempt)(QORJITDriverTrace* trace, QORJITContext* context, int32_t code, int32_t depthLimit,
                    int32_t extraBufferSteps, uint32_t minimumBufferSize);
    void* data;
};

// ---- Functions ------------------------------------------------------------------

// The driver with the options of jit; trace may be NULL. Returns a
// QOR_JIT_RESULT_*.
int QORJITrunCompileDriver(QORExecutionEnv* ee, QORJITGlobals* jit, QORMethodBlock* mb, QORJITDriverTrace* trace);
// Under the JIT-flags microlock: a native, abstract or not compiled method
// gets the never-compile flag (1); a compiled method is left alone (0).
int QORJITmarkNeverCompile(QORExecutionEnv* ee, QORMethodBlock* mb);
