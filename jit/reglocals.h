// reglocals.h: prefix QORJIT. Register-local slots: the candidates and marks
// the translator leaves as it reads and stores locals, and the passes that,
// once reference liveness is known, choose each block's slots and line them
// up with its successors' so that a local keeps one register across an edge.
// QORJITfindPhiIndex and QORJITmergePhis are declared in blocks.h.
#pragma once

#include "jit/blocks.h"

// A LOCAL read just built for block (null outside a block): marks it for the
// register manager and makes it a slot candidate of the block when it may
// be one.
void QORJITnoteLocalRead(QORJITContext* context, QORJITBlock* block, QORJITIRNode* local);

// An ASSIGN to a local just appended to block: enters it in the block's
// local-assignment list; once the list is full the block takes no more
// candidates.
void QORJITnoteLocalAssignment(QORJITContext* context, QORJITBlock* block, QORJITIRNode* assign);

// The slot passes over the context's blockList (with XregisterLocals).
void QORJITassignRegisterLocals(QORJITContext* context);
