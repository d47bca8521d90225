// armemit.cpp: the ARM instruction emitter (see armemit.h).
#include "jit/arm/armemit.h"

#include "jit/arm/constpool.h"
#include "jit/arm/regman.h"
#include "jit/context.h"
#include "jit/jit.h"

// The glue as linked. The labels and entries are weak so that a build whose
// glue does not have an entry yet still links; a zero entry is refused.
#if QOR_TARGET_ARM
extern "C" {
extern char QORCCMcodeCacheCopyStart[] __attribute__((weak));
extern char QORCCMcodeCacheCopyEnd[] __attribute__((weak));
extern char QORCCMruntimeGCRendezvousGlue[] __attribute__((weak));
extern char QORARMruntimeGCRendezvousAdjustRetAddrGlue[] __attribute__((weak));
extern char QORCCMletInterpreterDoInvokeWithoutFlushRetAddr[] __attribute__((weak));
}
QORCPUGlueLayout QORCPUglueLayout = {
    (QORWord)QORCCMcodeCacheCopyStart,
    (QORWord)QORCCMcodeCacheCopyEnd,
    (QORWord)QORCCMruntimeGCRendezvousGlue,
    (QORWord)QORARMruntimeGCRendezvousAdjustRetAddrGlue,
    (QORWord)QORCCMletInterpreterDoInvokeWithoutFlushRetAddr,
};
#else
// All fields are zero here, so isGlueRoutine answers false for every address and the calls that
// need a glue copy are refused.
QORCPUGlueLayout QORCPUglueLayout;
#endif

// ---- Helpers ------------------------------------------------------------------

static inline uint32_t cond28(int cond) { return (uint32_t)cond << 28; }
// Register sets are masks with one bit per register, so r3 is 8. The temporaries' busy sets are
// built from these.
static inline uint32_t bit(int reg) { return 1u << reg; }

// Halfword and signed transfers have bits 27 and 26 clear and bits 7 and 4 set. They matter
// because their immediate offset has 8 bits instead of 12 and they allow no shifted index. The
// first test keeps the pair codes out.
static bool isHalfwordForm(uint32_t opcode) {
    return opcode > QOR_CPU_STORE_PAIR && (opcode & 0x0c000000u) == 0 && (opcode & 0x90u) == 0x90u;
}

// Pair codes are not ARM opcodes. QORCPUemitMemoryAccess expands them into two word transfers on
// rd and rd + 1.
static bool isPairCode(uint32_t opcode) { return opcode == QOR_CPU_LOAD_PAIR || opcode == QOR_CPU_STORE_PAIR; }

static bool encodable(uint32_t value) {
    uint32_t imm8, rot;
    return QORCPUencodeRotatedImmediate(value, &imm8, &rot);
}

// The value must be encodable, so callers test it first or pass small literals. The rotation field
// goes to bits 8 to 11 above the 8-bit value.
static uint32_t immediateOperand(uint32_t value) {
    uint32_t imm8 = 0, rot = 0;
    bool ok = QORCPUencodeRotatedImmediate(value, &imm8, &rot);
    QOR_ASSERT(ok);
    (void)ok;
    return QOR_CPU_I_BIT | rot << 8 | imm8;
}

static QORJITRegisterManager* manager(QORJITContext* context) { return QORJITrmState(context, 0); }

// A temporary register holding value, avoiding the registers in busy.
static QORJITRMResource* constantTemp(QORJITContext* context, int32_t value, uint32_t busy) {
    // The busy registers are removed from the target set and also passed as the avoid set, since
    // the instruction being built still needs them. The result is pinned, so each caller releases
    // it after its last use.
    QORJITRegisterManager* rm = manager(context);
    QORJITRMResource* r = QORJITrmGetConstantInRegister(rm, rm->allocatable & ~busy, busy, value);
    if (r->reg < 0) QORJITerror(context, QOR_JIT_ERROR_NEVER);
    return r;
}

// A free temporary (one word), avoiding busy.
static QORJITRMResource* scratchTemp(QORJITContext* context, uint32_t busy) {
    QORJITRegisterManager* rm = manager(context);
    QORJITRMResource* r = QORJITrmAllocatePinned(rm, rm->allocatable & ~busy, busy, 1);
    if (r == nullptr || r->reg < 0) QORJITerror(context, QOR_JIT_ERROR_NEVER);
    return r;
}

static void releaseTemp(QORJITContext* context, QORJITRMResource* r) { QORJITrmRelease(manager(context), r); }

// ---- Encoders -------------------------------------------------------------------

bool QORCPUencodeRotatedImmediate(uint32_t value, uint32_t* imm8, uint32_t* rotation) {
    // Small values are taken first with rotation 0. This also keeps r = 0 out of the loop, where a
    // shift by 32 would be undefined.
    if (value < 256) {
        *imm8 = value;
        *rotation = 0;
        return true;
    }
    // ARM rotates the 8-bit field right by twice the rotation field, so only even rotations are
    // tried. For 0xff000000, rotating left by 8 gives 0xff, which rotates back to the value, so
    // the result is 0xff with rotation 4. 0x101 spans nine bits and fails.
    for (uint32_t r = 2; r <= 30; r += 2) {
        uint32_t left = value << r | value >> (32 - r);
        uint32_t low = left & 0xff;
        if ((low >> r | low << (32 - r)) == value) {
            *imm8 = low;
            *rotation = r / 2;
            return true;
        }
    }
    return false;
}

uint32_t QORCPUencodeAluRhs(int kind, uint32_t value, int shiftType, int reg, int shiftReg) {
    switch (kind) {
    case QOR_CPU_RHS_CONSTANT:
        return immediateOperand(value);
    case QOR_CPU_RHS_REGISTER_SHIFT:
        QOR_ASSERT(reg != QOR_CPU_PC && shiftReg != QOR_CPU_PC);
        // Bit 4 marks a shift amount held in a register, whose number goes to bits 8 to 11.
        return (uint32_t)reg | (uint32_t)shiftType | 0x10u | (uint32_t)shiftReg << 8;
    default:
        QOR_ASSERT(value < 32);
        // With amount 0 the shift type is dropped. ARM reads LSR or ASR by 0 as a shift by 32 and
        // ROR by 0 as RRX, so keeping the type would change the operand.
        return (uint32_t)reg | (value & 31) << 7 | (value != 0 ? (uint32_t)shiftType : 0);
    }
}

uint32_t QORCPUaluRhsToken(const QORCPUAluRhs* rhs) {
    // The register numbers are read at this moment, so the descriptor must have been pinned
    // before. A constant uses neither register.
    int reg = rhs->valueResource != nullptr ? rhs->valueResource->reg : 0;
    int shiftReg = rhs->shiftResource != nullptr ? rhs->shiftResource->reg : 0;
    return QORCPUencodeAluRhs(rhs->kind, (uint32_t)rhs->value, rhs->shiftType, reg, shiftReg);
}

