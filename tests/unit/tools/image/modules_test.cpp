// The pure modules the image builder shares with the VM: instruction
// lengths, ldc widening with branch and switch relocation, field layout,
// method-table and interface-table decisions, quick-form choice, and the
// preloader's copy list and hash formulas.
#include "classes/layout.h"
#include "classes/mtable.h"
#include "classes/preloader.h"
#include "classes/quickrule.h"
#include "classes/rewrite.h"
#include "runtime/opcodes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// ---- Instruction lengths -----------------------------------------------------------

TEST(Opcodes, InstructionLengths) {
    struct Case {
        std::vector<uint8_t> code;
        uint32_t pc, length;
    };
    const Case cases[] = {
        {{QOR_OPC_nop}, 0, 1},
        {{QOR_OPC_sipush, 0, 1}, 0, 3},
        {{QOR_OPC_sipush, 0}, 0, 0},                              // runs past the end
        {{QOR_OPC_wide, QOR_OPC_iinc, 0, 1, 0, 1}, 0, 6},
        {{QOR_OPC_wide, QOR_OPC_iload, 0, 1}, 0, 4},
        {{QOR_OPC_invokeinterface, 0, 1, 1, 0}, 0, 5},
        {{0xba}, 0, 0},                                          // unused value
        // tableswitch at 0: 3 pad bytes, default, low 0, high 1, two offsets.
        {{QOR_OPC_tableswitch, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 20, 0, 0, 0, 20}, 0, 24},
        // tableswitch whose high is below low.
        {{QOR_OPC_tableswitch, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0, 1, 0, 0, 0, 0}, 0, 0},
        // lookupswitch at 1: 2 pad bytes, default, one pair.
        {{QOR_OPC_nop, QOR_OPC_lookupswitch, 0, 0, 0, 0, 0, 9, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0, 9}, 1, 19},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QORopInstructionLength(c.code.data(), (uint32_t)c.code.size(), c.pc), c.length)
            << QORopName[c.code[c.pc]];
    EXPECT_STREQ(QORopName[QOR_OPC_invokesuper_quick], "invokesuper_quick");
    EXPECT_EQ(QORopLength[QOR_OPC_multianewarray_quick], 4);
    EXPECT_TRUE(QORopFlags[QOR_OPC_aldc_quick] & QOR_OPF_CP1);
}

// ---- Widening -----------------------------------------------------------------

struct Widened {
    int result;
    std::vector<uint8_t> code;
    std::vector<uint32_t> map;
};

Widened widen(const std::vector<uint8_t>& code, const std::vector<uint32_t>& at) {
    std::vector<uint8_t> marks(code.size(), 0);
    for (uint32_t pc : at) marks[pc] = 1;
    Widened w;
    w.map.assign(code.size() + 1, 0);
    uint32_t n = QORrewritePlanWiden(code.data(), (uint32_t)code.size(), marks.data(), w.map.data(), &w.result);
    if (w.result != QOR_REWRITE_OK) return w;
    w.code.assign(n, 0xEE);
    w.result = QORrewriteApplyWiden(code.data(), (uint32_t)code.size(), marks.data(), w.map.data(), w.code.data(), n);
    return w;
}

TEST(Rewrite, WidensLdcAndRelocatesBranchesBothWays) {
    // 0: goto +5 (-> 5)   3: ldc #7   5: ldc #9   7: goto -4 (-> 3)   10: return
    std::vector<uint8_t> code = {QOR_OPC_goto, 0, 5, QOR_OPC_ldc, 7, QOR_OPC_ldc, 9, QOR_OPC_goto, 0xFF, 0xFC,
                                 QOR_OPC_return};
    Widened w = widen(code, {3});
    ASSERT_EQ(w.result, QOR_REWRITE_OK);
    std::vector<uint8_t> expect = {QOR_OPC_goto, 0, 6, QOR_OPC_ldc_w, 0, 7, QOR_OPC_ldc, 9,
                                   QOR_OPC_goto, 0xFF, 0xFB, QOR_OPC_return};
    EXPECT_EQ(w.code, expect);
    EXPECT_EQ(w.map[5], 6u);
    EXPECT_EQ(w.map[10], 11u);
    EXPECT_EQ(w.map[11], 12u);  // the end maps to the new length (exception-table end pcs)
}

