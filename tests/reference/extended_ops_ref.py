#!/usr/bin/env python3
"""The 80-bit extended format's operations, computed with exact rationals: each result rounded
to a 64-bit significand (to nearest, ties to even) with the format's exponent range (subnormals
below 2^-16382 on the grid of 2^-16445, infinity from 2^16384 on); and the conversions to
double and to float, each rounded once from the exact value, and to a 16-bit integer (the whole
part truncated toward zero, its low 16 bits). Prints C++ table rows for tests/extended_test.cpp.

A value is written {significand, exponent, negative}: significand * 2^(exponent - 63), the
significand's top bit set; zero is {0, -65536, s}, an infinity {2^63, 65536, s}.

    python3 tests/reference/extended_ops_ref.py
"""
from fractions import Fraction
import random

ZERO_E, SPECIAL_E, TOP = -65536, 65536, 1 << 63
INF = "inf"


def value(t):
    s, e, neg = t
    if e == SPECIAL_E:
        return (INF, neg)
    v = Fraction(s) * Fraction(2) ** (e - 63) if s else Fraction(0)
    return (-v if neg else v, neg)


def round_to(q, digits, min_last, max_exp):
    """q (non-zero) rounded to `digits` bits, last place at least 2^min_last; returns
    (rounded magnitude or INF)."""
    a = abs(q)
    e = a.numerator.bit_length() - a.denominator.bit_length()
    while Fraction(2) ** e > a:
        e -= 1
    while Fraction(2) ** (e + 1) <= a:
        e += 1
    last = max(e - (digits - 1), min_last)
    scaled = a / Fraction(2) ** last
    n = scaled.numerator // scaled.denominator
    rest = scaled - n
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and n % 2 == 1):
        n += 1
    r = n * Fraction(2) ** last
    if r >= Fraction(2) ** (max_exp + 1):
        return INF
    return r


def ext(q, neg_zero=False):
    """Exact rational -> extended triple."""
    if q == 0:
        return (0, ZERO_E, neg_zero)
    neg = q < 0
    r = round_to(q, 64, -16445, 16383)
    if r == INF:
        return (TOP, SPECIAL_E, neg)
    if r == 0:
        return (0, ZERO_E, neg)
    e = r.numerator.bit_length() - r.denominator.bit_length()
    while Fraction(2) ** e > r:
        e -= 1
    while Fraction(2) ** (e + 1) <= r:
        e += 1
    s = r / Fraction(2) ** (e - 63)
    assert s.denominator == 1 and TOP <= s.numerator < 2 * TOP
    return (s.numerator, e, neg)


def binary_bits(t, frac_bits, exp_bits):
    s, e, neg = t
    sign = (1 if neg else 0) << (frac_bits + exp_bits)
    inf = ((1 << exp_bits) - 1) << frac_bits
    if e == SPECIAL_E:
        return sign | inf
    if s == 0:
        return sign
    q = abs(value(t)[0])
    bias = (1 << (exp_bits - 1)) - 1
    r = round_to(q, frac_bits + 1, 1 - bias - frac_bits, bias)
    if r == INF:
        return sign | inf
    if r == 0:
        return sign
    if r < Fraction(2) ** (1 - bias):  # subnormal
        n = r / Fraction(2) ** (1 - bias - frac_bits)
        return sign | n.numerator
    e2 = r.numerator.bit_length() - r.denominator.bit_length()
    while Fraction(2) ** e2 > r:
        e2 -= 1
    while Fraction(2) ** (e2 + 1) <= r:
        e2 += 1
    m = r / Fraction(2) ** (e2 - frac_bits)
    return sign | ((e2 + bias) << frac_bits) | (m.numerator - (1 << frac_bits))


def int16(t):
    v, neg = value(t)
    a = abs(v)
    whole = a.numerator // a.denominator
    low = (-whole if neg else whole) % 65536
    return low - 65536 if low >= 32768 else low


def op(name, a, b):
    va, na = value(a)
    vb, nb = value(b)
    if INF in (va, vb):
        raise ValueError
    if name == "+":
        return ext(va + vb, na and nb)
    if name == "-":
        return ext(va - vb, na and not nb)
    if name == "*":
        return ext(va * vb, na != nb)
    return ext(va / vb, na != nb)


def text(t):
    s, e, neg = t
    return f"{{0x{s:016x}, {e}, {'true' if neg else 'false'}}}"


