// armemit.h: prefix QORCPU. The ARM instruction emitter: turns single machine
// operations into ARM-state instruction words (ARMv5TE, little-endian, no
// Thumb, no floating-point unit) and writes them at the emission position of
// the method's code buffer. It owns the selector's operand descriptors, the
// encoding of rotated immediates, constant loading (through the literal
// pool when needed), branch and pc-relative load patching, and the call
// sequences into the copied run-time glue and to absolute addresses.
//
// An operation code is the fixed bits of an instruction with the condition
// and register fields zero; the encoders OR the rest in. The memory-access
// codes 0 and 1 are the register-pair load and store.
//
// Register combinations the architecture leaves unpredictable are refused by
// debug-build assertions.
#pragma once

#include "base/base.h"

struct QORJITContext;
struct QORJITGlobals;
struct QORJITRegisterManager;
struct QORJITRMResource;

// ---- Records ------------------------------------------------------------------

// An ALU operand 2 of the selector.
struct QORCPUAluRhs {
    int32_t kind;                    // QOR_CPU_RHS_*
    int32_t shiftType;               // QOR_CPU_LSL, _LSR, _ASR
    int32_t value;                   // constant (kind 0) or shift amount (kind 2)
    QORJITRMResource* valueResource; // the shifted register (kinds 1 and 2)
    QORJITRMResource* shiftResource; // the shift amount (kind 1)
};

// A memory operand of the selector: base + immediate or + register.
struct QORCPUMemSpec {
    int32_t kind;                     // QOR_CPU_MEM_IMMEDIATE or _REGISTER
    int32_t offset;                   // immediate offset (kind 0)
    QORJITRMResource* offsetResource; // offset register (kind 1)
    int32_t shiftType;                // applied to the offset register; 0 in practice
    int32_t shiftAmount;
};

// A pending branch or load to patch once its target is known.
struct QORJITFixup {
    QORJITFixup* next;
    int32_t pc; // logical pc of the instruction
};

// Where the run-time glue lies as linked (the copy range and the entries the
// emitter calls by name). The code cache copies [linkedStart, linkedEnd) to
// the start of the cache; a call of a routine in that range branches to its
// copy. A zero entry is a routine this build does not have: calling it
// abandons the compilation.
struct QORCPUGlueLayout {
    QORWord linkedStart;          // QORCCMcodeCacheCopyStart
    QORWord linkedEnd;            // QORCCMcodeCacheCopyEnd
    QORWord gcRendezvous;         // QORCCMruntimeGCRendezvousGlue
    QORWord gcRendezvousAdjust;   // QORARMruntimeGCRendezvousAdjustRetAddrGlue
    QORWord stackOverflowInvoke;  // QORCCMletInterpreterDoInvokeWithoutFlushRetAddr
};

// ---- Constants ----------------------------------------------------------------

// Registers with fixed uses in compiled code.
enum : int {
    QOR_CPU_R0 = 0,
    QOR_CPU_FP = 4,   // compiled frame: locals below, header and spill slots above
    QOR_CPU_JSP = 5,  // Java operand-stack top (next free slot)
    QOR_CPU_IP = 12,
    QOR_CPU_SP = 13,  // the frame context on the native stack
    QOR_CPU_LR = 14,
    QOR_CPU_PC = 15,
    QOR_CPU_NO_REGISTER = -1,
};

// Condition field values.
enum : int {
    QOR_CPU_EQ = 0, QOR_CPU_NE = 1, QOR_CPU_HS = 2, QOR_CPU_LO = 3,
    QOR_CPU_MI = 4, QOR_CPU_PL = 5, QOR_CPU_VS = 6, QOR_CPU_VC = 7,
    QOR_CPU_HI = 8, QOR_CPU_LS = 9, QOR_CPU_GE = 10, QOR_CPU_LT = 11,
    QOR_CPU_GT = 12, QOR_CPU_LE = 13, QOR_CPU_AL = 14,
};

// Shift types: the value of an instruction's bits 5-6.
enum : int { QOR_CPU_LSL = 0, QOR_CPU_LSR = 32, QOR_CPU_ASR = 64 };

