// bcflow.h: prefix QORbcflow (and QORstackmapsDisambiguate,
// QORstackmapsOriginalCode). Bytecode flow analysis: the abstract
// interpretation of a method's code over basic blocks to a fixpoint, with
// each instruction's effect on the locals and the operand stack and jsr
// subroutines followed to their return points; from it the GC reference-map
// record of the method, and the rewriting that splits locals used as both a
// reference and a non-reference (through jsr subroutines) so that one map per
// pc can describe them.
//
// The analysis reads the method and its constant pool and allocates only its
// own scratch blocks and the record it returns; it takes no VM lock other
// than the constant pool's microlock and runs no Java code.
#pragma once

#include "gc/stackmaps.h"
#include "base/base.h"

struct QORExecutionEnv;
struct QORMethodBlock;
struct QORJavaMethodInfo;

// ---- Reference maps -------------------------------------------------------------

// Computes the maps of a Java method (entries at every GC point, with
// conditional also at the instructions that get maps on demand) into a new
// record that belongs to no cache. Null with *result set to a
// QOR_STACKMAPS_* error code, else *result is 0.
[[nodiscard]] QORStackMaps* QORbcflowComputeMaps(QORExecutionEnv* ee, QORMethodBlock* mb, int conditional,
                                                 int* result);

// ---- Disambiguation ----------------------------------------------------------------

// Rewrites a method with jsr so that no local holds a reference on one path
// and a non-reference on another (locals split, locals needing a null
// prologue initialised), in up to five passes. Unless jsrKnown, first scans
// the code, setting code flags 0x2 (switch) and 0x1 (jsr); without jsr the
// result is 0 at once. Returns 0, 1 out of memory, 2 limits exceeded, 3 cannot
// be disambiguated. Called while the class is being linked (no other thread
// runs the method); replaces the method's code record.
[[nodiscard]] int QORstackmapsDisambiguate(QORExecutionEnv* ee, QORMethodBlock* mb, int jsrKnown);

// The method's first code record once it has been rewritten (kept in the word
// after the rewritten copy), else its current one.
QORJavaMethodInfo* QORstackmapsOriginalCode(const QORMethodBlock* mb);
