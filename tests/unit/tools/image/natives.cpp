// The one native of the fixture library that has a C++ function; the image
// builder finds it by scanning this directory and binds ost.misc.QOR.halfword
// to it (the other natives get generated UnsatisfiedLinkError functions).
#include <cstdint>

extern "C" int32_t QNIost_misc_QOR_halfword(int32_t a) { return a / 2; }