uint32_t QORCPUmemToken(uint32_t kind, int32_t offsetOrRegister) {
    // The offset is kept in the upper 16 bits and sign-extended when the token is decoded, so -4
    // is stored as 0xfffc.
    QOR_ASSERT(offsetOrRegister >= -32768 && offsetOrRegister <= 32767);
    return kind | ((uint32_t)offsetOrRegister & 0xffffu) << 16;
}

uint32_t QORCPUmemSpecToken(const QORCPUMemSpec* spec) {
    if (spec->kind == QOR_CPU_MEM_REGISTER) {
        uint32_t t = QORCPUmemToken(QOR_CPU_ADDR_REGISTER, spec->offsetResource->reg);
        // The shift amount goes to bits 8 to 12 of the token and the type to bits 13 and 14. The
        // type constants already sit at their instruction position, bits 5 and 6, which is why
        // they are shifted down first.
        return t | ((uint32_t)spec->shiftAmount & 31) << 8 | ((uint32_t)spec->shiftType >> 5 & 3) << 13;
    }
    return QORCPUmemToken(QOR_CPU_ADDR_OFFSET, spec->offset);
}

uint32_t QORCPUencodeBranch(int cond, int32_t distance, bool link) {
    // The pc reads as the branch's own address plus 8, and the field counts words. A distance of
    // 16 encodes as 2, and a branch to itself as -2.
    return cond28(cond) | (link ? QOR_CPU_BL : QOR_CPU_B) | ((uint32_t)((distance - 8) >> 2) & 0xffffffu);
}

bool QORCPUinReach(int32_t from, int32_t to, int kind, bool half) {
    // Branches are accepted without measuring, because their 24-bit word offset spans 32 MB in
    // either direction.
    if (kind == QOR_CPU_PATCH_BRANCH || kind == QOR_CPU_PATCH_COND_BRANCH) return true;
    if (kind != QOR_CPU_PATCH_PC_LOAD && kind != QOR_CPU_PATCH_NONE) return false;
    // The difference is taken in 64 bits so that neither the subtraction nor the negation can
    // overflow.
    int64_t d = (int64_t)to - from - 8;
    if (d < 0) d = -d;
    return d <= (half ? 2047 : 4095);
}

// ---- Operand descriptors ----------------------------------------------------------

QORCPUAluRhs* QORCPUaluRhsNewConstant(QORJITContext* context, int32_t value) {
    QORCPUAluRhs* r = (QORCPUAluRhs*)QORJITmemAlloc(context, QOR_JIT_MEM_SELECTOR, sizeof(QORCPUAluRhs));
    r->kind = QOR_CPU_RHS_CONSTANT;
    r->value = value;
    return r;
}

QORCPUAluRhs* QORCPUaluRhsNewRegister(QORJITContext* context, int shiftType, QORJITRMResource* resource,
                                      int32_t amount) {
    QORCPUAluRhs* r = (QORCPUAluRhs*)QORJITmemAlloc(context, QOR_JIT_MEM_SELECTOR, sizeof(QORCPUAluRhs));
    r->kind = QOR_CPU_RHS_CONSTANT_SHIFT;
    r->shiftType = shiftType;
    // The value field does double duty: it is the immediate of a constant operand and the shift
    // amount of a shifted register.
    r->value = amount;
    r->valueResource = resource;
    return r;
}

QORCPUAluRhs* QORCPUaluRhsNewShifted(QORJITContext* context, int shiftType, QORJITRMResource* valueResource,
                                     QORJITRMResource* shiftResource) {
    QORCPUAluRhs* r = (QORCPUAluRhs*)QORJITmemAlloc(context, QOR_JIT_MEM_SELECTOR, sizeof(QORCPUAluRhs));
    r->kind = QOR_CPU_RHS_REGISTER_SHIFT;
    r->shiftType = shiftType;
    r->valueResource = valueResource;
    r->shiftResource = shiftResource;
    return r;
}

QORCPUMemSpec* QORCPUmemSpecNewImmediate(QORJITContext* context, int32_t offset) {
    QORCPUMemSpec* m = (QORCPUMemSpec*)QORJITmemAlloc(context, QOR_JIT_MEM_SELECTOR, sizeof(QORCPUMemSpec));
    m->kind = QOR_CPU_MEM_IMMEDIATE;
    m->offset = offset;
    return m;
}

QORCPUMemSpec* QORCPUmemSpecNewRegister(QORJITContext* context, QORJITRMResource* resource) {
    QORCPUMemSpec* m = (QORCPUMemSpec*)QORJITmemAlloc(context, QOR_JIT_MEM_SELECTOR, sizeof(QORCPUMemSpec));
    m->kind = QOR_CPU_MEM_REGISTER;
    m->offsetResource = resource;
    return m;
}

void QORCPUaluRhsPin(QORJITRegisterManager* rm, uint32_t opcode, QORCPUAluRhs* rhs, uint32_t targetSet,
                     uint32_t avoidSet) {
    (void)opcode;
    switch (rhs->kind) {
    case QOR_CPU_RHS_REGISTER_SHIFT:
        QORJITrmPin(rm, rhs->valueResource, targetSet, avoidSet);
        QORJITrmPin(rm, rhs->shiftResource, targetSet, avoidSet);
        return;
    case QOR_CPU_RHS_CONSTANT_SHIFT:
        QORJITrmPin(rm, rhs->valueResource, targetSet, avoidSet);
        return;
    default:
        // An encodable constant needs no register and stays as it is. Any other, such as 0x101, is
        // loaded into one and the descriptor becomes that register with LSL 0. QORCPUaluRhsToken
        // relies on this, as it asserts that constants are encodable.
        if (encodable((uint32_t)rhs->value)) return;
        rhs->valueResource = QORJITrmGetConstantInRegister(rm, targetSet, avoidSet, rhs->value);
        // Changing the kind also makes QORCPUaluRhsRelease give the register back, so pin and
        // release stay balanced.
        rhs->kind = QOR_CPU_RHS_CONSTANT_SHIFT;
        rhs->shiftType = QOR_CPU_LSL;
        rhs->value = 0;
        return;
    }
}

void QORCPUmemSpecPin(QORJITRegisterManager* rm, QORCPUMemSpec* spec, uint32_t targetSet, uint32_t avoidSet) {
    if (spec->kind == QOR_CPU_MEM_REGISTER) {
        QORJITrmPin(rm, spec->offsetResource, targetSet, avoidSet);
        return;
    }
    // Offsets up to 4095 either way fit the 12-bit field. An offset such as 5000 moves into a
    // register, and the changed kind makes the release function return it.
    if (spec->offset >= -4095 && spec->offset <= 4095) return;
    spec->offsetResource = QORJITrmGetConstantInRegister(rm, targetSet, avoidSet, spec->offset);
    spec->kind = QOR_CPU_MEM_REGISTER;
}

