// opcodes.cpp: the tables generated from opcodes.def and the length walk.
#include "runtime/opcodes.h"

// Expands the rows of opcodes.def into five parallel tables and measures single instructions with
// two of them. Entries are placed by row order and the value column is ignored here, so the rows
// must stand in opcode order for an opcode byte to work as an index. The assertions check a few
// entries at compile time. QORopInstructionLength looks up flags and fixed length first, then
// works out wide and the two switches from the bytes that follow.
const uint8_t QORopLength[256] = {
#define QOR_OP(value, name, length, ...) length,
#include "runtime/opcodes.def"
#undef QOR_OP
};

const uint8_t QORopFlags[256] = {
#define QOR_OP(value, name, length, flags, ...) (uint8_t)(flags),
#include "runtime/opcodes.def"
#undef QOR_OP
};

const char* const QORopName[256] = {
#define QOR_OP(value, name, ...) #name,
#include "runtime/opcodes.def"
#undef QOR_OP
};

extern constexpr QOROpStackEffect QORopStackEffect[256] = {
#define QOR_OP(value, name, length, flags, pop, push, kind, attrs) {pop, push, QOR_SE_##kind},
#include "runtime/opcodes.def"
#undef QOR_OP
};

// constexpr, so that the checks below can read the table.
extern constexpr uint16_t QORbcAttributes[256] = {
#define QOR_OP(value, name, length, flags, pop, push, kind, attrs) (uint16_t)(attrs),
#include "runtime/opcodes.def"
#undef QOR_OP
};

static_assert(QORbcAttributes[QOR_OPC_iadd] == 0, "plain arithmetic has no attributes");
static_assert(QORbcAttributes[QOR_OPC_getfield_quick] == (QOR_BC_THROWS | QOR_BC_MAP_ON_DEMAND | QOR_BC_QUICK),
              "quick field access maps on demand");
static_assert((QORbcAttributes[QOR_OPC_new_checkinit_quick] & QOR_BC_GC_POINT) != 0, "checkinit forms are GC points");
static_assert(QORopStackEffect[QOR_OPC_ladd].pop == 4 && QORopStackEffect[QOR_OPC_ladd].push == 2,
              "stack effects count words");
static_assert(QORopStackEffect[QOR_OPC_invokevirtual].kind == QOR_SE_V, "invokes depend on their operands");

uint32_t QORopInstructionLength(const uint8_t* code, uint32_t codeLength, uint32_t pc) {
    if (pc >= codeLength) return 0;
    uint8_t op = code[pc];
    if (QORopFlags[op] & QOR_OPF_UNUSED) return 0;
    uint32_t len = QORopLength[op];
    if (op == QOR_OPC_wide) {
        if (pc + 1 >= codeLength) return 0;
        len = code[pc + 1] == QOR_OPC_iinc ? 6 : 4;
    } else if (op == QOR_OPC_tableswitch || op == QOR_OPC_lookupswitch) {
        // With pc 5 the operands start at 8, after padding bytes 6 and 7; with pc 7 they also
        // start at 8, with no padding.
        uint32_t base = (pc + 4) & ~3u;  // first 4-byte-aligned byte after the opcode
        if (base + 12 > codeLength) return 0;
        const uint8_t* p = code + base;
        if (op == QOR_OPC_tableswitch) {
            // Held in 64 bits so that hi - lo + 1 cannot overflow, even for the full int range.
            int64_t lo = QORopS4(p + 4), hi = QORopS4(p + 8);
            if (hi < lo) return 0;
            uint64_t n = (uint64_t)(hi - lo + 1);
            if (n > codeLength) return 0;
            // For pc 5, base 8, lo 0 and hi 2 this is 3 + 12 + 4 * 3 = 27.
            len = (uint32_t)(base - pc + 12 + 4 * n);
        } else {
            int32_t n = QORopS4(p + 4);
            if (n < 0 || (uint32_t)n > codeLength) return 0;
            len = base - pc + 8 + 8 * (uint32_t)n;
        }
    }
    if (len == 0 || (uint64_t)pc + len > codeLength) return 0;
    return len;
}
