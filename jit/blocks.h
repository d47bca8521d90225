// blocks.h: prefix QORJIT. Basic blocks of a compilation: the block record,
// the per-method block table, the pre-pass that finds block starts in the
// bytecode (branch targets, loop heads, handler entries, jsr subroutines),
// the translation and liveness work lists and the hand-over of operand-stack
// values to a successor as phi values.
#pragma once

#include "jit/context.h"

struct QORJITIRNode;
struct QORJITRootCell;
struct QORJITRegisterBoundary;
struct QORMethodBlock;

// ---- Records ------------------------------------------------------------------

struct QORJITRangeCell {
    QORJITListCell link;
    QORJITMethodContext* methodContext;
    uint16_t startPc;
    uint16_t endPc;
    QORJITRootCell* firstRoot;
};

struct QORJITSubroutinePair {
    QORJITListCell link;
    uint32_t entryPc;
    QORJITBlock* returnBlock;
};

// Where a block hands control, kept for the register-local slots.
struct QORJITSuccessorRecord {
    QORJITBlock* block;
    uint16_t slotCount;
    uint16_t assignmentCount;
    uint8_t noCallBefore;
    uint8_t noGcPointBefore;
};

enum : uint32_t {
    QOR_JIT_REGISTER_LOCAL_SLOTS = 6,   // locals a block keeps in registers across its edges
    QOR_JIT_LOCAL_ASSIGNMENTS = 12,     // ASSIGNs to locals a block remembers
};

// The register-local slots of a block: the locals the register manager keeps
// in registers on the block's edges. Slot k of blocks whose slots are aligned
// holds the same local, so the local stays in one register across the edge.
struct QORJITRegisterLocalSlots {
    QORJITIRNode* slots[QOR_JIT_REGISTER_LOCAL_SLOTS];  // a LOCAL read (maybe under IDENT), or null
    uint8_t slotCount;           // one past the highest slot in use
    uint16_t pinned;             // bit k: slot k's content is fixed
};

struct QORJITBlock {
    QORJITListCell link;         // in blockList or a method context's list
    QORJITBlock* queueLink;      // in the translation or liveness work list
    uint16_t pc;
    uint16_t number;
    uint16_t translatorWord;
    int16_t predecessorCount;
    uint32_t flags;              // QOR_JIT_BLOCK_*
    QORJITBitSet predecessors;
    QORJITBitSet successors;
    QORJITBitSet translatorSet;
    QORJITBitSet incomingLive;   // wordCount 0: not computed yet
    QORJITIRNode** phiArray;     // USED nodes
    int16_t phiCount;            // -1 until the first predecessor
    uint16_t phiWords;

    // Code generation.
    uint32_t logicalPc;
    uint32_t gcCheckPc;
    uint32_t preloadPc;
    void* branchFixups;
    void* conditionalFixups;

    QORJITRangeCell* rangeCell;
    QORJITMethodContext* methodContext;
    int32_t depth;               // the method context's inlining depth
    QORJITList roots;            // QORJITRootCell

    // The translator's fields.
    QORJITIRNode** frameLocalNodes;
    uint8_t hasCall;
    uint8_t hasGcPoint;
    uint8_t successorCount;
    uint8_t needsReceiverCheck;
    QORJITSuccessorRecord successorRecords[4];
    QORJITRegisterLocalSlots registerLocalSlots;
    uint32_t pinnedMask;         // the register manager's mask of temporaries
    QORJITRegisterLocalSlots savedRegisterLocals;  // the block's own candidates
    QORJITIRNode* localAssignments[QOR_JIT_LOCAL_ASSIGNMENTS];  // ASSIGNs to locals, in order
    uint16_t localAssignmentCount;
    QORMethodBlock* outOfLineMethod;

    // The register manager's boundary state.
    QORJITRegisterBoundary* boundary;

    // The guard of an inlined virtual call.
    int32_t guardIndex;          // -1: none
    int32_t guardWord;           // -1
    QORMethodBlock* guardMethod; // null
};

// ---- Constants ----------------------------------------------------------------