void QORCPUaluRhsRelease(QORJITRegisterManager* rm, QORCPUAluRhs* rhs) {
    // The kind after pinning decides what is held: a constant that stayed immediate has no
    // register to give back.
    if (rhs->kind != QOR_CPU_RHS_CONSTANT && rhs->valueResource != nullptr) QORJITrmRelease(rm, rhs->valueResource);
    if (rhs->kind == QOR_CPU_RHS_REGISTER_SHIFT && rhs->shiftResource != nullptr)
        QORJITrmRelease(rm, rhs->shiftResource);
}

void QORCPUmemSpecRelease(QORJITRegisterManager* rm, QORCPUMemSpec* spec) {
    if (spec->kind == QOR_CPU_MEM_REGISTER && spec->offsetResource != nullptr)
        QORJITrmRelease(rm, spec->offsetResource);
}

// ---- Words ------------------------------------------------------------------------

void QORCPUemitWord(QORJITContext* context, uint32_t word) {
    // Space is checked before the write, so a full buffer is reported without writing past its
    // end. The write pointer and the logical pc advance together, which lets other code find a
    // word by its logical pc.
    if (context->writePointer + 4 > context->bufferEnd) QORJITerror(context, QOR_JIT_ERROR_BUFFER);
    memcpy(context->writePointer, &word, 4);
    context->writePointer += 4;
    context->logicalPc += 4;
}

void QORCPUstepBack(QORJITContext* context) {
    QOR_ASSERT(context->logicalPc >= 4);
    // Only the position moves back. A fixup or a pool entry recorded for the dropped word stays
    // recorded.
    context->writePointer -= 4;
    context->logicalPc -= 4;
}

void QORCPUemitNop(QORJITContext* context) { QORCPUemitWord(context, QOR_CPU_NOP_WORD); }

static uint32_t readWord(QORJITContext* context, int32_t at) {
    uint32_t w;
    // The offset is a logical pc, which equals the distance from the start of the buffer. memcpy
    // avoids assuming that the buffer is aligned for a word access.
    memcpy(&w, context->bufferStart + at, 4);
    return w;
}

static void writeWordAt(QORJITContext* context, int32_t at, uint32_t w) { memcpy(context->bufferStart + at, &w, 4); }

// ---- Data processing ------------------------------------------------------------------

// TST, TEQ, CMP, CMN: no destination register.
static bool isCompareOpcode(uint32_t opcode) { return (opcode & 0x01800000u) == 0x01000000u; }

[[maybe_unused]] static bool isMoveOpcode(uint32_t opcode) {
    uint32_t op = opcode & 0x01e00000u;
    return op == QOR_CPU_MOV || op == QOR_CPU_MVN;
}

// A register-shifted-register operand may name no pc.
static void checkOperand2(uint32_t operand2) {
    if ((operand2 & QOR_CPU_I_BIT) == 0 && (operand2 & 0x10u) != 0)
        QOR_ASSERT((operand2 & 0xf) != QOR_CPU_PC && (operand2 >> 8 & 0xf) != QOR_CPU_PC);
    (void)operand2;
}

void QORCPUemitAlu(QORJITContext* context, uint32_t opcode, int rd, int rn, uint32_t operand2, bool setFlags,
                   int cond) {
    // With a shift amount in a register none of the four registers may be pc. operand2 is checked
    // by the helper, rd and rn right after it.
    checkOperand2(operand2);
    if ((operand2 & QOR_CPU_I_BIT) == 0 && (operand2 & 0x10u) != 0)
        QOR_ASSERT(rd != QOR_CPU_PC && rn != QOR_CPU_PC);
    uint32_t w = cond28(cond) | opcode | (setFlags ? (uint32_t)QOR_CPU_S_BIT : 0u) | operand2 | (uint32_t)rn << 16;
    // Compares leave the destination field zero. QORCPUemitCompare passes setFlags as false, so
    // the compare opcodes must carry the S bit themselves.
    if (!isCompareOpcode(opcode)) w |= (uint32_t)rd << 12;
    QORCPUemitWord(context, w);
}

void QORCPUemitMove(QORJITContext* context, uint32_t opcode, int rd, uint32_t operand2, bool setFlags, int cond) {
    QOR_ASSERT(isMoveOpcode(opcode));
    QORCPUemitAlu(context, opcode, rd, 0, operand2, setFlags, cond);
}

void QORCPUemitMoveRegister(QORJITContext* context, int rd, int rm) {
    // The bare register number is a complete operand: register form with LSL 0. With rd as pc this
    // is a jump, as QORCPUemitJumpRegister uses it.
    QORCPUemitAlu(context, QOR_CPU_MOV, rd, 0, (uint32_t)rm, false, QOR_CPU_AL);
}

void QORCPUemitMoveShifted(QORJITContext* context, int shiftType, int rd, int rm, int amount) {
    QORCPUemitAlu(context, QOR_CPU_MOV, rd, 0,
                  QORCPUencodeAluRhs(QOR_CPU_RHS_CONSTANT_SHIFT, (uint32_t)amount, shiftType, rm, 0), false,
                  QOR_CPU_AL);
}

void QORCPUemitJumpRegister(QORJITContext* context, int rm) { QORCPUemitMoveRegister(context, QOR_CPU_PC, rm); }

void QORCPUemitIntToLong(QORJITContext* context, int rd, int rm) {
    QOR_ASSERT(rd + 1 != rm || rd == rm);
    // The low word is a copy and the high word is the sign repeated 32 times, so -5 gets the high
    // word 0xffffffff. When rd equals rm the first move changes nothing and the shift still reads
    // the source.
    QORCPUemitMoveRegister(context, rd, rm);
    QORCPUemitMoveShifted(context, QOR_CPU_ASR, rd + 1, rm, 31);
}

void QORCPUemitAddShifted(QORJITContext* context, int shiftType, int rd, int rm, int rn, int amount) {
    // The parameter order differs between the two functions: rm, the shifted operand, comes before
    // rn here. The result is rd = rn + (rm shifted by amount).
    QORCPUemitAluWithRhs(context, QOR_CPU_ADD, rd, rn, rm, shiftType, amount);
}

void QORCPUemitAluWithRhs(QORJITContext* context, uint32_t opcode, int rd, int rn, int rm, int shiftType,
                          int amount) {
    QORCPUemitAlu(context, opcode, rd, rn,
                  QORCPUencodeAluRhs(QOR_CPU_RHS_CONSTANT_SHIFT, (uint32_t)amount, shiftType, rm, 0), false,
                  QOR_CPU_AL);
}