// Operand descriptor kinds.
enum : int {
    QOR_CPU_RHS_CONSTANT = 0,
    QOR_CPU_RHS_REGISTER_SHIFT = 1, // register shifted by a register
    QOR_CPU_RHS_CONSTANT_SHIFT = 2, // register shifted by a constant (0: plain)
    QOR_CPU_MEM_IMMEDIATE = 0,
    QOR_CPU_MEM_REGISTER = 1,
};

// Addressing kinds of a memory-access token (bits 0-7).
enum : uint32_t {
    QOR_CPU_ADDR_OFFSET = 0,       // [Rn, #+-imm]
    QOR_CPU_ADDR_REGISTER = 1,     // [Rn, +-Rm, shift]
    QOR_CPU_ADDR_POST = 2,         // [Rn], #+-imm
    QOR_CPU_ADDR_PREDEC = 3,       // [Rn, #-imm]!
};

// Kinds of a patched instruction (QORCPUpatchInstruction, QORCPUinReach).
enum : int {
    QOR_CPU_PATCH_BRANCH = 0,
    QOR_CPU_PATCH_COND_BRANCH = 1,
    QOR_CPU_PATCH_PC_LOAD = 2,
    QOR_CPU_PATCH_NONE = 3,
};

// Unary and 64-bit sequence kinds.
enum : int {
    QOR_CPU_UNARY_NEGATE = 3,
    QOR_CPU_UNARY_NOT = 4,
    QOR_CPU_UNARY_TO_BOOLEAN = 5,
    QOR_CPU_NEGATE64 = 6,
    QOR_CPU_LONG_MUL = 7,
    QOR_CPU_LONG_ADD = 0x80a01,  // ADDS, ADC
    QOR_CPU_LONG_SUB = 0x40c01,  // SUBS, SBC
    QOR_CPU_LONG_AND = 0,        // AND, AND
    QOR_CPU_LONG_OR = 0x181800,  // ORR, ORR
    QOR_CPU_LONG_XOR = 0x20200,  // EOR, EOR
};

// Operation codes: fixed instruction bits.
enum : uint32_t {
    QOR_CPU_AND = 0x00000000, QOR_CPU_EOR = 0x00200000, QOR_CPU_SUB = 0x00400000,
    QOR_CPU_RSB = 0x00600000, QOR_CPU_ADD = 0x00800000, QOR_CPU_ADC = 0x00a00000,
    QOR_CPU_SBC = 0x00c00000, QOR_CPU_RSC = 0x00e00000, QOR_CPU_TST = 0x01100000,
    QOR_CPU_TEQ = 0x01300000, QOR_CPU_CMP = 0x01500000, QOR_CPU_CMN = 0x01700000,
    QOR_CPU_ORR = 0x01800000, QOR_CPU_MOV = 0x01a00000, QOR_CPU_BIC = 0x01c00000,
    QOR_CPU_MVN = 0x01e00000,
    QOR_CPU_S_BIT = 0x00100000,
    QOR_CPU_I_BIT = 0x02000000,

    QOR_CPU_LOAD_PAIR = 0,
    QOR_CPU_STORE_PAIR = 1,
    QOR_CPU_LDR = 0x04100000, QOR_CPU_STR = 0x04000000,
    QOR_CPU_LDRB = 0x04500000, QOR_CPU_STRB = 0x04400000,
    QOR_CPU_LDRH = 0x005000b0, QOR_CPU_STRH = 0x004000b0,
    QOR_CPU_LDRSB = 0x005000d0, QOR_CPU_LDRSH = 0x005000f0,

    QOR_CPU_MUL = 0x00000090, QOR_CPU_MLA = 0x00200090,
    QOR_CPU_UMULL = 0x00800090, QOR_CPU_SMULL = 0x00c00090,
    QOR_CPU_SWP = 0x01000090,
    QOR_CPU_B = 0x0a000000, QOR_CPU_BL = 0x0b000000,
    QOR_CPU_NOP_WORD = 0xe1a00000, // MOV r0, r0
};

// Frame offsets from r4 (the frame header and the spill area behind it).
enum : int32_t {
    QOR_CPU_FRAME_SAVED_TOP = 8,     // the saved Java stack top
    QOR_CPU_FRAME_SAVED_PC = 16,     // the saved return pc
    QOR_CPU_FRAME_SPILL_BASE = 24,   // spill slot 0
};

