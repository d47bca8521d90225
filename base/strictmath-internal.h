// strictmath-internal.h: shared by the strict maths library's own files.
// The arithmetic layer (every double operation the library performs goes
// through these four, so that a build can route them to its own IEEE
// routines), access to the two 32-bit words of a double, and the constants
// several functions share. Compiled without contraction or fast maths.
#pragma once

#include <bit>
#include <cstdint>

#include "base/strictmath.h"

// ---- Arithmetic layer --------------------------------------------------------------
// One IEEE 754 double operation each, rounded to nearest. Division by zero is
// meant (it gives the infinities and NaNs the functions return). The
// soft-float ARM build computes them with the library's own integer
// routines, whose rounding is exact whatever the platform's routines do.

#if defined(__arm__) && defined(__SOFTFP__)
static inline double add(double a, double b) { return QORstrictIeeeAdd(a, b); }
static inline double sub(double a, double b) { return QORstrictIeeeSub(a, b); }
static inline double mul(double a, double b) { return QORstrictIeeeMul(a, b); }
static inline double dvd(double a, double b) { return QORstrictIeeeDiv(a, b); }
#else
static inline double add(double a, double b) { return a + b; }
static inline double sub(double a, double b) { return a - b; }
static inline double mul(double a, double b) { return a * b; }
__attribute__((no_sanitize("float-divide-by-zero"))) static inline double dvd(double a, double b) {
    return a / b;
}
#endif

// ---- Words -------------------------------------------------------------------------

static constexpr uint64_t bitsOf(double x) { return std::bit_cast<uint64_t>(x); }
static constexpr double fromBits(uint64_t b) { return std::bit_cast<double>(b); }
// The high word (sign, exponent, top 20 fraction bits) as a signed value.
static inline int32_t highWord(double x) { return (int32_t)(uint32_t)(bitsOf(x) >> 32); }
static inline uint32_t lowWord(double x) { return (uint32_t)bitsOf(x); }
static inline double fromWords(uint32_t high, uint32_t low) { return fromBits(((uint64_t)high << 32) | low); }
static inline double withHighWord(double x, uint32_t high) { return fromWords(high, lowWord(x)); }
static inline double withLowWord(double x, uint32_t low) { return fromWords((uint32_t)highWord(x), low); }
// x with its low word cleared: an exact truncation into a head.
static inline double head(double x) { return withLowWord(x, 0); }

// ---- Shared constants --------------------------------------------------------------

static constexpr double kHuge = fromBits(0x7E37E43C8800759Cull);     // 1e300
static constexpr double kTiny = fromBits(0x01A56E1FC2F8F359ull);     // 1e-300
static constexpr double kTwo54 = fromBits(0x4350000000000000ull);    // 2^54
static constexpr double kTwoM54 = fromBits(0x3C90000000000000ull);   // 2^-54
static constexpr double kTwo53 = fromBits(0x4340000000000000ull);    // 2^53
static constexpr double kTwoM1000 = fromBits(0x0170000000000000ull); // 2^-1000