void QORCPUemitAluConstant(QORJITContext* context, uint32_t opcode, int rd, int rn, int32_t constant,
                           bool setFlags, int cond) {
    uint32_t c = (uint32_t)constant;
    if (encodable(c)) {
        QORCPUemitAlu(context, opcode, rd, rn, immediateOperand(c), setFlags, cond);
        return;
    }
    // For these operations, applying the two bytes one after the other gives the same result as
    // applying the whole constant. AND is not among them, because the first byte alone would
    // already clear bits the second should keep.
    bool splits = opcode == QOR_CPU_ADD || opcode == QOR_CPU_SUB || opcode == QOR_CPU_ORR ||
                  opcode == QOR_CPU_EOR || opcode == QOR_CPU_BIC;
    if (splits && constant >= 256 && constant <= 65535) {
        // 0x1234 becomes an operation with 0x34 on rn and one with 0x1200 on rd. The second must
        // read rd, which holds the partial result.
        QORCPUemitAlu(context, opcode, rd, rn, immediateOperand(c & 0xff), setFlags, cond);
        QORCPUemitAlu(context, opcode, rd, rd, immediateOperand(c & 0xff00), setFlags, cond);
        return;
    }
    // The temporary must avoid rn, which is still to be read, and rd. Negative constants that are
    // not encodable also end up here.
    QORJITRMResource* t = constantTemp(context, constant, bit(rd) | bit(rn));
    QORCPUemitAlu(context, opcode, rd, rn, (uint32_t)t->reg, setFlags, cond);
    releaseTemp(context, t);
}

void QORCPUemitAluShiftedConstant(QORJITContext* context, uint32_t opcode, int rd, int rn, uint32_t value,
                                  int shift) {
    // Shifting a 32-bit value by 32 or more is undefined in C++, so the result is set to 0, as if
    // every bit had been shifted out.
    uint32_t c = shift >= 32 ? 0 : value << shift;
    // There is no fallback to a register here: callers must pass a value that is encodable after
    // the shift, such as 1 shifted by 31.
    if (!encodable(c)) QORJITerror(context, QOR_JIT_ERROR_NEVER);
    QORCPUemitAlu(context, opcode, rd, rn, immediateOperand(c), false, QOR_CPU_AL);
}

void QORCPUemitCompare(QORJITContext* context, uint32_t opcode, int rn, uint32_t operand2) {
    QOR_ASSERT(isCompareOpcode(opcode));
    QORCPUemitAlu(context, opcode, 0, rn, operand2, false, QOR_CPU_AL);
}

void QORCPUemitCompareConstant(QORJITContext* context, uint32_t opcode, int rn, int32_t constant) {
    // -1 is a typical value that fails this test, as all 32 bits are set, and so is compared
    // through a temporary.
    if (encodable((uint32_t)constant)) {
        QORCPUemitCompare(context, opcode, rn, immediateOperand((uint32_t)constant));
        return;
    }
    QORJITRMResource* t = constantTemp(context, constant, bit(rn));
    QORCPUemitCompare(context, opcode, rn, (uint32_t)t->reg);
    releaseTemp(context, t);
}

int QORCPUemitLongCompare(QORJITContext* context, int condition, int a, int b) {
    switch (condition) {
    case QOR_CPU_EQ:
    case QOR_CPU_NE:
        // High words are compared first and the low words only if those are equal, so the Z flag
        // ends up set only when both halves match. That serves EQ and NE alike.
        QORCPUemitCompare(context, QOR_CPU_CMP, a + 1, (uint32_t)(b + 1));
        QORCPUemitAlu(context, QOR_CPU_CMP, 0, a, (uint32_t)b, false, QOR_CPU_EQ);
        return condition;
    case QOR_CPU_GT:
    case QOR_CPU_LE: {
        // The subtraction below leaves a Z flag that describes only the high word, so GT and LE
        // cannot be tested after it. Swapping the operands turns a > b into b < a, which needs
        // only N and V.
        int t = a;
        a = b;
        b = t;
        condition = condition == QOR_CPU_GT ? QOR_CPU_LT : QOR_CPU_GE;
    }
        [[fallthrough]];
    case QOR_CPU_LT:
    case QOR_CPU_GE: {
        // The low compare produces the borrow that SBC takes into the high words. For a =
        // 0x100000000 and b = 0xffffffff, the low part borrows and the high part gives 1 - 0 - 1 =
        // 0, so GE holds.
        QORCPUemitCompare(context, QOR_CPU_CMP, a, (uint32_t)b);
        QORJITRMResource* t = scratchTemp(context, bit(a) | bit(a + 1) | bit(b) | bit(b + 1));
        QORCPUemitAlu(context, QOR_CPU_SBC, t->reg, a + 1, (uint32_t)(b + 1), true, QOR_CPU_AL);
        releaseTemp(context, t);
        // Callers must branch on the returned condition rather than the one they passed in, since
        // it may have been swapped.
        return condition;
    }
    default:
        return condition;
    }
}

void QORCPUemitUnaryAlu(QORJITContext* context, int kind, int rd, int rm, bool setFlags, int cond) {
    switch (kind) {
    case QOR_CPU_UNARY_NEGATE:
        // Reverse subtract computes 0 - rm, as ARM has no plain integer negate among these
        // operations.
        QORCPUemitAlu(context, QOR_CPU_RSB, rd, rm, immediateOperand(0), setFlags, cond);
        return;
    case QOR_CPU_UNARY_NOT:
        // This is a logical not: 0 gives 1 and any other value gives 0. The compare comes before
        // either move, so rd may be the same register as rm. The setFlags and cond arguments have
        // no effect here.
        QORCPUemitCompare(context, QOR_CPU_CMP, rm, immediateOperand(0));
        QORCPUemitMove(context, QOR_CPU_MOV, rd, immediateOperand(0), false, QOR_CPU_NE);
        QORCPUemitMove(context, QOR_CPU_MOV, rd, immediateOperand(1), false, QOR_CPU_EQ);
        return;
    case QOR_CPU_UNARY_TO_BOOLEAN:
        // Subtracting 0 copies the value and sets the flags in one step. A zero is then already
        // the right result, and any other value, such as 7, is replaced by 1.
        QORCPUemitAlu(context, QOR_CPU_SUB, rd, rm, immediateOperand(0), true, QOR_CPU_AL);
        QORCPUemitMove(context, QOR_CPU_MOV, rd, immediateOperand(1), false, QOR_CPU_NE);
        return;
    default:
        return;
    }
}

void QORCPUemitNegate64(QORJITContext* context, int kind, int rd, int rm) {
    if (kind != QOR_CPU_NEGATE64) return;
    // The low result must not overwrite the high source before it is read.
    QOR_ASSERT(rd != rm + 1);
    // The low half must set the flags because RSC takes its borrow from them. Negating 1 gives
    // 0xffffffff with a borrow, and the high half becomes 0 - 0 - 1, also 0xffffffff.
    QORCPUemitAlu(context, QOR_CPU_RSB, rd, rm, immediateOperand(0), true, QOR_CPU_AL);
    QORCPUemitAlu(context, QOR_CPU_RSC, rd + 1, rm + 1, immediateOperand(0), false, QOR_CPU_AL);
}

