// armdivide.h: prefix QOR. The ARM build's 32- and 64-bit division routines
// (base/armdivide.S), which the compiler reaches under their run-time ABI
// names. Those use udiv and sdiv where the processor has them; the names
// below run the shift-and-subtract code alone, so that the unit tests can
// check both.
#pragma once

#include <cstdint>

#if defined(__arm__)
extern "C" {
// Non-zero when the processor has udiv and sdiv in ARM state (set during
// static initialisation, base/armdivide.cpp).
extern int QORarmHardwareDivide;
// n / d and n % d for d != 0: the quotient in the low word, the remainder in
// the high word (the ABI returns the pair in r0 and r1).
uint64_t QORarmUDivMod(uint32_t n, uint32_t d);
// The same for signed values: the quotient rounds towards zero, the remainder
// has the dividend's sign, INT_MIN / -1 is INT_MIN.
uint64_t QORarmSDivMod(int32_t n, int32_t d);
// 64-bit n / d for d != 0, as __aeabi_uldivmod and __aeabi_ldivmod: the
// quotient is returned in r0:r1 and the remainder left in r2:r3, where only
// a caller in assembly (the compiler's, or the unit test's) reads it.
uint64_t QORarmULDivMod(uint64_t n, uint64_t d);
int64_t QORarmSLDivMod(int64_t n, int64_t d);
}
#endif
