// armdivide.cpp: whether the ARM build's division routines (armdivide.S)
// may use the processor's udiv and sdiv instructions. ARMv7-A leaves them
// optional; Linux reports them in the auxiliary vector's hardware
// capabilities. The routines refer to the flag, so that every program that
// links them links this initialisation too.
#include "base/armdivide.h"

#if defined(__arm__)
#include <sys/auxv.h>

namespace {
// Linux's ARM hardware-capability bit for udiv and sdiv in ARM state.
constexpr unsigned long kHwcapIdivA = 1ul << 17;
}  // namespace

// Zero until this runs, so divisions in earlier initialisers take the
// shift-and-subtract code, which gives the same results.
int QORarmHardwareDivide = (getauxval(AT_HWCAP) & kHwcapIdivA) != 0;
#endif
