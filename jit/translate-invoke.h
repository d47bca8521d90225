// translate-invoke.h: prefix QORJIT. Translation of the invoke
// instructions into invoke and intrinsic nodes over parameter lists, with
// the exception edges of each call site; hooked into the per-instruction
// loop of translate.cpp.
#pragma once

#include "jit/translate.h"

struct QORMethodBlock;

// Translates insn when it is an invoke instruction (invokeignored_quick
// included): 0 when the block ended, 1 when translation goes on; -1 for any
// other instruction.
int QORJITtranslateInvokeInstruction(QORJITContext* context, QORJITBlock* block, QORJITMethodContext* methodContext,
                                     const uint8_t* insn, uint32_t pcOffset);

// The arguments (argumentWords words, last first) popped into a list of
// PARAMETER nodes ending in NULL_PARAMETER; the outermost holds the first.
QORJITIRNode* QORJITpopArguments(QORJITContext* context, uint32_t argumentWords);
void QORJITemitInvokeNode(QORJITContext* context, QORJITBlock* block, unsigned returnType, QORJITIRNode* parameterList,
                          uint32_t argumentWords, QORJITIRNode* methodExpression);
// Queues the handlers covering pc (in methodContext and its callers) as
// successors of the current block; 1 when a handler's liveness changed.
int QORJITlinkHandlerBlocks(QORJITContext* context, QORJITMethodContext* methodContext, uint32_t pc, int flushFirst);
QORJITIRNode* QORJITguardReceiver(QORJITContext* context, QORJITBlock* block, QORJITIRNode* receiver,
                                  QORJITIRNode* target);
QORJITIRNode* QORJITfetchDispatchTarget(QORJITContext* context, QORJITBlock* block, int isVirtual,
                                        QORJITIRNode* receiver, QORJITIRNode* index);
int QORJITtranslateIntrinsicCall(QORJITContext* context, QORJITBlock* block, QORMethodBlock* method,
                                 int needsReceiverCheck, int needsClassInit);
// 1 when the call was inlined, 0 when it became a call or an intrinsic.
int QORJITtranslateNonvirtualInvoke(QORJITContext* context, QORJITBlock* block, QORMethodBlock* method,
                                    int needsReceiverCheck, int needsClassInit);
// 1 when inlining or a guarded intrinsic ended the block, 0 for an ordinary call.
int QORJITtranslateVirtualInvoke(QORJITContext* context, QORJITBlock* block, uint32_t methodTableIndex,
                                 uint32_t argumentWords, unsigned returnType, QORMethodBlock* resolvedMethod,
                                 QORMethodBlock* target, int isVirtual);