void QORCPUemitLongBinaryOp(QORJITContext* context, int32_t kind, int rd, int ra, int rb) {
    if (kind == QOR_CPU_LONG_MUL) {
        // This forms the low 64 bits of the product: the full product of the low words, with both
        // cross products added to the high word. The product of the high words lies above bit 63
        // and is left out. The result pair is written first, so it must not overlap either source
        // pair.
        QORCPUemitMultiply(context, QOR_CPU_UMULL, rd + 1, ra, rb, rd);
        QORCPUemitMultiply(context, QOR_CPU_MLA, rd + 1, ra + 1, rb, rd + 1);
        QORCPUemitMultiply(context, QOR_CPU_MLA, rd + 1, ra, rb + 1, rd + 1);
        return;
    }
    // The kind packs two opcodes: bits 16 to 23 give the low word's operation and bits 8 to 15 the
    // high word's. A nonzero low byte makes the low operation set the flags, as an add followed by
    // an add with carry needs.
    uint32_t lowOp = ((uint32_t)kind << 4) & 0x0ff00000u;
    uint32_t highOp = ((uint32_t)kind << 12) & 0x0ff00000u;
    bool lowFlags = (kind & 0xff) != 0;
    // The low result must not overwrite a high source before it is read.
    QOR_ASSERT(rd != ra + 1 && rd != rb + 1);
    QORCPUemitAlu(context, lowOp, rd, ra, (uint32_t)rb, lowFlags, QOR_CPU_AL);
    QORCPUemitAlu(context, highOp, rd + 1, ra + 1, (uint32_t)(rb + 1), false, QOR_CPU_AL);
}

void QORCPUemitMultiply(QORJITContext* context, uint32_t opcode, int first, int rm, int rs, int fourth) {
    QOR_ASSERT(first != QOR_CPU_PC && rm != QOR_CPU_PC && rs != QOR_CPU_PC && fourth != QOR_CPU_PC);
    QORJITRMResource* t = nullptr;
    // Only the high word of the signed product is wanted, so the low word goes to a temporary and
    // the caller's fourth argument is replaced.
    if (opcode == QOR_CPU_SMULL) {
        t = scratchTemp(context, bit(first) | bit(rm) | bit(rs));
        fourth = t->reg;
    }
    if (opcode == QOR_CPU_MUL || opcode == QOR_CPU_MLA) {
        QOR_ASSERT(first != rm); // Rd == Rm is unpredictable before ARMv6
    } else {
        QOR_ASSERT(first != fourth && first != rm && fourth != rm);
    }
    uint32_t w = cond28(QOR_CPU_AL) | opcode | (uint32_t)first << 16 | (uint32_t)rs << 8 | (uint32_t)rm;
    // The first register goes to bits 16 to 19 and the fourth to bits 12 to 15: the addend of MLA,
    // or the low result of a long multiply. A negative fourth means that the form has none.
    if (fourth >= 0) w |= (uint32_t)fourth << 12;
    QORCPUemitWord(context, w);
    if (t != nullptr) releaseTemp(context, t);
}

void QORCPUemitSwap(QORJITContext* context, int rd, int rn) {
    QOR_ASSERT(rn != rd && rd != QOR_CPU_PC && rn != QOR_CPU_PC);
    // The same register is the stored value and the destination, so rd is exchanged with the word
    // at rn in one atomic step.
    QORCPUemitWord(context, cond28(QOR_CPU_AL) | QOR_CPU_SWP | (uint32_t)rn << 16 | (uint32_t)rd << 12 | (uint32_t)rd);
}

void QORCPUemitTableJump(QORJITContext* context, int rm) {
    // The pc reads 8 bytes past the add, so index 0 lands just after the nop, where the table must
    // start. Entries are one word each: index 2 goes to the add's address plus 16.
    QORCPUemitAlu(context, QOR_CPU_ADD, QOR_CPU_PC, QOR_CPU_PC,
                  QORCPUencodeAluRhs(QOR_CPU_RHS_CONSTANT_SHIFT, 2, QOR_CPU_LSL, rm, 0), false, QOR_CPU_AL);
    QORCPUemitNop(context);
}

// ---- Memory access ------------------------------------------------------------------

static const uint32_t addressingBits[4] = {
    0x01800000u, // offset: P, U
    0x03800000u, // register offset: I, P, U
    0x00800000u, // post-indexed: U
    0x01200000u, // pre-decrement with write-back: P, W
};

static void emitSingleTransfer(QORJITContext* context, uint32_t opcode, int rd, int rn, uint32_t token, int cond) {
    uint32_t kind = token & 0xff;
    QOR_ASSERT(kind < 4);
    // The cast through int16_t restores the sign of the offset. For a register index the same bits
    // hold the register number.
    int32_t offset = (int16_t)(token >> 16);
    uint32_t w = opcode | cond28(cond) | (uint32_t)rn << 16 | (uint32_t)rd << 12;
    [[maybe_unused]] bool writeBack = kind == QOR_CPU_ADDR_POST || kind == QOR_CPU_ADDR_PREDEC;
    // Write-back with the base as the transfer register, or of pc, is unpredictable.
    QOR_ASSERT(!writeBack || (rn != rd && rn != QOR_CPU_PC));
    if (kind == QOR_CPU_ADDR_REGISTER) {
        int rm = offset & 0xf;
        QOR_ASSERT(rm != QOR_CPU_PC);
        if (isHalfwordForm(opcode)) {
            // Register form: bit 22 clear, P and U set, no shift.
            w = (w & ~0x00400000u) | 0x01800000u | (uint32_t)rm;
        } else {
            // The token's shift amount moves to bits 7 to 11 and its type to bits 5 and 6, undoing
            // the packing of QORCPUmemSpecToken.
            w |= addressingBits[kind] | (uint32_t)rm | (token >> 8 & 31) << 7 | (token >> 13 & 3) << 5;
        }
        QORCPUemitWord(context, w);
        return;
    }
    uint32_t bits = addressingBits[kind];
    uint32_t magnitude = (uint32_t)(offset < 0 ? -offset : offset);
    if (kind == QOR_CPU_ADDR_PREDEC) {
        // The offset is always subtracted.
    } else if (offset < 0) {
        // ARM stores offsets as a magnitude with a direction bit, so -8 is encoded as 8 with the U
        // bit cleared.
        bits &= ~0x00800000u;
    }
    if (isHalfwordForm(opcode)) {
        QOR_ASSERT(magnitude <= 255);
        // Halfword forms split the offset into two nibbles around the fixed bits: 0x5c puts 0xc in
        // bits 0 to 3 and 5 in bits 8 to 11.
        w |= bits | (magnitude & 0xf) | (magnitude & 0xf0) << 4;
    } else {
        QOR_ASSERT(magnitude <= 4095);
        w |= bits | magnitude;
    }
    QORCPUemitWord(context, w);
}

