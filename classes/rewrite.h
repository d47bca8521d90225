// rewrite.h: prefix QORrewrite. Code rewriting that changes instruction
// sizes: chosen instructions grow (an ldc becoming ldc_w, an aload becoming
// wide aload plus padding), and everything position-dependent is relocated:
// 16- and 32-bit branch offsets, tableswitch and lookupswitch padding and
// offsets, and (through the pc map) exception tables and any other pc the
// caller holds. The image builder widens ldc operands with it; the stack-map
// rewriting of jsr code uses the same plan and apply steps. Pure: no VM
// state; the caller supplies the buffers.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Records ------------------------------------------------------------------

// Writes the new form of a grown instruction: oldLength bytes at insn become
// newLength bytes at out. Returns false when it cannot (the rewrite then
// fails with QOR_REWRITE_BAD_CODE).
typedef bool (*QORRewriteEmitFn)(void* ctx, const uint8_t* insn, uint32_t oldLength, uint8_t* out,
                                 uint32_t newLength);

// ---- Constants ------------------------------------------------------------------

enum : int {
    QOR_REWRITE_OK = 0,
    QOR_REWRITE_BAD_CODE = 1,       // an instruction runs past the end, is unknown, or cannot grow
    QOR_REWRITE_BRANCH_RANGE = 2,   // a 16-bit branch no longer fits
    QOR_REWRITE_TOO_LONG = 3,       // the result exceeds 65,535 bytes or outCap
    QOR_REWRITE_NOT_WIDENABLE = 4,  // a marked pc is not an ldc
};

// ---- Functions ------------------------------------------------------------------

// Size of the code after growing the instruction at each pc by growth[pc]
// bytes (growth has codeLength entries, zero for instructions that keep
// their size; branches and switches cannot grow, switches re-pad by
// themselves). pcMap (codeLength + 1 entries) receives each old instruction
// start's new pc and pcMap[codeLength] the new length; entries inside
// instructions are left undefined. Returns 0 with *result set on failure.
uint32_t QORrewritePlan(const uint8_t* code, uint32_t codeLength, const uint8_t* growth, uint32_t* pcMap,
                        int* result);

// Writes the rewritten code into out (outCap bytes) with the pcMap of
// QORrewritePlan: grown instructions through emit, branches and switches
// relocated, everything else copied. Returns QOR_REWRITE_OK or a failure code.
[[nodiscard]] int QORrewriteApply(const uint8_t* code, uint32_t codeLength, const uint8_t* growth, const uint32_t* pcMap,
                    uint8_t* out, uint32_t outCap, QORRewriteEmitFn emit, void* ctx);

// QORrewritePlan for widening the ldc instructions whose pc has a 1 in
// widen[0..codeLength) (each grows by one byte); any other mark, or a marked
// pc that is not an ldc, fails with QOR_REWRITE_NOT_WIDENABLE.
uint32_t QORrewritePlanWiden(const uint8_t* code, uint32_t codeLength, const uint8_t* widen,
                             uint32_t* pcMap, int* result);

// Writes the widened code: each widened ldc becomes ldc_w with its operand
// as a two-byte index (the caller changes the opcode and index afterwards).
int QORrewriteApplyWiden(const uint8_t* code, uint32_t codeLength, const uint8_t* widen,
                         const uint32_t* pcMap, uint8_t* out, uint32_t outCap);

// Text of a result code.
const char* QORrewriteResultText(int result);
