// interp-tables.cpp: the per-opcode tables derived from classes/opcodes.def
// (instruction lengths as the loop sees them, attribute bits), the entry
// stubs and the invoke-hint tables.
#include "interpreter/interp.h"

#include "classes/classblock.h"
#include "classes/opcodes.h"
#include "runtime/typeid.h"
#include "runtime/typeidhash.h"

// ---- Lengths -------------------------------------------------------------------------

// opcodes.def's lengths, except that the opcodes which leave the loop count 0
// and 251 counts three bytes.
static constexpr uint8_t loopLength(unsigned op, unsigned defLength) {
    return op == QOR_OPC_xxxunusedxxx1 || op == QOR_OPC_exitinterpreter_250 || op >= QOR_OPC_unused_252 ? 0
           : op == QOR_OPC_exitinterpreter_251                                                        ? 3
                                                                                                      : (uint8_t)defLength;
}

const uint8_t QORopcodeLengths[256] = {
#define QOR_OP(value, name, length, flags) loopLength(value, length),
#include "classes/opcodes.def"
#undef QOR_OP
};

// ---- Attributes ----------------------------------------------------------------------

static constexpr bool in(unsigned op, unsigned lo, unsigned hi) { return op >= lo && op <= hi; }

static constexpr bool isStandardCP(unsigned op) {
    return in(op, QOR_OPC_ldc, QOR_OPC_ldc2_w) || in(op, QOR_OPC_getstatic, QOR_OPC_invokeinterface) ||
           op == QOR_OPC_new || op == QOR_OPC_anewarray || op == QOR_OPC_checkcast || op == QOR_OPC_instanceof ||
           op == QOR_OPC_multianewarray;
}

static constexpr bool isQuickInvoke(unsigned op) {
    return op == QOR_OPC_invokestatic_quick || op == QOR_OPC_invokestatic_checkinit_quick ||
           op == QOR_OPC_invokevirtual_quick || op == QOR_OPC_vinvokevirtual_quick ||
           op == QOR_OPC_invokevirtual_quick_w || op == QOR_OPC_invokenonvirtual_quick ||
           op == QOR_OPC_invokesuper_quick || op == QOR_OPC_ainvokevirtual_quick ||
           op == QOR_OPC_invokevirtualobject_quick || op == QOR_OPC_invokeinterface_quick ||
           op == QOR_OPC_dinvokevirtual_quick;
}

static constexpr bool isCheckinit(unsigned op) {
    return op == QOR_OPC_invokestatic_checkinit_quick || in(op, QOR_OPC_agetstatic_checkinit_quick,
                                                           QOR_OPC_putstatic2_checkinit_quick) ||
           op == QOR_OPC_new_checkinit_quick;
}

static constexpr bool isReturn(unsigned op) { return in(op, QOR_OPC_ireturn, QOR_OPC_return); }

static constexpr bool mapsOnDemand(unsigned op) {
    return op == QOR_OPC_getfield_quick || op == QOR_OPC_agetfield_quick || op == QOR_OPC_putfield_quick ||
           op == QOR_OPC_getfield2_quick || op == QOR_OPC_putfield2_quick || op == QOR_OPC_aputfield_quick ||
           op == QOR_OPC_getfield_quick_w || op == QOR_OPC_putfield_quick_w ||
           in(op, QOR_OPC_agetstatic_quick, QOR_OPC_putstatic2_quick) || op == QOR_OPC_aldc_ind_quick ||
           op == QOR_OPC_aldc_ind_w_quick || op == QOR_OPC_aldc_quick || op == QOR_OPC_ldc_quick ||
           op == QOR_OPC_aldc_w_quick || op == QOR_OPC_ldc_w_quick || op == QOR_OPC_ldc2_w_quick ||
           op == QOR_OPC_checkcast_quick || op == QOR_OPC_instanceof_quick || op == QOR_OPC_nonnull_quick ||
           op == QOR_OPC_invokeignored_quick;
}

static constexpr bool isFloatOp(unsigned op) {
    return op == QOR_OPC_fadd || op == QOR_OPC_dadd || op == QOR_OPC_fsub || op == QOR_OPC_dsub ||
           op == QOR_OPC_fmul || op == QOR_OPC_dmul || op == QOR_OPC_fdiv || op == QOR_OPC_ddiv ||
           op == QOR_OPC_frem || op == QOR_OPC_drem || op == QOR_OPC_fneg || op == QOR_OPC_dneg ||
           in(op, QOR_OPC_fcmpl, QOR_OPC_dcmpg);
}

