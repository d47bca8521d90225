// strictmath.h: prefix QORstrict. The strict maths library: IEEE 754 binary64
// functions that give the same bits on every platform, because each is a
// fixed sequence of double additions, subtractions, multiplications and
// divisions (through the arithmetic layer of strictmath-internal.h), integer
// operations on the bit patterns, and fixed constants. The library keeps no
// state and reports no errors: invalid operations give NaN, overflow
// infinity, underflow zero or a subnormal. Every function may run on any
// thread at any time. The JNI natives of java.lang.StrictMath call it
// (native/java/lang/strictnatives.cpp).
#pragma once

#include <cstdint>

// ---- IEEE arithmetic in integers (strictarith.cpp) -----------------------------------
// Correctly rounded (to nearest, ties to even) binary64 operations computed
// with integer arithmetic only; a NaN operand gives a quiet NaN. The
// library's arithmetic layer uses them on the soft-float ARM build.

double QORstrictIeeeAdd(double x, double y);
double QORstrictIeeeSub(double x, double y);
double QORstrictIeeeMul(double x, double y);
double QORstrictIeeeDiv(double x, double y);

// ---- Bit-level functions -----------------------------------------------------------

// x with its sign bit cleared.
double QORstrictFabs(double x);
// x with the sign bit of y.
double QORstrictCopysign(double x, double y);
// 1 for a NaN (any payload), else 0. The interpreter's comparisons use it.
int QORstrictIsNaN(double x);
// x * 2^n by exponent arithmetic (correct for subnormal results).
double QORstrictScalbn(double x, int n);

// ---- Exact operations ----------------------------------------------------------------

// Largest integral value <= x, smallest >= x, and nearest (ties to even);
// all exact, keeping the sign of a zero result.
double QORstrictFloor(double x);
double QORstrictCeil(double x);
double QORstrictRint(double x);
// The correctly rounded square root.
double QORstrictSqrt(double x);
double QORstrictSqrtCore(double x);
// x - trunc(x / y) * y, exact, with the sign of x (drem and frem use it).
double QORstrictFmod(double x, double y);
double QORstrictFmodCore(double x, double y);
// x - n * p with n the integer nearest to x / p (ties to even), exact.
double QORstrictRemainder(double x, double p);
double QORstrictRemainderCore(double x, double p);

// ---- Exponential, logarithm, power ----------------------------------------------------

double QORstrictExp(double x);
double QORstrictExpCore(double x);
double QORstrictLog(double x);
double QORstrictLogCore(double x);
double QORstrictPow(double x, double y);
double QORstrictPowCore(double x, double y);

// ---- Trigonometric functions (stricttrig.cpp) ------------------------------------------

// Reduces x by multiples of pi/2: writes the remainder as y[0] + y[1] and
// returns the quadrant number n (only n mod 4 matters to the callers).
int32_t QORstrictRemPio2(double x, double y[2]);
// The reduction of a large argument given as nx 24-bit pieces x[i] scaled by
// 2^(e0 - 24i), against the 24-bit digits of 2/pi in ipio2; precision 2.
// Returns n mod 8 and writes y[0] + y[1].
int32_t QORstrictKernelRemPio2(const double* x, double y[2], int32_t e0, int32_t nx, int32_t prec,
                               const int32_t* ipio2);
// Kernels on [-pi/4, pi/4] for the argument x + y: iy = 0 when y is known to
// be 0; k = 1 gives tan, k = -1 gives -1/tan.
double QORstrictKernelSin(double x, double y, int32_t iy);
double QORstrictKernelCos(double x, double y);
double QORstrictKernelTan(double x, double y, int32_t k);

double QORstrictSin(double x);
double QORstrictCos(double x);
double QORstrictTan(double x);
double QORstrictAtan(double x);
double QORstrictAtan2(double y, double x);
double QORstrictAtan2Core(double y, double x);
double QORstrictAsin(double x);
double QORstrictAsinCore(double x);
double QORstrictAcos(double x);
double QORstrictAcosCore(double x);