void QORCPUemitMemoryAccess(QORJITContext* context, uint32_t opcode, int rd, int rn, uint32_t token, int cond) {
    if (!isPairCode(opcode)) {
        emitSingleTransfer(context, opcode, rd, rn, token, cond);
        return;
    }
    uint32_t word = opcode == QOR_CPU_LOAD_PAIR ? QOR_CPU_LDR : QOR_CPU_STR;
    bool load = opcode == QOR_CPU_LOAD_PAIR;
    uint32_t kind = token & 0xff;
    int32_t d = (int16_t)(token >> 16);
    uint32_t shiftBits = token & 0xff00u;
    switch (kind) {
    case QOR_CPU_ADDR_OFFSET:
        // Both offsets must fit in 12 bits. At 4091 the second word uses 4095, the largest
        // possible, while 4092 would need 4096 and takes the path with a temporary base.
        if (d < 4092) {
            // A load into the base register reads the high word first so the
            // base is still intact for it.
            if (load && rd == rn) {
                emitSingleTransfer(context, word, rd + 1, rn, QORCPUmemToken(kind, d + 4), cond);
                emitSingleTransfer(context, word, rd, rn, QORCPUmemToken(kind, d), cond);
            } else {
                emitSingleTransfer(context, word, rd, rn, QORCPUmemToken(kind, d), cond);
                emitSingleTransfer(context, word, rd + 1, rn, QORCPUmemToken(kind, d + 4), cond);
            }
        } else {
            QORJITRMResource* t = scratchTemp(context, bit(rd) | bit(rd + 1) | bit(rn));
            if (load && rd == rn) {
                QORCPUemitAluConstant(context, QOR_CPU_ADD, t->reg, rn, 4, false, cond);
                // The temporary holds rn + 4, so the same offset d reaches the high word and both
                // transfers stay within range.
                emitSingleTransfer(context, word, rd + 1, t->reg, QORCPUmemToken(kind, d), cond);
                emitSingleTransfer(context, word, rd, rn, QORCPUmemToken(kind, d), cond);
            } else {
                emitSingleTransfer(context, word, rd, rn, QORCPUmemToken(kind, d), cond);
                QORCPUemitAluConstant(context, QOR_CPU_ADD, t->reg, rn, 4, false, cond);
                emitSingleTransfer(context, word, rd + 1, t->reg, QORCPUmemToken(kind, d), cond);
            }
            releaseTemp(context, t);
        }
        return;
    case QOR_CPU_ADDR_REGISTER: {
        int rm = d & 0xf;
        QORJITRMResource* t = scratchTemp(context, bit(rd) | bit(rd + 1) | bit(rn) | bit(rm));
        // A register index leaves no room for an extra 4, so the high word uses a temporary base
        // of rn + 4 with the same index and shift.
        uint32_t hiToken = QORCPUmemToken(kind, rm) | shiftBits;
        if (load && (rd == rn || rd == rm)) {
            // The low word would overwrite an address register: high first.
            QOR_ASSERT(rd + 1 != rm);
            QORCPUemitAluConstant(context, QOR_CPU_ADD, t->reg, rn, 4, false, cond);
            emitSingleTransfer(context, word, rd + 1, t->reg, hiToken, cond);
            emitSingleTransfer(context, word, rd, rn, token, cond);
        } else {
            emitSingleTransfer(context, word, rd, rn, token, cond);
            QORCPUemitAluConstant(context, QOR_CPU_ADD, t->reg, rn, 4, false, cond);
            emitSingleTransfer(context, word, rd + 1, t->reg, hiToken, cond);
        }
        releaseTemp(context, t);
        return;
    }
    case QOR_CPU_ADDR_POST:
        // The first step always advances the base by 4 to reach the high word, and the second adds
        // the rest. For d = 8 that is 4 and 4, for d = -8 it is 4 and -12.
        emitSingleTransfer(context, word, rd, rn, QORCPUmemToken(kind, 4), cond);
        emitSingleTransfer(context, word, rd + 1, rn, QORCPUmemToken(kind, d - 4), cond);
        return;
    default:
        // The high word is stored or loaded first because the base moves downwards, which leaves
        // the low word at the lower address. The base always drops by 8 and the offset in the
        // token is not used.
        emitSingleTransfer(context, word, rd + 1, rn, QORCPUmemToken(kind, 4), cond);
        emitSingleTransfer(context, word, rd, rn, QORCPUmemToken(kind, 4), cond);
        return;
    }
}

void QORCPUemitMemoryAccessShifted(QORJITContext* context, uint32_t opcode, int rd, int rn, int rm,
                                   int shiftType, int amount) {
    uint32_t token = QORCPUmemToken(QOR_CPU_ADDR_REGISTER, rm) | ((uint32_t)amount & 31) << 8 |
                     ((uint32_t)shiftType >> 5 & 3) << 13;
    QORCPUemitMemoryAccess(context, opcode, rd, rn, token, QOR_CPU_AL);
}

void QORCPUemitMemoryAccessImmediate(QORJITContext* context, uint32_t opcode, int rd, int rn, int32_t offset,
                                     int cond) {
    int32_t limit = isHalfwordForm(opcode) ? 255 : 4095;
    if (offset >= -limit && offset <= limit) {
        QORCPUemitMemoryAccess(context, opcode, rd, rn, QORCPUmemToken(QOR_CPU_ADDR_OFFSET, offset), cond);
        return;
    }
    // The second register of a pair is busy too; otherwise the offset could be loaded into a
    // register whose value is about to be stored.
    uint32_t busy = bit(rd) | bit(rn) | (isPairCode(opcode) ? bit(rd + 1) : 0);
    QORJITRMResource* t = constantTemp(context, offset, busy);
    // The register index is always added, so a negative offset works through its two's complement
    // value.
    QORCPUemitMemoryAccess(context, opcode, rd, rn, QORCPUmemToken(QOR_CPU_ADDR_REGISTER, t->reg), cond);
    releaseTemp(context, t);
}

// ---- Constants ------------------------------------------------------------------------

void QORCPUemitLoadConstant(QORJITContext* context, int reg, int32_t value) {
    QORCPUemitLoadConstantCond(context, reg, value, QOR_CPU_AL);
}

void QORCPUemitLoadConstantCond(QORJITContext* context, int reg, int32_t value, int cond) {
    uint32_t v = (uint32_t)value;
    if (encodable(v)) {
        QORCPUemitMove(context, QOR_CPU_MOV, reg, immediateOperand(v), false, cond);
        return;
    }
    // MVN writes the complement of its operand, so -1 is loaded as MVN of 0. This avoids a pool
    // entry for many negative values.
    if (encodable(~v)) {
        QORCPUemitMove(context, QOR_CPU_MVN, reg, immediateOperand(~v), false, cond);
        return;
    }
    int32_t pc = (int32_t)context->logicalPc;
    // The load's own pc is taken before anything is emitted, because the pool must know which
    // instruction refers to the entry.
    int32_t entry = QORJITconstantPoolAdd32(context, pc, v);
    uint32_t w = cond28(cond) | QOR_CPU_LDR | 0x01000000u | (uint32_t)QOR_CPU_PC << 16 | (uint32_t)reg << 12;
    if (entry != 0) {
        // A nonzero entry already has a place. With the load at 100 and the entry at 60, d is -48,
        // which is stored as 48 with the U bit clear.
        int32_t d = entry - pc - 8;
        w |= d >= 0 ? 0x00800000u | (uint32_t)d : (uint32_t)-d;
    } else {
        // The entry has no address yet, so the load gets displacement 0. The pc-load case of
        // QORCPUpatchInstruction can fill in the real one.
        w |= 0x00800000u;
    }
    QORCPUemitWord(context, w);
}

