// irdump.h: prefix QORJITir. A text dump of a compilation's IR: every block
// of the block list with its pc, flags, edges and phi values, then its
// statements as trees. Node flags are shown as {E} (effect), {T} (may throw)
// and {N} (pending null check); a shared value prints as IDENT<n>, with the
// tree it names written out where it first appears. For tests and tools.
#pragma once

#include <cstdio>

struct QORJITContext;
struct QORJITIRNode;

// ---- Functions ------------------------------------------------------------------

void QORJITirDumpIR(QORJITContext* context, FILE* out);
// One tree on one line (no newline); IDENT numbering restarts per call.
void QORJITirDumpTree(QORJITContext* context, QORJITIRNode* node, FILE* out);
