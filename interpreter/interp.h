// interp.h: prefix QORinterp (and the given names QORgcUnsafeExecuteJavaMethod,
// QORopcodeLengths, QORinterpreterInvokeStubs). The bytecode
// interpreter: one loop that runs Java methods on the calling thread's Java
// stack, GC-unsafe, from the invocation of one method until it returns to its
// native caller or an exception leaves it; the instruction lengths as the
// loop sees them (the attribute bits and stack effects of every opcode come
// from runtime/opcodes.h); the entry stubs and the invoke-hint tables.
//
// Invariants: inside the loop every call that can allocate, throw, block or
// run Java is preceded by storing pc and stack top into the current frame, so
// the collector, the stack walkers and the unwinder always see a consistent
// frame. GC polls happen only at method entry, backward branches (and ret) and
// returns.
#pragma once

#include "base/base.h"
#include "runtime/opcodes.h"

struct QORExecutionEnv;
struct QORMethodBlock;

// ---- Constants ----------------------------------------------------------------

// Sizes of the invoke-hint tables (indexed by the invoke instruction's address).
enum : unsigned {
    QOR_INTERP_VIRTUAL_HINTS = 128,
    QOR_INTERP_INTERFACE_HINTS = 64,
};

// Offsets of the four entry stubs in QORinterpreterInvokeStubs.
enum : unsigned {
    QOR_INTERP_STUB_STATIC = 0,     // invokestatic_quick 0 1, exittransition
    QOR_INTERP_STUB_INTERFACE = 4,  // invokeinterface_quick 0 1 0 0, exittransition
    QOR_INTERP_STUB_VIRTUAL = 10,   // invokevirtual_quick_w 0 1, exittransition
    QOR_INTERP_STUB_NONVIRTUAL = 14,// invokenonvirtual_quick 0 1, exittransition
    QOR_INTERP_STUB_BYTES = 18,
};

// Instruction length by opcode: 0 for tableswitch, lookupswitch, wide and for
// the opcodes that leave the loop (186, 250, 252 to 255); 251 counts 3.
extern const uint8_t QORopcodeLengths[256];

// The four entry stubs, each invoking constant-pool index 1 and leaving.
extern const uint8_t QORinterpreterInvokeStubs[QOR_INTERP_STUB_BYTES];

// Method blocks the last virtual (interface) invoke at an address dispatched
// to, indexed by (address & 0x7f) ((address & 0x3f)). Written only by the
// interpreter, read by the JIT; collisions overwrite.
extern QORMethodBlock* QORinterpVirtualHints[QOR_INTERP_VIRTUAL_HINTS];
extern QORMethodBlock* QORinterpInterfaceHints[QOR_INTERP_INTERFACE_HINTS];

// Clears both hint tables (class unloading installs it as its hint reset).
void QORinterpClearInvokeHints(void);

// ---- Functions --------------------------------------------------------------------

// Runs method on the calling thread. The caller is GC-unsafe, has pushed a
// transition frame for method and pushed the receiver (unless static) and the
// argument words on it. On return without an exception pending, the result
// words (none, one, or two for long and double) are the top words of the
// transition frame and its saved top of stack is just above them; with an
// exception pending the transition frame is still the current frame. Returns
// at once with StackOverflowError pending when the native stack is short.
void QORgcUnsafeExecuteJavaMethod(QORExecutionEnv* ee, QORMethodBlock* method, int isStatic, int isVirtual);

// Number of result words of a method's return type: 0 void, 2 long and
// double, 1 otherwise (read from the method's signature id). Pure.
unsigned QORinterpResultWords(const QORMethodBlock* method);
