#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes potenze_di_cinque.h: 5^q for q from -342 to 308 as 128-bit numbers.

For q >= 0: the 128 leading bits of 5^q, cut (truncated). For q < 0: the
quotient 2^b / 5^-q rounded down, plus one, then cut to its 128 leading
bits, where 2^(z-1) < 5^-q < 2^z and b = z + 127 while 5^-q < 2^64, 2z + 128
beyond. These are the values that Eisel-Lemire's proof of
correct rounding holds for (Lemire 2021; Mushtak and Lemire 2023).

  src/potenze_di_cinque.py > src/potenze_di_cinque.h
"""

MINIMO, MASSIMO = -342, 308


def potenza(q):
    if q >= 0:
        c = 5 ** q
        while c < 1 << 127:
            c <<= 1
        while c >= 1 << 128:
            c >>= 1
        return c
    p = 5 ** -q
    z = (p - 1).bit_length()
    b = z + 127 if p < 1 << 64 else 2 * z + 128
    c = (1 << b) // p + 1
    while c >= 1 << 128:
        c >>= 1
    return c


def main():
    # REUSE-IgnoreStart: the licence line of the file written, not of this one.
    print("// SPDX-License-Identifier: MIT")
    # REUSE-IgnoreEnd
    print("// 5^q for q from %d to %d, 128 bits each as {high, low} halves." % (MINIMO, MASSIMO))
    print("// Written by potenze_di_cinque.py, which says how; do not edit by hand.")
    print("#ifndef POTENZE_DI_CINQUE_H")
    print("#define POTENZE_DI_CINQUE_H")
    print()
    print("#include <cstdint>")
    print()
    print("inline constexpr int kMinimoPotenze = %d;" % MINIMO)
    print("inline constexpr int kMassimoPotenze = %d;" % MASSIMO)
    print()
    print("inline constexpr std::uint64_t kPotenzeDiCinque[%d][2] = {" % (MASSIMO - MINIMO + 1))
    for q in range(MINIMO, MASSIMO + 1):
        c = potenza(q)
        print("    {0x%016x, 0x%016x},  // %d" % (c >> 64, c & ((1 << 64) - 1), q))
    print("};")
    print()
    print("#endif")


if __name__ == "__main__":
    main()
