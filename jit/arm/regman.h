// regman.h: prefix QORJITrm. The register manager: the code selector asks it
// for resources (values in an ARM register, a Java local, a spill slot, a
// constant or on the Java operand stack) and pins them in registers while an
// instruction needs them. It chooses registers, evicts and spills, caches
// constants and locals in registers, saves and drops registers around calls
// and keeps phi values in their agreed registers or slots. Its state is
// local to one block.
//
// Also here: the spill area of the frame and the compile-time model of the
// Java operand stack (stackmodel.h), which share the manager's part of the
// compilation context.
#pragma once

#include "base/base.h"
#include "jit/context.h"

struct QORJITIRNode;
struct QORJITBlock;

// ---- Records ------------------------------------------------------------------

// A value the selector works with (working memory, recycled per compilation).
struct QORJITRMResource {
    int32_t refCount;            // pending uses
    uint16_t flags;              // QOR_JIT_RM_*
    int8_t reg;                  // register, -1 when in none
    uint32_t mask;               // register bits occupied
    int16_t spillSlot;           // -1 when none
    uint16_t index;              // local index, phi word offset, else 0xffff
    int8_t words;                // 1 or 2
    int8_t registers;            // 1 or 2
    int32_t constant;            // a constant's value, else -1
    QORJITIRNode* node;          // the node the value belongs to
    QORJITRMResource* previous;  // live list
    QORJITRMResource* next;
};

// How the manager emits its loads, stores and moves.
struct QORJITRMOperations {
    QORJITContext* context;
    uint32_t load32;             // LDR
    uint32_t load64;             // the emitter's pair load
    uint32_t store32;            // STR
    uint32_t store64;            // the emitter's pair store
    uint32_t move;               // MOV
    void (*loadConstant)(QORJITContext* context, int reg, int32_t value);
};

struct QORJITRegisterManager {
    QORJITRMResource* live;      // live list, newest first
    QORJITRMResource* freeList;
    uint32_t inUse;
    uint32_t pinned;
    uint32_t phiPool;            // 0x0fc0
    uint32_t allocatable;        // narrowed by a block's temporaries' mask
    uint32_t fixed;              // 0xa030
    uint32_t calleeSaved;
    uint32_t callerSaved;
    uint32_t allocatableSet;     // 0x5fcf
    uint32_t currentPhiPool;
    QORJITRMResource* registers[15];
    QORJITRMResource** locals;       // one per local
    QORJITRMResource** cachedLocals; // register-passed locals of the current edge
    QORJITRMOperations ops;
    int32_t localCount;
    int32_t firstPoolRegister;   // 0
    int32_t lastPoolRegister;    // 14
    int32_t alignment32;         // 1
    int32_t alignment64;         // 1
};

// The register manager's boundary state of a block (block->boundary, set
// before the blocks are generated): the registers its register-local slots
// arrive in and the registers of its incoming phi values.
struct QORJITRegisterBoundary {
    int8_t slotRegisters[6];     // per register-local slot; -1: none (frame word)
    uint32_t localMask;          // registers the slots' locals arrive in
    uint32_t phiMask;            // registers the incoming phi values arrive in
};

// A list of temporaries from QORJITrmAllocateTemps.
struct QORJITRMTempList {
    int32_t count;
    QORJITRMResource** resources;
};

// The manager's part of the compilation context: the manager, the frame's
// spill area and the operand-stack model.
struct QORJITRegisterState {
    QORJITRegisterManager manager;

    // Spill area.
    int32_t spillWords;          // at least the phi words
    int32_t highestSpillSlot;
    uint8_t* slotUseCounts;      // per slot; 255: reserved for the method
    int32_t slotUseCapacity;     // a multiple of 64
    QORJITBitSet slotsInUse;
    QORJITBitSet referenceSlots; // spill slots holding references (stack maps)
    int32_t phiWords;            // slots below are phi slots
    QORJITBitSet liveReferenceLocals; // the selector's live reference locals
    QORJITBlock* currentBlock;   // the block being generated (its successor records give the hints)

    // Operand-stack model.
    int32_t stackDepth;
    uint32_t* stackHighWater;    // supplied by code generation (may be null)
    uint32_t stackHighWaterOwn;
    QORJITBitSet stackReferences;
};

