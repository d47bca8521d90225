// rewrite.cpp: instruction growth with relocation.
#include "classes/rewrite.h"

#include "runtime/opcodes.h"

#include <cstring>

// Grows chosen bytecode instructions in two passes over the same code. The plan pass measures each
// instruction and fills pcMap with its new start; the apply pass walks the code again, writes each
// instruction at its mapped position and recomputes branch and switch offsets from the map. Apply
// therefore needs the same code and growth bytes as the plan, and a plan that succeeded. The widen
// entry points wrap this pair and pass their marks straight through as growth bytes.
static bool isSwitch(uint8_t op) { return op == QOR_OPC_tableswitch || op == QOR_OPC_lookupswitch; }

uint32_t QORrewritePlan(const uint8_t* code, uint32_t codeLength, const uint8_t* growth, uint32_t* pcMap,
                        int* result) {
    uint32_t pc = 0, npc = 0;
    *result = QOR_REWRITE_OK;
    while (pc < codeLength) {
        uint32_t len = QORopInstructionLength(code, codeLength, pc);
        if (len == 0) {
            *result = QOR_REWRITE_BAD_CODE;
            return 0;
        }
        pcMap[pc] = npc;
        uint8_t op = code[pc];
        uint32_t nlen = len;
        if (growth[pc]) {
            // Apply hands a grown instruction to emit without relocating its offsets, so a branch
            // or switch may not be marked.
            if (isSwitch(op) || (QORopFlags[op] & (QOR_OPF_BR16 | QOR_OPF_BR32))) {
                *result = QOR_REWRITE_BAD_CODE;
                return 0;
            }
            nlen = len + growth[pc];
        } else if (isSwitch(op)) {
            // Switch operands start at the next multiple of four after the opcode, so the padding
            // follows the position. At old pc 5 the pad is 8 - 6 = 2; moved to 6 it is 8 - 7 = 1,
            // and the switch shrinks by one byte.
            uint32_t oldPad = ((pc + 4) & ~3u) - (pc + 1);
            uint32_t newPad = ((npc + 4) & ~3u) - (npc + 1);
            nlen = len - oldPad + newPad;
        }
        pc += len;
        npc += nlen;
        if (npc > 65535) {
            *result = QOR_REWRITE_TOO_LONG;
            return 0;
        }
    }
    // The end entry is both the new size and the image of a pc equal to codeLength, such as an
    // exclusive range end.
    pcMap[codeLength] = npc;
    return npc;
}

