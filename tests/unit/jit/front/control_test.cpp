// Translation of the switches and of jsr and ret, read from the IR dump,
// and the choice of a lookupswitch's outlier.
#include "front_fixture.h"

#include "jit/translate-control.h"

namespace {

void put32(std::vector<uint8_t>& c, int32_t v) {
    for (int s = 24; s >= 0; s -= 8) c.push_back((uint8_t)((uint32_t)v >> s));
}

// iload_0 at pc 0, then a lookupswitch at pc 1 over matches; pair k goes
// to a "bipush k; ireturn" and the default to "bipush 99; ireturn".
std::vector<uint8_t> lookupSwitchMethod(const std::vector<int32_t>& matches) {
    std::vector<uint8_t> c = {0x1a, 0xab, 0, 0};
    int32_t n = (int32_t)matches.size();
    int32_t base = 12 + 8 * n;  // first target pc
    put32(c, base + 3 * n - 1);  // default, relative to pc 1
    put32(c, n);
    for (int32_t k = 0; k < n; k++) {
        put32(c, matches[k]);
        put32(c, base + 3 * k - 1);
    }
    for (int32_t k = 0; k <= n; k++) c.insert(c.end(), {0x10, (uint8_t)(k == n ? 99 : k), 0xac});
    return c;
}

struct Result {
    int error;
    std::string text;  // the dump, or the refusal
};

Result translateCode(const std::vector<uint8_t>& code, uint16_t maxLocals) {
    FakeMethod fm(maxLocals, 4, QOR_METHOD_ACC_STATIC, {});
    QORJavaMethodInfo* mi = (QORJavaMethodInfo*)fm.record;
    mi->codeLength = (uint16_t)code.size();
    memcpy(QORmethodInfoCode(mi), code.data(), code.size());
    FrontCtx x(fm.mb());
    int error = frontRun(&x.c, [&] {
        QORJITprepareContext(&x.c);
        (void)QORJITbuildIR(&x.c);
    });
    if (error != 1) return {error, x.c.refusal != nullptr ? x.c.refusal : ""};
    return {error, frontDump(&x.c)};
}

// The first line of the dump that holds text, or "".
std::string lineWith(const std::string& dump, const char* text) {
    size_t at = dump.find(text);
    if (at == std::string::npos) return "";
    size_t start = dump.rfind('\n', at);
    size_t end = dump.find('\n', at);
    return dump.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

TEST(JitControl, LookupSwitchOutlier) {
    struct Case {
        std::vector<int32_t> matches;
        int32_t outlier;
    };
    const Case cases[] = {
        {{1, 10, 11, 12, 13, 14}, 0},
        {{10, 11, 12, 13, 20}, 4},
        {{1, 2, 10, 11, 12}, -1},     // the gap in the middle
        {{1, 10, 11, 12}, -1},        // four pairs
        {{1, 2, 3, 4, 5}, -1},        // no gap
        {{1, 3, 4, 5, 7}, -1},        // two gaps
        {{-5, 0, 1, 2, 3, 4}, 0},
        {{-2147483647 - 1, 2147483644, 2147483645, 2147483646, 2147483647}, 0},
    };
    for (const Case& k : cases)
        EXPECT_EQ(QORJITlookupSwitchOutlier(k.matches.data(), (int32_t)k.matches.size()), k.outlier)
            << k.matches.front() << ".." << k.matches.back();
}

TEST(JitControl, LookupSwitchSplit) {
    struct Case {
        const char* name;
        std::vector<int32_t> matches;
        const char* branch;  // the outlier's test, or null
        const char* sw;      // the switch
    };
    // B0 holds the switch, B1 is the default (discovered first), B2.. the
    // pair targets in order.
    const Case cases[] = {
        {"the first pair is the outlier", {1, 10, 11, 12, 13, 14},
         "  BCOND.int{E}(IDENT<0>=LOCAL.int 0, ICONST_32.int 1) EQ B2",
         "  TABLESWITCH{E}(IDENT<0>) 10..14 default B1 B3 B4 B5 B6 B7"},
        {"the last pair is the outlier", {10, 11, 12, 13, 20},
         "  BCOND.int{E}(IDENT<0>=LOCAL.int 0, ICONST_32.int 20) EQ B6",
         "  TABLESWITCH{E}(IDENT<0>) 10..13 default B1 B2 B3 B4 B5"},
        {"a gap in the middle", {1, 2, 10, 11, 12}, nullptr,
         "  LOOKUPSWITCH{E}(LOCAL.int 0) default B1 1:B2 2:B3 10:B4 11:B5 12:B6"},
        {"four pairs", {1, 10, 11, 12}, nullptr, "  LOOKUPSWITCH{E}(LOCAL.int 0) default B1 1:B2 10:B3 11:B4 12:B5"},
    };
    for (const Case& k : cases) {
        Result r = translateCode(lookupSwitchMethod(k.matches), 1);
        ASSERT_EQ(r.error, 1) << k.name << ": " << r.text;
        EXPECT_EQ(lineWith(r.text, "BCOND"), k.branch != nullptr ? k.branch : "") << k.name << "\n" << r.text;
        EXPECT_EQ(lineWith(r.text, "SWITCH"), k.sw) << k.name << "\n" << r.text;
        // Every target is translated: none is lost by the split.
        for (size_t t = 0; t <= k.matches.size(); t++) {
            std::string ret = "XRETURN.int{E}(ICONST_32.int " + std::to_string(t == k.matches.size() ? 99 : t) + ")";
            EXPECT_NE(r.text.find(ret), std::string::npos) << k.name << ": " << ret << "\n" << r.text;
        }
    }
}

// The transfers that record a successor for the register-local slots: a
// jsr towards its subroutine, a split lookupswitch's outlier test towards
// the outlier's target; a switch itself records none.
TEST(JitControl, SuccessorRecords) {
    struct Case {
        const char* name;
        std::vector<uint8_t> code;
        std::vector<unsigned> recordPcs;  // the entry block's records, by target pc
    } const cases[] = {
        {"a jsr", {0xa8, 0, 7, 0x1a, 0x1b, 0x60, 0xac, 0x4d, 0xa9, 2}, {7}},
        {"a split lookupswitch: the outlier's test", lookupSwitchMethod({1, 10, 11, 12, 13, 14}), {60}},
        {"a lookupswitch that stays", lookupSwitchMethod({1, 2, 10, 11, 12}), {}},
    };
    for (const Case& k : cases) {
        BuiltMethod m(3, QOR_METHOD_ACC_STATIC, k.code);
        ASSERT_EQ(m.error, 1) << k.name << ": " << m.refusal();
        QORJITBlock* entry = m.x.c.rootMethodContext->blockTable[0];
        std::vector<unsigned> pcs;
        for (unsigned i = 0; i < entry->successorCount; i++) pcs.push_back(entry->successorRecords[i].block->pc);
        EXPECT_EQ(pcs, k.recordPcs) << k.name << "\n" << frontDump(&m.x.c);
    }
}

// A ret whose local has no value in its block reads it like any local read:
// a frame-local LOCAL of the return address, registered in the block and
// marked for the register manager.
TEST(JitControl, RetReadsItsLocalLikeAnyRead) {
    // jsr S; return; S: astore_1; iload_0; ifeq R; R: ret 1
    BuiltMethod m(2, QOR_METHOD_ACC_STATIC, {0xa8, 0, 4, 0xb1, 0x4c, 0x1a, 0x99, 0, 3, 0xa9, 1});
    ASSERT_EQ(m.error, 1) << m.refusal();
    QORJITBlock* r = m.x.c.rootMethodContext->blockTable[9];
    ASSERT_NE(r, nullptr) << frontDump(&m.x.c);
    QORJITIRNode* ret = ((QORJITRootCell*)r->roots.last)->node;
    ASSERT_EQ(QORJITirOp(ret), QOR_JIT_OP_RET) << frontDump(&m.x.c);
    QORJITIRNode* local = QORJITirLeft(ret);
    ASSERT_EQ(QORJITirOp(local), QOR_JIT_OP_LOCAL);
    EXPECT_EQ(QORJITirType(local), QOR_JIT_TYPE_VMWORD);
    EXPECT_EQ(QORJITirIndex(local), 1);
    EXPECT_EQ(local->flags & QOR_JIT_NODE_FRAME_LOCAL, QOR_JIT_NODE_FRAME_LOCAL);
    EXPECT_EQ(local->registerPassing, 3);
    EXPECT_EQ(r->frameLocalNodes[1], local);
}

TEST(JitControl, Dumps) {
    struct Case {
        const char* name;
        uint16_t maxLocals;
        std::vector<uint8_t> code;
        int error;
        const char* text;  // the dump, or the refusal
    };
    // tableswitch at pc 1: pad to 4, default, low, high, offsets.
    std::vector<uint8_t> emptyTable = {0x1a, 0xaa, 0, 0};
    put32(emptyTable, 15), put32(emptyTable, 5), put32(emptyTable, 4);
    emptyTable.insert(emptyTable.end(), {0x04, 0xac});
    std::vector<uint8_t> table = {0x1a, 0xaa, 0, 0};
    put32(table, 25), put32(table, 7), put32(table, 8), put32(table, 23), put32(table, 25);
    table.insert(table.end(), {0x03, 0xac, 0x04, 0xac});
    const Case cases[] = {
        {"a tableswitch with high below low only ends towards its default", 1, emptyTable, 1,
         "B0 pc 0 depth 0: translated preds {} succs {1} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  TABLESWITCH{E}(LOCAL.int 0) 5..4 default B1\n"
         "B1 pc 16 depth 0: translated explicit preds {0} succs {}\n"
         "  MAP_PC{E} 16\n"
         "  XRETURN.int{E}(ICONST_32.int 1)\n"},
        {"a tableswitch whose last entry is its default", 1, table, 1,
         "B0 pc 0 depth 0: translated preds {} succs {1,2} slots [0]\n"
         "  MAP_PC{E} 0\n"
         "  TABLESWITCH{E}(LOCAL.int 0) 7..8 default B1 B2 B1\n"
         "B2 pc 24 depth 0: translated explicit preds {0} succs {}\n"
         "  MAP_PC{E} 24\n"
         "  XRETURN.int{E}(ICONST_32.int 0)\n"
         "B1 pc 26 depth 0: translated explicit preds {0} succs {}\n"
         "  MAP_PC{E} 26\n"
         "  XRETURN.int{E}(ICONST_32.int 1)\n"},
        {"jsr to a subroutine and its ret back to the return point", 2, {0xa8, 0, 4, 0xb1, 0x4c, 0xa9, 1}, 1,
         "B0 pc 0 depth 0: translated preds {} succs {1}\n"
         "  MAP_PC{E} 0\n"
         "  JSR{E} B1\n"
         "B2 pc 3 depth 0: translated explicit return-point preds {1} succs {}\n"
         "  MAP_PC{E} 3\n"
         "  RETURN.void{E}\n"
         "B1 pc 4 depth 0: translated subroutine explicit preds {0} succs {2}\n"
         "  IDENT<0>=JSR_RETURN_ADDRESS.vm{E}\n"
         "  MAP_PC{E} 4\n"
         "  ASSIGN.vm{E}(LOCAL.vm 1, IDENT<0>)\n"
         "  RET{E}(IDENT<0>)\n"},
        {"a jsr to the block that follows", 2, {0xa8, 0, 3, 0x4c, 0xa9, 1}, 2, "a jsr to the block that follows it"},
        {"a ret with a value on the stack", 2, {0xa8, 0, 4, 0xb1, 0x4c, 0x04, 0xa9, 1}, 2,
         "a ret with values on the operand stack"},
    };
    for (const Case& k : cases) {
        Result r = translateCode(k.code, k.maxLocals);
        EXPECT_EQ(r.error, k.error) << k.name << ": " << r.text;
        EXPECT_EQ(r.text, k.text) << k.name;
    }
}

} // namespace
