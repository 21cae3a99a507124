// SPDX-License-Identifier: MIT
// The windows with AVX2 and the instructions listed below with it, where the
// processor has them: 32-byte vectors, and SSSE3/SSE4.1 for the digits.
// Everything defined in the target region below, the algorithm included, may
// use them; what is included before it is compiled for every x86-64, since
// the linker may keep an inline function's copy from any file.
#include "simd.h"

#if MEDIA_SSE2
#include <immintrin.h>

#include "finestre_prima.h"

// What these windows need of the processor, written once (finestre_prima.h).
#define MEDIA_AVX2(primo, poi) primo(avx2) poi(bmi) poi(bmi2) poi(popcnt) poi(fma)

namespace {

bool ProcessoreConAvx2() { return MEDIA_PROCESSORE_HA(MEDIA_AVX2); }

}  // namespace

MEDIA_APRI_REGIONE(MEDIA_AVX2)

#include "finestre.h"

namespace {

// Each byte's class from the tables of ClassiDeiByte (finestre.h), in both
// halves of a 32-byte vector; each bitmap is one bit of the classes.
struct Avx2 : ClassiDeiByte {
  static constexpr bool kLetturaGenerale = true;

  static __m256i Classi(const char* p) {
    const __m256i byte = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i perAlta = _mm256_load_si256(reinterpret_cast<const __m256i*>(kPerAlta.byte));
    const __m256i perBassa = _mm256_load_si256(reinterpret_cast<const __m256i*>(kPerBassa.byte));
    // A byte from 0x80 has a high half from 8 and an empty low lookup.
    const __m256i alta = _mm256_and_si256(_mm256_srli_epi16(byte, 4), _mm256_set1_epi8(0x0F));
    return _mm256_and_si256(_mm256_shuffle_epi8(perAlta, alta),
                            _mm256_shuffle_epi8(perBassa, byte));
  }

  // The bit of class `bit` (one of the above) of each of 32 bytes.
  template <char bit>
  static std::uint32_t Bit(__m256i classi) {
    constexpr int su = std::countl_zero(static_cast<unsigned char>(bit));  // to bit 7
    return static_cast<std::uint32_t>(
        _mm256_movemask_epi8(su == 0 ? classi : _mm256_slli_epi16(classi, su)));
  }

  // The same of each of 64 bytes, from the classes of the two halves.
  template <char bit>
  static std::uint64_t Bit(__m256i bassi, __m256i alti) {
    return Bit<bit>(bassi) | std::uint64_t{Bit<bit>(alti)} << 32;
  }

  static std::uint64_t Spazi(const char* p) {
    const __m256i bassi = Classi(p);
    const __m256i alti = Classi(p + 32);
    // Adding kSpazio carries either blank bit into the top one: one bitmap.
    const __m256i uno = _mm256_set1_epi8(kSpazio);
    return Bit<kControllo>(_mm256_add_epi8(bassi, uno), _mm256_add_epi8(alti, uno));
  }

