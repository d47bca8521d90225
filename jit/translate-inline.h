// translate-inline.h: prefix QORJIT. The inlining expansion: a call the
// inliner's decision accepts is replaced by the callee's bytecode,
// translated in a method context of its own whose blocks follow the calling
// block. Holds the choice of the method to inline (the simple-sync twins and
// the interpreter's hints of the last target), the expansion of a
// non-virtual call, the class test that guards an inlined virtual or
// interface call with its out-of-line block holding the real call, the
// binding of the arguments to the callee's locals, the inlined returns and
// the marks that open and close each inlined level.
#pragma once

#include "jit/translate.h"

struct QORMethodBlock;

// ---- Choice of the method ---------------------------------------------------------

// The lookup of a synchronized library method's simple-sync twin (null for
// none): the pairs built at start-up. Tests put a lookup of their own pairs
// in its place.
typedef QORMethodBlock* (*QORJITTwinLookup)(const QORMethodBlock* method);
extern QORJITTwinLookup QORJITsimpleSyncTwinLookup;

// The method to inline for a call of method from the current method
// context: its twin when it has one that is not the current method itself,
// else method.
QORMethodBlock* QORJITinlineCandidate(QORJITContext* context, QORMethodBlock* method);
// The target of a virtual (isVirtual 1) or interface call at the current
// instruction whose entry resolved to resolved: a validated hint of the
// interpreter, else resolved for a virtual call and null for an interface
// call.
QORMethodBlock* QORJITchooseCallTarget(QORJITContext* context, QORMethodBlock* resolved, int isVirtual);

// ---- Expansion at a call ---------------------------------------------------------

// Inlines a non-virtual call of method when the options and the decision
// allow it: 1 when the callee's context was opened (translation goes on with
// its entry block), 0 when the call is to be translated as a call.
int QORJITinlineNonvirtualCall(QORJITContext* context, QORJITBlock* block, QORMethodBlock* method,
                               int needsReceiverCheck, int needsClassInit);
// Inlines target behind a class test, or calls its intrinsic behind one: 1
// when done (the block goes on at the callee's entry or at the continuation),
// 0 when an ordinary virtual or interface call is to be built.
int QORJITinlineGuardedCall(QORJITContext* context, QORJITBlock* block, uint32_t methodTableIndex,
                            QORMethodBlock* resolvedMethod, QORMethodBlock* target, int isVirtual);

// ---- The block loop's and instruction loop's parts -------------------------------

// At the entry block of an inlined method: its locals take the caller's
// argument trees; the receiver check, the monitor of a synchronized callee
// and BEGININLINING follow. Returns 1.
int QORJITbindInlinedArguments(QORJITContext* context, QORJITBlock* block, QORJITBlock* entryBlock);
// Closes the inlined level of methodContext at the end of its code.
void QORJITendInlinedMethod(QORJITContext* context, QORJITBlock* block, QORJITMethodContext* methodContext);
// The out-of-line block of a guarded call: the real call, then a jump to the
// continuation. Returns 0 (the block ends).
int QORJITtranslateOutOfLineInvoke(QORJITContext* context, QORJITBlock* block);
// A return instruction (opcode op, the next instruction at nextPc) in an
// inlined method: 1 when translation goes on, 0 when the block ended.
int QORJITtranslateInlinedReturn(QORJITContext* context, QORJITBlock* block, QORJITMethodContext* methodContext,
                                 uint8_t op, uint32_t nextPc);
// Closes one inlined level in block (VENDINLINING, or one more on the
// count of the block's last root when that is one).
void QORJITcloseInlinedLevel(QORJITContext* context, QORJITBlock* block);
// Whether block is code of methodContext or of a method inlined into it.
int QORJITblockBelongsTo(const QORJITBlock* block, const QORJITMethodContext* methodContext);
