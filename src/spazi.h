// SPDX-License-Identifier: MIT
// White space of the classic locale, a byte at a time or sixteen.
#ifndef SPAZI_H
#define SPAZI_H

#include <bit>

#include "simd.h"

#if MEDIA_SSE2
#include <emmintrin.h>
#endif

inline bool Spazio(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

#if MEDIA_SSE2
// Bit i is set where byte i of the 16 is white space.
inline unsigned MappaSpazi16(__m128i byte) {
  const __m128i daTab = _mm_sub_epi8(byte, _mm_set1_epi8('\t'));  // \t-\r become 0-4
  const __m128i spazi =
      _mm_or_si128(_mm_cmpeq_epi8(byte, _mm_set1_epi8(' ')),
                   _mm_cmpeq_epi8(_mm_min_epu8(daTab, _mm_set1_epi8('\r' - '\t')), daTab));
  return static_cast<unsigned>(_mm_movemask_epi8(spazi));
}
#endif

// Skips white space from `p` on and returns the first byte that is not, at
// the latest the NUL after the text, which must be readable for 16 bytes past
// that NUL. Runs of blanks are taken sixteen bytes at a time where the
// machine has SSE2.
inline const char* SaltaSpazi(const char* p) {
  // Numbers are most often one blank apart. (|| reads *p before it moves p.)
  // NOLINTNEXTLINE(bugprone-inc-dec-in-conditions)
  if (!Spazio(*p) || !Spazio(*++p)) {
    return p;
  }
#if MEDIA_SSE2
  for (;;) {
    const auto maschera = MappaSpazi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    if (maschera != 0xFFFF) {
      return p + std::countr_one(maschera);
    }
    p += 16;
  }
#else
  while (Spazio(*p)) {
    ++p;
  }
  return p;
#endif
}

#endif
