// Lengths of the variable-length instructions: switches at each alignment,
// the 65536-entry limits, wide forms, and the bounded form's refusal to read
// a switch or wide header past the end of the code.
#include "interpreter/javamath.h"
#include "runtime/opcodes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A code buffer aligned to 4 bytes with the instruction at offset at.
struct Buf {
    alignas(4) uint8_t b[64];
    Buf() { memset(b, 0, sizeof b); }
    void s4(unsigned pos, int32_t v) { QORopPutS4(b + pos, v); }
};

// Where the switch operands start for an instruction at offset at.
unsigned aligned(unsigned at) { return (at + 4) & ~3u; }

TEST(VarLength, TableSwitchAtEachAlignment) {
    for (unsigned at = 0; at < 4; at++) {
        Buf c;
        c.b[at] = QOR_OPC_tableswitch;
        unsigned t = aligned(at);
        c.s4(t + 4, -2);  // low
        c.s4(t + 8, 1);   // high: four entries
        int32_t want = (int32_t)(t + 16 + 4 * 3 - at);
        EXPECT_EQ(QORopcodeVariableLength(c.b + at), want) << "at " << at;
        EXPECT_EQ(QORopcodeVariableLengthBounded(c.b + at, c.b + sizeof c.b), want) << "at " << at;
    }
}

TEST(VarLength, TableSwitchEntryLimit) {
    Buf c;
    c.b[0] = QOR_OPC_tableswitch;
    c.s4(8, 0);
    c.s4(12, 65536);
    EXPECT_EQ(QORopcodeVariableLength(c.b), -1);
    c.s4(12, 65535);
    EXPECT_EQ(QORopcodeVariableLength(c.b), 4 + 16 + 4 * 65535);
    // high below low: the unsigned difference is huge.
    c.s4(8, 5);
    c.s4(12, 4);
    EXPECT_EQ(QORopcodeVariableLength(c.b), -1);
    c.s4(8, INT32_MIN);
    c.s4(12, INT32_MAX);
    EXPECT_EQ(QORopcodeVariableLength(c.b), -1);
}

TEST(VarLength, LookupSwitch) {
    for (unsigned at = 0; at < 4; at++) {
        Buf c;
        c.b[at] = QOR_OPC_lookupswitch;
        unsigned t = aligned(at);
        c.s4(t + 4, 2);
        EXPECT_EQ(QORopcodeVariableLength(c.b + at), (int32_t)(t + 8 + 16 - at)) << "at " << at;
        c.s4(t + 4, 0);
        EXPECT_EQ(QORopcodeVariableLength(c.b + at), (int32_t)(t + 8 - at)) << "at " << at;
        c.s4(t + 4, 65536);
        EXPECT_EQ(QORopcodeVariableLength(c.b + at), -1);
        c.s4(t + 4, -1);
        EXPECT_EQ(QORopcodeVariableLength(c.b + at), -1);
    }
}

TEST(VarLength, WideForms) {
    const uint8_t four[] = {QOR_OPC_iload, QOR_OPC_lload, QOR_OPC_fload, QOR_OPC_dload, QOR_OPC_aload,
                            QOR_OPC_istore, QOR_OPC_lstore, QOR_OPC_fstore, QOR_OPC_dstore, QOR_OPC_astore,
                            QOR_OPC_ret};
    for (uint8_t op : four) {
        uint8_t c[6] = {QOR_OPC_wide, op, 1, 2, 0, 0};
        EXPECT_EQ(QORopcodeVariableLength(c), 4) << QORopName[op];
        EXPECT_EQ(QORopcodeVariableLengthBounded(c, c + 4), 4) << QORopName[op];
    }
    uint8_t inc[6] = {QOR_OPC_wide, QOR_OPC_iinc, 1, 0, 0xff, 0xfe};
    EXPECT_EQ(QORopcodeVariableLength(inc), 6);
    const uint8_t none[] = {QOR_OPC_nop, QOR_OPC_iadd, QOR_OPC_goto, QOR_OPC_wide, QOR_OPC_invokestatic};
    for (uint8_t op : none) {
        uint8_t c[6] = {QOR_OPC_wide, op, 0, 0, 0, 0};
        EXPECT_EQ(QORopcodeVariableLength(c), -1) << QORopName[op];
    }
}

TEST(VarLength, OtherOpcodes) {
    const uint8_t ops[] = {QOR_OPC_nop, QOR_OPC_iinc, QOR_OPC_goto_w, QOR_OPC_invokeinterface, QOR_OPC_ret};
    for (uint8_t op : ops) {
        Buf c;
        c.b[0] = op;
        EXPECT_EQ(QORopcodeVariableLength(c.b), -1) << QORopName[op];
        EXPECT_EQ(QORopcodeVariableLengthBounded(c.b, c.b + 1), -1) << QORopName[op];
    }
}

TEST(VarLength, BoundedHeaders) {
    // lookupswitch at 1: operands at 4; fewer than 8 header bytes before the end.
    Buf c;
    c.b[1] = QOR_OPC_lookupswitch;
    for (unsigned end = 2; end <= 11; end++)
        EXPECT_EQ(QORopcodeVariableLengthBounded(c.b + 1, c.b + end), 255) << "end " << end;
    EXPECT_EQ(QORopcodeVariableLengthBounded(c.b + 1, c.b + 12), 11);
    // tableswitch at 3: operands at 4; fewer than 12 header bytes.
    Buf d;
    d.b[3] = QOR_OPC_tableswitch;
    d.s4(8, 7);
    d.s4(12, 7);
    for (unsigned end = 4; end <= 15; end++)
        EXPECT_EQ(QORopcodeVariableLengthBounded(d.b + 3, d.b + end), 255) << "end " << end;
    EXPECT_EQ(QORopcodeVariableLengthBounded(d.b + 3, d.b + 16), 17);
    // wide as the last byte.
    uint8_t w[2] = {QOR_OPC_wide, QOR_OPC_iload};
    EXPECT_EQ(QORopcodeVariableLengthBounded(w, w + 1), 255);
    EXPECT_EQ(QORopcodeVariableLengthBounded(w, w + 2), 4);
}

}  // namespace