void QORCPUemitLoadConstant64(QORJITContext* context, int reg, const uint32_t pair[2]) {
    QORCPUemitLoadConstant(context, reg, (int32_t)pair[0]);
    QORCPUemitLoadConstant(context, reg + 1, (int32_t)pair[1]);
}

// ---- Branches and patching ----------------------------------------------------------------

void QORJITaddFixup(QORJITContext* context, QORJITFixup** list, int32_t pc) {
    QORJITFixup* f = (QORJITFixup*)QORJITmemAlloc(context, QOR_JIT_MEM_FIXUPS, sizeof(QORJITFixup));
    // New fixups go to the head, so the list runs from the latest recorded branch back to the
    // first.
    f->pc = pc;
    f->next = *list;
    *list = f;
}

void QORCPUemitBranch(QORJITContext* context, int32_t target, int cond, bool link, QORJITFixup** fixups) {
    // The pc is read before the word is emitted, so both the fixup and the distance refer to the
    // branch itself.
    int32_t pc = (int32_t)context->logicalPc;
    if (fixups != nullptr) QORJITaddFixup(context, fixups, pc);
    QORCPUemitWord(context, QORCPUencodeBranch(cond, target - pc, link));
}

void QORCPUpatchInstruction(QORJITContext* context, int32_t at, int32_t target, int kind) {
    if (!QORCPUinReach(at, target, kind, false)) QORJITerror(context, QOR_JIT_ERROR_NEVER);
    uint32_t w = readWord(context, at);
    int32_t d = target - at - 8;
    switch (kind) {
    case QOR_CPU_PATCH_BRANCH:
    case QOR_CPU_PATCH_COND_BRANCH:
        // The condition and the opcode with its link bit, the top 8 bits, are kept. Only the word
        // offset is replaced.
        w = (w & 0xff000000u) | ((uint32_t)(d >> 2) & 0xffffffu);
        break;
    case QOR_CPU_PATCH_PC_LOAD:
        // The direction bit is cleared together with the 12-bit offset, since the old target may
        // have been on the other side of the load.
        w &= ~0x00800fffu;
        w |= d >= 0 ? 0x00800000u | (uint32_t)d : (uint32_t)-d;
        break;
    default:
        return;
    }
    writeWordAt(context, at, w);
}

// ---- Calls --------------------------------------------------------------------------------

// Emits one word again at logical pc at (the rest of the code stays).
template <typename Emit> static void rewriteAt(QORJITContext* context, int32_t at, Emit emit) {
    // The emitter must write exactly one word: a second one would overwrite code that follows, and
    // the assertion below checks this.
    uint8_t* savedWrite = context->writePointer;
    uint32_t savedPc = context->logicalPc;
    context->writePointer = context->bufferStart + at;
    context->logicalPc = (uint32_t)at;
    emit();
    QOR_ASSERT(context->logicalPc == (uint32_t)at + 4);
    context->writePointer = savedWrite;
    context->logicalPc = savedPc;
}

void QORCPUsetGlueCopy(QORJITGlobals* jit, QORWord copy) { jit->glueCopy = copy; }

static bool isGlueRoutine(QORWord target) {
    // The range is half-open and given in addresses of the linked glue, not of its copy in the
    // code cache.
    return target != 0 && target >= QORCPUglueLayout.linkedStart && target < QORCPUglueLayout.linkedEnd;
}

// Logical pc of the copy of a glue routine. The copy lies in the same code
// cache as the buffer, so it is within a branch's reach.
static int32_t glueCopyPc(QORJITContext* context, QORWord routine) {
    QORWord copy = QORJITcontextOptions(context)->glueCopy;
    if (copy == 0 || !isGlueRoutine(routine)) QORJITerror(context, QOR_JIT_ERROR_NEVER);
    // A routine keeps its offset from the start of the glue in the copy. The result is relative to
    // the start of the buffer and is negative when the copy lies before it.
    int64_t pc = (int64_t)(copy + (routine - QORCPUglueLayout.linkedStart)) - (int64_t)(QORWord)context->bufferStart;
    if (pc < -(int64_t)0x2000000 || pc >= (int64_t)0x2000000) QORJITerror(context, QOR_JIT_ERROR_NEVER);
    return (int32_t)pc;
}

void QORCPUemitAddPcConstant(QORJITContext* context, int cond, int32_t value) {
    // The pc reads 8 bytes ahead, so a value of 0 makes lr point just after the instruction that
    // follows this one. Each further instruction in between adds 4.
    if (value == 0) {
        QORCPUemitAlu(context, QOR_CPU_MOV, QOR_CPU_LR, 0, (uint32_t)QOR_CPU_PC, false, cond);
    } else {
        QORCPUemitAlu(context, QOR_CPU_ADD, QOR_CPU_LR, QOR_CPU_PC, immediateOperand((uint32_t)value), false, cond);
    }
}

static int32_t poolCallLength(QORJITContext* context, int32_t skip, int cond) {
    // This is the return offset that skips the pool as well: one word per pending constant, plus
    // one for the branch around the pool that a conditional call needs.
    return skip + 4 * QORJITconstantPoolState(context)->pendingCount + (cond != QOR_CPU_AL ? 4 : 0);
}