TEST(Rewrite, RepadsSwitches) {
    // 0: ldc #1; 2: tableswitch (pad 1) default +22 -> 24, low 0, high 0, +22;
    // 24: return. Widening the ldc moves the switch to 3: no padding.
    std::vector<uint8_t> code = {QOR_OPC_ldc, 1, QOR_OPC_tableswitch, 0, 0, 0, 0, 22, 0, 0, 0, 0, 0, 0, 0, 0,
                                 0, 0, 0, 22, QOR_OPC_return};
    ASSERT_EQ(QORopInstructionLength(code.data(), (uint32_t)code.size(), 2), 18u);
    code.resize(20);
    code.push_back(QOR_OPC_return);
    // Offsets are relative to the switch at 2: the return is at 20.
    code[7] = 18;
    code[19] = 18;
    Widened w = widen(code, {0});
    ASSERT_EQ(w.result, QOR_REWRITE_OK);
    ASSERT_EQ(w.code.size(), 21u);  // +1 for the ldc, -1 of padding
    EXPECT_EQ(w.code[3], QOR_OPC_tableswitch);
    EXPECT_EQ(QORopS4(&w.code[4]), 17);  // default: 20 - 3
    EXPECT_EQ(QORopS4(&w.code[8]), 0);   // low and high kept
    EXPECT_EQ(QORopS4(&w.code[12]), 0);
    EXPECT_EQ(QORopS4(&w.code[16]), 17);
    EXPECT_EQ(w.code[20], QOR_OPC_return);
    EXPECT_EQ(QORopInstructionLength(w.code.data(), 21, 3), 17u);
    // A lookupswitch: same rule.
    std::vector<uint8_t> lk = {QOR_OPC_ldc, 1, QOR_OPC_lookupswitch, 0, 0, 0, 0, 18, 0, 0, 0, 1, 0, 0, 0, 4,
                               0, 0, 0, 18, QOR_OPC_return};
    Widened v = widen(lk, {0});
    ASSERT_EQ(v.result, QOR_REWRITE_OK);
    ASSERT_EQ(v.code.size(), 21u);
    EXPECT_EQ(QORopS4(&v.code[4]), 17);
    EXPECT_EQ(QORopS4(&v.code[8]), 1);   // pair count kept
    EXPECT_EQ(QORopS4(&v.code[12]), 4);  // match kept
    EXPECT_EQ(QORopS4(&v.code[16]), 17);
    EXPECT_EQ(v.code[20], QOR_OPC_return);
}

// The stack-map rewriting's growth: aload n becomes wide aload n' plus two
// nops, four bytes longer.
bool emitWideAload(void* ctx, const uint8_t* insn, uint32_t oldLength, uint8_t* out, uint32_t newLength) {
    if (insn[0] != QOR_OPC_aload || oldLength != 2 || newLength != 6) return false;
    uint16_t renumbered = *(const uint16_t*)ctx;
    out[0] = QOR_OPC_wide;
    out[1] = QOR_OPC_aload;
    QORopPutU2(out + 2, renumbered);
    out[4] = out[5] = QOR_OPC_nop;
    return true;
}