def main():
    rng = random.Random(20261226)

    def rand_ext(lo=-70, hi=70, sig=None):
        s = sig if sig is not None else rng.getrandbits(63) | TOP
        return (s, rng.randint(lo, hi), rng.random() < 0.5)

    ops = []
    one = (TOP, 0, False)
    # Ties to even in a sum: half a last place of 1, of the next value up, and of a value just
    # below a power of two that a difference crosses.
    ops += [("+", one, (TOP, -64, False)), ("+", (TOP | 1, 0, False), (TOP, -64, False)),
            ("-", one, (TOP, -65, False)), ("-", one, (TOP, -66, False)),
            ("-", one, (TOP | 1, -65, False)), ("+", one, (TOP | 1, -64, False)),
            ("-", one, (TOP | 1, -64, True)), ("+", (2 * TOP - 1, 0, False), (TOP, -64, False)),
            ("-", (TOP | 3, 5, False), (TOP | 1, 5, False)), ("+", (TOP, 3, True), (TOP, 3, False)),
            ("*", (TOP | 1, 0, False), (2 * TOP - 1, 0, False)),
            ("*", (0xffffffff00000001, 0, False), (0xffffffff00000001, 0, False)),
            ("/", one, (0xc000000000000000, 0, False)), ("/", (TOP, 0, False), (0xa000000000000000, 3, True)),
            ("/", (0xfffffffffffffffe, 1, False), (2 * TOP - 1, 0, False)),
            # Overflow and subnormal results.
            ("*", (TOP, 16000, False), (TOP, 383, False)), ("*", (0xc000000000000000, 16000, False), (TOP, 383, True)),
            ("+", (2 * TOP - 1, 16383, False), (TOP, 16383 - 64, False)),
            ("*", (TOP, -16000, False), (TOP, -382, False)), ("*", (TOP, -16000, False), (0xc000000000000001, -400, True)),
            ("*", (TOP, -16000, False), (TOP, -446, False)), ("*", (TOP, -16000, False), (0xc000000000000000, -446, False)),
            ("*", (TOP, -16000, False), (TOP, -445, False)), ("/", (TOP, -16380, False), (TOP, 30, False)),
            ("-", (TOP | 1, -16382, False), (TOP, -16382, False)), ("/", (0xabcdef0123456789, -16382, False), (TOP, 5, False))]
    # Random operands: near one another's scale, 60 to 70 binary places apart, far apart; with
    # whole-number and float-sized divisors.
    while len(ops) < 160:
        name = rng.choice("+-*/")
        a = rand_ext()
        kind = rng.randint(0, 5)
        if kind == 0:
            b = (a[0] ^ rng.getrandbits(rng.randint(1, 40)), a[1], rng.random() < 0.5)
        elif kind == 1:
            b = rand_ext(a[1] - 70, a[1] - 60)
        elif kind == 2:
            n = rng.randint(1, 40000)
            b = ext(Fraction(n))
        elif kind == 3:
            b = (rng.getrandbits(23) << 40 | TOP, rng.randint(-20, 20), rng.random() < 0.5)
        else:
            b = rand_ext()
        ops.append((name, a, b))
    conversions = []
    # To float, where going through a double would round twice: the bits below a float's 24
    # are a little below half, and those below a double's 53 round them up to half.
    conversions += [(TOP | 1 << 40 | (1 << 39) - 1, 0, False), (TOP | (1 << 39) - 1, 3, True),
                    (TOP | 1 << 11 | 0x400, 0, False), (TOP | 0x400, 0, False), (TOP | 0x401, 0, True),
                    (TOP | 1 << 40 | 1 << 39, 0, False), (TOP | 1 << 39, 0, False),
                    (2 * TOP - 1, 1023, False), (2 * TOP - 1, 127, False), (TOP, 1024, True),
                    (TOP, -1023, False), (0xc000000000000000, -1075, False), (TOP, -1075, False),
                    (TOP | 1, -1075, True), (TOP, -1076, False), (0xffffffffffffffff, -1023, False),
                    (TOP, -127, False), (0xc000000000000000, -150, False), (TOP, -150, False),
                    (TOP | 1, -150, True), (0xffffffffffffffff, -127, False),
                    (0xfffffc0000000000, -127, False), (TOP, -16445, False),
                    (0xc000000000000000, 0, True), (0xffff000000000000, 15, False), (TOP, 15, True),
                    (0xfff0000000000000, 15, True), (TOP | 0x1234, 62, True), (TOP | 1, 63, False),
                    (0x8000000000012345, 70, True), (0xffffffffffffffff, 78, False), (TOP, 79, False),
                    (0x8000000000000001, 100, True), (TOP, -1, True), (0xffffffffffffffff, -1, False),
                    (0, ZERO_E, True), (TOP, SPECIAL_E, True)]
    while len(conversions) < 90:
        conversions.append(rand_ext(-1100, 1100) if rng.random() < 0.5 else rand_ext(-20, 70))
    print("// a, op, b, the result")
    for name, a, b in ops:
        print(f"    {{{text(a)}, '{name}', {text(b)}, {text(op(name, a, b))}}},")
    print("// value, to double (bits), to float (bits), to a 16-bit integer")
    for t in conversions:
        print(f"    {{{text(t)}, 0x{binary_bits(t, 52, 11):016x}, 0x{binary_bits(t, 23, 8):08x}, "
              f"{int16(t) if t[1] != SPECIAL_E else 0}}},")


main()
