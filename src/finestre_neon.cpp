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

// The top bit of each of the 64 bytes of four vectors dealt out as
// CaricaSparsi deals them, as one bitmap in the bytes' order: NEON has no
// movemask, so shifts that insert (vsri) gather the four vectors' top bits
// into each byte, and a narrowing shift takes four bits of each.
inline std::uint64_t BitAlti(uint8x16x4_t v) {
  const uint8x16_t due01 = vsriq_n_u8(v.val[1], v.val[0], 1);
  const uint8x16_t due23 = vsriq_n_u8(v.val[3], v.val[2], 1);
  const uint8x16_t quattro = vsriq_n_u8(due23, due01, 2);  // bits 7-4: bytes 3, 2, 1, 0
  return Quartetti(vsriq_n_u8(quattro, quattro, 4));
}

// Each byte's class comes from two table lookups, one for each half of the
// byte, whose bits are ANDed: one bit a class (the nibble classification of
// G. Langdale and D. Lemire, "Parsing gigabytes of JSON per second", 2019,
// as the AVX2 windows have it). The table lookup takes a byte from 16 as 0,
// so the low half is masked first.
struct Neon {
  static constexpr bool kLetturaGenerale = true;

  static constexpr std::uint8_t kControllo = 0x80;  // \t \n \v \f \r
  static constexpr std::uint8_t kSpazio = 0x40;     // ' '
  static constexpr std::uint8_t kCifra = 0x20;
  static constexpr std::uint8_t kPunto = 0x10;
  static constexpr std::uint8_t kSegno = 0x08;
  static constexpr std::uint8_t kEsponente = 0x04;  // e E
  static constexpr std::uint8_t kZero = 0x02;

  static uint8x16_t Classi(uint8x16_t byte) {
    constexpr std::uint8_t kCon2 = kSpazio | kPunto | kSegno;  // 0x20-0x2F
    constexpr std::uint8_t kCon3 = kCifra | kZero;             // 0x30-0x3F
    constexpr std::uint8_t kE = kEsponente;                    // 0x40-0x4F, 0x60-0x6F
    constexpr std::uint8_t kK = kControllo;
    constexpr std::uint8_t kC = kCifra;
    alignas(16) static constexpr std::uint8_t kPerAlta[16] = {kK, 0, kCon2, kCon3, kE, 0, kE};
    alignas(16) static constexpr std::uint8_t kPerBassa[16] = {
        kSpazio | kC | kZero, kC, kC,          kC,     kC, kC | kE, kC, kC, kC, kC | kK, kK,
        kK | kSegno,          kK, kK | kSegno, kPunto, 0};
    return vandq_u8(vqtbl1q_u8(vld1q_u8(kPerAlta), vshrq_n_u8(byte, 4)),
                    vqtbl1q_u8(vld1q_u8(kPerBassa), vandq_u8(byte, vdupq_n_u8(0x0F))));
  }

  static uint8x16x4_t Classi(const char* p) {
    uint8x16x4_t classi = CaricaSparsi(p);
    for (uint8x16_t& v : classi.val) {
      v = Classi(v);
    }
    return classi;
  }

  // The bitmap of the bytes whose class has a bit of `bit`.
  static std::uint64_t Bit(uint8x16x4_t classi, std::uint8_t bit) {
    for (uint8x16_t& v : classi.val) {
      v = vtstq_u8(v, vdupq_n_u8(bit));
    }
    return BitAlti(classi);
  }

  static std::uint64_t Spazi(const char* p) { return Bit(Classi(p), kControllo | kSpazio); }

  // The blanks are the bytes that a lookup by their low half gives back:
  // \t-\r at 9-13, ' ' at 0, and 0 elsewhere, which no byte with that low
  // half equals.
  static bool SoloSpazi(const char* p) {
    alignas(16) static constexpr std::uint8_t kSpazi[16] = {
        ' ', 0, 0, 0, 0, 0, 0, 0, 0, '\t', '\n', '\v', '\f', '\r', 0, 0};
    const uint8x16_t spazi = vld1q_u8(kSpazi);
    uint8x16_t tutti = vdupq_n_u8(0xFF);
    for (std::ptrdiff_t i = 0; i < 8; ++i) {
      const uint8x16_t byte = Carica(p + 16 * i);
      tutti = vandq_u8(tutti, vceqq_u8(vqtbl1q_u8(spazi, vandq_u8(byte, vdupq_n_u8(0x0F))), byte));
    }
    return vminvq_u8(tutti) == 0xFF;
  }

