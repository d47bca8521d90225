// rewrite.h: prefix QORrewrite. Code rewriting that changes instruction
// sizes: the instructions marked for widening (ldc to ldc_w, one byte
// longer) are widened, and everything position-dependent is relocated:
// 16- and 32-bit branch offsets, tableswitch and lookupswitch padding and
// offsets, and (through the pc map) exception tables and any other pc the
// caller holds. Pure: no VM state; the caller supplies the buffers.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Constants ------------------------------------------------------------------

enum : int {
    QOR_REWRITE_OK = 0,
    QOR_REWRITE_BAD_CODE = 1,       // an instruction runs past the end or is unknown
    QOR_REWRITE_BRANCH_RANGE = 2,   // a 16-bit branch no longer fits
    QOR_REWRITE_TOO_LONG = 3,       // the result exceeds 65,535 bytes or outCap
    QOR_REWRITE_NOT_WIDENABLE = 4,  // a marked pc is not an ldc
};

// ---- Functions ------------------------------------------------------------------

// Size of the code after widening the ldc instructions whose pc has a
// non-zero byte in widen[0..codeLength); 0 with *result set on failure.
// pcMap (codeLength + 1 entries) receives each old instruction start's new
// pc and pcMap[codeLength] the new length; entries inside instructions are
// left undefined.
uint32_t QORrewritePlanWiden(const uint8_t* code, uint32_t codeLength, const uint8_t* widen,
                             uint32_t* pcMap, int* result);

// Writes the widened code into out (outCap bytes) using the pcMap from
// QORrewritePlanWiden. Each widened ldc becomes ldc_w with its operand as a
// two-byte index (the caller changes the opcode and index afterwards).
// Returns QOR_REWRITE_OK or a failure code.
int QORrewriteApplyWiden(const uint8_t* code, uint32_t codeLength, const uint8_t* widen,
                         const uint32_t* pcMap, uint8_t* out, uint32_t outCap);

// Text of a result code.
const char* QORrewriteResultText(int result);
