// insnlength.h: prefix QORverifyInsn. The length of one instruction as both
// verifiers decode it, reading nothing past the code's end.
#pragma once

#include "runtime/opcodes.h"

#include <cstdint>

// Length in bytes of the instruction at code[pc]; -1 when it cannot be
// decoded (an unused opcode, a wide of an opcode without a wide form, a
// switch with 65536 or more entries or its high bound below its low bound);
// 255 when a switch's header (or the opcode after wide) lies past the end.
static inline int32_t QORverifyInsnLength(const uint8_t* code, uint32_t codeLength, uint32_t pc) {
    unsigned op = code[pc];
    if (op == QOR_OPC_xxxunusedxxx1 || op == QOR_OPC_exitinterpreter_250 || op >= QOR_OPC_unused_252)
        return -1;
    if (op == QOR_OPC_exitinterpreter_251)
        return 3;
    if (QORopLength[op] != 0)
        return QORopLength[op];
    uint32_t left = codeLength - pc;
    if (op == QOR_OPC_wide) {
        if (left < 2)
            return 255;
        switch (code[pc + 1]) {
        case QOR_OPC_iload: case QOR_OPC_lload: case QOR_OPC_fload: case QOR_OPC_dload: case QOR_OPC_aload:
        case QOR_OPC_istore: case QOR_OPC_lstore: case QOR_OPC_fstore: case QOR_OPC_dstore: case QOR_OPC_astore:
        case QOR_OPC_ret:
            return 4;
        case QOR_OPC_iinc:
            return 6;
        default:
            return -1;
        }
    }
    if (op != QOR_OPC_tableswitch && op != QOR_OPC_lookupswitch)
        return -1;
    uint32_t table = ((pc + 4) & ~3u) - pc; // offset of the aligned operands
    if (left <= table + 11)
        return 255;
    const uint8_t* t = code + pc + table;
    if (op == QOR_OPC_tableswitch) {
        uint32_t d = (uint32_t)QORopS4(t + 8) - (uint32_t)QORopS4(t + 4);
        if (d >= 65536)
            return -1;
        return (int32_t)(table + 16 + 4 * d);
    }
    uint32_t n = (uint32_t)QORopS4(t + 4);
    if (n >= 65536)
        return -1;
    return (int32_t)(table + 8 + 8 * n);
}
