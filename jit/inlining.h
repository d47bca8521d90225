// inlining.h: prefix QORJIT. The inliner's decision: whether a call made
// from the current method context is replaced by the callee's bytecode,
// with its length, depth, hotness, stack and locals limits, the refusals
// that mark a callee never-inline for good, and the bits that describe the
// callee's code for the method context that inlining opens.
#pragma once

#include "base/base.h"

struct QORJITContext;
struct QORJITGlobals;
struct QORMethodBlock;

// ---- Constants ----------------------------------------------------------------

enum : uint32_t {
    QOR_JIT_INLINE_NO = 0x100,            // the call is not inlined
    QOR_JIT_INLINE_STORES_LOCAL = 0x1,
    QOR_JIT_INLINE_STORES_ARGUMENT = 0x2,
    QOR_JIT_INLINE_HAS_CALLS = 0x4,
    QOR_JIT_INLINE_HAS_BRANCHES = 0x8,
};

// ---- Functions ------------------------------------------------------------------

// QOR_JIT_INLINE_NO, or the callee's QOR_JIT_INLINE_* bits. A must-inline
// callee that does not fit ends the attempt (QORJITlimitExceeded).
uint32_t QORJITshouldInline(QORJITContext* context, QORMethodBlock* callee);
// The length limit and the calls allowed at an inlining depth.
int32_t QORJITinliningMaxLength(QORJITContext* context, int32_t depth);
// The per-depth cost threshold at depth (the last entry beyond the table).
int32_t QORJITinliningThreshold(QORJITGlobals* jit, int32_t depth);
