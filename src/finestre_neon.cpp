// SPDX-License-Identifier: MIT
// The windows with NEON (Advanced SIMD), which every aarch64 processor has:
// no target region and no run-time test.
#include "simd.h"

#if MEDIA_NEON
#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "finestre.h"
#include "spazi.h"

namespace {

inline uint8x16_t Carica(const char* p) {
  return vld1q_u8(reinterpret_cast<const std::uint8_t*>(p));
}

// The 64 bytes from p, dealt out to four vectors: lane j of `val[k]` is
// byte 4j + k.
inline uint8x16x4_t CaricaSparsi(const char* p) {
  return vld4q_u8(reinterpret_cast<const std::uint8_t*>(p));
}

// The bits of the classes of 64 bytes, dealt out as CaricaSparsi deals
// them, turned so that each half of a byte holds one bit of four bytes in
// their order: lane j of `meta[i]` holds bit 7 - i of bytes 4j to 4j + 3 in
// its high half, bit 3 - i in its low half. NEON has no movemask: two steps
// of selects and shifts (a transpose of the 4 x 8 bits of each lane) take
// every class there at once, and a narrowing shift then gathers each one's
// bitmap (Bitmappa).
struct Trasposte {
  uint8x16_t meta[4];
};

inline Trasposte Trasponi(uint8x16x4_t c) {
  // Of two vectors, bits 2i + 1 of both (v[0]) and bits 2i of both (v[1]),
  // the second's above the first's.
  const auto coppia = [](uint8x16_t primo, uint8x16_t secondo, uint8x16_t v[2]) {
    const uint8x16_t dispari = vdupq_n_u8(0xAA);
    v[0] = vbslq_u8(dispari, secondo, vshrq_n_u8(primo, 1));  // bits 2i + 1 of both
    v[1] = vbslq_u8(dispari, vshlq_n_u8(secondo, 1), primo);  // bits 2i of both
  };
  uint8x16_t v01[2];
  uint8x16_t v23[2];
  coppia(c.val[0], c.val[1], v01);
  coppia(c.val[2], c.val[3], v23);
  const uint8x16_t alte = vdupq_n_u8(0xCC);
  Trasposte t;
  for (int k = 0; k < 2; ++k) {  // bits 4i + 3 - k, then 4i + 1 - k
    const uint8x16_t primo = vbslq_u8(alte, v23[k], vshrq_n_u8(v01[k], 2));
    const uint8x16_t secondo = vbslq_u8(alte, vshlq_n_u8(v23[k], 2), v01[k]);
    t.meta[k] = primo;
    t.meta[2 + k] = secondo;
  }
  return t;
}

// The bitmap of the bytes whose nibble of four bits is in the high half of
// each of `v`'s bytes (or in the low half, kBasso): that half in both, then
// a narrowing shift takes the high half of each even byte and the low half
// of each odd one.
template <bool kBasso = false>
inline std::uint64_t Bitmappa(uint8x16_t v) {
  return Quartetti(kBasso ? vsliq_n_u8(v, v, 4) : vsriq_n_u8(v, v, 4));
}

// Each byte's class from the tables of ClassiDeiByte (finestre.h). NEON's
// table lookup takes a byte from 16 as 0, so the low half is masked first.
//
// kLetturaGenerale is false: the general reading, tried on NEON and counted
// under qemu (bench/istruzioni_aarch64.py), took 0.94 of the token scan's
// instructions on %.17g, 0.97 on %.18e and 0.93 on the shortest round-trip
// texts, but 1.02 on %.15e with exponents over -300..300 and 1.09 on every
// notation mixed (with an exact operation before Eisel-Lemire, 0.99 there
// but 1.04 on %.15e). The token scan takes those words, 1.00 of its own
// count on each such file.
struct Neon {
  static constexpr bool kLetturaGenerale = false;

  static uint8x16_t Classi(uint8x16_t byte) {
    return vandq_u8(vqtbl1q_u8(Carica(kPerAlta.byte), vshrq_n_u8(byte, 4)),
                    vqtbl1q_u8(Carica(kPerBassa.byte), vandq_u8(byte, vdupq_n_u8(0x0F))));
  }

  static uint8x16x4_t Classi(const char* p) {
    uint8x16x4_t classi = CaricaSparsi(p);
    for (uint8x16_t& v : classi.val) {
      v = Classi(v);
    }
    return classi;
  }

