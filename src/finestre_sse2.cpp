// SPDX-License-Identifier: MIT
// The windows with SSE2, which every x86-64 has.
#include "simd.h"

#if MEDIA_SSE2
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "finestre.h"
#include "spazi.h"

namespace {

// Masks of 16 bytes: kPrimi[n] selects the first n bytes.
struct TabellaPrimi {
  alignas(16) std::uint8_t byte[17][16];
  constexpr TabellaPrimi() : byte{} {
    for (int n = 0; n <= 16; ++n) {
      for (int i = 0; i < n; ++i) {
        byte[n][i] = 0xFF;
      }
    }
  }
};
constexpr TabellaPrimi kPrimi;

inline __m128i Primi(unsigned n) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(kPrimi.byte[n]));
}

// Without the general reading: recorded from SSE2's bitmaps, 16 bytes a
// step and no popcount, a word not plain cost more than the token scan takes
// for it on %.17g and %.18e (paired, 1.04 and 1.12 of the token scan alone),
// and less on %.15e, the shortest round-trip texts and mixed notations (0.94,
// 0.82, 0.94); the token scan takes those words, so that no file is slower
// than the scan alone.
struct Sse2 {
  static constexpr bool kLetturaGenerale = false;

  static std::uint64_t Spazi(const char* p) {
    std::uint64_t mappa = 0;
    for (std::ptrdiff_t i = 0; i < 4; ++i) {
      const __m128i byte = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
      mappa |= std::uint64_t{MappaSpazi16(byte)} << (16 * i);
    }
    return mappa;
  }

  static bool SoloSpazi(const char* p) { return Spazi(p) == kTutti && Spazi(p + 64) == kTutti; }

  static Mappe MappeDi(const char* p, std::uint64_t spazi) {
    const __m128i zero = _mm_set1_epi8('0');
    const __m128i nove = _mm_set1_epi8(9);
    Mappe mappe{spazi, 0, 0, 0};
    for (std::ptrdiff_t i = 0; i < 4; ++i) {
      const __m128i byte = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
      const __m128i daZero = _mm_sub_epi8(byte, zero);
      const __m128i cifre = _mm_cmpeq_epi8(_mm_min_epu8(daZero, nove), daZero);
      const __m128i punti = _mm_cmpeq_epi8(byte, _mm_set1_epi8('.'));
      const __m128i segni = _mm_or_si128(_mm_cmpeq_epi8(byte, _mm_set1_epi8('-')),
                                         _mm_cmpeq_epi8(byte, _mm_set1_epi8('+')));
      const auto bit = [i](__m128i maschera) {
        return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(maschera))} << (16 * i);
      };
      mappe.cifre |= bit(cifre);
      mappe.punti |= bit(punti);
      mappe.segni |= bit(segni);
    }
    return mappe;
  }

  // Without a popcount instruction: the word's length less its sign and its
  // point.
  static unsigned ContaCifre(const Mappe& mappe, const Parola& parola) {
    const auto segno = static_cast<unsigned>(mappe.segni >> parola.inizio) & 1;
    const bool punto = (mappe.punti & parola.bit) != 0;
    return parola.dopo - parola.inizio - segno - punto;
  }

  // The 16 bytes before `dopo`, the first `spostati` of them taken one byte
  // earlier, as the digits before a point are; of those, the last `cifre`
  // digits as an integer.
  static std::uint64_t Sedici(const char* dopo, unsigned spostati, unsigned cifre) {
    const __m128i byte = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dopo - 16));
    const __m128i prima = Primi(spostati);
    const __m128i chiuso = _mm_or_si128(
        _mm_and_si128(prima, _mm_loadu_si128(reinterpret_cast<const __m128i*>(dopo - 17))),
        _mm_andnot_si128(prima, byte));
    // Only the number's digits, as 0-9.
    const __m128i valori =
        _mm_andnot_si128(Primi(16 - cifre), _mm_sub_epi8(chiuso, _mm_set1_epi8('0')));
    // Pairs, fours and eights of digits: each step multiplies the more
    // significant half and adds the other (the multiply-add gather, as in
    // finestre_avx2.cpp).
    const __m128i zero = _mm_setzero_si128();
    const __m128i dieci = _mm_set1_epi32(0x0001000A);      // 10, 1
    const __m128i cento = _mm_set1_epi32(0x00010064);      // 100, 1
    const __m128i diecimila = _mm_set1_epi32(0x00012710);  // 10000, 1
    const __m128i coppie = _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(valori, zero), dieci),
                                           _mm_madd_epi16(_mm_unpackhi_epi8(valori, zero), dieci));
    const __m128i quattro = _mm_madd_epi16(coppie, cento);
    const __m128i otto = _mm_madd_epi16(_mm_packs_epi32(quattro, quattro), diecimila);
    const auto alte = static_cast<std::uint32_t>(_mm_cvtsi128_si32(otto));
    const auto basse = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(otto, 4)));
    return std::uint64_t{alte} * 100000000 + basse;
  }

  // Right-aligned: the last digit in byte 15. The digits before the point
  // move one byte on, over it.
  static std::uint64_t ValoreIntero(const char* dopo, Forma forma) {
    return Sedici(dopo, forma.punto ? 16 - forma.decimali : 0, forma.cifre);
  }

  // Blanks, below '0', saturate to 0; a byte of the four pieces' sum is 36
  // at most, and their sums of eight come out as two 64-bit lanes.
  static std::uint64_t SommaDelleCifre(const char* p) {
    const __m128i zero = _mm_set1_epi8('0');
    __m128i cifre = _mm_setzero_si128();
    for (std::ptrdiff_t i = 0; i < 4; ++i) {
      const __m128i byte = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
      cifre = _mm_add_epi8(cifre, _mm_subs_epu8(byte, zero));
    }
    const __m128i due = _mm_sad_epu8(cifre, _mm_setzero_si128());
    return static_cast<std::uint32_t>(
        _mm_cvtsi128_si32(_mm_add_epi32(due, _mm_srli_si128(due, 8))));
  }

  static double ValoreReale(const char* dopo, Forma forma) {
    return static_cast<double>(ValoreIntero(dopo, forma));
  }
};
static_assert(InsiemeDiIstruzioni<Sse2>);

bool Sempre() { return true; }  // every x86-64

}  // namespace

extern constinit const Istruzioni kIstruzioniSse2 = IstruzioniDi<Sse2>(Sempre);

#endif