TEST(Rewrite, GrowsInstructionsThroughACallback) {
    // 0: aload 4 | 2: ifnull -> 10 | 5: goto_w -> 0 | 10: return
    std::vector<uint8_t> code = {QOR_OPC_aload, 4, QOR_OPC_ifnull, 0, 8, QOR_OPC_goto_w, 0xFF, 0xFF, 0xFF, 0xFB,
                                 QOR_OPC_return};
    std::vector<uint8_t> growth(code.size(), 0);
    growth[0] = 4;
    std::vector<uint32_t> map(code.size() + 1);
    int res;
    uint32_t n = QORrewritePlan(code.data(), (uint32_t)code.size(), growth.data(), map.data(), &res);
    ASSERT_EQ(res, QOR_REWRITE_OK);
    ASSERT_EQ(n, 15u);
    std::vector<uint8_t> out(n);
    uint16_t local = 300;
    ASSERT_EQ(QORrewriteApply(code.data(), (uint32_t)code.size(), growth.data(), map.data(), out.data(), n,
                              emitWideAload, &local),
              QOR_REWRITE_OK);
    std::vector<uint8_t> expect = {QOR_OPC_wide, QOR_OPC_aload, 1, 44, QOR_OPC_nop, QOR_OPC_nop,
                                   QOR_OPC_ifnull, 0, 8, QOR_OPC_goto_w, 0xFF, 0xFF, 0xFF, 0xF7, QOR_OPC_return};
    EXPECT_EQ(out, expect);
    // Branches and switches cannot grow; a refusing callback fails the rewrite.
    growth[0] = 0;
    growth[2] = 1;
    EXPECT_EQ(QORrewritePlan(code.data(), (uint32_t)code.size(), growth.data(), map.data(), &res), 0u);
    EXPECT_EQ(res, QOR_REWRITE_BAD_CODE);
    growth[2] = 0;
    growth[0] = 3;
    n = QORrewritePlan(code.data(), (uint32_t)code.size(), growth.data(), map.data(), &res);
    ASSERT_EQ(res, QOR_REWRITE_OK);
    out.assign(n, 0);
    EXPECT_EQ(QORrewriteApply(code.data(), (uint32_t)code.size(), growth.data(), map.data(), out.data(), n,
                              emitWideAload, &local),
              QOR_REWRITE_BAD_CODE);
    // Widening accepts marks of 1 only.
    std::vector<uint8_t> ldc = {QOR_OPC_ldc, 1, QOR_OPC_return};
    std::vector<uint8_t> two = {2, 0, 0};
    EXPECT_EQ(QORrewritePlanWiden(ldc.data(), 3, two.data(), map.data(), &res), 0u);
    EXPECT_EQ(res, QOR_REWRITE_NOT_WIDENABLE);
}

TEST(Rewrite, Failures) {
    // A 16-bit branch at its limit overflows when the code between grows.
    std::vector<uint8_t> far(3 + 32764, QOR_OPC_nop);
    far[0] = QOR_OPC_goto;
    QORopPutU2(&far[1], 32767);
    far[3] = QOR_OPC_ldc;
    far[4] = 1;
    far.push_back(QOR_OPC_return);
    EXPECT_EQ(widen(far, {3}).result, QOR_REWRITE_BRANCH_RANGE);
    // Only ldc can be widened.
    EXPECT_EQ(widen({QOR_OPC_nop, QOR_OPC_return}, {0}).result, QOR_REWRITE_NOT_WIDENABLE);
    // Truncated code.
    EXPECT_EQ(widen({QOR_OPC_ldc}, {}).result, QOR_REWRITE_BAD_CODE);
    // A branch into nowhere.
    EXPECT_EQ(widen({QOR_OPC_goto, 0x10, 0, QOR_OPC_return}, {}).result, QOR_REWRITE_BAD_CODE);
    EXPECT_STRNE(QORrewriteResultText(QOR_REWRITE_BRANCH_RANGE), QORrewriteResultText(QOR_REWRITE_OK));
}

// ---- Field layout -----------------------------------------------------------------

TEST(Layout, OffsetsMapAndStatics) {
    // Superclass has 1 slot (a reference at slot 2); then int, long, String,
    // static String, static long, static int, Object[].
    QORLayoutField f[] = {{3, 0, 0}, {6, 0, 0}, {30, 0, 0}, {30, 1, 0}, {6, 1, 0}, {3, 1, 0}, {0x4000 | 21, 0, 0}};
    uint32_t n = QOR_ARRAY_LENGTH(f);
    uint32_t t = QORlayoutCountSlots(1, f, n);
    EXPECT_EQ(t, 1u + 1 + 2 + 1 + 1);
    uint32_t map[1] = {1};
    ASSERT_EQ(QORlayoutFields(1, f, n, 1, map), (int32_t)t);
    EXPECT_EQ(f[0].offset, 3);  // int right after the inherited slot
    EXPECT_EQ(f[1].offset, 4);  // long at an even word, no gap either way
    EXPECT_EQ(f[2].offset, 6);
    EXPECT_EQ(f[6].offset, 7);
    EXPECT_EQ(f[3].offset, 0);  // reference statics first
    EXPECT_EQ(f[4].offset, 1);  // primitives from the reference count on, long takes two
    EXPECT_EQ(f[5].offset, 3);
    EXPECT_EQ(map[0], 1u | (1u << 4) | (1u << 5));
}