int QORrewriteApply(const uint8_t* code, uint32_t codeLength, const uint8_t* growth, const uint32_t* pcMap,
                    uint8_t* out, uint32_t outCap, QORRewriteEmitFn emit, void* ctx) {
    // This is checked before the first write; a later failure leaves out partly written.
    if (pcMap[codeLength] > outCap) return QOR_REWRITE_TOO_LONG;
    uint32_t pc = 0;
    while (pc < codeLength) {
        uint32_t len = QORopInstructionLength(code, codeLength, pc);
        if (len == 0) return QOR_REWRITE_BAD_CODE;
        uint32_t npc = pcMap[pc];
        uint8_t op = code[pc];
        uint8_t flags = QORopFlags[op];
        // A branch target must be an instruction start (or the code end);
        // the map is defined there.
        auto target = [&](int64_t off, int64_t* rel) -> bool {
            // The sum is taken in 64 bits so that a large 32-bit offset cannot wrap past the range
            // test. Example: a branch at 10 with offset -6 targets 4; if an ldc at 5 grew by one
            // byte, the branch now sits at 11 and the offset becomes -7.
            int64_t t = (int64_t)pc + off;
            if (t < 0 || t > (int64_t)codeLength) return false;
            *rel = (int64_t)pcMap[t] - (int64_t)npc;
            return true;
        };
        if (growth[pc]) {
            if (!emit || !emit(ctx, code + pc, len, out + npc, len + growth[pc])) return QOR_REWRITE_BAD_CODE;
        } else if (flags & QOR_OPF_BR16) {
            int64_t rel;
            if (!target((int16_t)QORopU2(code + pc + 1), &rel)) return QOR_REWRITE_BAD_CODE;
            // Growth between branch and target can push an offset out of range: 32767 across one
            // widened ldc becomes 32768 and fails. The 32-bit forms need no such test, since
            // mapped positions stay within 65535.
            if (rel < -32768 || rel > 32767) return QOR_REWRITE_BRANCH_RANGE;
            out[npc] = op;
            QORopPutU2(out + npc + 1, (uint16_t)(int16_t)rel);
        } else if (flags & QOR_OPF_BR32) {
            int64_t rel;
            if (!target(QORopS4(code + pc + 1), &rel)) return QOR_REWRITE_BAD_CODE;
            out[npc] = op;
            QORopPutS4(out + npc + 1, (int32_t)rel);
        } else if (isSwitch(op)) {
            const uint8_t* p = code + ((pc + 4) & ~3u);
            uint32_t nbase = (npc + 4) & ~3u;
            out[npc] = op;
            for (uint32_t i = npc + 1; i < nbase; i++) out[i] = 0;
            uint8_t* q = out + nbase;
            int64_t rel;
            if (!target(QORopS4(p), &rel)) return QOR_REWRITE_BAD_CODE;
            QORopPutS4(q, (int32_t)rel);
            if (op == QOR_OPC_tableswitch) {
                int32_t lo = QORopS4(p + 4), hi = QORopS4(p + 8);
                memcpy(q + 4, p + 4, 8);
                // Subtracting in 64 bits avoids signed overflow. Both bounds count: lo -2 and hi 3
                // give 6 targets.
                uint32_t n = (uint32_t)((int64_t)hi - lo + 1);
                for (uint32_t i = 0; i < n; i++) {
                    if (!target(QORopS4(p + 12 + 4 * i), &rel)) return QOR_REWRITE_BAD_CODE;
                    QORopPutS4(q + 12 + 4 * i, (int32_t)rel);
                }
            } else {
                uint32_t n = (uint32_t)QORopS4(p + 4);
                memcpy(q + 4, p + 4, 4);
                for (uint32_t i = 0; i < n; i++) {
                    // Match keys do not depend on position and keep their order; only the offset
                    // half of each 8-byte pair is relocated.
                    memcpy(q + 8 + 8 * i, p + 8 + 8 * i, 4);
                    if (!target(QORopS4(p + 12 + 8 * i), &rel)) return QOR_REWRITE_BAD_CODE;
                    QORopPutS4(q + 12 + 8 * i, (int32_t)rel);
                }
            }
        } else {
            memcpy(out + npc, code + pc, len);
        }
        pc += len;
    }
    return QOR_REWRITE_OK;
}

uint32_t QORrewritePlanWiden(const uint8_t* code, uint32_t codeLength, const uint8_t* widen,
                             uint32_t* pcMap, int* result) {
    // Because a mark is also the growth in bytes, a 2 would ask for a four-byte instruction, which
    // emitLdcW refuses to write.
    for (uint32_t pc = 0; pc < codeLength; pc++) {
        if (widen[pc] > 1 || (widen[pc] && code[pc] != QOR_OPC_ldc)) {
            *result = QOR_REWRITE_NOT_WIDENABLE;
            return 0;
        }
    }
    return QORrewritePlan(code, codeLength, widen, pcMap, result);
}

// ldc index -> ldc_w index (two bytes).
static bool emitLdcW(void*, const uint8_t* insn, uint32_t oldLength, uint8_t* out, uint32_t newLength) {
    if (insn[0] != QOR_OPC_ldc || oldLength != 2 || newLength != 3) return false;
    out[0] = QOR_OPC_ldc_w;
    // The index byte is unsigned, so 200 stays 200 in the two-byte operand.
    QORopPutU2(out + 1, insn[1]);
    return true;
}

int QORrewriteApplyWiden(const uint8_t* code, uint32_t codeLength, const uint8_t* widen,
                         const uint32_t* pcMap, uint8_t* out, uint32_t outCap) {
    return QORrewriteApply(code, codeLength, widen, pcMap, out, outCap, emitLdcW, nullptr);
}

const char* QORrewriteResultText(int result) {
    switch (result) {
    case QOR_REWRITE_OK: return "ok";
    case QOR_REWRITE_BAD_CODE: return "malformed code";
    case QOR_REWRITE_BRANCH_RANGE: return "a 16-bit branch offset overflows after widening";
    case QOR_REWRITE_TOO_LONG: return "code longer than 65535 bytes after widening";
    case QOR_REWRITE_NOT_WIDENABLE: return "a widened instruction is not an ldc";
    default: return "unknown rewrite failure";
    }
}
