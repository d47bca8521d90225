// The opcode table's stack effects against the answers the stack-map
// analyser gave when it derived them opcode by opcode.
#include "runtime/opcodes.h"

#include <gtest/gtest.h>

namespace {

// Holds the runtime's per-opcode stack effect table to a hand-kept list of answers. A row names an
// opcode, the stack words it takes and leaves, and the kind of rule that describes it. The test
// first walks the rows, comparing each with the table entry of the same opcode and ticking that
// opcode off. It then sweeps all 256 byte values and requires QOR_SE_V with zero counts wherever
// no tick was made. Together the two passes cover the whole table, so an opcode that gains a fixed
// effect fails the sweep until it gets a row.
struct EffectCase {
    // Doubles as the index into QORopStackEffect, QORopName and the test's listed array; eight
    // bits keep it within the 256 entries of listed.
    uint8_t op;
    // Counted in stack words, not values, so a long or double weighs two: ladd takes 4, while lshl
    // takes 3, two for the long and one for its int shift count. Operands that are read and put
    // back count as well, which is why dup takes 1 rather than 0.
    uint8_t pop;
    // Words left once the pops are done, so the depth changes by push minus pop: dup2_x1 with 3
    // and 5 deepens the stack by 2, swap with 2 and 2 leaves the depth alone. The return address
    // pushed by jsr counts as one word.
    uint8_t push;
    // Carries what the counts can't: getfield_quick and agetfield_quick are both 1 and 1, but only
    // the second is QOR_SE_R, because it leaves a reference. Popping a reference does not make a
    // row R, so aastore and areturn are QOR_SE_N.
    uint8_t kind;
};

// Every opcode whose counts are fixed: N and R rows are the analyser's
// generic shapes (R pushes a reference), O rows its own rules (locals, dup
// forms, ldc, jsr). Every other opcode depends on its operands or has no
// effect in a method's code.
const EffectCase kFixed[] = {
    {QOR_OPC_nop, 0, 0, QOR_SE_N}, {QOR_OPC_aconst_null, 0, 1, QOR_SE_R}, {QOR_OPC_iconst_m1, 0, 1, QOR_SE_N},
    {QOR_OPC_iconst_0, 0, 1, QOR_SE_N}, {QOR_OPC_iconst_1, 0, 1, QOR_SE_N},
    {QOR_OPC_iconst_2, 0, 1, QOR_SE_N}, {QOR_OPC_iconst_3, 0, 1, QOR_SE_N},
    {QOR_OPC_iconst_4, 0, 1, QOR_SE_N}, {QOR_OPC_iconst_5, 0, 1, QOR_SE_N},
    {QOR_OPC_lconst_0, 0, 2, QOR_SE_N}, {QOR_OPC_lconst_1, 0, 2, QOR_SE_N},
    {QOR_OPC_fconst_0, 0, 1, QOR_SE_N}, {QOR_OPC_fconst_1, 0, 1, QOR_SE_N},
    {QOR_OPC_fconst_2, 0, 1, QOR_SE_N}, {QOR_OPC_dconst_0, 0, 2, QOR_SE_N},
    {QOR_OPC_dconst_1, 0, 2, QOR_SE_N}, {QOR_OPC_bipush, 0, 1, QOR_SE_N}, {QOR_OPC_sipush, 0, 1, QOR_SE_N},
    {QOR_OPC_ldc, 0, 1, QOR_SE_O}, {QOR_OPC_ldc_w, 0, 1, QOR_SE_O}, {QOR_OPC_ldc2_w, 0, 2, QOR_SE_N},
    {QOR_OPC_iload, 0, 1, QOR_SE_O}, {QOR_OPC_lload, 0, 2, QOR_SE_O}, {QOR_OPC_fload, 0, 1, QOR_SE_O},
    {QOR_OPC_dload, 0, 2, QOR_SE_O}, {QOR_OPC_aload, 0, 1, QOR_SE_O}, {QOR_OPC_iload_0, 0, 1, QOR_SE_O},
    {QOR_OPC_iload_1, 0, 1, QOR_SE_O}, {QOR_OPC_iload_2, 0, 1, QOR_SE_O}, {QOR_OPC_iload_3, 0, 1, QOR_SE_O},
    {QOR_OPC_lload_0, 0, 2, QOR_SE_O}, {QOR_OPC_lload_1, 0, 2, QOR_SE_O}, {QOR_OPC_lload_2, 0, 2, QOR_SE_O},
    {QOR_OPC_lload_3, 0, 2, QOR_SE_O}, {QOR_OPC_fload_0, 0, 1, QOR_SE_O}, {QOR_OPC_fload_1, 0, 1, QOR_SE_O},
    {QOR_OPC_fload_2, 0, 1, QOR_SE_O}, {QOR_OPC_fload_3, 0, 1, QOR_SE_O}, {QOR_OPC_dload_0, 0, 2, QOR_SE_O},
    {QOR_OPC_dload_1, 0, 2, QOR_SE_O}, {QOR_OPC_dload_2, 0, 2, QOR_SE_O}, {QOR_OPC_dload_3, 0, 2, QOR_SE_O},
    {QOR_OPC_aload_0, 0, 1, QOR_SE_O}, {QOR_OPC_aload_1, 0, 1, QOR_SE_O}, {QOR_OPC_aload_2, 0, 1, QOR_SE_O},
    {QOR_OPC_aload_3, 0, 1, QOR_SE_O}, {QOR_OPC_iaload, 2, 1, QOR_SE_N}, {QOR_OPC_laload, 2, 2, QOR_SE_N},
    {QOR_OPC_faload, 2, 1, QOR_SE_N}, {QOR_OPC_daload, 2, 2, QOR_SE_N}, {QOR_OPC_aaload, 2, 1, QOR_SE_R},
    {QOR_OPC_baload, 2, 1, QOR_SE_N}, {QOR_OPC_caload, 2, 1, QOR_SE_N}, {QOR_OPC_saload, 2, 1, QOR_SE_N},
    {QOR_OPC_istore, 1, 0, QOR_SE_O}, {QOR_OPC_lstore, 2, 0, QOR_SE_O}, {QOR_OPC_fstore, 1, 0, QOR_SE_O},
    {QOR_OPC_dstore, 2, 0, QOR_SE_O}, {QOR_OPC_astore, 1, 0, QOR_SE_O}, {QOR_OPC_istore_0, 1, 0, QOR_SE_O},
    {QOR_OPC_istore_1, 1, 0, QOR_SE_O}, {QOR_OPC_istore_2, 1, 0, QOR_SE_O},
    {QOR_OPC_istore_3, 1, 0, QOR_SE_O}, {QOR_OPC_lstore_0, 2, 0, QOR_SE_O},
    {QOR_OPC_lstore_1, 2, 0, QOR_SE_O}, {QOR_OPC_lstore_2, 2, 0, QOR_SE_O},
    {QOR_OPC_lstore_3, 2, 0, QOR_SE_O}, {QOR_OPC_fstore_0, 1, 0, QOR_SE_O},
    {QOR_OPC_fstore_1, 1, 0, QOR_SE_O}, {QOR_OPC_fstore_2, 1, 0, QOR_SE_O},
    {QOR_OPC_fstore_3, 1, 0, QOR_SE_O}, {QOR_OPC_dstore_0, 2, 0, QOR_SE_O},
    {QOR_OPC_dstore_1, 2, 0, QOR_SE_O}, {QOR_OPC_dstore_2, 2, 0, QOR_SE_O},
    {QOR_OPC_dstore_3, 2, 0, QOR_SE_O}, {QOR_OPC_astore_0, 1, 0, QOR_SE_O},
    {QOR_OPC_astore_1, 1, 0, QOR_SE_O}, {QOR_OPC_astore_2, 1, 0, QOR_SE_O},
    {QOR_OPC_astore_3, 1, 0, QOR_SE_O}, {QOR_OPC_iastore, 3, 0, QOR_SE_N}, {QOR_OPC_lastore, 4, 0, QOR_SE_N},
    {QOR_OPC_fastore, 3, 0, QOR_SE_N}, {QOR_OPC_dastore, 4, 0, QOR_SE_N}, {QOR_OPC_aastore, 3, 0, QOR_SE_N},
    {QOR_OPC_bastore, 3, 0, QOR_SE_N}, {QOR_OPC_castore, 3, 0, QOR_SE_N}, {QOR_OPC_sastore, 3, 0, QOR_SE_N},
    {QOR_OPC_pop, 1, 0, QOR_SE_N}, {QOR_OPC_pop2, 2, 0, QOR_SE_N}, {QOR_OPC_dup, 1, 2, QOR_SE_O},
    {QOR_OPC_dup_x1, 2, 3, QOR_SE_O}, {QOR_OPC_dup_x2, 3, 4, QOR_SE_O}, {QOR_OPC_dup2, 2, 4, QOR_SE_O},
    {QOR_OPC_dup2_x1, 3, 5, QOR_SE_O}, {QOR_OPC_dup2_x2, 4, 6, QOR_SE_O}, {QOR_OPC_swap, 2, 2, QOR_SE_O},
    {QOR_OPC_iadd, 2, 1, QOR_SE_N}, {QOR_OPC_ladd, 4, 2, QOR_SE_N}, {QOR_OPC_fadd, 2, 1, QOR_SE_N},
    {QOR_OPC_dadd, 4, 2, QOR_SE_N}, {QOR_OPC_isub, 2, 1, QOR_SE_N}, {QOR_OPC_lsub, 4, 2, QOR_SE_N},
    {QOR_OPC_fsub, 2, 1, QOR_SE_N}, {QOR_OPC_dsub, 4, 2, QOR_SE_N}, {QOR_OPC_imul, 2, 1, QOR_SE_N},
    {QOR_OPC_lmul, 4, 2, QOR_SE_N}, {QOR_OPC_fmul, 2, 1, QOR_SE_N}, {QOR_OPC_dmul, 4, 2, QOR_SE_N},
    {QOR_OPC_idiv, 2, 1, QOR_SE_N}, {QOR_OPC_ldiv, 4, 2, QOR_SE_N}, {QOR_OPC_fdiv, 2, 1, QOR_SE_N},
    {QOR_OPC_ddiv, 4, 2, QOR_SE_N}, {QOR_OPC_irem, 2, 1, QOR_SE_N}, {QOR_OPC_lrem, 4, 2, QOR_SE_N},
    {QOR_OPC_frem, 2, 1, QOR_SE_N}, {QOR_OPC_drem, 4, 2, QOR_SE_N}, {QOR_OPC_ineg, 1, 1, QOR_SE_N},
    {QOR_OPC_lneg, 2, 2, QOR_SE_N}, {QOR_OPC_fneg, 1, 1, QOR_SE_N}, {QOR_OPC_dneg, 2, 2, QOR_SE_N},
    {QOR_OPC_ishl, 2, 1, QOR_SE_N}, {QOR_OPC_lshl, 3, 2, QOR_SE_N}, {QOR_OPC_ishr, 2, 1, QOR_SE_N},
    {QOR_OPC_lshr, 3, 2, QOR_SE_N}, {QOR_OPC_iushr, 2, 1, QOR_SE_N}, {QOR_OPC_lushr, 3, 2, QOR_SE_N},
    {QOR_OPC_iand, 2, 1, QOR_SE_N}, {QOR_OPC_land, 4, 2, QOR_SE_N}, {QOR_OPC_ior, 2, 1, QOR_SE_N},
    {QOR_OPC_lor, 4, 2, QOR_SE_N}, {QOR_OPC_ixor, 2, 1, QOR_SE_N}, {QOR_OPC_lxor, 4, 2, QOR_SE_N},
    {QOR_OPC_iinc, 0, 0, QOR_SE_O}, {QOR_OPC_i2l, 1, 2, QOR_SE_N}, {QOR_OPC_i2f, 1, 1, QOR_SE_N},
    {QOR_OPC_i2d, 1, 2, QOR_SE_N}, {QOR_OPC_l2i, 2, 1, QOR_SE_N}, {QOR_OPC_l2f, 2, 1, QOR_SE_N},
    {QOR_OPC_l2d, 2, 2, QOR_SE_N}, {QOR_OPC_f2i, 1, 1, QOR_SE_N}, {QOR_OPC_f2l, 1, 2, QOR_SE_N},
    {QOR_OPC_f2d, 1, 2, QOR_SE_N}, {QOR_OPC_d2i, 2, 1, QOR_SE_N}, {QOR_OPC_d2l, 2, 2, QOR_SE_N},
    {QOR_OPC_d2f, 2, 1, QOR_SE_N}, {QOR_OPC_i2b, 1, 1, QOR_SE_N}, {QOR_OPC_i2c, 1, 1, QOR_SE_N},
    {QOR_OPC_i2s, 1, 1, QOR_SE_N}, {QOR_OPC_lcmp, 4, 1, QOR_SE_N}, {QOR_OPC_fcmpl, 2, 1, QOR_SE_N},
    {QOR_OPC_fcmpg, 2, 1, QOR_SE_N}, {QOR_OPC_dcmpl, 4, 1, QOR_SE_N}, {QOR_OPC_dcmpg, 4, 1, QOR_SE_N},
    {QOR_OPC_ifeq, 1, 0, QOR_SE_N}, {QOR_OPC_ifne, 1, 0, QOR_SE_N}, {QOR_OPC_iflt, 1, 0, QOR_SE_N},
    {QOR_OPC_ifge, 1, 0, QOR_SE_N}, {QOR_OPC_ifgt, 1, 0, QOR_SE_N}, {QOR_OPC_ifle, 1, 0, QOR_SE_N},
    {QOR_OPC_if_icmpeq, 2, 0, QOR_SE_N}, {QOR_OPC_if_icmpne, 2, 0, QOR_SE_N},
    {QOR_OPC_if_icmplt, 2, 0, QOR_SE_N}, {QOR_OPC_if_icmpge, 2, 0, QOR_SE_N},
    {QOR_OPC_if_icmpgt, 2, 0, QOR_SE_N}, {QOR_OPC_if_icmple, 2, 0, QOR_SE_N},
    {QOR_OPC_if_acmpeq, 2, 0, QOR_SE_N}, {QOR_OPC_if_acmpne, 2, 0, QOR_SE_N}, {QOR_OPC_goto, 0, 0, QOR_SE_N},
    {QOR_OPC_jsr, 0, 1, QOR_SE_O}, {QOR_OPC_ret, 0, 0, QOR_SE_O}, {QOR_OPC_tableswitch, 1, 0, QOR_SE_N},
    {QOR_OPC_lookupswitch, 1, 0, QOR_SE_N}, {QOR_OPC_ireturn, 1, 0, QOR_SE_N},
    {QOR_OPC_lreturn, 2, 0, QOR_SE_N}, {QOR_OPC_freturn, 1, 0, QOR_SE_N}, {QOR_OPC_dreturn, 2, 0, QOR_SE_N},
    {QOR_OPC_areturn, 1, 0, QOR_SE_N}, {QOR_OPC_return, 0, 0, QOR_SE_N}, {QOR_OPC_new, 0, 1, QOR_SE_R},
    {QOR_OPC_newarray, 1, 1, QOR_SE_R}, {QOR_OPC_anewarray, 1, 1, QOR_SE_R},
    {QOR_OPC_arraylength, 1, 1, QOR_SE_N}, {QOR_OPC_athrow, 1, 0, QOR_SE_N},
    {QOR_OPC_checkcast, 1, 1, QOR_SE_R}, {QOR_OPC_instanceof, 1, 1, QOR_SE_N},
    {QOR_OPC_monitorenter, 1, 0, QOR_SE_N}, {QOR_OPC_monitorexit, 1, 0, QOR_SE_N},
    {QOR_OPC_ifnull, 1, 0, QOR_SE_N}, {QOR_OPC_ifnonnull, 1, 0, QOR_SE_N}, {QOR_OPC_goto_w, 0, 0, QOR_SE_N},
    {QOR_OPC_jsr_w, 0, 1, QOR_SE_O}, {QOR_OPC_breakpoint, 0, 0, QOR_SE_N},
    {QOR_OPC_aldc_ind_quick, 0, 1, QOR_SE_R}, {QOR_OPC_aldc_ind_w_quick, 0, 1, QOR_SE_R},
    {QOR_OPC_getfield_quick, 1, 1, QOR_SE_N}, {QOR_OPC_agetfield_quick, 1, 1, QOR_SE_R},
    {QOR_OPC_putfield_quick, 2, 0, QOR_SE_N}, {QOR_OPC_getfield2_quick, 1, 2, QOR_SE_N},
    {QOR_OPC_checkcast_quick, 1, 1, QOR_SE_R}, {QOR_OPC_instanceof_quick, 1, 1, QOR_SE_N},
    {QOR_OPC_nonnull_quick, 1, 0, QOR_SE_N}, {QOR_OPC_putfield2_quick, 3, 0, QOR_SE_N},
    {QOR_OPC_aldc_quick, 0, 1, QOR_SE_R}, {QOR_OPC_ldc_quick, 0, 1, QOR_SE_N},
    {QOR_OPC_aldc_w_quick, 0, 1, QOR_SE_R}, {QOR_OPC_ldc_w_quick, 0, 1, QOR_SE_N},
    {QOR_OPC_aputfield_quick, 2, 0, QOR_SE_N}, {QOR_OPC_ldc2_w_quick, 0, 2, QOR_SE_N},
    {QOR_OPC_agetstatic_quick, 0, 1, QOR_SE_R}, {QOR_OPC_getstatic_quick, 0, 1, QOR_SE_N},
    {QOR_OPC_getstatic2_quick, 0, 2, QOR_SE_N}, {QOR_OPC_aputstatic_quick, 1, 0, QOR_SE_N},
    {QOR_OPC_putstatic_quick, 1, 0, QOR_SE_N}, {QOR_OPC_putstatic2_quick, 2, 0, QOR_SE_N},
    {QOR_OPC_agetstatic_checkinit_quick, 0, 1, QOR_SE_R}, {QOR_OPC_getstatic_checkinit_quick, 0, 1, QOR_SE_N},
    {QOR_OPC_getstatic2_checkinit_quick, 0, 2, QOR_SE_N},
    {QOR_OPC_aputstatic_checkinit_quick, 1, 0, QOR_SE_N}, {QOR_OPC_putstatic_checkinit_quick, 1, 0, QOR_SE_N},
    {QOR_OPC_putstatic2_checkinit_quick, 2, 0, QOR_SE_N}, {QOR_OPC_new_checkinit_quick, 0, 1, QOR_SE_R},
    {QOR_OPC_new_quick, 0, 1, QOR_SE_R}, {QOR_OPC_anewarray_quick, 1, 1, QOR_SE_R},
};

// The row pass has to run before the sweep, since the sweep relies on the ticks it leaves. The
// checks are EXPECT, not ASSERT, so a single run reports each opcode that differs, by name,
// instead of stopping at the first.
TEST(OpcodeEffects, TableMatchesTheAnalysersAnswers) {
    // Starts all false. An opcode without a row stays false and falls to the sweep: getfield,
    // whose width depends on the field's type, and multianewarray, whose pop count comes from its
    // operand, are two of them.
    bool listed[256] = {};
    // Rows may stand in any order, as each carries its own opcode. A repeated opcode would only be
    // compared again, so two rows that disagree cannot both pass.
    for (const EffectCase& c : kFixed) {
        const QOROpStackEffect& e = QORopStackEffect[c.op];
        // Pop and push are compared separately because a matching net change is not enough: 0 and
        // 1 deepens the stack by one word just as 1 and 2 does, but only the second says that an
        // operand must already be there.
        EXPECT_EQ(e.pop, c.pop) << QORopName[c.op];
        EXPECT_EQ(e.push, c.push) << QORopName[c.op];
        EXPECT_EQ(e.kind, c.kind) << QORopName[c.op];
        // Set whether or not the comparisons above held, so an opcode with a wrong entry is not
        // reported a second time by the sweep.
        listed[c.op] = true;
    }
    // The counter is wider than the opcode type on purpose: a uint8_t would wrap from 255 to 0 and
    // the loop would never end.
    for (unsigned op = 0; op < 256; op++) {
        if (listed[op])
            continue;
        // Catches the opposite mistake to the row pass: a table entry that claims a fixed effect
        // although no row vouches for it.
        EXPECT_EQ(QORopStackEffect[op].kind, QOR_SE_V) << QORopName[op];
        // One sum does for two checks, since counts that are not negative add up to 0 only when
        // both are 0. An entry of 1 and 1 would give 2 and fail.
        EXPECT_EQ(QORopStackEffect[op].pop + QORopStackEffect[op].push, 0) << QORopName[op];
    }
}

} // namespace