TEST(Layout, OddLongAndLimit) {
    QORLayoutField f[] = {{3, 0, 0}, {9, 0, 0}};
    uint32_t map[1] = {0};
    ASSERT_EQ(QORlayoutFields(0, f, 2, 0, map), 3);
    EXPECT_EQ(f[1].offset, 3);  // a double after an int starts at an odd word
    // 16381 slots link; one more fails.
    QORLayoutField g[] = {{3, 0, 0}};
    std::vector<uint32_t> big(QORlayoutMapWords(QOR_LAYOUT_MAX_FIELD_WORDS) + 1, 0);
    EXPECT_EQ(QORlayoutFields(QOR_LAYOUT_MAX_FIELD_WORDS - 1, g, 1, 0, big.data()), (int32_t)QOR_LAYOUT_MAX_FIELD_WORDS);
    EXPECT_EQ(QORlayoutFields(QOR_LAYOUT_MAX_FIELD_WORDS, g, 1, 0, big.data()), -1);
    EXPECT_EQ(QORlayoutMapWords(31), 1u);
    EXPECT_EQ(QORlayoutMapWords(33), 2u);
}

// ---- Method tables -----------------------------------------------------------------

bool packageOfOwner(void*, uint32_t a, uint32_t b) { return (a >> 8) == (b >> 8); }

TEST(MethodTable, Overriding) {
    // Owners: package in bits 8+. Slots: public m (pkg 1), package-private p
    // (pkg 1), protected final f (pkg 1), private-in-effect q (vis 3).
    QORMtSlot table[] = {{100, 1, 0x100}, {200, 0, 0x100}, {300, 0x12, 0x100}, {400, 3, 0x100}};
    uint32_t fin = 0;
    QORMtSlot m{100, 1, 0x201};
    EXPECT_EQ(QORmtOverride(table, 4, &m, packageOfOwner, nullptr, &fin), 0);
    EXPECT_EQ(table[0].owner, 0x201u);
    // A package-private method of another package is not overridden.
    QORMtSlot other{200, 1, 0x202};
    EXPECT_EQ(QORmtOverride(table, 4, &other, packageOfOwner, nullptr, &fin), QOR_MT_APPEND);
    QORMtSlot same{200, 1, 0x103};
    EXPECT_EQ(QORmtOverride(table, 4, &same, packageOfOwner, nullptr, &fin), 1);
    QORMtSlot f{300, 1, 0x203};
    EXPECT_EQ(QORmtOverride(table, 4, &f, packageOfOwner, nullptr, &fin), QOR_MT_FINAL);
    EXPECT_EQ(fin, 2u);
    QORMtSlot q{400, 1, 0x104};
    EXPECT_EQ(QORmtOverride(table, 4, &q, packageOfOwner, nullptr, &fin), QOR_MT_APPEND);
    // Invokers and finalizers.
    EXPECT_EQ(QORmtInvokerFor(0x0401, 3), 5u);
    EXPECT_EQ(QORmtInvokerFor(0x0101, 2), 2u);
    EXPECT_EQ(QORmtInvokerFor(0x0021, 3), 1u);
    EXPECT_EQ(QORmtInvokerFor(0x0001, 3), 0u);
    const uint8_t ret[] = {QOR_OPC_return}, two[] = {QOR_OPC_nop, QOR_OPC_return};
    EXPECT_TRUE(QORmtIsTrivialFinalizer(ret, 1));
    EXPECT_FALSE(QORmtIsTrivialFinalizer(two, 2));
    EXPECT_FALSE(QORmtIsTrivialFinalizer(nullptr, 0));
}

TEST(MethodTable, InterfaceSlots) {
    QORMtSlot table[] = {{100, 1, 0}, {200, 0, 0}, {100, 1, 0}, {300, 3, 0}};
    bool found;
    // The highest public match wins; index 0 is a real answer.
    EXPECT_EQ(QORmtInterfaceSlot(table, 4, 100, false, &found), 2);
    EXPECT_TRUE(found);
    EXPECT_EQ(QORmtInterfaceSlot(table, 1, 100, false, &found), 0);
    EXPECT_TRUE(found);
    EXPECT_EQ(QORmtInterfaceSlot(table, 4, 200, false, &found), QOR_MT_NON_PUBLIC);
    EXPECT_FALSE(found);
    EXPECT_EQ(QORmtInterfaceSlot(table, 4, 500, true, &found), QOR_MT_NON_PUBLIC);
    EXPECT_EQ(QORmtInterfaceSlot(table, 4, 500, false, &found), QOR_MT_NO_IMPL);
    EXPECT_FALSE(found);
}