  static Mappe MappeDi(const char* p, std::uint64_t spazi) {
    const uint8x16x4_t classi = Classi(p);
    return {spazi, Bit(classi, kCifra), Bit(classi, kPunto), Bit(classi, kSegno)};
  }

  // From the same classes as MappeDi's, which the compiler computes once
  // where both are asked for one window.
  static Altre AltreDi(const char* p) {
    const uint8x16x4_t classi = Classi(p);
    return {Bit(classi, kEsponente), Bit(classi, kZero)};
  }

  static unsigned ContaCifre(const Mappe& mappe, const Parola& parola) {
    return static_cast<unsigned>(std::popcount(mappe.cifre & parola.bit));
  }

  // 16 digits, 0-9 a byte, as two integers of eight, the high ones in lane
  // 0: pairs, fours and eights are made by a multiply and a pairwise
  // widening add each (the gather of digits by multiply-add, as in the x86
  // files).
  static uint64x2_t Otto(uint8x16_t valori) {
    const uint8x16_t dieci = vreinterpretq_u8_u16(vdupq_n_u16(0x010A));  // 10, 1
    const uint16x8_t cento = vreinterpretq_u16_u32(vdupq_n_u32(0x00010064));
    const uint32x4_t diecimila = vreinterpretq_u32_u64(vdupq_n_u64(0x0000000100002710));
    const uint16x8_t coppie = vpaddlq_u8(vmulq_u8(valori, dieci));
    const uint32x4_t quattro = vpaddlq_u16(vmulq_u16(coppie, cento));
    return vpaddlq_u32(vmulq_u32(quattro, diecimila));
  }

  // A plain word's digits, taken out by one table lookup.
  static uint64x2_t Otto(const char* dopo, Forma forma) {
    return Otto(
        vqtbl1q_u8(vsubq_u8(Carica(dopo - 16), vdupq_n_u8('0')), vld1q_u8(kRaccolte.Di(forma))));
  }

  static std::uint64_t ValoreIntero(const char* dopo, Forma forma) {
    const uint64x2_t otto = Otto(dopo, forma);
    return vgetq_lane_u64(otto, 0) * 100000000 + vgetq_lane_u64(otto, 1);
  }

  // 16 of the 32 bytes before a mantissa's end, from byte `da` of them: the
  // bytes below `finoA` taken one byte earlier, so that the point drops out,
  // and those below `prime` zeroed; the rest as 0-9.
  static uint8x16_t Meta(const char* dopo, int da, int finoA, int prime) {
    const int8x16_t indici = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const auto soglia = [da](int n) { return vdupq_n_s8(static_cast<std::int8_t>(n - da)); };
    const uint8x16_t byte = Carica(dopo - 32 + da);
    const uint8x16_t prima = Carica(dopo - 33 + da);
    const uint8x16_t chiuso = vbslq_u8(vcltq_s8(indici, soglia(finoA)), prima, byte);
    return vandq_u8(vcgeq_s8(indici, soglia(prime)), vsubq_u8(chiuso, vdupq_n_u8('0')));
  }

  // The last 32 bytes before the mantissa's end, those up to its point taken
  // one byte earlier and those before its significant digits zeroed, as four
  // integers of eight digits, the first of which is 0 for 19 digits at most.
  static std::uint64_t ValoreMantissa(const char* dopo, Forma forma) {
    // Below 32 - decimali, which may be below 0: a signed comparison.
    const int finoA = forma.punto ? 32 - static_cast<int>(forma.decimali) : 0;
    const int prime = 32 - static_cast<int>(forma.cifre);  // bytes before the digits
    const uint64x2_t alte = Otto(Meta(dopo, 0, finoA, prime));
    const uint64x2_t basse = Otto(Meta(dopo, 16, finoA, prime));
    return vgetq_lane_u64(alte, 1) * 10000000000000000 + vgetq_lane_u64(basse, 0) * 100000000 +
           vgetq_lane_u64(basse, 1);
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