  // The blanks are the bytes that a lookup by their low half gives back:
  // \t-\r at 9-13, ' ' at 0, and 0 elsewhere, which no byte with that low
  // half equals.
  static bool SoloSpazi(const char* p) {
    const __m256i spazi =
        _mm256_setr_epi8(' ', 0, 0, 0, 0, 0, 0, 0, 0, '\t', '\n', '\v', '\f', '\r', 0, 0,  //
                         ' ', 0, 0, 0, 0, 0, 0, 0, 0, '\t', '\n', '\v', '\f', '\r', 0, 0);
    __m256i tutti = _mm256_set1_epi8(-1);
    for (std::ptrdiff_t i = 0; i < 4; ++i) {
      const __m256i byte = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * i));
      tutti = _mm256_and_si256(tutti, _mm256_cmpeq_epi8(_mm256_shuffle_epi8(spazi, byte), byte));
    }
    return _mm256_movemask_epi8(tutti) == -1;
  }

  static Mappe MappeDi(const char* p, std::uint64_t spazi) {
    const __m256i bassi = Classi(p);
    const __m256i alti = Classi(p + 32);
    return {spazi, Bit<kCifra>(bassi, alti), Bit<kPunto>(bassi, alti), Bit<kSegno>(bassi, alti)};
  }

  static unsigned ContaCifre(const Mappe& mappe, const Parola& parola) {
    return static_cast<unsigned>(std::popcount(mappe.cifre & parola.bit));
  }

  // The digits as two integers of eight, the high ones in lane 0: one
  // shuffle takes them out, then pairs, fours and eights are made by
  // maddubs and madd (the gather of digits by multiply-add, known from
  // W. Mula's and D. Lemire's SIMD parsing of decimal numbers).
  static __m128i Otto(const char* dopo, Forma forma) {
    const __m128i byte = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dopo - 16));
    const __m128i raccolta = _mm_load_si128(reinterpret_cast<const __m128i*>(kRaccolte.Di(forma)));
    const __m128i valori = _mm_shuffle_epi8(_mm_sub_epi8(byte, _mm_set1_epi8('0')), raccolta);
    const __m128i coppie = _mm_maddubs_epi16(valori, _mm_set1_epi16(0x010A));    // 10, 1
    const __m128i quattro = _mm_madd_epi16(coppie, _mm_set1_epi32(0x00010064));  // 100, 1
    return _mm_madd_epi16(_mm_packus_epi32(quattro, quattro), _mm_set1_epi32(0x00012710));
  }

  static std::uint64_t ValoreIntero(const char* dopo, Forma forma) {
    const __m128i otto = Otto(dopo, forma);
    const auto alte = static_cast<std::uint32_t>(_mm_cvtsi128_si32(otto));
    const auto basse = static_cast<std::uint32_t>(_mm_extract_epi32(otto, 1));
    return std::uint64_t{alte} * 100000000 + basse;
  }

  // From the same classes as MappeDi's, which the compiler computes once
  // where both are asked for one window.
  static Altre AltreDi(const char* p) {
    const __m256i bassi = Classi(p);
    const __m256i alti = Classi(p + 32);
    return {Bit<kEsponente>(bassi, alti), Bit<kZero>(bassi, alti)};
  }

  // The last 32 bytes before the mantissa's end, those up to its point taken
  // one byte earlier, so that the point drops out and the digits are
  // right-aligned; the bytes before its significant digits zeroed. Four
  // integers of eight digits come out of them as above, the first of which
  // is 0 for 19 digits at most.
  static std::uint64_t ValoreMantissa(const char* dopo, Forma forma) {
    const __m256i indici =
        _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                         21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    const __m256i byte = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dopo - 32));
    const __m256i prima = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dopo - 33));
    // Below 32 - decimali, which may be below 0: a signed comparison.
    const int finoA = forma.punto ? 32 - static_cast<int>(forma.decimali) : 0;
    const __m256i spostati = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(finoA)), indici);
    const __m256i chiuso = _mm256_blendv_epi8(byte, prima, spostati);
    const auto prime = static_cast<char>(32 - forma.cifre);  // bytes before the digits
    const __m256i valori = _mm256_andnot_si256(_mm256_cmpgt_epi8(_mm256_set1_epi8(prime), indici),
                                               _mm256_sub_epi8(chiuso, _mm256_set1_epi8('0')));
    const __m256i coppie = _mm256_maddubs_epi16(valori, _mm256_set1_epi16(0x010A));
    const __m256i quattro = _mm256_madd_epi16(coppie, _mm256_set1_epi32(0x00010064));
    const __m256i otto =
        _mm256_madd_epi16(_mm256_packus_epi32(quattro, quattro), _mm256_set1_epi32(0x00012710));
    const __m128i alte = _mm256_castsi256_si128(otto);
    const __m128i basse = _mm256_extracti128_si256(otto, 1);
    const auto gruppo = [](int cifre) { return std::uint64_t{static_cast<std::uint32_t>(cifre)}; };
    return gruppo(_mm_extract_epi32(alte, 1)) * 10000000000000000 +
           gruppo(_mm_cvtsi128_si32(basse)) * 100000000 + gruppo(_mm_extract_epi32(basse, 1));
  }

  // Blanks, below '0', saturate to 0; a byte of the two halves' sum is 18 at
  // most, and their sums of eight come out as four 64-bit lanes.
  static std::uint64_t SommaDelleCifre(const char* p) {
    const __m256i zero = _mm256_set1_epi8('0');
    const __m256i bassi =
        _mm256_subs_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), zero);
    const __m256i alti =
        _mm256_subs_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32)), zero);
    const __m256i otto = _mm256_sad_epu8(_mm256_add_epi8(bassi, alti), _mm256_setzero_si256());
    const __m128i due =
        _mm_add_epi32(_mm256_castsi256_si128(otto), _mm256_extracti128_si256(otto, 1));
    return static_cast<std::uint32_t>(
        _mm_cvtsi128_si32(_mm_add_epi32(due, _mm_srli_si128(due, 8))));
  }

  // The high eight times 10^8 plus the low eight, an integer below 2^53 for
  // at most 15 digits, comes exact from one fused multiply-add.
  static double ValoreReale(const char* dopo, Forma forma) {
    const __m128d due = _mm_cvtepi32_pd(Otto(dopo, forma));
    return _mm_cvtsd_f64(_mm_fmadd_sd(due, _mm_set_sd(1e8), _mm_unpackhi_pd(due, due)));
  }
};
static_assert(InsiemeDiIstruzioni<Avx2>);

}  // namespace

extern constinit const Istruzioni kIstruzioniAvx2 = IstruzioniDi<Avx2>(ProcessoreConAvx2);

MEDIA_CHIUDI_REGIONE()

#endif
