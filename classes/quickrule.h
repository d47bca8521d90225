// quickrule.h: prefix QORquickRule. The choice of quick opcode for a
// resolved instruction, as plain functions of what resolution found, so that
// the run-time quickener and the image builder pick the same forms. Pure.
#pragma once

#include <cstdint>

// ---- Records ------------------------------------------------------------------

// A chosen quick form: the opcode and, for the three-byte forms, the two
// operand bytes that replace the constant-pool index.
struct QORQuickForm {
    uint8_t opcode;
    uint8_t rewritesOperands;  // 1: operand bytes 1 and 2 are op1, op2
    uint8_t op1, op2;
};

// ---- Constants ------------------------------------------------------------------

// Kinds of a field or constant for the choice.
enum : uint8_t {
    QOR_QUICK_ONE_WORD = 0,   // int, float and the other one-word primitives
    QOR_QUICK_TWO_WORD = 1,   // long, double
    QOR_QUICK_REFERENCE = 2,  // any class or array type
};

// ---- Functions ------------------------------------------------------------------

// Kind of a field type id (terse codes 2..10 primitive, 6 and 9 two words).
static inline uint8_t QORquickRuleKindOf(uint32_t typeID) {
    return typeID == 6 || typeID == 9 ? QOR_QUICK_TWO_WORD : typeID >= 11 ? QOR_QUICK_REFERENCE : QOR_QUICK_ONE_WORD;
}

// getfield (put 0) or putfield (put 1) of a field at word offset wordOffset.
QORQuickForm QORquickRuleInstanceField(bool put, uint32_t wordOffset, bool isVolatile, uint8_t kind);

// getstatic or putstatic; classInitialised picks the plain or checkinit form.
QORQuickForm QORquickRuleStaticField(bool put, bool classInitialised, uint8_t kind);

// invokevirtual of a method whose access (run-time bits) and class
// finality decide direct or virtual dispatch.
QORQuickForm QORquickRuleInvokeVirtual(uint16_t methodAccess, bool classIsFinal);

// invokespecial: superTarget is the method-table index of the superclass
// method to call when super semantics apply and it differs from the
// resolved method (pass -1 otherwise); isObjectInit for Object.<init>.
QORQuickForm QORquickRuleInvokeSpecial(int32_t superTarget, bool isObjectInit);

// invokestatic and new: plain or checkinit by the class's state.
QORQuickForm QORquickRuleInvokeStatic(bool classInitialised);
QORQuickForm QORquickRuleNew(bool classInitialised);

// ldc (wide 0) or ldc_w (wide 1) of a constant: isRef for a String or class
// constant held directly in the pool (the image's forms 224/228).
QORQuickForm QORquickRuleLdc(bool wide, bool isRef);

// The remaining one-to-one forms: ldc2_w, invokeinterface, anewarray,
// checkcast, instanceof, multianewarray; opcode 0 for any other.
QORQuickForm QORquickRuleSimple(uint8_t standardOpcode);