// Areas of QORCPUemitLocalAccess.
enum : int { QOR_CPU_AREA_LOCAL = 0, QOR_CPU_AREA_SPILL = 1, QOR_CPU_AREA_NATIVE = 2 };

// The fixed registers (r4, r5, sp, pc) and the allocatable set.
enum : uint32_t { QOR_CPU_FIXED_MASK = 0xa030, QOR_CPU_ALLOCATABLE_MASK = 0x5fcf };

// ---- Tables -------------------------------------------------------------------

// The glue as linked in this build (zero entries on the host, where tests
// fill it in).
extern QORCPUGlueLayout QORCPUglueLayout;

// Records the glue copy's address in the JIT group, where the code cache
// puts it when it copies the glue (tests use it for a pretend copy).
void QORCPUsetGlueCopy(QORJITGlobals* jit, QORWord copy);

// ---- Encoders (emit nothing) ----------------------------------------------------

// True when value is an 8-bit constant rotated right by an even amount; the
// outputs (8-bit value, rotation field) are written only then.
bool QORCPUencodeRotatedImmediate(uint32_t value, uint32_t* imm8, uint32_t* rotation);
// Operand-2 bits of a constant (kind 0, encodable), a register shifted by a
// register (kind 1) or a register shifted by a constant (kind 2).
uint32_t QORCPUencodeAluRhs(int kind, uint32_t value, int shiftType, int reg, int shiftReg);
uint32_t QORCPUaluRhsToken(const QORCPUAluRhs* rhs);
uint32_t QORCPUmemSpecToken(const QORCPUMemSpec* spec);
// Memory-access token of an addressing kind and a signed 16-bit offset (or
// the offset register for QOR_CPU_ADDR_REGISTER).
uint32_t QORCPUmemToken(uint32_t kind, int32_t offsetOrRegister);
uint32_t QORCPUencodeBranch(int cond, int32_t distance, bool link);
// Whether a pc-relative instruction of kind at logical pc from reaches to.
bool QORCPUinReach(int32_t from, int32_t to, int kind, bool half);

// ---- Operand descriptors ----------------------------------------------------------

QORCPUAluRhs* QORCPUaluRhsNewConstant(QORJITContext* context, int32_t value);
QORCPUAluRhs* QORCPUaluRhsNewRegister(QORJITContext* context, int shiftType, QORJITRMResource* resource,
                                      int32_t amount);
QORCPUAluRhs* QORCPUaluRhsNewShifted(QORJITContext* context, int shiftType, QORJITRMResource* valueResource,
                                     QORJITRMResource* shiftResource);
QORCPUMemSpec* QORCPUmemSpecNewImmediate(QORJITContext* context, int32_t offset);
QORCPUMemSpec* QORCPUmemSpecNewRegister(QORJITContext* context, QORJITRMResource* resource);
// Makes the operand encodable with its registers present (pinned).
void QORCPUaluRhsPin(QORJITRegisterManager* rm, uint32_t opcode, QORCPUAluRhs* rhs, uint32_t targetSet,
                     uint32_t avoidSet);
void QORCPUmemSpecPin(QORJITRegisterManager* rm, QORCPUMemSpec* spec, uint32_t targetSet, uint32_t avoidSet);
// Drop the references the descriptor holds.
void QORCPUaluRhsRelease(QORJITRegisterManager* rm, QORCPUAluRhs* rhs);
void QORCPUmemSpecRelease(QORJITRegisterManager* rm, QORCPUMemSpec* spec);

// ---- Emitters -------------------------------------------------------------------

// Writes one word; error 5 when the buffer is full.
void QORCPUemitWord(QORJITContext* context, uint32_t word);
// Moves the emission position back one word.
void QORCPUstepBack(QORJITContext* context);
void QORCPUemitNop(QORJITContext* context);

void QORCPUemitAlu(QORJITContext* context, uint32_t opcode, int rd, int rn, uint32_t operand2, bool setFlags,
                   int cond);