enum : uint32_t {
    QOR_JIT_BLOCK_TRANSLATED = 0x1,
    QOR_JIT_BLOCK_HANDLER = 0x2,
    QOR_JIT_BLOCK_SUBROUTINE = 0x4,
    QOR_JIT_BLOCK_EMITTED = 0x8,
    QOR_JIT_BLOCK_INLINED_ENTRY = 0x10,  // or a guarded call's out-of-line block
    QOR_JIT_BLOCK_LOOP_HEAD = 0x20,
    QOR_JIT_BLOCK_FALLS_THROUGH = 0x40,
    QOR_JIT_BLOCK_ON_LIVENESS = 0x80,
    QOR_JIT_BLOCK_ON_TRANSLATION = 0x100,
    QOR_JIT_BLOCK_EXPLICIT = 0x200,
    QOR_JIT_BLOCK_RETURN_POINT = 0x400,
    QOR_JIT_BLOCK_INTERFACE_CALL = 0x800,
};

// ---- Blocks -------------------------------------------------------------------------

QORJITBlock* QORJITnewBlock(QORJITContext* context, uint32_t pc);
QORJITBlock* QORJITgetBlockAtPc(QORJITContext* context, uint32_t pc);
QORJITBlock* QORJITgetTargetBlock(QORJITContext* context, uint32_t pc);
QORJITBlock* QORJITaddBlockSuccessor(QORJITContext* context, QORJITBlock* from, uint32_t pc);
QORJITRangeCell* QORJITnewContextCell(QORJITContext* context, uint32_t pc);
// The register manager's boundary state of the block cleared: every local
// and phi value is expected in the frame.
void QORJITblockResetBoundary(QORJITBlock* block);
// For a block entered by a jump that brings no locals into registers (a
// switch's, an exception's or a ret's): the boundary state cleared, and
// register-local slots that no collection or slot pass fills (six empty
// pinned slots). Blocks taking phi values need only the boundary reset:
// the slot passes and the register manager pass them no locals.
void QORJITblockResetLocals(QORJITBlock* block);

// ---- Discovery ----------------------------------------------------------------------

// Length of the instruction at insn of the code [codeStart, codeEnd), -1
// when it does not fit; tableswitch and lookupswitch align by pc.
int32_t QORJITinstructionLength(const uint8_t* insn, const uint8_t* codeStart, const uint8_t* codeEnd);

void QORJITmarkHandlerRanges(QORJITContext* context);
void QORJITcreateHandlerBlocks(QORJITContext* context);
void QORJITfindBlockBoundaries(QORJITContext* context);
void QORJITqueueBlocks(QORJITContext* context);
void QORJITnoteReturnAddressStore(QORJITContext* context, uint32_t subroutinePc, QORJITBlock* subroutineBlock,
                                  QORJITBlock* returnBlock);

// ---- Work lists and edges -----------------------------------------------------------

int QORJITqueueBlock(QORJITContext* context, QORJITBlock* from, QORJITBlock* block);
int QORJITblockMergeLiveness(QORJITContext* context, QORJITBlock* block);
// Takes the first block of the translation or liveness work list (null when empty).
QORJITBlock* QORJITtakeTranslationBlock(QORJITContext* context);
QORJITBlock* QORJITtakeLivenessBlock(QORJITContext* context);
void QORJITendBlock(QORJITContext* context, QORJITBlock* block, QORJITBlock* successor, QORJITIRNode* left,
                    QORJITIRNode* right, QORJITIRNode* branchRoot, int clearStack);
void QORJITendBlockWithPhis(QORJITContext* context, QORJITBlock* block, QORJITBlock* successor,
                            QORJITIRNode* left, QORJITIRNode* right, QORJITIRNode* branchRoot);
void QORJITpushIncomingValues(QORJITContext* context, QORJITBlock* block);
QORJITIRNode* QORJITpushExceptionObject(QORJITContext* context);

// ---- Register-local slots -----------------------------------------------------------

// The slot (0 to 5) of block that holds a LOCAL of frameSlot, -1 when none.
int QORJITfindPhiIndex(const QORJITBlock* block, uint32_t frameSlot);
// Aligns the register-local slots of block with those of list[0 .. count).
void QORJITmergePhis(QORJITContext* context, QORJITBlock* block, QORJITBlock** list, int count);