static constexpr uint16_t attributesOf(unsigned op) {
    uint16_t a = 0;
    bool gcPoint = isStandardCP(op) || isReturn(op) || op == QOR_OPC_ret || op == QOR_OPC_newarray ||
                   op == QOR_OPC_monitorenter || op == QOR_OPC_monitorexit || isQuickInvoke(op) ||
                   op == QOR_OPC_breakpoint || isCheckinit(op) || op == QOR_OPC_new_quick ||
                   op == QOR_OPC_anewarray_quick || op == QOR_OPC_multianewarray_quick ||
                   op == QOR_OPC_exitinterpreter_251;
    if (gcPoint)
        a |= QOR_BC_GC_POINT;
    if (in(op, QOR_OPC_ifeq, QOR_OPC_jsr) || op == QOR_OPC_ifnull || op == QOR_OPC_ifnonnull ||
        op == QOR_OPC_goto_w || op == QOR_OPC_jsr_w || op == QOR_OPC_tableswitch || op == QOR_OPC_lookupswitch)
        a |= QOR_BC_BRANCH;
    bool throws = (gcPoint && op != QOR_OPC_breakpoint) || mapsOnDemand(op) || in(op, QOR_OPC_iaload, QOR_OPC_saload) ||
                  in(op, QOR_OPC_iastore, QOR_OPC_sastore) || in(op, QOR_OPC_idiv, QOR_OPC_lrem) ||
                  op == QOR_OPC_arraylength || op == QOR_OPC_athrow;
    // Of the division group only the integer forms throw.
    if (op == QOR_OPC_fdiv || op == QOR_OPC_ddiv || op == QOR_OPC_frem || op == QOR_OPC_drem)
        throws = false;
    if (throws)
        a |= QOR_BC_THROWS;
    if (op == QOR_OPC_goto || op == QOR_OPC_goto_w || op == QOR_OPC_ret || op == QOR_OPC_tableswitch ||
        op == QOR_OPC_lookupswitch || isReturn(op) || op == QOR_OPC_athrow)
        a |= QOR_BC_NO_FALLTHROUGH;
    if (in(op, QOR_OPC_invokevirtual, QOR_OPC_invokeinterface) || isQuickInvoke(op) ||
        op == QOR_OPC_exitinterpreter_251)
        a |= QOR_BC_INVOKE;
    if (mapsOnDemand(op))
        a |= QOR_BC_MAP_ON_DEMAND;
    if (in(op, QOR_OPC_aldc_ind_quick, QOR_OPC_multianewarray_quick))
        a |= QOR_BC_QUICK;
    if (isReturn(op))
        a |= QOR_BC_RETURN;
    if (isFloatOp(op))
        a |= QOR_BC_FLOAT;
    return a;
}

const uint16_t QORbcAttributes[256] = {
#define QOR_OP(value, name, length, flags) attributesOf(value),
#include "classes/opcodes.def"
#undef QOR_OP
};

static_assert(attributesOf(QOR_OPC_iadd) == 0, "plain arithmetic has no attributes");
static_assert(attributesOf(QOR_OPC_getfield_quick) == (QOR_BC_THROWS | QOR_BC_MAP_ON_DEMAND | QOR_BC_QUICK),
              "quick field access maps on demand");
static_assert((attributesOf(QOR_OPC_new_checkinit_quick) & QOR_BC_GC_POINT) != 0, "checkinit forms are GC points");

// ---- Entry stubs ----------------------------------------------------------------------

const uint8_t QORinterpreterInvokeStubs[QOR_INTERP_STUB_BYTES] = {
    QOR_OPC_invokestatic_quick,     0, 1, QOR_OPC_exittransition,
    QOR_OPC_invokeinterface_quick,  0, 1, 0, 0, QOR_OPC_exittransition,
    QOR_OPC_invokevirtual_quick_w,  0, 1, QOR_OPC_exittransition,
    QOR_OPC_invokenonvirtual_quick, 0, 1, QOR_OPC_exittransition,
};

// ---- Invoke hints ---------------------------------------------------------------------

QORMethodBlock* QORinterpVirtualHints[QOR_INTERP_VIRTUAL_HINTS];
QORMethodBlock* QORinterpInterfaceHints[QOR_INTERP_INTERFACE_HINTS];

// ---- Result words ---------------------------------------------------------------------

unsigned QORinterpResultWords(const QORMethodBlock* method) {
    uint32_t r = QORtypeidGetReturnType(QORmethodSigID(method));
    return r == QOR_TERSE_V ? 0 : (r == QOR_TERSE_J || r == QOR_TERSE_D) ? 2 : 1;
}