// ---- Constants ----------------------------------------------------------------

// Resource flags.
enum : uint16_t {
    QOR_JIT_RM_PINNED = 0x1,
    QOR_JIT_RM_DIRTY = 0x2,      // the register holds the only current copy
    QOR_JIT_RM_BOUND = 0x4,
    QOR_JIT_RM_STACK = 0x8,      // on the Java operand stack
    QOR_JIT_RM_PHI_SLOT = 0x20,  // a phi value kept in its phi slot
    QOR_JIT_RM_RELEASED = 0x40,
    QOR_JIT_RM_REFERENCE = 0x80,
    QOR_JIT_RM_COPY = 0x100,
    QOR_JIT_RM_LOCAL = 0x200,
    QOR_JIT_RM_CONSTANT = 0x400,
};

// Register sets (bit i is ri).
enum : uint32_t {
    QOR_JIT_RM_FIXED = 0xa030,
    QOR_JIT_RM_ALLOCATABLE = 0x5fcf,
    QOR_JIT_RM_CALLER_SAVED = 0x500f,
    QOR_JIT_RM_CALLEE_SAVED = 0x0fc0,
    QOR_JIT_RM_PHI_POOL = 0x0fc0,
};

// Register-choice kinds.
enum : int {
    QOR_JIT_RM_KIND_ANY = 0,
    QOR_JIT_RM_KIND_CALLER = 1,
    QOR_JIT_RM_KIND_CALLEE = 2,
    QOR_JIT_RM_KIND_NONE = 3,
};

enum : int32_t { QOR_JIT_RM_MAX_SPILL_SLOTS = 0x8000 };

// ---- State ------------------------------------------------------------------------

// Sets up the manager at the start of code generation for the context's
// frame locals, with the method's phi words (the context's greatest) as the
// first spill words; marks the blocks that switches enter.
void QORJITrmInit(QORJITContext* context);
QORJITRegisterManager* QORJITrmState(QORJITContext* context, int type);
QORJITRegisterState* QORJITrmContextState(QORJITContext* context);
// A clean block state: the phi slots reserved, no values, no registers.
void QORJITrmResetForBlock(QORJITContext* context);
// Returns every resource to the pool and raises the frame's spill words.
void QORJITrmFinishBlock(QORJITContext* context);
// Debug check of the manager's invariants (no-op in release builds).
void QORJITrmCheck(QORJITRegisterManager* rm);

// ---- Registers --------------------------------------------------------------------

QORJITRMResource* QORJITrmAllocate(QORJITRegisterManager* rm, uint32_t targetSet, uint32_t avoidSet, int kind,
                                   bool pinned, int words);
QORJITRMResource* QORJITrmGetRegister(QORJITRegisterManager* rm, uint32_t targetSet, uint32_t avoidSet, int words);
QORJITRMResource* QORJITrmAllocateUnpinned(QORJITRegisterManager* rm, uint32_t targetSet, uint32_t avoidSet,
                                           int words);
QORJITRMResource* QORJITrmAllocatePinned(QORJITRegisterManager* rm, uint32_t targetSet, uint32_t avoidSet,
                                         int words);
QORJITRMResource* QORJITrmGetInRegister(QORJITRegisterManager* rm, int reg, int words);
// count one-word registers; their bits join the block's register mask
// (which becomes its allocatable set when its code starts).
QORJITRMTempList QORJITrmAllocateTemps(QORJITRegisterManager* rm, QORJITBlock* block, uint32_t targetSet,
                                       uint32_t avoidSet, int count);
// Register number, evicting what it held; -1 when no candidate exists.
int QORJITrmChooseRegister(QORJITRegisterManager* rm, uint32_t targetSet, uint32_t avoidSet, int kind,
                           bool pinned, int words);
void QORJITrmAssignRegister(QORJITRegisterManager* rm, QORJITRMResource* resource, int reg);
void QORJITrmPin(QORJITRegisterManager* rm, QORJITRMResource* resource, uint32_t targetSet, uint32_t avoidSet);
void QORJITrmPinToSet(QORJITRegisterManager* rm, QORJITRMResource* resource, uint32_t targetSet,
                      uint32_t avoidSet);
