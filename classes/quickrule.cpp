// quickrule.cpp: quick-form choice.
#include "classes/quickrule.h"

#include "runtime/opcodes.h"

// Maps what resolution found about an instruction to a quick opcode, keeping no state between
// calls. A result built by form() leaves the operand bytes alone, so the instruction keeps its
// constant-pool index; the short instance-field forms, invokesuper and invokeignored replace those
// bytes instead.
static QORQuickForm form(uint8_t op) { return QORQuickForm{op, 0, 0, 0}; }

QORQuickForm QORquickRuleInstanceField(bool put, uint32_t wordOffset, bool isVolatile, uint8_t kind) {
    // The short forms hold the offset in one operand byte, so 255 is the last that fits; volatile
    // fields take the _w form at any offset.
    if (wordOffset >= 256 || isVolatile) return form(put ? QOR_OPC_putfield_quick_w : QOR_OPC_getfield_quick_w);
    static const uint8_t get[] = {QOR_OPC_getfield_quick, QOR_OPC_getfield2_quick, QOR_OPC_agetfield_quick};
    static const uint8_t set[] = {QOR_OPC_putfield_quick, QOR_OPC_putfield2_quick, QOR_OPC_aputfield_quick};
    return QORQuickForm{put ? set[kind] : get[kind], 1, (uint8_t)wordOffset, 0};
}

QORQuickForm QORquickRuleStaticField(bool put, bool classInitialised, uint8_t kind) {
    // Forms in the order reference, one word, two words.
    static const uint8_t order[] = {1, 2, 0};  // kind -> position
    uint8_t base = put ? (classInitialised ? QOR_OPC_aputstatic_quick : QOR_OPC_aputstatic_checkinit_quick)
                       : (classInitialised ? QOR_OPC_agetstatic_quick : QOR_OPC_agetstatic_checkinit_quick);
    // Relies on the opcodes of a group being consecutive: reference, one word, two words. A long
    // has kind 1, so order gives 2 and the result is base + 2.
    return form((uint8_t)(base + order[kind]));
}

QORQuickForm QORquickRuleInvokeVirtual(uint16_t methodAccess, bool classIsFinal) {
    if ((methodAccess & 3) == 3 || (methodAccess & 0x10) || classIsFinal) return form(QOR_OPC_invokenonvirtual_quick);
    return form(QOR_OPC_invokevirtual_quick_w);
}

QORQuickForm QORquickRuleInvokeSpecial(int32_t superTarget, bool isObjectInit) {
    // Index 0 is a valid target, hence the test against -1 and not 0. The index is stored high
    // byte first: 0x0123 becomes op1 0x01, op2 0x23.
    if (superTarget >= 0)
        return QORQuickForm{QOR_OPC_invokesuper_quick, 1, (uint8_t)(superTarget >> 8), (uint8_t)superTarget};
    if (isObjectInit) return QORQuickForm{QOR_OPC_invokeignored_quick, 1, 1, 1};
    return form(QOR_OPC_invokenonvirtual_quick);
}

QORQuickForm QORquickRuleInvokeStatic(bool classInitialised) {
    return form(classInitialised ? QOR_OPC_invokestatic_quick : QOR_OPC_invokestatic_checkinit_quick);
}

QORQuickForm QORquickRuleNew(bool classInitialised) {
    return form(classInitialised ? QOR_OPC_new_quick : QOR_OPC_new_checkinit_quick);
}

QORQuickForm QORquickRuleLdc(bool wide, bool isRef) {
    if (isRef) return form(wide ? QOR_OPC_aldc_w_quick : QOR_OPC_aldc_quick);
    return form(wide ? QOR_OPC_ldc_w_quick : QOR_OPC_ldc_quick);
}

QORQuickForm QORquickRuleSimple(uint8_t op) {
    switch (op) {
    case QOR_OPC_ldc2_w: return form(QOR_OPC_ldc2_w_quick);
    case QOR_OPC_invokeinterface: return form(QOR_OPC_invokeinterface_quick);
    case QOR_OPC_anewarray: return form(QOR_OPC_anewarray_quick);
    case QOR_OPC_checkcast: return form(QOR_OPC_checkcast_quick);
    case QOR_OPC_instanceof: return form(QOR_OPC_instanceof_quick);
    case QOR_OPC_multianewarray: return form(QOR_OPC_multianewarray_quick);
    default: return form(0);
    }
}