TEST(MethodTable, FlattenInterfaces) {
    // Class with direct {A, B}; A's table {A, X}; B's {B, A}; superclass {X, Y}.
    const uint32_t direct[] = {1, 2}, tables[] = {1, 10, 2, 1}, lengths[] = {2, 2}, supers[] = {10, 11};
    uint32_t out[8], owned = 0;
    int32_t n = QORmtFlattenInterfaces(direct, 2, 0, tables, lengths, supers, 2, out, 8, &owned);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(owned, 3u);  // the re-declared X is owned; the inherited duplicate is gone
    const uint32_t expect[] = {1, 2, 10, 11};
    for (int i = 0; i < 4; i++) EXPECT_EQ(out[i], expect[i]);
    // An interface lists its superinterfaces, itself, then the inherited ones.
    const uint32_t idirect[] = {5}, itables[] = {6, 5}, ilengths[] = {2};
    n = QORmtFlattenInterfaces(idirect, 1, 9, itables, ilengths, nullptr, 0, out, 8, &owned);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(out[0], 5u);
    EXPECT_EQ(out[1], 9u);
    EXPECT_EQ(out[2], 6u);
    EXPECT_EQ(QORmtFlattenInterfaces(direct, 2, 0, tables, lengths, supers, 2, out, 3, &owned), -1);
}

// ---- Quick forms -----------------------------------------------------------------

TEST(QuickRule, Forms) {
    struct Case {
        QORQuickForm got;
        uint8_t opcode, rewrites, op1, op2;
    };
    const Case cases[] = {
        {QORquickRuleInstanceField(false, 3, false, QOR_QUICK_ONE_WORD), QOR_OPC_getfield_quick, 1, 3, 0},
        {QORquickRuleInstanceField(true, 255, false, QOR_QUICK_TWO_WORD), QOR_OPC_putfield2_quick, 1, 255, 0},
        {QORquickRuleInstanceField(false, 7, false, QOR_QUICK_REFERENCE), QOR_OPC_agetfield_quick, 1, 7, 0},
        {QORquickRuleInstanceField(true, 7, false, QOR_QUICK_REFERENCE), QOR_OPC_aputfield_quick, 1, 7, 0},
        {QORquickRuleInstanceField(false, 300, false, QOR_QUICK_ONE_WORD), QOR_OPC_getfield_quick_w, 0, 0, 0},
        {QORquickRuleInstanceField(false, 3, true, QOR_QUICK_ONE_WORD), QOR_OPC_getfield_quick_w, 0, 0, 0},
        {QORquickRuleInstanceField(true, 3, true, QOR_QUICK_TWO_WORD), QOR_OPC_putfield_quick_w, 0, 0, 0},
        {QORquickRuleStaticField(false, true, QOR_QUICK_REFERENCE), QOR_OPC_agetstatic_quick, 0, 0, 0},
        {QORquickRuleStaticField(false, true, QOR_QUICK_ONE_WORD), QOR_OPC_getstatic_quick, 0, 0, 0},
        {QORquickRuleStaticField(false, false, QOR_QUICK_TWO_WORD), QOR_OPC_getstatic2_checkinit_quick, 0, 0, 0},
        {QORquickRuleStaticField(true, false, QOR_QUICK_REFERENCE), QOR_OPC_aputstatic_checkinit_quick, 0, 0, 0},
        {QORquickRuleStaticField(true, true, QOR_QUICK_TWO_WORD), QOR_OPC_putstatic2_quick, 0, 0, 0},
        {QORquickRuleInvokeVirtual(0x0001, false), QOR_OPC_invokevirtual_quick_w, 0, 0, 0},
        {QORquickRuleInvokeVirtual(0x0003, false), QOR_OPC_invokenonvirtual_quick, 0, 0, 0},
        {QORquickRuleInvokeVirtual(0x0011, false), QOR_OPC_invokenonvirtual_quick, 0, 0, 0},
        {QORquickRuleInvokeVirtual(0x0001, true), QOR_OPC_invokenonvirtual_quick, 0, 0, 0},
        {QORquickRuleInvokeSpecial(0x0102, false), QOR_OPC_invokesuper_quick, 1, 1, 2},
        {QORquickRuleInvokeSpecial(-1, true), QOR_OPC_invokeignored_quick, 1, 1, 1},
        {QORquickRuleInvokeSpecial(-1, false), QOR_OPC_invokenonvirtual_quick, 0, 0, 0},
        {QORquickRuleInvokeStatic(false), QOR_OPC_invokestatic_checkinit_quick, 0, 0, 0},
        {QORquickRuleNew(true), QOR_OPC_new_quick, 0, 0, 0},
        {QORquickRuleLdc(false, true), QOR_OPC_aldc_quick, 0, 0, 0},
        {QORquickRuleLdc(true, false), QOR_OPC_ldc_w_quick, 0, 0, 0},
        {QORquickRuleSimple(QOR_OPC_multianewarray), QOR_OPC_multianewarray_quick, 0, 0, 0},
        {QORquickRuleSimple(QOR_OPC_nop), 0, 0, 0, 0},
    };
    for (size_t i = 0; i < QOR_ARRAY_LENGTH(cases); i++) {
        const Case& c = cases[i];
        EXPECT_EQ(c.got.opcode, c.opcode) << i;
        EXPECT_EQ(c.got.rewritesOperands, c.rewrites) << i;
        if (c.rewrites) {
            EXPECT_EQ(c.got.op1, c.op1) << i;
            EXPECT_EQ(c.got.op2, c.op2) << i;
        }
    }
    EXPECT_EQ(QORquickRuleKindOf(6), QOR_QUICK_TWO_WORD);
    EXPECT_EQ(QORquickRuleKindOf(10), QOR_QUICK_ONE_WORD);
    EXPECT_EQ(QORquickRuleKindOf(0x4003), QOR_QUICK_REFERENCE);
}

