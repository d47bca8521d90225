#!/usr/bin/env python3
"""Writes stricttables.inc: the two tables of the strict maths library's
argument reduction that are computed from pi, with exact integer arithmetic.

  the 24-bit digits of 2/pi, most significant first (66 of them);
  the high words of the doubles nearest to n*pi/2 for n = 1 .. 32.

pi comes from Machin's formula in fixed point with far more bits than the
tables need. With --check FILE the script compares FILE with what it would
write and exits 1 when they differ."""
import struct
import sys
from fractions import Fraction

BITS = 2400  # fixed-point fraction bits for pi (the digits use 66 * 24 = 1584)
GUARD = 64


def arctan_inv(n, one):
    """arctan(1/n) * one, by the alternating series in fixed point."""
    total = 0
    term = one // n
    k = 1
    sign = 1
    n2 = n * n
    while term:
        total += sign * (term // k)
        term //= n2
        k += 2
        sign = -sign
    return total


def pi_fixed():
    one = 1 << (BITS + GUARD)
    pi = 4 * (4 * arctan_inv(5, one) - arctan_inv(239, one))
    return pi >> GUARD  # pi * 2^BITS, accurate to a few units in the last place


def two_over_pi_digits(pi, count):
    # floor(2/pi * 2^(24*count)); the error of pi is far below one digit unit.
    value = (2 << (BITS + 24 * count)) // pi
    digits = []
    for i in range(count):
        digits.append((value >> (24 * (count - 1 - i))) & 0xFFFFFF)
    return digits


def npio2_high_words(pi, count):
    words = []
    for n in range(1, count + 1):
        d = float(Fraction(n * pi, 2 << BITS))  # correctly rounded to nearest
        words.append(struct.unpack(">II", struct.pack(">d", d))[0])
    return words


def render():
    pi = pi_fixed()
    digits = two_over_pi_digits(pi, 66)
    words = npio2_high_words(pi, 32)
    out = ["// stricttables.inc: written by stricttables.py; do not edit.",
           "// The 24-bit digits of 2/pi, most significant first.",
           "static const int32_t kTwoOverPi[66] = {"]
    for i in range(0, 66, 6):
        out.append("    " + " ".join("0x%06X," % d for d in digits[i:i + 6]))
    out.append("};")
    out.append("// High words of the doubles nearest to n*pi/2, n = 1 .. 32.")
    out.append("static const int32_t kNPio2HighWords[32] = {")
    for i in range(0, 32, 4):
        out.append("    " + " ".join("0x%08X," % w for w in words[i:i + 4]))
    out.append("};")
    return "\n".join(out) + "\n"


def main():
    text = render()
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        with open(sys.argv[2]) as f:
            if f.read() != text:
                print("%s differs from what stricttables.py computes" % sys.argv[2])
                return 1
        print("%s agrees" % sys.argv[2])
        return 0
    if len(sys.argv) == 2:
        with open(sys.argv[1], "w") as f:
            f.write(text)
        return 0
    sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
