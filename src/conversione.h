// SPDX-License-Identifier: MIT
// From a number's decimal record to the double that extraction would give:
// correctly rounded; a magnitude too large for a double fails; one too small
// gives zero or a subnormal. Nothing here depends on the global locale.
#ifndef CONVERSIONE_H
#define CONVERSIONE_H

#include <bit>
#include <cfloat>
#include <cstdint>
#include <limits>

#include "decimale.h"

// A mantissa within 2^53 and a power of ten of at most 10^22 are both
// exact doubles, so one multiplication or division rounds the value correctly.
inline constexpr bool kAritmeticaIEEE =
    std::numeric_limits<double>::is_iec559 && FLT_EVAL_METHOD == 0;
inline constexpr std::uint64_t kMantissaEsatta = std::uint64_t{1} << 53;
inline constexpr double kPotenzeDiDieci[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// -numero when `negativo`, for a numero without sign, with no branch on the
// sign: half the numbers of a file may be negative, in no order a processor
// can predict.
inline double ConSegno(bool negativo, double numero) {
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(numero) |
                               (std::uint64_t{negativo} << 63));
}

// The same for an integer of at most 63 bits.
inline std::int64_t ConSegno(bool negativo, std::uint64_t intero) {
  const auto meno = -static_cast<std::int64_t>(negativo);  // all ones, or 0
  return (static_cast<std::int64_t>(intero) ^ meno) - meno;
}

inline bool Esatta(bool negativo, std::uint64_t mantissa, std::int64_t esponente, double& numero) {
  if (!kAritmeticaIEEE || mantissa > kMantissaEsatta || esponente < -22 || esponente > 22) {
    return false;
  }
  const auto valore = static_cast<double>(mantissa);
  const double scalato =
      esponente < 0 ? valore / kPotenzeDiDieci[-esponente] : valore * kPotenzeDiDieci[esponente];
  numero = ConSegno(negativo, scalato);
  return true;
}

// mantissa * 10^esponente, with the sign, correctly rounded, for any 64-bit
// mantissa; false, leaving `numero` alone, when it is too large for a double.
bool DaMantissa(bool negativo, std::uint64_t mantissa, std::int64_t esponente, double& numero);

// The same: one exact operation where it suffices, inline; else DaMantissa.
inline bool ArrotondaMantissa(bool negativo, std::uint64_t mantissa, std::int64_t esponente,
                              double& numero) {
  return Esatta(negativo, mantissa, esponente, numero) ||
         DaMantissa(negativo, mantissa, esponente, numero);
}

// Any valid number; false when it is too large for a double.
bool Converti(const Decimale& decimale, double& numero);

#endif