// ---- Preloader pieces -------------------------------------------------------------

TEST(Preloader, CopyList) {
    uint8_t src[4] = {1, 2, 3, 4}, dst[4] = {9, 9, 9, 9}, zero[3] = {7, 7, 7};
    const QORPreloaderInitRow empty[] = {{src, nullptr, 0}, {src, dst, 4}};
    QORpreloaderRunCopyList(empty);  // starts with its terminator: nothing happens
    EXPECT_EQ(dst[0], 9);
    const QORPreloaderInitRow rows[] = {{src, dst, 3}, {nullptr, zero, 2}, {nullptr, nullptr, 0}};
    QORpreloaderRunCopyList(rows);
    EXPECT_EQ(memcmp(dst, "\1\2\3\11", 4), 0);
    EXPECT_EQ(zero[0], 0);
    EXPECT_EQ(zero[1], 0);
    EXPECT_EQ(zero[2], 7);
}

TEST(Preloader, SyncHashFormulas) {
    // e = (0x1000 >> 5) ^ (0x2000 >> 4) = 0x280.
    const QORClassBlock* cb = (const QORClassBlock*)(uintptr_t)0x1000;
    const void* obj = (const void*)(uintptr_t)0x2000;
    EXPECT_EQ(QORpreloaderClassSyncHash(0x12345678u, cb, obj, 0), 0x12345678u ^ 0x280u);
    EXPECT_EQ(QORpreloaderClassSyncHash(0x12345678u, cb, obj, 1), 0x12345678u ^ 0x140u);
    EXPECT_EQ(QORpreloaderClassSyncHash(0x12345678u, cb, obj, 33), 0x12345678u ^ 0x140u);  // index mod 32
    EXPECT_EQ(QORpreloaderClassSyncHash(0, cb, obj, 8), 0x80000002u);                      // wraps round
    // m = (0x4000 >> 2) ^ (0x10 << 3) = 0x1000 ^ 0x80; row 1 rotates left by 2.
    const void* s = (const void*)(uintptr_t)0x4000;
    EXPECT_EQ(QORpreloaderStringSyncHash(0, s, 0x10, 0, 3), 0x1080u);
    EXPECT_EQ(QORpreloaderStringSyncHash(0, s, 0x10, 1, 3), 0x4200u);
    EXPECT_EQ(QORpreloaderStringSyncHash(0xFFu, s, 0x10, 1, 35), 0x4200u ^ 0xFFu);  // shift mod 32
    EXPECT_EQ(QORpreloaderStringSyncHash(0, s, 0x10, 16, 3), 0x1080u);             // 2 * 16 mod 32 = 0
}

}  // namespace
