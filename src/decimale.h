// SPDX-License-Identifier: MIT
// The records that the scanner makes of a number's text and the conversion
// turns into a double.
#ifndef DECIMALE_H
#define DECIMALE_H

#include <cstddef>
#include <cstdint>

// Any 19 digits fit in 64 bits: a number of at most this many significant
// digits is read as an integer mantissa and a power of ten.
inline constexpr int kCifreEsatte = 19;

// What a scan of contiguous text finds at its start: how far a number goes and,
// when it has at most 19 digits, its value as mantissa * 10^esponente.
struct Token {
  std::size_t lunghezza;  // characters that extraction would take
  bool valido;            // those characters make a number
  bool negativo;
  bool esatto;             // at most 19 digits: mantissa and esponente are the value
  std::uint64_t mantissa;  // the digits, without the point, as an integer
  int esponente;           // power of ten that scales the mantissa
};

// A number of any length in bounded memory: its leading significant digits,
// whether any digit after them is not zero, and the decimal exponent. The
// value is the integer `cifre` * 10^esponente, plus a little if `troncato`.
struct Decimale {
  // Enough digits to round any decimal correctly to a double. Every double,
  // and every midpoint between two neighbouring doubles (where rounding turns),
  // is an odd integer below 2^54 times 2^k with k >= -1075. For k < 0 that is
  // the odd number * 5^-k / 10^-k, whose digits are those of an integer below
  // 2^54 * 5^1075 < 10^768: at most 768 significant digits, the last no lower
  // than 10^-1075; for k >= 0, an integer below 2^1024 with at most 309
  // digits. Keep 769 digits of a value x from its leading digit down: every
  // midpoint next to x (its leading digit is at most one place below x's) is
  // then exactly a multiple of the last digit kept, so cutting x there cannot
  // move it across a midpoint, unless x sits on the midpoint itself, and then
  // only the digits dropped decide: any digit other than 0 puts x above it.
  // For x below the smallest subnormal the same holds of the one midpoint that
  // matters, 2^-1075.
  static constexpr int kCifreConservate = 769;

  bool negativo = false;
  int quante = 0;                // significant digits held in `cifre`, '0'-'9'
  char cifre[kCifreConservate];  // left uninitialised past `quante`
  bool troncato = false;         // a digit dropped after them was not 0
  std::int64_t esponente = 0;    // power of ten that scales the digits
};

#endif
