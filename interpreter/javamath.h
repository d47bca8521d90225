// javamath.h: prefixes QORjava, QORdouble, QORfloat, QORinterp, QORmulti.
// Java arithmetic as the instruction set defines it, written once for the
// interpreter, the compiled-code run time and the natives: wrapping int and
// long arithmetic, division with the MIN_VALUE / -1 case and division by zero
// reported to the caller, shift counts masked to 5 or 6 bits, saturating
// float-to-integer conversions with NaN giving 0, the two NaN conventions of
// the floating-point comparisons, the floating-point remainder (the NaN test
// and the remainder come from the strict maths library, base/strictmath.h),
// and the construction of multi-dimensional arrays.
//
// Invariants: no helper relies on behaviour that C++ leaves undefined: signed
// overflow is computed in the unsigned type, shifts by masked counts on
// unsigned values, conversions only of values already known to be in range.
// Every helper but the array builder is pure.
#pragma once

#include "base/base.h"
#include "base/strictmath.h"

#include <cstdint>

struct QORClassBlock;
struct QORExecutionEnv;
struct QORObjectCell;

// ---- int --------------------------------------------------------------------------

static inline int32_t QORjavaIAdd(int32_t a, int32_t b) { return (int32_t)((uint32_t)a + (uint32_t)b); }
static inline int32_t QORjavaISub(int32_t a, int32_t b) { return (int32_t)((uint32_t)a - (uint32_t)b); }
static inline int32_t QORjavaIMul(int32_t a, int32_t b) { return (int32_t)((uint32_t)a * (uint32_t)b); }
static inline int32_t QORjavaINeg(int32_t a) { return (int32_t)(0u - (uint32_t)a); }

// *result := a / b rounded towards zero (MIN_VALUE / -1 is MIN_VALUE).
// Returns false, leaving *result alone, when b is 0 (ArithmeticException).
[[nodiscard]] static inline bool QORjavaIDiv(int32_t a, int32_t b, int32_t* result) {
    if (b == 0)
        return false;
    *result = (b == -1) ? QORjavaINeg(a) : a / b;
    return true;
}
// *result := a % b with the sign of a (MIN_VALUE % -1 is 0). False when b is 0.
[[nodiscard]] static inline bool QORjavaIRem(int32_t a, int32_t b, int32_t* result) {
    if (b == 0)
        return false;
    *result = (b == -1) ? 0 : a % b;
    return true;
}

// Shifts by the low 5 bits of the count; IShr is arithmetic, IUShr logical.
static inline int32_t QORjavaIShl(int32_t a, int32_t count) {
    return (int32_t)((uint32_t)a << ((uint32_t)count & 31));
}
static inline int32_t QORjavaIShr(int32_t a, int32_t count) {
    uint32_t n = (uint32_t)count & 31;
    uint32_t u = (uint32_t)a >> n;
    if (a < 0 && n != 0)
        u |= ~(~0u >> n); // fill the vacated high bits with the sign
    return (int32_t)u;
}
static inline int32_t QORjavaIUShr(int32_t a, int32_t count) {
    return (int32_t)((uint32_t)a >> ((uint32_t)count & 31));
}

// ---- long -------------------------------------------------------------------------

static inline int64_t QORjavaLAdd(int64_t a, int64_t b) { return (int64_t)((uint64_t)a + (uint64_t)b); }
static inline int64_t QORjavaLSub(int64_t a, int64_t b) { return (int64_t)((uint64_t)a - (uint64_t)b); }
static inline int64_t QORjavaLMul(int64_t a, int64_t b) { return (int64_t)((uint64_t)a * (uint64_t)b); }
static inline int64_t QORjavaLNeg(int64_t a) { return (int64_t)(0ull - (uint64_t)a); }

// As QORjavaIDiv and QORjavaIRem for longs. False when b is 0.
[[nodiscard]] static inline bool QORjavaLDiv(int64_t a, int64_t b, int64_t* result) {
    if (b == 0)
        return false;
    *result = (b == -1) ? QORjavaLNeg(a) : a / b;
    return true;
}
[[nodiscard]] static inline bool QORjavaLRem(int64_t a, int64_t b, int64_t* result) {
    if (b == 0)
        return false;
    *result = (b == -1) ? 0 : a % b;
    return true;
}

