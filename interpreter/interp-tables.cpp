// interp-tables.cpp: the instruction lengths as the loop sees them (derived
// from classes/opcodes.def), the entry stubs and the invoke-hint tables.
#include "interpreter/interp.h"

#include "runtime/classblock.h"
#include "classes/opcodes.h"
#include "runtime/typeid.h"
#include "runtime/typeidhash.h"

#include <cstring>

// ---- Lengths -------------------------------------------------------------------------

// opcodes.def's lengths, except that the opcodes which leave the loop count 0
// and 251 counts three bytes.
static constexpr uint8_t loopLength(unsigned op, unsigned defLength) {
    return op == QOR_OPC_xxxunusedxxx1 || op == QOR_OPC_exitinterpreter_250 || op >= QOR_OPC_unused_252 ? 0
           : op == QOR_OPC_exitinterpreter_251                                                        ? 3
                                                                                                      : (uint8_t)defLength;
}

const uint8_t QORopcodeLengths[256] = {
#define QOR_OP(value, name, length, ...) loopLength(value, length),
#include "classes/opcodes.def"
#undef QOR_OP
};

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

void QORinterpClearInvokeHints(void) {
    memset(QORinterpVirtualHints, 0, sizeof QORinterpVirtualHints);
    memset(QORinterpInterfaceHints, 0, sizeof QORinterpInterfaceHints);
}

// ---- Result words ---------------------------------------------------------------------

unsigned QORinterpResultWords(const QORMethodBlock* method) {
    uint32_t r = QORtypeidGetReturnType(QORmethodSigID(method));
    return r == QOR_TERSE_V ? 0 : (r == QOR_TERSE_J || r == QOR_TERSE_D) ? 2 : 1;
}