void QORCPUemitMove(QORJITContext* context, uint32_t opcode, int rd, uint32_t operand2, bool setFlags, int cond);
void QORCPUemitMoveRegister(QORJITContext* context, int rd, int rm);
void QORCPUemitMoveShifted(QORJITContext* context, int shiftType, int rd, int rm, int amount);
void QORCPUemitJumpRegister(QORJITContext* context, int rm);
void QORCPUemitIntToLong(QORJITContext* context, int rd, int rm);
// ADD rd, rn, rm shifted (the shifted register comes first).
void QORCPUemitAddShifted(QORJITContext* context, int shiftType, int rd, int rm, int rn, int amount);
void QORCPUemitAluWithRhs(QORJITContext* context, uint32_t opcode, int rd, int rn, int rm, int shiftType,
                          int amount);
void QORCPUemitAluConstant(QORJITContext* context, uint32_t opcode, int rd, int rn, int32_t constant,
                           bool setFlags, int cond);
// value << shift must be encodable (0 when shift >= 32); error 2 otherwise.
void QORCPUemitAluShiftedConstant(QORJITContext* context, uint32_t opcode, int rd, int rn, uint32_t value,
                                  int shift);
void QORCPUemitCompare(QORJITContext* context, uint32_t opcode, int rn, uint32_t operand2);
void QORCPUemitCompareConstant(QORJITContext* context, uint32_t opcode, int rn, int32_t constant);
// Compares register pairs a and b; returns the condition to test.
int QORCPUemitLongCompare(QORJITContext* context, int condition, int a, int b);
void QORCPUemitUnaryAlu(QORJITContext* context, int kind, int rd, int rm, bool setFlags, int cond);
void QORCPUemitNegate64(QORJITContext* context, int kind, int rd, int rm);
void QORCPUemitLongBinaryOp(QORJITContext* context, int32_t kind, int rd, int ra, int rb);
// first goes to bits 16-19 (Rd or RdHi), fourth to bits 12-15 (-1: none).
void QORCPUemitMultiply(QORJITContext* context, uint32_t opcode, int first, int rm, int rs, int fourth);
void QORCPUemitSwap(QORJITContext* context, int rd, int rn);
void QORCPUemitTableJump(QORJITContext* context, int rm);

void QORCPUemitMemoryAccess(QORJITContext* context, uint32_t opcode, int rd, int rn, uint32_t token, int cond);
void QORCPUemitMemoryAccessShifted(QORJITContext* context, uint32_t opcode, int rd, int rn, int rm,
                                   int shiftType, int amount);
void QORCPUemitMemoryAccessImmediate(QORJITContext* context, uint32_t opcode, int rd, int rn, int32_t offset,
                                     int cond);

void QORCPUemitLoadConstant(QORJITContext* context, int reg, int32_t value);
void QORCPUemitLoadConstantCond(QORJITContext* context, int reg, int32_t value, int cond);
void QORCPUemitLoadConstant64(QORJITContext* context, int reg, const uint32_t pair[2]);

// Appends pc to a fixup list (working memory).
void QORJITaddFixup(QORJITContext* context, QORJITFixup** list, int32_t pc);
void QORCPUemitBranch(QORJITContext* context, int32_t target, int cond, bool link, QORJITFixup** fixups);
void QORCPUpatchInstruction(QORJITContext* context, int32_t at, int32_t target, int kind);

void QORCPUemitAbsoluteCall(QORJITContext* context, QORWord target, bool mayDumpPool, bool mayBranchAroundPool,
                            int cond, bool saveReturnPc);
void QORCPUemitAddPcConstant(QORJITContext* context, int cond, int32_t value);
void QORCPUemitInvokeThroughMethodBlock(QORJITContext* context);
void QORCPUemitGcRendezvousCall(QORJITContext* context, bool adjustReturnAddress);
void QORCPUemitStackLimitCheck(QORJITContext* context);
void QORCPUemitStackTopAdjust(QORJITContext* context, int32_t resultWords);
void QORCPUemitReturnCall(QORJITContext* context, QORWord returnGlue);
void QORCPUemitCallWithStackTop(QORJITContext* context, QORWord target, bool mayDumpPool,
                                bool mayBranchAroundPool);
void QORCPUemitLocalAccess(QORJITContext* context, uint32_t opcode, int rd, int area, int32_t index);
