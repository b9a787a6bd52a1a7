#!/usr/bin/env python3
"""Writes tables.h, the constants of the fast kernels, from 400-bit arithmetic.

    python3 src/elementary/kernels/make_tables.py > src/elementary/kernels/tables.h

Needs mpmath (Debian: python3-mpmath; or python3 -m pip install mpmath).
"""
import sys

from mpmath import mp, mpf
from mpmath.libmp import round_nearest, to_float

mp.prec = 400


def nearest(x):
    """The double nearest x (mpmath's own float() rounds towards zero)."""
    return to_float(mpf(x)._mpf_, rnd=round_nearest)


def pair(x):
    """x as hi + lo: hi the double nearest x, lo the double nearest the rest."""
    hi = nearest(x)
    lo = nearest(x - mpf(hi))
    return "{%s, %s}" % (hi.hex(), lo.hex())


HEADER = """\
// Constants of the fast kernels, each entry the value rounded to a pair of
// doubles (hi + lo, |lo| <= ulp(hi)/2), from 400-bit arithmetic: written by
// make_tables.py beside this file, not by hand. The identity test checks them
// against quadruple precision.
#pragma once

#include "elementary/kernels/double_double.h"

namespace orvana::fast {
"""

SINE_COSINE = """
// sin(j/32) and cos(j/32), j = 0 .. 26.
struct SineCosinePair {
  DoubleDouble sine;
  DoubleDouble cosine;
};
inline constexpr SineCosinePair SineCosineTable[27] = {
"""

POWER_OF_TWO = """
// 2^(j/64), j = 0 .. 63.
inline constexpr DoubleDouble PowerOfTwoTable[64] = {
"""

LOGARITHM = """
// For m near c = 0.75 + j/128, j = 0 .. 96: the double nearest 1/c, and
// -ln of that double. The entry of c = 1 is exactly {1, 0}.
struct LogarithmEntry {
  double inverse;
  DoubleDouble minusLog;
};
inline constexpr LogarithmEntry LogarithmTable[97] = {
"""

FOOTER = """
}  // namespace orvana::fast
"""


def sine_cosine_rows():
    for j in range(27):
        a = mpf(j) / 32
        yield "    {%s, %s}," % (pair(mp.sin(a)), pair(mp.cos(a)))


def power_of_two_rows():
    for j in range(64):
        yield "    %s," % pair(mpf(2) ** (mpf(j) / 64))


def logarithm_rows():
    for j in range(97):
        inverse = nearest(1 / (mpf("0.75") + mpf(j) / 128))
        yield "    {%s, %s}," % (inverse.hex(), pair(-mp.log(mpf(inverse))))


def main():
    out = [HEADER, SINE_COSINE]
    out += [row + "\n" for row in sine_cosine_rows()]
    out += ["};\n", POWER_OF_TWO]
    out += [row + "\n" for row in power_of_two_rows()]
    out += ["};\n", LOGARITHM]
    out += [row + "\n" for row in logarithm_rows()]
    out += ["};\n", FOOTER]
    sys.stdout.write("".join(out))


if __name__ == "__main__":
    main()
