// translate.h: prefix QORJIT. The front end's bytecode-to-IR translator:
// the per-method translation record (one for the root method and one per
// inlined call site), the entry that builds the whole IR of a compilation,
// the block loop and the per-instruction loop.
#pragma once

#include "jit/context.h"

struct QORMethodBlock;
struct QORJavaMethodInfo;
struct QORClassBlock;
struct QORConstantPool;
struct QORJITBlock;
struct QORJITIRNode;

// ---- Records ------------------------------------------------------------------

struct QORJITMethodContext {
    QORJITMethodContext* outer;     // caller when inlined; null for the root
    QORMethodBlock* method;
    QORJavaMethodInfo* code;
    QORClassBlock* clazz;
    QORConstantPool* constantPool;
    QORJITIRNode** localValues;     // localCount entries
    QORJITIRNode** assignedValues;  // localCount entries
    uint32_t localCount;
    uint32_t* subroutineEntries;    // localCount entries, or null
    QORJITBlock* localsOwner;
    uint32_t firstLocal;
    const uint8_t* codeStart;
    const uint8_t* codeEnd;
    const uint8_t* pc;
    const uint8_t* translationEnd;
    uint16_t invokePc;
    uint16_t syncLocal;
    uint32_t argumentBase;
    int32_t handlersInScope;
    int32_t guardedReceiver;
    QORJITBlock* currentBlock;
    QORJITBlock* continuationBlock;
    QORJITList blocks;
    uint32_t inlineFlags;
    uint32_t localsEnd;
    uint32_t frameWords;
    int32_t depth;
    QORJITBlock** blockTable;       // code length + 1 entries
    QORJITBitSet blockPcs;          // pcs that have a block
    QORJITBitSet boundaries;        // pcs that need a boundary (pc-map entries)
    QORJITBitSet spare;
    int32_t local0Unchanged;
    int32_t stop;
};

// ---- Entries --------------------------------------------------------------------

// Builds the IR of the method under compilation; failures leave through
// QORJITerror.
int QORJITbuildIR(QORJITContext* context);
QORJITMethodContext* QORJITnewMethodContext(QORJITContext* context, QORMethodBlock* method, uint32_t inlineFlags,
                                            int needsReceiverCheck);
void QORJITtranslateMethodBlocks(QORJITContext* context);
void QORJITtranslateBlock(QORJITContext* context, QORJITBlock* block);
// 1 when the block falls through at the end of its range, 0 when control left it.
int QORJITtranslateBytecodes(QORJITContext* context, QORJITBlock* block, QORJITMethodContext* methodContext);
// iinc of local index of the current method context by constant: the
// local plus the constant (minus its negation for a negative one), folded,
// becomes the local's value.
void QORJITtranslateIinc(QORJITContext* context, QORJITBlock* block, uint32_t index, int32_t constant);
// Appends node as a root unless it is anchored.
void QORJITflushNode(QORJITContext* context, QORJITBlock* block, QORJITIRNode* node);
// Flushes the stack items that carry effect or may-throw bits.
void QORJITflushStack(QORJITContext* context, QORJITBlock* block);

// ---- Shared with the inlining expansion -------------------------------------------

// A read of local index of methodContext: its value in the current block,
// else a LOCAL read registered with the block.
QORJITIRNode* QORJITreadLocal(QORJITContext* context, QORJITMethodContext* methodContext, unsigned type, uint32_t index);
// Records target among block's successor records; conditional: a branch
// that adds no fifth record; transfer: a jump (a loop head counts a GC check).
void QORJITrecordSuccessor(QORJITContext* context, QORJITBlock* block, QORJITBlock* target, int conditional,
                           int transfer);
// Ends block with a GOTO to target (the stack handed over and cleared).
void QORJITjumpToBlock(QORJITContext* context, QORJITBlock* block, QORJITBlock* target);