// Shifts by the low 6 bits of the count (an int, as the instructions take it).
static inline int64_t QORjavaLShl(int64_t a, int32_t count) {
    return (int64_t)((uint64_t)a << ((uint32_t)count & 63));
}
static inline int64_t QORjavaLShr(int64_t a, int32_t count) {
    uint32_t n = (uint32_t)count & 63;
    uint64_t u = (uint64_t)a >> n;
    if (a < 0 && n != 0)
        u |= ~(~0ull >> n);
    return (int64_t)u;
}
static inline int64_t QORjavaLUShr(int64_t a, int32_t count) {
    return (int64_t)((uint64_t)a >> ((uint32_t)count & 63));
}

// ---- Conversions ------------------------------------------------------------------
// Round towards zero; values beyond the range give MIN_VALUE or MAX_VALUE,
// NaN gives 0.

static inline int32_t QORjavaD2I(double d) {
    if (QORstrictIsNaN(d))
        return 0;
    if (d >= 2147483648.0)
        return INT32_MAX;
    if (d <= -2147483648.0)
        return INT32_MIN;
    return (int32_t)d;
}
static inline int64_t QORjavaD2L(double d) {
    if (QORstrictIsNaN(d))
        return 0;
    if (d >= 9223372036854775808.0)
        return INT64_MAX;
    if (d <= -9223372036854775808.0)
        return INT64_MIN;
    return (int64_t)d;
}
// A float widens to double exactly, so these are the double conversions.
static inline int32_t QORjavaF2I(float f) { return QORjavaD2I((double)f); }
static inline int64_t QORjavaF2L(float f) { return QORjavaD2L((double)f); }

// ---- Comparisons --------------------------------------------------------------------

// -1 if a < b, 1 if a > b, 0 if equal (+0 equals -0); nanResult when either
// is a NaN (-1 for dcmpl, 1 for dcmpg).
static inline int32_t QORdoubleCompare(double a, double b, int32_t nanResult) {
    if (QORstrictIsNaN(a) || QORstrictIsNaN(b))
        return nanResult;
    if (a < b)
        return -1;
    if (a > b)
        return 1;
    return 0;
}
// The same for floats (each widened to double for the NaN test).
static inline int32_t QORfloatCompare(float a, float b, int32_t nanResult) {
    if (QORstrictIsNaN((double)a) || QORstrictIsNaN((double)b))
        return nanResult;
    if (a < b)
        return -1;
    if (a > b)
        return 1;
    return 0;
}

static inline int32_t QORjavaFCmpL(float a, float b) { return QORfloatCompare(a, b, -1); }
static inline int32_t QORjavaFCmpG(float a, float b) { return QORfloatCompare(a, b, 1); }
static inline int32_t QORjavaDCmpL(double a, double b) { return QORdoubleCompare(a, b, -1); }
static inline int32_t QORjavaDCmpG(double a, double b) { return QORdoubleCompare(a, b, 1); }

// Compares the two doubles in the four slots below top (the first operand in
// the lower pair) and stores the int result in the lowest of those slots.
void QORinterpDcmp(QORWord* top, int32_t nanResult);

// ---- Remainder ----------------------------------------------------------------------

// drem: QORstrictFmod(a, b).
double QORdoubleRemainder(double a, double b);
// frem: both widened to double, QORstrictFmod, the result narrowed (exactly:
// the remainder of two floats is itself a float).
float QORfloatRemainder(float a, float b);

// ---- Multi-dimensional arrays -------------------------------------------------------

// multianewarray: builds an array of arrayClass whose first dims dimensions
// have the lengths given (outermost first; every length is non-negative and
// only the last may be 0), the deeper ones left null. Stores the new array in
// result, or NULL when an allocation (or the local-root frame) failed; raises
// nothing itself. Called GC-safe; collections may run between allocations.
void QORmultiANewArray(QORExecutionEnv* ee, int32_t dims, const int32_t* lengths,
                       QORClassBlock* arrayClass, QORObjectCell* result);

// ---- Variable-length instructions -----------------------------------------------------

// Length in bytes of the tableswitch, lookupswitch or wide instruction at
// insn (switch operands aligned to 4 bytes by address); -1 for any other
// opcode, a wide of an opcode that has no wide form, or a switch with 65536
// or more entries. Reads the switch header without bounds: see the bounded form.
int32_t QORopcodeVariableLength(const uint8_t* insn);

// As QORopcodeVariableLength, but 255 when the switch header (or the opcode
// after wide) would lie at or past codeEnd, so that nothing past the code is read.
int32_t QORopcodeVariableLengthBounded(const uint8_t* insn, const uint8_t* codeEnd);
