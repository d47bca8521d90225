// quicken.h: prefix QORquicken (and QORinterpResolveConstant). Rewrites a
// constant-pool instruction in place, on its first execution, into the quick
// form that carries what resolution found, choosing the form with the same
// rules the image builder applies offline (classes/quickrule.h). Also
// resolves ldc class constants, which are never rewritten.
//
// Invariants: an instruction moves once from its standard form to a quick
// form. Writers store the operand bytes, a release fence, then the opcode;
// three-byte rewrites happen under the quickening microlock, and readers of
// the instructions whose operand bytes change (getfield, putfield,
// invokevirtual, invokespecial) read opcode and operands under the same lock.
#pragma once

#include "base/base.h"

struct QORExecutionEnv;
struct QORConstantPool;
struct QORClassBlock;

// ---- Constants -------------------------------------------------------------------

// Results of QORquickenOpcode and QORquickenSelectOpcode.
enum : int {
    QOR_QUICKEN_WRITE_OPCODE = 0,   // select only: write the opcode byte
    QOR_QUICKEN_WRITE_ALL = 1,      // select only: write the opcode and both operand bytes
    QOR_QUICKEN_NEEDS_INIT = 2,     // the class left in *classCell must be initialised first
    QOR_QUICKEN_DONE = 3,           // rewritten (or already quick)
    QOR_QUICKEN_EXCEPTION = 4,      // an exception is pending
};

// ---- Functions ----------------------------------------------------------------------

// Quickens the instruction at pc of a method whose class has pool cp.
// lockedRead is set for getfield, putfield, invokevirtual, invokespecial.
// Called GC-unsafe with pc and stack top saved in the current frame; becomes
// GC-safe itself around resolution. Returns QOR_QUICKEN_NEEDS_INIT (class in
// *classCell), _DONE or _EXCEPTION.
[[nodiscard]] int QORquickenOpcode(QORExecutionEnv* ee, uint8_t* pc, QORConstantPool* cp,
                                   QORClassBlock** classCell, int lockedRead);

// Chooses the quick form of the instruction at pc into buf (opcode, operand
// bytes): returns _WRITE_OPCODE, _WRITE_ALL, _NEEDS_INIT, _DONE (already quick)
// or _EXCEPTION. Called GC-safe; resolves the entry when needed.
[[nodiscard]] int QORquickenSelectOpcode(QORExecutionEnv* ee, uint8_t buf[3], const uint8_t* pc,
                                         QORConstantPool* cp, QORClassBlock** classCell, int lockedRead);

// ldc and ldc_w of a class constant: stores the class's java.lang.Class
// object into slot and returns 1 (resolving the entry in a GC-safe window on
// first use). Returns 0 for any other constant, or when resolution failed
// (then with an exception pending). Called GC-unsafe.
[[nodiscard]] int QORinterpResolveConstant(QORExecutionEnv* ee, QORWord* slot, QORConstantPool* cp, unsigned index);
