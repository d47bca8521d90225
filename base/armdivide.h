// armdivide.h: prefix QOR. The ARM build's 32-bit division routines
// (base/armdivide.S), which the compiler reaches under their run-time ABI
// names; these names let the unit tests call the same code directly.
#pragma once

#include <cstdint>

#if defined(__arm__)
extern "C" {
// n / d and n % d for d != 0: the quotient in the low word, the remainder in
// the high word (the ABI returns the pair in r0 and r1).
uint64_t QORarmUDivMod(uint32_t n, uint32_t d);
// The same for signed values: the quotient rounds towards zero, the remainder
// has the dividend's sign, INT_MIN / -1 is INT_MIN.
uint64_t QORarmSDivMod(int32_t n, int32_t d);
}
#endif
