// SPDX-License-Identifier: MIT
// Eisel-Lemire, inline: DaMantissa (conversione.h) for most callers, and the
// windows' loop over long words, which keeps its registers with it inline.
#ifndef EISEL_LEMIRE_H
#define EISEL_LEMIRE_H

#include <bit>
#include <cstdint>

#include "potenze_di_cinque.h"

// Eisel-Lemire (D. Lemire, "Number parsing at a gigabyte per second", 2021;
// N. Mushtak and D. Lemire, "Fast number parsing without fallback", 2023):
// the mantissa, its top bit set, times the 128 leading bits of 5^q holds in
// its top 64 bits all that rounding needs: two 64 x 64-bit products, the
// second counting only where the bits below the 55 kept might still change.

// floor(log2(10^q)) + 63, for q from -342 to 308.
inline int Potenza2(int q) { return ((217706 * q) >> 16) + 63; }

inline constexpr int kBitMantissa = 52;  // stored bits of a double's significand
inline constexpr int kBias = 1023;

// The high half of the 128-bit product a * b, and its low half in `bassa`.
inline std::uint64_t Alta(std::uint64_t a, std::uint64_t b, std::uint64_t& bassa) {
#ifdef __SIZEOF_INT128__
  __extension__ using Doppio = unsigned __int128;
  const Doppio prodotto = static_cast<Doppio>(a) * b;
  bassa = static_cast<std::uint64_t>(prodotto);
  return static_cast<std::uint64_t>(prodotto >> 64);
#else
  // Four products of 32-bit halves.
  const std::uint64_t aBassa = a & 0xFFFFFFFF;
  const std::uint64_t aAlta = a >> 32;
  const std::uint64_t bBassa = b & 0xFFFFFFFF;
  const std::uint64_t bAlta = b >> 32;
  const std::uint64_t bb = aBassa * bBassa;
  const std::uint64_t ab = aAlta * bBassa;
  const std::uint64_t ba = aBassa * bAlta;
  const std::uint64_t aa = aAlta * bAlta;
  const std::uint64_t medio = (bb >> 32) + (ab & 0xFFFFFFFF) + (ba & 0xFFFFFFFF);
  bassa = (medio << 32) | (bb & 0xFFFFFFFF);
  return aa + (ab >> 32) + (ba >> 32) + (medio >> 32);
#endif
}

// DaMantissa's result: mantissa * 10^esponente, with the sign, correctly
// rounded; false, leaving `numero` alone, when it is too large for a double.
[[gnu::always_inline]] inline bool EiselLemire(bool negativo, std::uint64_t mantissa,
                                               std::int64_t esponente, double& numero) {
  // The sign as a bit, not a branch: in real data it is as likely as not.
  const std::uint64_t segno = std::uint64_t{negativo} << 63;
  const double zero = std::bit_cast<double>(segno);
  // Below 10^-342 even 2^64 - 1 is under half the smallest subnormal.
  if (mantissa == 0 || esponente < kMinimoPotenze) {
    numero = zero;
    return true;
  }
  if (esponente > kMassimoPotenze) {
    return false;
  }
  const int q = static_cast<int>(esponente);
  const int zeri = std::countl_zero(mantissa);
  const std::uint64_t w = mantissa << zeri;
  const std::uint64_t* potenza = kPotenzeDiCinque[q - kMinimoPotenze];
  std::uint64_t bassa;
  std::uint64_t alta = Alta(w, potenza[0], bassa);
  // Where the 9 bits below the 55 kept are all ones, a carry from the next
  // 64 bits of 5^q may reach them: the second product then counts. Always
  // made, and masked rather than branched on, as for digits that round-trip
  // a double that holds about half the time.
  std::uint64_t ignorata;
  const std::uint64_t riporto =
      Alta(w, potenza[1], ignorata) & -static_cast<std::uint64_t>((alta & 0x1FF) == 0x1FF);
  bassa += riporto;
  alta += bassa < riporto;
  // The top 54 or 55 bits, as the product's top bit is 0 or 1: one more than
  // a double keeps, and the rounding bit.
  const auto primo = static_cast<int>(alta >> 63);
  const int spostamento = primo + 64 - kBitMantissa - 3;
  std::uint64_t m = alta >> spostamento;
  int e2 = Potenza2(q) + primo - zeri + kBias;
  if (e2 <= 0) {  // subnormal, or zero
    if (1 - e2 >= 64) {
      numero = zero;
      return true;
    }
    m >>= 1 - e2;
    m = (m + (m & 1)) >> 1;
    // Rounding up may carry into the smallest normal: exponent field 1.
    e2 = m < (std::uint64_t{1} << kBitMantissa) ? 0 : 1;
  } else {
    // Exactly halfway, where the product is exact (small q): to even, not up.
    if (bassa <= 1 && q >= -4 && q <= 23 && (m & 3) == 1 && (m << spostamento) == alta) {
      m &= ~std::uint64_t{1};
    }
    m = (m + (m & 1)) >> 1;
    if (m >= std::uint64_t{2} << kBitMantissa) {  // rounded up to the next power of two
      m = std::uint64_t{1} << kBitMantissa;
      ++e2;
    }
    if (e2 >= 0x7FF) {
      return false;
    }
  }
  const std::uint64_t bit = (m & ~(std::uint64_t{1} << kBitMantissa)) |
                            (static_cast<std::uint64_t>(e2) << kBitMantissa) | segno;
  numero = std::bit_cast<double>(bit);
  return true;
}

#endif
