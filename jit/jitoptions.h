// jitoptions.h: prefix QORJIT. The target-neutral start-up steps shared by
// every build of the JIT layer: binding the -Xjit table to a JIT group,
// parsing the -Xjit text, the compile policy and the inlining thresholds.
#pragma once

#include "jit/jit.h"

// ---- Constants ----------------------------------------------------------------

enum { QOR_JIT_OPTION_COUNT = 18 };

// ---- Functions ----------------------------------------------------------------

// Points the destinations of QORJIToptionTable at jit's value fields.
void QORJITbindOptionTable(QORJITGlobals* jit);

// Sets the fixed start values, appends optionText (NULL: none) to jit's list
// and stores every -Xjit option. Returns 1, or 0 after the parser's message
// and the -Xjit help (or the out-of-memory message).
[[nodiscard]] int QORJITparseOptions(QORJITGlobals* jit, const char* optionText);

// compile=none: climit 1000 and no costs; compile=all: climit 0; policy:
// the options as given.
void QORJITapplyCompilePolicy(QORJITGlobals* jit);

// Builds the per-depth inlining thresholds (max(1, maxInliningDepth) entries).
// Returns 1, or 0 when memory is short.
[[nodiscard]] int QORJITbuildInliningThresholds(QORJITGlobals* jit);
