// translate-access.h: prefix QORJIT. The translator's instructions that touch
// the heap and objects: field, static and array access with their null,
// bounds and class-initialisation checks, constant-pool constants,
// monitors, allocation and type checks, and the per-block caches that share
// checks and loads inside a block.
#pragma once

#include "jit/context.h"

struct QORJITBlock;
struct QORJITIRNode;
struct QORJITMethodContext;
struct QORClassBlock;
struct QORConstantPool;

// Translates insn when it belongs to these groups: 1 when done, 0 when the
// instruction is another group's.
int QORJITtranslateAccessInstruction(QORJITContext* context, QORJITBlock* block, QORJITMethodContext* methodContext,
                                     const uint8_t* insn);
// The bytes to translate of the instruction at insn. getfield, putfield,
// invokevirtual, invokevirtual_quick_w and invokespecial, which the
// interpreter may be quickening meanwhile, are read again under the
// code-rewrite microlock into copy (opcode and two operand bytes), which is
// returned; every other instruction is returned as it is.
const uint8_t* QORJITrereadInstruction(const uint8_t* insn, uint8_t copy[3]);
// Drops the cached facts that read frame slot n (a local was written).
void QORJITinvalidateLocalReads(QORJITContext* context, QORJITBlock* block, uint32_t frameSlot);
// The full invalidation of a call, a monitor or a run-time resolution.
void QORJITinvalidateCaches(QORJITContext* context, QORJITBlock* block);

QORJITIRNode* QORJITcheckNotNull(QORJITContext* context, QORJITBlock* block, QORJITIRNode* value, int isExplicit);
// 1 when value is known non-null in block: null-checked there already, a
// fresh allocation, or the receiver of an instance method.
int QORJITisKnownNonNull(QORJITContext* context, QORJITBlock* block, QORJITIRNode* value);
// Records value as null-checked in block (the path after a failed ifnull).
void QORJITnoteNullChecked(QORJITContext* context, QORJITBlock* block, QORJITIRNode* value);
int QORJITarrayElementRef(QORJITContext* context, QORJITBlock* block, int isStore, unsigned elementType);
void QORJITtranslateFieldLoad(QORJITContext* context, QORJITBlock* block, uint32_t pc, QORJITIRNode* offsetNode,
                              uint32_t wordOffset, unsigned type, int isVolatile);
void QORJITtranslateFieldStore(QORJITContext* context, QORJITBlock* block, uint32_t pc, QORJITIRNode* offsetNode,
                               uint32_t wordOffset, unsigned type, int isVolatile);
void QORJITtranslateStaticFieldQuick(QORJITContext* context, QORJITBlock* block, QORConstantPool* constantPool,
                                     unsigned index, QORClassBlock* currentClass, int isGet);
void QORJITtranslateLdc(QORJITContext* context, QORJITBlock* block, QORConstantPool* constantPool, unsigned index,
                        QORClassBlock* currentClass);
QORJITIRNode* QORJITaddClassInitCheck(QORJITContext* context, QORClassBlock* classBlock, QORJITBlock* block,
                                      QORJITIRNode* expression);
// Stores the top of the operand stack into local index of methodContext:
// deferred (materialize 0: the value becomes the local's known value) or
// written to the frame (materialize 1).
void QORJITtranslateLocalStore(QORJITContext* context, QORJITBlock* block, uint32_t index, unsigned type,
                               QORJITMethodContext* methodContext, int materialize);
// Writes the deferred local stores of block to the frame: all of them in
// phase 1; in phase 0 all but the last two.
void QORJITflushLocalsAndStack(QORJITContext* context, QORJITBlock* block, QORJITMethodContext* methodContext,
                               int phase);
// Updates the live reference set for a store of type into frame slot n.
void QORJITnoteLocalStore(QORJITContext* context, uint32_t frameSlot, unsigned type);
// Propagates the live reference set through a translated block into its
// successors and handlers; 1 when a successor's incoming set changed.
int QORJITaddSuccessorEdge(QORJITContext* context, QORJITBlock* block);
// 1 when a and b denote the same value.
int QORJITmayAlias(QORJITContext* context, const QORJITIRNode* a, const QORJITIRNode* b);