// The value in exactly reg (a pinned copy when it is pinned elsewhere).
QORJITRMResource* QORJITrmPinToRegister(QORJITRegisterManager* rm, QORJITRMResource* resource, int reg);
void QORJITrmPreferRegister(QORJITRegisterManager* rm, QORJITRMResource* resource, uint32_t preferredSet,
                            uint32_t avoidSet);
void QORJITrmMoveResource(QORJITRegisterManager* rm, QORJITRMResource* resource, uint32_t targetSet,
                          uint32_t avoidSet, int kind, bool pinned);
QORJITRMResource* QORJITrmCopyToNewRegister(QORJITRegisterManager* rm, QORJITRMResource* resource,
                                            uint32_t targetSet, uint32_t avoidSet);
void QORJITrmUnpin(QORJITRegisterManager* rm, QORJITRMResource* resource);
void QORJITrmRelease(QORJITRegisterManager* rm, QORJITRMResource* resource);
void QORJITrmReleaseList(QORJITRegisterManager* rm, QORJITRMTempList list);
void QORJITrmLoadResource(QORJITContext* context, QORJITRegisterManager* rm, QORJITRMResource* resource);
uint32_t QORJITrmLoadOpcode(QORJITRegisterManager* rm, const QORJITRMResource* resource);
uint32_t QORJITrmStoreOpcode(QORJITRegisterManager* rm, const QORJITRMResource* resource);

// ---- Constants, locals, stack values --------------------------------------------------

QORJITRMResource* QORJITrmGetConstant(QORJITRegisterManager* rm, int32_t value);
QORJITRMResource* QORJITrmGetConstantInRegister(QORJITRegisterManager* rm, uint32_t targetSet, uint32_t avoidSet,
                                                int32_t value);
QORJITRMResource* QORJITrmFindConstant(QORJITRegisterManager* rm, int32_t value);
QORJITRMResource* QORJITrmGetLocal(QORJITRegisterManager* rm, int words, bool isReference, int index);
QORJITRMResource* QORJITrmGetLocalPinned(QORJITRegisterManager* rm, uint32_t targetSet, uint32_t avoidSet,
                                         int words, bool isReference, bool pinned, int index);
void QORJITrmStoreLocal(QORJITRegisterManager* rm, QORJITRMResource* resource, int words, bool isReference,
                        int index);
QORJITRMResource* QORJITrmNewStackResource(QORJITRegisterManager* rm, QORJITIRNode* node, int words);
// Stores the value into Java local 0 (the return action leaves results there).
void QORJITrmReloadResource(QORJITRegisterManager* rm, QORJITRMResource* resource);

// ---- Spill slots ------------------------------------------------------------------------

int32_t QORJITrmAllocateSpill(QORJITContext* context, int words, bool isReference);

// ---- Calls ------------------------------------------------------------------------------

void QORJITrmFlushForCall(QORJITContext* context, uint32_t argumentMask, uint32_t survivingMask);
void QORJITrmKillCallerSaved(QORJITContext* context, uint32_t argumentMask);
int QORJITrmCountSavesNeeded(QORJITContext* context, uint32_t keepMask);
void QORJITrmSaveForCall(QORJITContext* context, uint32_t keepMask);
void QORJITrmRestoreAfterCall(QORJITContext* context, uint32_t keepMask);

// ---- Blocks and nodes ---------------------------------------------------------------------

// Rebuilds the state for a block: spill slots, registers, the live
// reference locals, the incoming phi values (bound to their USED nodes) and
// the block's temporaries' register mask. Records the block's code position
// (a handler entry's with a stack map). Locals arriving in registers are
// found there; the method's first block and loop heads load them first
// (from preloadPc; branches land behind the loads).
void QORJITrmStartBlock(QORJITContext* context, QORJITBlock* block);
// Gives the block's incoming phi values registers from the phi pool (in
// the USED nodes' preferredRegister, -1 for a phi slot).
void QORJITrmBeginBlock(QORJITContext* context, QORJITBlock* block);
// The allocatable set back to all registers after a block's temporaries.
void QORJITrmResetSandbox(QORJITRegisterManager* rm, QORJITBlock* block);
void QORJITrmBindToNode(QORJITRegisterManager* rm, QORJITRMResource* resource, QORJITIRNode* node);
QORJITRMResource* QORJITrmResourceOfNode(QORJITRegisterManager* rm, QORJITIRNode* node);

