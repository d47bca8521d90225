// translate-control.h: prefix QORJIT. Translation of the switches and of
// jsr and ret, hooked into the per-instruction loop of translate.cpp.
#pragma once

#include "jit/translate.h"

// Translates insn when it is tableswitch, lookupswitch, jsr, jsr_w or ret:
// 0 when the block ended, 1 when translation goes on; -1 for any other
// instruction.
int QORJITtranslateControlInstruction(QORJITContext* context, QORJITBlock* block, QORJITMethodContext* methodContext,
                                      const uint8_t* insn, uint32_t pcOffset);
// A conditional branch of left against right to target: 1 when translation
// goes on with the next instruction, 0 when the block has ended. A null
// test of a value known non-null emits nothing, a compare of two int
// constants is decided now (nothing, or a jump), and otherwise the branch
// ends the block towards target and translation goes on in the same block.
int QORJITtranslateConditionalBranch(QORJITContext* context, QORJITBlock* block, unsigned type, uint32_t condition,
                                     QORJITIRNode* right, QORJITIRNode* left, QORJITBlock* target,
                                     uint8_t branchFlags);
// ret and wide ret of the local localIndex; the block ends.
void QORJITtranslateRet(QORJITContext* context, QORJITBlock* block, uint32_t localIndex);
// The index of the one pair a lookupswitch of more than four pairs leaves
// out of a consecutive run (the first or the last pair), else -1.
int32_t QORJITlookupSwitchOutlier(const int32_t* matches, int32_t count);
