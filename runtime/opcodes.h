// opcodes.h: prefix QORop (and the given name QORbcAttributes). The bytecode
// instruction set, standard and quick forms, generated from
// runtime/opcodes.def: opcode constants, lengths, flags, stack effects and
// attribute bits, and the instruction-length walk that the code rewriter, the
// image builder, the interpreter and the bytecode analysis share. Pure: no VM
// state.
#pragma once

#include <cstdint>

// ---- Constants ----------------------------------------------------------------

enum : uint8_t {
    QOR_OPF_CP = 0x01,      // operand names a constant-pool entry
    QOR_OPF_CP1 = 0x02,     // ... with a one-byte index
    QOR_OPF_BR16 = 0x04,    // 16-bit relative branch at operand offset 1
    QOR_OPF_BR32 = 0x08,    // 32-bit relative branch at operand offset 1
    QOR_OPF_QUICK = 0x10,   // a quick form (never in class files)
    QOR_OPF_UNUSED = 0x20,  // no instruction has this value
};

// Attribute bits of QORbcAttributes.
enum : uint16_t {
    QOR_BC_GC_POINT = 0x001,      // can reach a GC-safe point (calls out, allocates, resolves, locks, returns)
    QOR_BC_BRANCH = 0x002,        // if instructions, goto(_w), jsr(_w), the switches
    QOR_BC_THROWS = 0x004,        // can throw
    QOR_BC_NO_FALLTHROUGH = 0x008,// goto(_w), ret, the switches, the returns, athrow
    QOR_BC_INVOKE = 0x010,        // standard and quick invokes, and 251
    QOR_BC_MAP_ON_DEMAND = 0x020, // quick, can throw, not a GC point: maps only on demand
    QOR_BC_QUICK = 0x040,         // quick instructions 203 to 249
    QOR_BC_RETURN = 0x080,        // the six return instructions
    QOR_BC_FLOAT = 0x100,         // floating-point arithmetic, negation and comparison
};

// Kinds of stack effect (the kind column of opcodes.def).
enum : uint8_t {
    QOR_SE_N = 0, // pops pop words, pushes push words that are no references
    QOR_SE_R = 1, // pops pop words, pushes one reference
    QOR_SE_O = 2, // fixed counts; the pushed words come from locals, popped words, the constant pool or a jsr
    QOR_SE_V = 3, // the counts depend on the operands, or the opcode has no effect in a method's code
};

// ---- Records ------------------------------------------------------------------

struct QOROpStackEffect {
    uint8_t pop;  // operand-stack words taken
    uint8_t push; // operand-stack words left
    uint8_t kind; // QOR_SE_*
};

enum QOROpcode : uint8_t {
#define QOR_OP(value, name, ...) QOR_OPC_##name = value,
#include "runtime/opcodes.def"
#undef QOR_OP
};

#define QOR_OP(value, ...) +1
static_assert(0 QOR_OP(0, a, 0, 0, 0, 0, N, 0) == 1, "counting macro");
enum { QOR_OP_COUNT = 0
#include "runtime/opcodes.def"
};
#undef QOR_OP
static_assert(QOR_OP_COUNT == 256, "opcodes.def has one row per opcode value");
static_assert(QOR_OPC_breakpoint == 202 && QOR_OPC_multianewarray_quick == 249,
              "quick opcodes are 202 to 249");

// Fixed instruction lengths by opcode, 0 for tableswitch, lookupswitch, wide.
extern const uint8_t QORopLength[256];
// QOR_OPF_* flags by opcode.
extern const uint8_t QORopFlags[256];
// Opcode names, for messages.
extern const char* const QORopName[256];
// Operand-stack effect by opcode.
extern const QOROpStackEffect QORopStackEffect[256];
// QOR_BC_* attribute bits by opcode.
extern const uint16_t QORbcAttributes[256];

// ---- Functions ----------------------------------------------------------------

// Length in bytes of the instruction at code[pc], switches and wide
// included; 0 when the instruction runs past codeLength or its opcode is
// unused. Reads only inside code[0..codeLength).
uint32_t QORopInstructionLength(const uint8_t* code, uint32_t codeLength, uint32_t pc);

// Big-endian operand readers.
static inline uint16_t QORopU2(const uint8_t* p) { return (uint16_t)((p[0] << 8) | p[1]); }
static inline int32_t QORopS4(const uint8_t* p) {
    return (int32_t)(((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3]);
}
static inline void QORopPutU2(uint8_t* p, uint32_t v) { p[0] = (uint8_t)(v >> 8); p[1] = (uint8_t)v; }
static inline void QORopPutS4(uint8_t* p, int32_t v) {
    uint32_t u = (uint32_t)v;
    p[0] = (uint8_t)(u >> 24); p[1] = (uint8_t)(u >> 16); p[2] = (uint8_t)(u >> 8); p[3] = (uint8_t)u;
}