// ---- Phi values -------------------------------------------------------------------------

// Register choice for phi values from the pool (lowest free register or
// pair first): the register, or -1 when the pool has none left.
int QORJITrmTakePhiRegister(uint32_t* pool, int words);
// A phi value arriving at a block start: in its register, or in its phi slot
// (reg -1). useCount uses.
QORJITRMResource* QORJITrmIncomingPhi(QORJITContext* context, int reg, int words, bool isReference,
                                      int phiWordOffset, int32_t useCount);
// Gives the phi of a DEFINE_VALUE node its value: a phi with a register
// records the resource in the node (moved there by QORJITrmPinPhis); a phi
// in a slot gets the value stored. False when the value already lives in
// another phi slot (the compilation is retried with less inlining).
bool QORJITrmAssignPhiValue(QORJITContext* context, QORJITIRNode* defineValue, QORJITRMResource* resource,
                            int words);
// At LOAD_PHIS (pin 1): the register phis of the successor get their values
// pinned in their registers; at RELEASE_PHIS (pin 0) those are released.
void QORJITrmPinPhis(QORJITContext* context, QORJITIRNode* phisNode, int pin);
// Gives an outgoing phi in a slot its value (stored there). False when the
// value already lives in another phi slot.
bool QORJITrmAssignPhiSlot(QORJITContext* context, int phiWordOffset, QORJITRMResource* resource, int words,
                           bool isReference);

// ---- Locals passed in registers between blocks ------------------------------------------

// Whether locals arrive in registers in block: XregisterLocals is on, a
// register-local slot of the block holds a local, and the block is no
// exception-handler entry or subroutine return point and takes no phi
// values (those travel in the same registers). Switch targets, handler
// entries, return points and phi takers had their slots emptied for good
// while they were translated (QORJITblockResetLocals).
bool QORJITrmReceivesLocals(QORJITContext* context, const QORJITBlock* block);
// The registers of the block's register-local slots from the pool, lowest
// first: a slot holding a local takes a register (a pair rN, rN+1 for a
// 64-bit local), an empty slot consumes one unused, so that one-word slot k
// is r(6 + k) in every block. Returns the registers the locals take.
uint32_t QORJITrmSlotRegisters(const QORJITBlock* block, int8_t registers[6]);
// Before the blocks are generated: records the slot registers of a block
// that receives locals in registers in its boundary state.
void QORJITrmEndBlock(QORJITContext* context, QORJITBlock* block);
// Makes the value of each of target's slot locals available in its register
// and pins it there (a resource that has one is moved or copied there, one
// that has none is loaded from its frame word); the register-cached local
// table records them. With flag 1 the registers' contents are not trusted
// (after a GC check point) and the locals come from their frame words.
void QORJITrmSyncLocals(QORJITContext* context, QORJITBlock* target, int flag);
// Before control passes into target (a branch or falling through): the
// above, unless XregisterLocals is off or target takes no locals in registers.
void QORJITrmSyncLocalsAtBranch(QORJITContext* context, QORJITBlock* target, int flag = 0);
// After the branch: the register-cached locals of the edge are unpinned and
// their edge's use dropped (a copy made for the edge is freed).
void QORJITrmSyncLocalsAtEnd(QORJITContext* context, QORJITBlock* target);

// ---- Register hints for values that cross a block boundary -------------------------------
// Each sets the node's registerPassing to 1 and preferredRegister to the
// register the value should be computed into, unless it already has a hint.

// An ASSIGN to a local marked 2: the assigned value gets the register the
// local takes in the first successor reached after the assignment.
void QORJITrmAssignPhiRegisters(QORJITContext* context, QORJITIRNode* assign);
// A LOCAL read marked 3 (the mark is cleared): the register the local takes
// in the first successor reached after the read.
void QORJITrmPrepareLocalPhi(QORJITContext* context, QORJITIRNode* local);
// A DEFINE_VALUE: the value gets its phi's register, when the phi has one.
void QORJITrmNotePhiLocal(QORJITContext* context, QORJITIRNode* defineValue);