void QORCPUemitAbsoluteCall(QORJITContext* context, QORWord target, bool mayDumpPool, bool mayBranchAroundPool,
                            int cond, bool saveReturnPc) {
    bool glue = isGlueRoutine(target);
    bool dump = mayDumpPool && QORJITconstantPoolNeedsDump(context);
    int32_t skip = saveReturnPc ? 4 : 0;
    int32_t length = poolCallLength(context, skip, cond);
    // A pool placed after the call must never be executed. Either an unconditional call returns
    // past it, or a branch around it is allowed; if neither holds, the dump is put off.
    if (dump && !((cond == QOR_CPU_AL && encodable((uint32_t)length)) || mayBranchAroundPool)) dump = false;
    bool fold = dump && encodable((uint32_t)length);
    // With three pending words, no saved pc and no condition, the length is 12. The setup is at P,
    // the call at P + 4 and the pool from P + 8 to P + 19, so the return goes to P + 8 + 12 = P +
    // 20.
    int32_t returnOffset = fold ? length : skip;

    int32_t setupPc = (int32_t)context->logicalPc;
    // A plain call to the glue can leave the return address to BL. lr is set by hand only when it
    // must skip a pool, must be stored in the frame, or the target is reached by loading pc.
    bool setup = !glue || fold || saveReturnPc;
    if (setup) {
        QORCPUemitAddPcConstant(context, cond, returnOffset);
        if (saveReturnPc)
            QORCPUemitMemoryAccess(context, QOR_CPU_STR, QOR_CPU_LR, QOR_CPU_FP,
                                   QORCPUmemToken(QOR_CPU_ADDR_OFFSET, QOR_CPU_FRAME_SAVED_PC), QOR_CPU_AL);
    }
    if (glue) {
        QORCPUemitBranch(context, glueCopyPc(context, target), cond, !setup, nullptr);
    } else {
        // Loading pc is the jump itself. The target usually becomes a new pool entry, which makes
        // the pool longer than the length computed above.
        QORCPUemitLoadConstantCond(context, QOR_CPU_PC, (int32_t)(uint32_t)target, cond);
    }

    if (dump) {
        // If the pool grew, for example from three words to four, the offset of 12 must become 16.
        // The setup word is rewritten in place, or falls back to returning just after the call
        // when the new offset is not encodable.
        int32_t again = poolCallLength(context, skip, cond);
        if (again != length) {
            if (encodable((uint32_t)again)) {
                returnOffset = again;
                fold = true;
            } else {
                returnOffset = skip;
                fold = false;
                dump = mayBranchAroundPool;
            }
            rewriteAt(context, setupPc, [&] { QORCPUemitAddPcConstant(context, cond, returnOffset); });
        }
    }
    if (dump) {
        // When a conditional call is not taken, control falls through to the pool, so the branch
        // is needed even if the return address already skips it.
        if (cond != QOR_CPU_AL || !fold) {
            int32_t here = (int32_t)context->logicalPc;
            // The branch jumps over itself and the pool: with two pending words it goes from here
            // to here + 12.
            QORCPUemitBranch(context, here + 4 * QORJITconstantPoolState(context)->pendingCount + 4, QOR_CPU_AL,
                             false, nullptr);
        }
        QORJITconstantPoolDump(context, true);
    }
}

void QORCPUemitInvokeThroughMethodBlock(QORJITContext* context) {
    // lr receives the address after the load that follows, and that load jumps through the first
    // word of the block in r0. The two instructions must stay adjacent.
    QORCPUemitAddPcConstant(context, QOR_CPU_AL, 0);
    QORCPUemitMemoryAccess(context, QOR_CPU_LDR, QOR_CPU_PC, QOR_CPU_R0, QORCPUmemToken(QOR_CPU_ADDR_OFFSET, 0),
                           QOR_CPU_AL);
}

void QORCPUemitGcRendezvousCall(QORJITContext* context, bool adjustReturnAddress) {
    QORWord routine = adjustReturnAddress ? QORCPUglueLayout.gcRendezvousAdjust : QORCPUglueLayout.gcRendezvous;
    QORCPUemitBranch(context, glueCopyPc(context, routine), QOR_CPU_AL, true, nullptr);
}

void QORCPUemitStackLimitCheck(QORJITContext* context) {
    // lr is stored before the compare, so the return pc is in the frame whichever way the branch
    // goes. The branch itself does not link.
    QORCPUemitMemoryAccess(context, QOR_CPU_STR, QOR_CPU_LR, QOR_CPU_FP,
                           QORCPUmemToken(QOR_CPU_ADDR_OFFSET, QOR_CPU_FRAME_SAVED_PC), QOR_CPU_AL);
    // The last argument names register r1, not the constant 1, because it lacks the immediate bit.
    // LS is an unsigned condition: the glue is entered when r3 is lower than or the same as r1.
    QORCPUemitCompare(context, QOR_CPU_CMP, 3, 1);
    QORCPUemitBranch(context, glueCopyPc(context, QORCPUglueLayout.stackOverflowInvoke), QOR_CPU_LS, false,
                     nullptr);
}

void QORCPUemitStackTopAdjust(QORJITContext* context, int32_t resultWords) {
    // Locals lie just below the frame pointer, so this puts the stack top after the result words
    // at the start of that area. With 5 locals and 2 result words, n is 12. With no locals and one
    // result word n is -4, which is not encodable and goes through the temporary.
    int32_t n = 4 * ((int32_t)context->frameLocalWords - resultWords);
    if (encodable((uint32_t)n)) {
        QORCPUemitAlu(context, QOR_CPU_SUB, QOR_CPU_JSP, QOR_CPU_FP, immediateOperand((uint32_t)n), false,
                      QOR_CPU_AL);
        return;
    }
    QORJITRMResource* t = constantTemp(context, n, 0);
    QORCPUemitAlu(context, QOR_CPU_SUB, QOR_CPU_JSP, QOR_CPU_FP, (uint32_t)t->reg, false, QOR_CPU_AL);
    releaseTemp(context, t);
}

void QORCPUemitReturnCall(QORJITContext* context, QORWord returnGlue) {
    QORCPUemitMemoryAccess(context, QOR_CPU_LDR, 6, QOR_CPU_FP, QORCPUmemToken(QOR_CPU_ADDR_OFFSET, 0), QOR_CPU_AL);
    // A pool may be dumped here only if the return offset can skip it, since branching around it
    // is not allowed.
    QORCPUemitAbsoluteCall(context, returnGlue, true, false, QOR_CPU_AL, false);
}

void QORCPUemitCallWithStackTop(QORJITContext* context, QORWord target, bool mayDumpPool,
                                bool mayBranchAroundPool) {
    // The stack top is stored before the call and the return pc during it, so the frame describes
    // the caller's position by the time the target runs.
    QORCPUemitMemoryAccess(context, QOR_CPU_STR, QOR_CPU_JSP, QOR_CPU_FP,
                           QORCPUmemToken(QOR_CPU_ADDR_OFFSET, QOR_CPU_FRAME_SAVED_TOP), QOR_CPU_AL);
    QORCPUemitAbsoluteCall(context, target, mayDumpPool, mayBranchAroundPool, QOR_CPU_AL, true);
}

void QORCPUemitLocalAccess(QORJITContext* context, uint32_t opcode, int rd, int area, int32_t index) {
    int base;
    int64_t offset;
    if (area == QOR_CPU_AREA_LOCAL) {
        base = QOR_CPU_FP;
        // Local 0 is the lowest: with 5 locals, index 0 is at -20 and index 4 at -4 from the frame
        // pointer. Spill slots count upwards from their base, and the remaining area is addressed
        // from sp.
        offset = 4 * ((int64_t)index - (int64_t)context->frameLocalWords);
    } else if (area == QOR_CPU_AREA_SPILL) {
        base = QOR_CPU_FP;
        offset = QOR_CPU_FRAME_SPILL_BASE + 4 * (int64_t)index;
    } else {
        base = QOR_CPU_SP;
        offset = 4 * (int64_t)index;
    }
    // An offset that does not fit the 12-bit field ends the compilation with an error instead of
    // taking a temporary register. The sum is kept in 64 bits so that a large index cannot wrap
    // into the valid range.
    if (offset < -4095 || offset > 4095) QORJITerror(context, QOR_JIT_ERROR_NEVER);
    QORCPUemitMemoryAccess(context, opcode, rd, base, QORCPUmemToken(QOR_CPU_ADDR_OFFSET, (int32_t)offset),
                           QOR_CPU_AL);
}
