#!/usr/bin/env python3
"""The 80-bit extended operations of the explorers' coordinates, computed with exact rationals:
each operation's exact result rounded to a 64-bit significand (to nearest, ties to even), the
last result rounded to double (53 bits, subnormals below 2^-1022). Prints C++ table rows for
tests/extended_test.cpp.

    python3 tests/reference/extended_ref.py
"""
from fractions import Fraction
import random


def round_bits(q, bits, min_exp=None):
    """q rounded to `bits` significant bits, to nearest, ties to even (min_exp: the exponent of
    the last place of the smallest normal-or-subnormal grid, for doubles -1074)."""
    if q == 0:
        return Fraction(0)
    sign = -1 if q < 0 else 1
    a = abs(q)
    e = a.numerator.bit_length() - a.denominator.bit_length()
    if Fraction(2) ** e > a:
        e -= 1
    while Fraction(2) ** (e + 1) <= a:
        e += 1
    last = e - (bits - 1)
    if min_exp is not None and last < min_exp:
        last = min_exp
    scaled = a / Fraction(2) ** last
    n = scaled.numerator // scaled.denominator
    rest = scaled - n
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and n % 2 == 1):
        n += 1
    return sign * n * Fraction(2) ** last


def ext(q):
    return round_bits(q, 64)


def to_double(q):
    r = round_bits(q, 53, -1074)
    if abs(r) >= Fraction(2) ** 1024:
        return float("inf") if r > 0 else float("-inf")
    return float(r)  # exact: r is a double


def step(low, high, cells):
    return to_double(ext(ext(Fraction(high) - Fraction(low)) / cells))


def coordinate(low, stp, cell):
    return to_double(ext(Fraction(low) + ext(cell * Fraction(stp))))


def main():
    rng = random.Random(20261226)
    steps = [(-3.0, 3.0, 639), (-2.7, 1.7, 639), (-2.0, 2.0, 459), (-3.0, 3.0, 459),
             (0.1, 0.1 + 2 ** -40, 639), (-1e-300, 1e-300, 459), (1e300, -1e300, 639),
             (5e-324, 1e-323, 3), (-0.0516, -0.05159999999999, 1919), (1.0, 1.0 + 2 ** -52, 7)]
    while len(steps) < 40:
        low = rng.uniform(-4, 4) * 2.0 ** rng.randint(-60, 10)
        high = low + rng.uniform(0, 8) * 2.0 ** rng.randint(-70, 3)
        steps.append((low, high, rng.choice([319, 399, 459, 639, 1023, 1079, 1919, 8191])))
    coords = [(-3.0, 6.0 / 639, 317), (-2.7, 4.4 / 639, 635), (-0.0516, 2 ** -45 / 3, 24),
              (1e-310, 3e-312, 1000), (-1.0, 1.0 / 3, 3), (0.5, -2 ** -60, 32767),
              (-0.5, 2 ** -60, -32768), (1e308, 1e304, 8191), (3.0, -3.0 / 639, 639)]
    while len(coords) < 40:
        low = rng.uniform(-4, 4) * 2.0 ** rng.randint(-50, 3)
        stp = rng.uniform(-1, 1) * 2.0 ** rng.randint(-60, -2)
        coords.append((low, stp, rng.randint(-32768, 32767)))
    # Cases where rounding twice (to 64 bits, then to 53) differs from rounding the exact value
    # once, and where the double operations would give yet another value.
    hard_steps, hard_coords = [], []
    # (A difference exact in 64 bits divided by a small whole number never rounds differently
    # twice: the hard steps have a low end far smaller than the high one.)
    while len(hard_steps) < 8:
        high = rng.uniform(-4, 4)
        low = rng.uniform(-1, 1) * 2.0 ** rng.randint(-70, -12)
        cells = rng.choice([319, 459, 639, 1079, 1919])
        exact = to_double((Fraction(high) - Fraction(low)) / cells)
        if step(low, high, cells) != exact:
            hard_steps.append((low, high, cells))
    while len(hard_coords) < 12:
        low = rng.uniform(-4, 4)
        stp = rng.uniform(-1, 1) * 2.0 ** rng.randint(-40, -2)
        cell = rng.randint(0, 1919)
        exact = to_double(Fraction(low) + cell * Fraction(stp))
        if coordinate(low, stp, cell) != exact:
            hard_coords.append((low, stp, cell))
    steps += hard_steps
    coords += hard_coords
    print("// low, high, cells, (high - low) / cells")
    for low, high, cells in steps:
        print(f"      {{{low.hex()}, {high.hex()}, {cells}, {step(low, high, cells).hex()}}},")
    print("// low, step, cell, low + cell * step")
    for low, stp, cell in coords:
        print(f"      {{{low.hex()}, {stp.hex()}, {cell}, {coordinate(low, stp, cell).hex()}}},")


main()
