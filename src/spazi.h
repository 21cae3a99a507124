// SPDX-License-Identifier: MIT
// White space of the classic locale, a byte at a time or sixteen.
#ifndef SPAZI_H
#define SPAZI_H

#include <bit>
#include <cstdint>

#include "simd.h"

#if MEDIA_SSE2
#include <emmintrin.h>
#elif MEDIA_NEON
#include <arm_neon.h>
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
#elif MEDIA_NEON
// 0xFF where a byte of the 16 is white space, 0 elsewhere.
inline uint8x16_t Spazi16(uint8x16_t byte) {
  const uint8x16_t daTab = vsubq_u8(byte, vdupq_n_u8('\t'));  // \t-\r become 0-4
  return vorrq_u8(vceqq_u8(byte, vdupq_n_u8(' ')), vcleq_u8(daTab, vdupq_n_u8('\r' - '\t')));
}

// Four bits a byte of a mask of 16 (0xFF or 0), in order, as one integer:
// NEON's narrowing shift, where x86 has a movemask.
inline std::uint64_t Quartetti(uint8x16_t maschera) {
  return vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(maschera), 4)), 0);
}

// A run of blanks from `p` on, sixteen bytes at a time; out of line, since
// runs that long are rare between numbers.
[[gnu::noinline]] inline const char* SaltaSpaziNeon(const char* p) {
  for (;;) {
    const std::uint64_t altri =
        Quartetti(vmvnq_u8(Spazi16(vld1q_u8(reinterpret_cast<const std::uint8_t*>(p)))));
    if (altri != 0) {
      return p + std::countr_zero(altri) / 4;
    }
    p += 16;
  }
}
#endif

// Skips white space from `p` on and returns the first byte that is not, at
// the latest the NUL after the text, which must be readable for 16 bytes past
// that NUL. Runs of blanks are taken sixteen bytes at a time where the
// machine has SSE2 or NEON.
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
#elif MEDIA_NEON
  // The first 16 a byte at a time: counted under qemu, the vector loop cost
  // the token scan 3 instructions a number more inlined, 1 out of line
  // where numbers are one blank apart, and 5 where CRLF and tabs part them.
  for (const char* sedici = p + 16; Spazio(*p); ++p) {
    if (p == sedici) {
      return SaltaSpaziNeon(p);
    }
  }
  return p;
#else
  while (Spazio(*p)) {
    ++p;
  }
  return p;
#endif
}

#endif
