// compute_test.cpp: maps of small assembled methods, the record layout at
// the size limits, and the pool-driven effects (ldc, invokes, fields).
#include "tests/unit/gc/stackmaps/stackmaps_fixture.h"

namespace {

// An expected map at one bytecode offset. The string has one character per slot, locals first and
// then the operand stack from the bottom up: R for a reference, a dot for anything else.
struct Point {
    uint32_t pc;
    const char* map; // "none": no entry at pc
};

// One method assembled from raw bytes, with the maps wanted at chosen offsets. Branch operands are
// relative to the branching opcode, so changing the length of an instruction shifts both the
// offsets and the points.
struct MapCase {
    const char* name;
    const char* sig;
    uint16_t access;
    uint16_t maxLocals, maxStack;
    std::vector<uint8_t> code;
    std::vector<Exc> excs;
    // Passed through to the computation; 1 also asks for entries at the quick field opcodes, which
    // are left out otherwise.
    int conditional;
    std::vector<Point> points;
};

const uint16_t STATIC = QOR_METHOD_ACC_STATIC;

// In BranchMergesRefAndInt the branch at 1 goes to 9 and the goto at 6 to 11. One path brings null
// in local 1 and the other an int, so the merged slot at 11 is not a reference; with null on both
// paths it stays R. At a return no local is marked, whatever it held just before: 11 gives .R and
// 12 gives two dots. In Loop the reference survives the backward branch from 4 to 2.
const MapCase mapCases[] = {
    {"StraightLine", "()V", STATIC, 3, 2,
     {BRK, ACONST_NULL, ASTORE_0, ICONST_1, ISTORE_1, NEWQ, 0, 1, ASTORE_2, ALOAD_2, ALOAD_0, BRK, POP2, RETURN},
     {}, 0,
     {{0, "..."}, {5, "R.."}, {11, "R.RRR"}, {13, "..."}, {1, "none"}, {12, "none"}}},
    {"BranchMergesRefAndInt", "(I)V", STATIC, 2, 1,
     {ILOAD_0, IFEQ, 0, 8, ACONST_NULL, ASTORE_1, GOTO, 0, 5, ICONST_0, ISTORE_1, BRK, RETURN},
     {}, 0,
     {{0, ".."}, {1, "..."}, {6, ".R"}, {11, ".."}, {12, ".."}}},
    {"BranchMergesRefAndRef", "(I)V", STATIC, 2, 1,
     {ILOAD_0, IFEQ, 0, 8, ACONST_NULL, ASTORE_1, GOTO, 0, 5, ACONST_NULL, ASTORE_1, BRK, RETURN},
     {}, 0,
     {{6, ".R"}, {11, ".R"}, {12, ".."}}},
    {"Loop", "()V", STATIC, 1, 1,
     {ACONST_NULL, ASTORE_0, BRK, ALOAD_0, IFNONNULL, 0xff, 0xfe, RETURN},
     {}, 0,
     {{0, "."}, {2, "R"}, {4, "RR"}, {7, "."}}},
    {"ExceptionHandler", "()V", STATIC, 2, 1,
     {ACONST_NULL, ASTORE_0, NEWQ, 0, 1, ASTORE_1, RETURN, ASTORE_1, RETURN},
     {{2, 6, 7}}, 0,
     {{2, "R."}, {6, ".."}, {7, "R.R"}, {8, ".."}}},
    {"LongAndDoubleLocals", "(JLjava/lang/Object;D)V", STATIC, 5, 4,
     {BRK, DLOAD_3, QOR_OPC_aload_2, BRK, POP, POP2, RETURN},
     {}, 0,
     {{0, "..R.."}, {3, "..R....R"}, {6, "....."}}},
    {"ReceiverIsAReference", "(I)V", 0, 3, 1,
     {BRK, RETURN},
     {}, 0,
     {{0, "R.."}}},
    {"QuickFieldsWithoutConditional", "()V", 0, 1, 3,
     {ALOAD_0, QOR_OPC_agetfield_quick, 2, 0, ALOAD_0, QOR_OPC_getfield2_quick, 3, 0, BRK, POP2, POP, RETURN},
     {}, 0,
     {{0, "R"}, {1, "none"}, {5, "none"}, {8, "RR.."}, {11, "."}}},
    {"QuickFieldsWithConditional", "()V", 0, 1, 3,
     {ALOAD_0, QOR_OPC_agetfield_quick, 2, 0, ALOAD_0, QOR_OPC_getfield2_quick, 3, 0, BRK, POP2, POP, RETURN},
     {}, 1,
     {{1, "RR"}, {5, "RRR"}, {8, "RR.."}}},
    {"DupAndSwapCopyKinds", "()V", STATIC, 1, 4,
     {ACONST_NULL, ICONST_0, QOR_OPC_swap, QOR_OPC_dup_x1, BRK, POP, POP, POP, RETURN},
     {}, 0,
     {{4, ".R.R"}}},
    {"TableSwitchTargetsAreBlocks", "(I)V", STATIC, 2, 1,
     {ILOAD_0, TABLESWITCH, 0, 0, 0, 0, 0, 19, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 19, ACONST_NULL, ASTORE_1, RETURN},
     {}, 0,
     {{1, "..."}, {20, "none"}, {22, ".."}}},
};

class MapTable : public StackMapsTest, public ::testing::WithParamInterface<MapCase> {};

// Checks the listed points against the computed maps, then checks the whole record: its entries
// must be in strictly rising pc order and reachable by lookup.
TEST_P(MapTable, MapsAtEachGCPoint) {
    const MapCase& c = GetParam();
    QORMethodBlock* mb = method(c.sig, c.access, c.maxLocals, c.maxStack, c.code, c.excs);
    // Starts at -1 so that a computation which leaves it unset is not taken for success.
    int result = -1;
    QORStackMaps* maps = QORstackmapsComputeWithResult(ee(), mb, c.conditional, &result);
    ASSERT_NE(maps, nullptr) << "result " << result;
    EXPECT_EQ(result, 0);
    for (const Point& p : c.points) {
        // The length of the expected string decides how many slots are compared, so a shorter
        // string leaves the higher slots unchecked.
        uint32_t n = (uint32_t)strlen(p.map);
        // A point marked none only asks whether an entry exists. Turning the answer into a word
        // gives a readable mismatch.
        std::string got = strcmp(p.map, "none") == 0 ? (QORstackmapsGetEntry(maps, p.pc) ? "some" : "none")
                                                     : mapAt(maps, p.pc, n);
        EXPECT_EQ(got, p.map) << "pc " << p.pc;
    }
    // Entries are sorted and every one is found again.
    for (uint32_t i = 0; i < maps->entryCount; i++) {
        // The first entry has no predecessor. The strict comparison also rules out two entries for
        // one pc.
        if (i > 0) {
            EXPECT_LT(maps->entries[i - 1].pc, maps->entries[i].pc);
        }
        EXPECT_NE(QORstackmapsGetEntry(maps, maps->entries[i].pc), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, MapTable, ::testing::ValuesIn(mapCases),
                         [](const ::testing::TestParamInfo<MapCase>& i) { return std::string(i.param.name); });

// ---- Failures -----------------------------------------------------------------------

struct FailCase {
    const char* name;
    uint16_t maxLocals, maxStack;
    std::vector<uint8_t> code;
    int result;
};

// All but the last case break a structural rule. In BranchIntoInstruction, for example, the goto
// at 0 lands on 2, inside its own operand. The last case has legal code: the same merge as
// BranchMergesRefAndInt, which is accepted as long as nobody reads the merged local. Loading it as
// a reference at 11 is what makes the computation give up, with a different result code.
const FailCase failCases[] = {
    // Depths 0 and 1 meet at pc 5.
    {"DepthMismatch", 1, 2, {ILOAD_0, IFEQ, 0, 4, ICONST_0, RETURN}, QOR_STACKMAPS_INCONSISTENT},
    {"StackOverflow", 1, 1, {ICONST_0, ICONST_0, POP2, RETURN}, QOR_STACKMAPS_INCONSISTENT},
    {"StackUnderflow", 1, 1, {POP, RETURN}, QOR_STACKMAPS_INCONSISTENT},
    {"BranchIntoInstruction", 1, 1, {GOTO, 0, 2, RETURN}, QOR_STACKMAPS_INCONSISTENT},
    {"LocalOutOfRange", 1, 1, {QOR_OPC_iload, 3, POP, RETURN}, QOR_STACKMAPS_INCONSISTENT},
    {"UnusedOpcode", 1, 1, {186, RETURN}, QOR_STACKMAPS_INCONSISTENT},
    // An int and a reference in local 1 meet, and local 1 is then loaded.
    {"ConflictNeedsDisambiguation", 2, 1,
     {ILOAD_0, IFEQ, 0, 8, ACONST_NULL, ASTORE_1, GOTO, 0, 5, ICONST_0, ISTORE_1, QOR_OPC_aload_1, POP, RETURN},
     QOR_STACKMAPS_LIMITS},
};

class FailTable : public StackMapsTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(FailTable, ComputationFails) {
    const FailCase& c = GetParam();
    // The signature puts an int in local 0, which the cases starting with ILOAD_0 depend on.
    QORMethodBlock* mb = method("(I)V", STATIC, c.maxLocals, c.maxStack, c.code);
    // Zero is the success value, so the call has to overwrite it with the failure code.
    int result = 0;
    EXPECT_EQ(QORstackmapsComputeWithResult(ee(), mb, 0, &result), nullptr);
    EXPECT_EQ(result, c.result);
    // A failed computation must leave nothing behind in the cache, neither a record nor its size.
    EXPECT_EQ(QORstackmapsCacheWords()->head, nullptr);
    EXPECT_EQ(QORstackmapsCacheWords()->totalSize, 0u);
}

INSTANTIATE_TEST_SUITE_P(Methods, FailTable, ::testing::ValuesIn(failCases),
                         [](const ::testing::TestParamInfo<FailCase>& i) { return std::string(i.param.name); });

// ---- Size limits ----------------------------------------------------------------------

TEST_F(StackMapsTest, FifteenBitsHaveNoMapArea) {
    // 14 locals and one operand make 15 bits, the most that fit in a 16-bit map field beside its
    // flag in bit 0. The points are 0, 2 and 4.
    QORMethodBlock* mb = method("()V", STATIC, 14, 1, {BRK, ACONST_NULL, BRK, POP, RETURN});
    QORStackMaps* maps = QORstackmapsCompute(ee(), mb, 0);
    ASSERT_NE(maps, nullptr);
    EXPECT_EQ(maps->entryCount, 3u);
    EXPECT_EQ(maps->size, offsetof(QORStackMaps, entries) + 3 * sizeof(QORStackMapEntry));
    // Bit 0 clear means that the bits are stored in the entry itself, so the record ends after its
    // three entries.
    for (uint32_t i = 0; i < maps->entryCount; i++)
        EXPECT_EQ(maps->entries[i].map & 1, 0);
    EXPECT_EQ(mapAt(maps, 2, 15), "..............R");
}

TEST_F(StackMapsTest, SixteenBitsUseALocator) {
    // One local more than the inline case: the map with an operand on the stack needs 16 bits and
    // has to move out, while those at 0 and 4 still fit.
    QORMethodBlock* mb = method("()V", STATIC, 15, 1, {BRK, ACONST_NULL, BRK, POP, RETURN});
    QORStackMaps* maps = QORstackmapsCompute(ee(), mb, 0);
    ASSERT_NE(maps, nullptr);
    ASSERT_EQ(maps->entryCount, 3u);
    EXPECT_EQ(maps->entries[0].map & 1, 0);              // 15 locals, depth 0: inline
    EXPECT_EQ(maps->entries[1].map & 1, 1);              // depth 1: located
    // Values from 0xfffe upwards are kept for entries found through the second table, so a direct
    // locator has to stay below them.
    EXPECT_LT(maps->entries[1].map, 0xfffe);
    EXPECT_EQ(maps->entries[2].map & 1, 0);
    const uint8_t* area = (const uint8_t*)&maps->entries[3];
    const uint16_t* e = QORstackmapsGetEntry(maps, 2);
    // The locator is the byte offset into the area plus one. Offsets are even, so the stored value
    // is odd and bit 0 marks it as located: offset 8 would be stored as 9.
    EXPECT_EQ((const uint8_t*)e, area + maps->entries[1].map - 1);
    EXPECT_EQ(mapAt(maps, 2, 16), "...............R");
    EXPECT_GE(QORstackmapsEntryBits(maps, e), 16u);
    // Reserved table word, then pc and two map words.
    EXPECT_EQ(maps->size, offsetof(QORStackMaps, entries) + 3 * sizeof(QORStackMapEntry) + sizeof(QORWord) + 2 + 4);
}

TEST_F(StackMapsTest, LargeMapAreaUsesTheSecondTable) {
    // 2000 locals take at least 250 bytes per map, so 300 of them need at least 75000 bytes. That
    // is more than a 16-bit locator can reach, so the later ones must go through the table.
    const unsigned points = 300, locals = 2000;
    std::vector<uint8_t> code(points, BRK);
    code.push_back(RETURN);
    // Not static, so local 0 is the receiver and the only reference; the loop checks for exactly
    // that with bits 0, 1 and the last local.
    QORMethodBlock* mb = method("()V", 0, locals, 1, code);
    QORStackMaps* maps = QORstackmapsCompute(ee(), mb, 0);
    ASSERT_NE(maps, nullptr);
    ASSERT_EQ(maps->entryCount, points + 1);
    unsigned tabled = 0;
    for (uint32_t pc = 0; pc < points; pc++) {
        const uint16_t* e = QORstackmapsGetEntry(maps, pc);
        ASSERT_NE(e, nullptr) << pc;
        // A located entry starts with its own pc, followed by the map words.
        EXPECT_EQ(e[0], pc);
        EXPECT_TRUE(QORstackmapsBit(e, 0)) << pc;
        EXPECT_FALSE(QORstackmapsBit(e, 1)) << pc;
        EXPECT_FALSE(QORstackmapsBit(e, locals - 1)) << pc;
        EXPECT_GE(QORstackmapsEntryBits(maps, e), locals) << pc;
        if (maps->entries[pc].map >= 0xfffe) {
            tabled++;
        } else {
            EXPECT_EQ(maps->entries[pc].map & 1, 1);
        }
    }
    // Both kinds have to occur, or the test would not have crossed the limit it is about.
    EXPECT_GT(tabled, 0u);
    EXPECT_LT(tabled, points);
    EXPECT_EQ(mapAt(maps, points, 1), "."); // the return: no local is a reference
}

// ---- Constant-pool effects ---------------------------------------------------------------

TEST_F(StackMapsTest, PoolEntriesGiveKinds) {
    QORMethodBlock* callee = method("(ILjava/lang/Object;)Ljava/lang/String;", STATIC, 2, 0, {RETURN});
    setPool(1, QOR_CP_STRING, 0x1000);
    setPool(2, QOR_CP_INTEGER, 7);
    setPool(3, QOR_CP_RESOLVED_METHOD, (QORWord)callee);
    // The upper half is the index of the name-and-type entry, here 5; the field reference in entry
    // 6 + 1 points to entry 8 in the same way.
    setPool(4, QOR_CP_METHODREF, (5u << 16) | 9u, false);
    setPool(5, QOR_CP_METHOD_NAME_AND_TYPE, methodID("f", "(J)J"));
    // Static because the pool keeps its address.
    static QORFieldBlock refField;
    refField.memberID = (1u << 16) | 20u; // a class type id: a reference
    setPool(6, QOR_CP_RESOLVED_FIELD, (QORWord)&refField);
    setPool(7, QOR_CP_FIELDREF, (8u << 16) | 9u, false);
    setPool(8, QOR_CP_FIELD_NAME_AND_TYPE, (2u << 16) | QOR_TERSE_J);
    // Follows one value of each kind through the stack. The resolved call at 4 takes its effect
    // from the callee's signature, the unresolved one at 9 from the name-and-type entry. A long
    // counts as two slots that are not references.
    std::vector<uint8_t> code = {
        LDC, 1,                                 // 0  R
        LDC, 2,                                 // 2  R .
        QOR_OPC_invokestatic_quick, 0, 3,       // 4  -> R
        ASTORE_0,                               // 7
        LCONST_0,                               // 8
        QOR_OPC_invokestatic, 0, 4,             // 9  (J)J
        POP2,                                   // 12
        QOR_OPC_getstatic, 0, 6,                // 13 -> R
        QOR_OPC_getstatic, 0, 7,                // 16 -> . .
        BRK,                                    // 19
        POP2, POP, RETURN,                      // 20
    };
    QORMethodBlock* mb = method("()V", STATIC, 1, 4, code);
    QORStackMaps* maps = QORstackmapsCompute(ee(), mb, 0);
    ASSERT_NE(maps, nullptr);
    // Local 0 is not yet set here; the string loaded at 0 and the integer loaded at 2 are the two
    // operands.
    EXPECT_EQ(mapAt(maps, 4, 3), ".R.");
    EXPECT_EQ(mapAt(maps, 9, 3), "R..");
    EXPECT_EQ(mapAt(maps, 13, 1), "R");
    EXPECT_EQ(mapAt(maps, 16, 2), "RR");
    // Local 0, the reference from the first field, then the two slots of the long from the second.
    EXPECT_EQ(mapAt(maps, 19, 4), "RR..");
}

// A method reference is not a constant that ldc can push, so there is no kind to give the result
// and the whole method is rejected.
TEST_F(StackMapsTest, LdcOfAnUnknownEntryFails) {
    setPool(1, QOR_CP_METHODREF, 0, false);
    QORMethodBlock* mb = method("()V", STATIC, 1, 1, {LDC, 1, POP, RETURN});
    int result = 0;
    EXPECT_EQ(QORstackmapsComputeWithResult(ee(), mb, 0, &result), nullptr);
    EXPECT_EQ(result, QOR_STACKMAPS_INCONSISTENT);
}

} // namespace

namespace {

// Checks that quick instructions find their stack effect in the right place: the invoked method's
// signature, the superclass's method table or the operand bytes.
TEST_F(StackMapsTest, QuickInvokesAndAllocationsFollowTheirMethods) {
    QORMethodBlock* virt = method("(I)J", 0, 2, 0, {RETURN});
    QORMethodBlock* iface = method("()Ljava/lang/Object;", 0, 1, 0, {RETURN});
    QORMethodBlock* sup = method("(Ljava/lang/Object;)V", 0, 2, 0, {RETURN});
    setPool(1, QOR_CP_RESOLVED_METHOD, (QORWord)virt);
    setPool(2, QOR_CP_RESOLVED_METHOD, (QORWord)iface);
    setPool(3, QOR_CP_RESOLVED_CLASS, 0x1234);
    QORClassBlock* super = (QORClassBlock*)alloc(sizeof(QORClassBlock));
    QORMethodBlock** table = (QORMethodBlock**)alloc(4 * sizeof(QORMethodBlock*));
    // The operand of invokesuper_quick indexes this table, not the constant pool. Slot 3 is used
    // on purpose: pool entry 3 is a class, used by multianewarray_quick in the same method.
    table[3] = sup;
    super->methodTable = table;
    // Slot 3 is then the last one in range.
    super->methodTableCount = 4;
    cls->superClass = (QORWord)super;
    std::vector<uint8_t> code = {
        ALOAD_0, ICONST_1,                               // 0
        QOR_OPC_invokevirtual_quick_w, 0, 1,             // 2  R . -> . .
        POP2,                                            // 5
        ALOAD_0,                                         // 6
        QOR_OPC_invokeinterface_quick, 0, 2, 1, 0,       // 7  R -> R
        ALOAD_0, ALOAD_0,                                // 12
        QOR_OPC_invokesuper_quick, 0, 3,                 // 14 R R R -> R
        ALOAD_0,                                         // 17
        QOR_OPC_invokeignored_quick, 1, 1,               // 18 R R R -> R R
        ICONST_1, ICONST_1,                              // 21
        QOR_OPC_multianewarray_quick, 0, 3, 2,           // 23 R R . . -> R R
        BRK,                                             // 27
        POP, POP, RETURN,                                // 28
    };
    QORMethodBlock* mb = method("()V", 0, 1, 4, code);
    int result = -1;
    QORStackMaps* maps = QORstackmapsComputeWithResult(ee(), mb, 1, &result);
    ASSERT_NE(maps, nullptr) << "result " << result;
    EXPECT_EQ(mapAt(maps, 2, 3), "RR.");
    EXPECT_EQ(mapAt(maps, 7, 2), "RR");
    // Local 0, the interface call's result, then the receiver and argument for sup. The call
    // returns nothing, so only the earlier result is left on the stack.
    EXPECT_EQ(mapAt(maps, 14, 4), "RRRR");
    EXPECT_EQ(mapAt(maps, 18, 3), "RRR");
    EXPECT_EQ(mapAt(maps, 23, 4), "RR..");
    // The two dimension counts have been replaced by one array reference, above the interface
    // call's result.
    EXPECT_EQ(mapAt(maps, 27, 3), "RRR");
}

TEST_F(StackMapsTest, WideFormsAndLookupSwitch) {
    // default: the offset of the instruction the switch's default goes to.
    auto build = [](uint8_t defaultOffset) {
        // Switch offsets count from the opcode at 6, not from the operand: 26 leads to 32, while a
        // default of 30 or 32 leads to 36 or 38. The pad byte at 7 brings the operands to a
        // multiple of four. The wide operand 1, 0x2c is 256 + 44, local 300.
        return std::vector<uint8_t>{
            ACONST_NULL,                                 // 0
            QOR_OPC_wide, QOR_OPC_astore, 1, 0x2c,       // 1  astore 300
            ICONST_0,                                    // 5
            QOR_OPC_lookupswitch, 0,                     // 6  one pad byte
            0, 0, 0, defaultOffset,                      // 8  default
            0, 0, 0, 1,                                  // 12 one pair
            0, 0, 0, 5, 0, 0, 0, 26,                     // 16 5 -> 32
            NOP, NOP, NOP, NOP, NOP, NOP, NOP, NOP,      // 24 unreachable
            QOR_OPC_wide, QOR_OPC_aload, 1, 0x2c,        // 32 aload 300
            BRK,                                         // 36
            POP,                                         // 37
            RETURN,                                      // 38
        };
    };
    int result = -1;
    // 301 locals make 300 the last valid index. The matching path reaches 36 with the loaded
    // reference on the stack, the default path with nothing.
    QORMethodBlock* bad = method("()V", STATIC, 301, 1, build(30)); // default -> 36 with an empty stack
    EXPECT_EQ(QORstackmapsComputeWithResult(ee(), bad, 0, &result), nullptr);
    EXPECT_EQ(result, QOR_STACKMAPS_INCONSISTENT) << "depths 0 and 1 meet at 36";
    QORMethodBlock* mb = method("()V", STATIC, 301, 1, build(32)); // default -> 38
    QORStackMaps* maps = QORstackmapsComputeWithResult(ee(), mb, 0, &result);
    ASSERT_NE(maps, nullptr) << "result " << result;
    const uint16_t* e = QORstackmapsGetEntry(maps, 36);
    ASSERT_NE(e, nullptr);
    // Operand bits start after the locals, so with 301 locals the bottom stack slot is bit 301.
    EXPECT_TRUE(QORstackmapsBit(e, 300));  // local 300
    EXPECT_TRUE(QORstackmapsBit(e, 301));  // the loaded value
    EXPECT_FALSE(QORstackmapsBit(e, 299));
    const uint16_t* sw = QORstackmapsGetEntry(maps, 6);
    ASSERT_NE(sw, nullptr);
    EXPECT_TRUE(QORstackmapsBit(sw, 300));
    EXPECT_FALSE(QORstackmapsBit(sw, 301)); // the int key
    EXPECT_EQ(QORstackmapsGetEntry(maps, 24), nullptr);
}

} // namespace