  // Either kind of blank: bits 7 and 6, the high halves of meta[0] and
  // meta[1].
  static std::uint64_t Spazi(const char* p) {
    const Trasposte t = Trasponi(Classi(p));
    return Bitmappa(vorrq_u8(t.meta[0], t.meta[1]));
  }

  // The blanks are the bytes that a lookup by their low half gives back:
  // \t-\r at 9-13, ' ' at 0, and 0 elsewhere, which no byte with that low
  // half equals. The differences are ORed, 0 where all are blanks: an
  // instruction a vector fewer than Spazi16's comparisons (spazi.h), and no
  // classes, which a window needs and a run of blanks does not.
  static bool SoloSpazi(const char* p) {
    alignas(16) static constexpr std::uint8_t kSpazi[16] = {
        ' ', 0, 0, 0, 0, 0, 0, 0, 0, '\t', '\n', '\v', '\f', '\r', 0, 0};
    const uint8x16_t spazi = vld1q_u8(kSpazi);
    uint8x16_t diversi = vdupq_n_u8(0);
    for (std::ptrdiff_t i = 0; i < 2; ++i) {
      const uint8x16x4_t byte = vld1q_u8_x4(reinterpret_cast<const std::uint8_t*>(p + 64 * i));
      for (const uint8x16_t v : byte.val) {
        const uint8x16_t ritrovato = vqtbl1q_u8(spazi, vandq_u8(v, vdupq_n_u8(0x0F)));
        diversi = vorrq_u8(diversi, veorq_u8(ritrovato, v));
      }
    }
    return vmaxvq_u8(diversi) == 0;
  }

  // Digits at bit 5 (the high halves of meta[2]), points at 4 (meta[3]),
  // signs at 3 (the low halves of meta[0]).
  static Mappe MappeDi(const char* p, std::uint64_t spazi) {
    const Trasposte t = Trasponi(Classi(p));
    return {spazi, Bitmappa(t.meta[2]), Bitmappa(t.meta[3]), Bitmappa<true>(t.meta[0])};
  }

  static unsigned ContaCifre(const Mappe& mappe, const Parola& parola) {
    return static_cast<unsigned>(std::popcount(mappe.cifre & parola.bit));
  }

  // The digits as two integers of eight, the high ones in lane 0: one table
  // lookup takes them out, then pairs, fours and eights are made by a
  // multiply and a pairwise widening add each (the gather of digits by
  // multiply-add, as in the x86 files).
  static uint64x2_t Otto(const char* dopo, Forma forma) {
    const uint8x16_t valori =
        vqtbl1q_u8(vsubq_u8(Carica(dopo - 16), vdupq_n_u8('0')), vld1q_u8(kRaccolte.Di(forma)));
    const uint8x16_t dieci = vreinterpretq_u8_u16(vdupq_n_u16(0x010A));  // 10, 1
    const uint16x8_t cento = vreinterpretq_u16_u32(vdupq_n_u32(0x00010064));
    const uint32x4_t diecimila = vreinterpretq_u32_u64(vdupq_n_u64(0x0000000100002710));
    const uint16x8_t coppie = vpaddlq_u8(vmulq_u8(valori, dieci));
    const uint32x4_t quattro = vpaddlq_u16(vmulq_u16(coppie, cento));
    return vpaddlq_u32(vmulq_u32(quattro, diecimila));
  }

  static std::uint64_t ValoreIntero(const char* dopo, Forma forma) {
    const uint64x2_t otto = Otto(dopo, forma);
    return vgetq_lane_u64(otto, 0) * 100000000 + vgetq_lane_u64(otto, 1);
  }

  // Blanks, below '0', saturate to 0; a byte of the four pieces' sum is 36
  // at most, and one widening add across gives their total.
  static std::uint64_t SommaDelleCifre(const char* p) {
    const uint8x16_t zero = vdupq_n_u8('0');
    uint8x16_t cifre = vdupq_n_u8(0);
    for (std::ptrdiff_t i = 0; i < 4; ++i) {
      cifre = vaddq_u8(cifre, vqsubq_u8(Carica(p + 16 * i), zero));
    }
    return vaddlvq_u8(cifre);
  }

  // An integer below 2^53 for at most 15 digits, converted exactly.
  static double ValoreReale(const char* dopo, Forma forma) {
    return static_cast<double>(ValoreIntero(dopo, forma));
  }
};
static_assert(InsiemeDiIstruzioni<Neon>);

bool Sempre() { return true; }  // every aarch64

}  // namespace

extern constinit const Istruzioni kIstruzioniNeon = IstruzioniDi<Neon>(Sempre);

#endif
