#include "parole.h"

#include <bit>
#include <cstddef>
#include <cstdint>

#include "conversione.h"
#include "scansione.h"

#if MEDIA_SSE2
#include <immintrin.h>

namespace {

// What each of the 64 bytes from a position is, one bit a byte.
struct Mappe {
  std::uint64_t spazi;  // white space
  std::uint64_t cifre;  // 0-9
  std::uint64_t punti;  // .
  std::uint64_t segni;  // + or -
};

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
inline constexpr TabellaPrimi kPrimi;

inline __m128i Primi(unsigned n) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(kPrimi.byte[n]));
}

// Shuffles that take the last `cifre` digits of 16 bytes into the last bytes,
// in order, skipping a point, and zero the bytes before them. The point is
// `dopo` bytes from the end, or there is none when `dopo` is 0.
struct TabellaRaccolte {
  alignas(16) std::uint8_t byte[17][16][16];  // by `dopo`, then `cifre` from 1
  constexpr TabellaRaccolte() : byte{} {
    for (int dopo = 0; dopo <= 16; ++dopo) {
      for (int cifre = 1; cifre <= 16; ++cifre) {
        for (int k = 0; k < 16; ++k) {  // the k-th digit from the end
          const int da = 15 - k - (dopo != 0 && k >= dopo - 1 ? 1 : 0);
          byte[dopo][cifre - 1][15 - k] =
              k < cifre && da >= 0 ? static_cast<std::uint8_t>(da) : 0x80;
        }
      }
    }
  }
  __m128i Di(unsigned cifre, unsigned dopo) const {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(byte[dopo][cifre - 1]));
  }
};
inline constexpr TabellaRaccolte kRaccolte;

// The two ways of reading a window. Each gives the bitmap of the blanks
// among 64 bytes, then the other bitmaps; and the digits of a plain number
// that ends just before `fine`, without its point, as an integer (or, for at
// most 15 digits, as a double): `cifre` digits in all, and a point
// `dopoPunto` bytes before `fine` unless that is 0. The digits and the point
// are within the 16 bytes before `fine`, which are read.
struct Sse2 {
  static std::uint64_t Spazi(const char* p) {
    std::uint64_t mappa = 0;
    for (int i = 0; i < 4; ++i) {
      const __m128i byte = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
      mappa |= std::uint64_t{MappaSpazi16(byte)} << (16 * i);
    }
    return mappa;
  }

  // Whether the 128 bytes from `p` are all blanks.
  static bool SoloSpazi(const char* p) {
    return Spazi(p) == ~std::uint64_t{0} && Spazi(p + 64) == ~std::uint64_t{0};
  }

  static Mappe MappeDi(const char* p, std::uint64_t spazi) {
    const __m128i zero = _mm_set1_epi8('0');
    const __m128i nove = _mm_set1_epi8(9);
    Mappe mappe{spazi, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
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

  // The digits of a word that holds only digits, a sign at its start and a
  // point: its bits are `parola`, from `inizio` to `fine`. Without a popcount
  // instruction, its length less the sign and the point.
  static unsigned Cifre(const Mappe& mappe, std::uint64_t parola, std::size_t inizio,
                        std::size_t fine) {
    const auto segno = static_cast<unsigned>(mappe.segni >> inizio) & 1;
    const bool punto = (mappe.punti & parola) != 0;
    return static_cast<unsigned>(fine - inizio) - segno - punto;
  }

  static std::uint64_t Valore(const char* fine, unsigned cifre, unsigned dopoPunto) {
    // Right-aligned: the last digit in byte 15. The digits before the point
    // move one byte on, over it.
    const __m128i byte = _mm_loadu_si128(reinterpret_cast<const __m128i*>(fine - 16));
    const __m128i prima = Primi(dopoPunto != 0 ? 17 - dopoPunto : 0);  // bytes up to the point
    const __m128i chiuso =
        _mm_or_si128(_mm_and_si128(prima, _mm_slli_si128(byte, 1)), _mm_andnot_si128(prima, byte));
    // Only the number's digits, as 0-9.
    const __m128i valori =
        _mm_andnot_si128(Primi(16 - cifre), _mm_sub_epi8(chiuso, _mm_set1_epi8('0')));
    // Pairs, fours and eights of digits: each step multiplies the more
    // significant half and adds the other.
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

  static double ValoreReale(const char* fine, unsigned cifre, unsigned dopoPunto) {
    return static_cast<double>(Valore(fine, cifre, dopoPunto));
  }
};

// The same with 32-byte vectors, and SSSE3/SSE4.1 for the digits. Each
// byte's class comes from two table lookups, one for each half of the byte,
// whose bits are ANDed: one bit a class, and each bitmap is one bit of it.
struct Avx2 {
  static constexpr char kControllo = '\x80';  // \t \n \v \f \r
  static constexpr char kSpazio = 0x40;       // ' '
  static constexpr char kCifra = 0x20;
  static constexpr char kPunto = 0x10;
  static constexpr char kSegno = 0x08;

  [[gnu::target("avx2,bmi,bmi2,popcnt")]] static __m256i Classi(const char* p) {
    const __m256i byte = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    constexpr char kCon2 = kSpazio | kPunto | kSegno;                      // 0x20-0x2F
    const __m256i perAlta = _mm256_setr_epi8(                              //
        kControllo, 0, kCon2, kCifra, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
        kControllo, 0, kCon2, kCifra, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    constexpr char kC = kCifra;
    constexpr char kK = kControllo;
    const __m256i perBassa = _mm256_setr_epi8(  //
        kSpazio | kC, kC, kC, kC, kC, kC, kC, kC, kC, kC | kK, kK, kK | kSegno, kK, kK | kSegno,
        kPunto, 0,  //
        kSpazio | kC, kC, kC, kC, kC, kC, kC, kC, kC, kC | kK, kK, kK | kSegno, kK, kK | kSegno,
        kPunto, 0);
    // A byte from 0x80 has a high half from 8 and an empty low lookup.
    const __m256i alta = _mm256_and_si256(_mm256_srli_epi16(byte, 4), _mm256_set1_epi8(0x0F));
    return _mm256_and_si256(_mm256_shuffle_epi8(perAlta, alta),
                            _mm256_shuffle_epi8(perBassa, byte));
  }

  // The bit of class `bit` (one of the above) of each of 32 bytes.
  template <char bit>
  [[gnu::target("avx2,bmi,bmi2,popcnt")]] static std::uint32_t Bit(__m256i classi) {
    constexpr int su = std::countl_zero(static_cast<unsigned char>(bit));  // to bit 7
    return static_cast<std::uint32_t>(
        _mm256_movemask_epi8(su == 0 ? classi : _mm256_slli_epi16(classi, su)));
  }

  // The same of each of 64 bytes, from the classes of the two halves.
  template <char bit>
  [[gnu::target("avx2,bmi,bmi2,popcnt")]] static std::uint64_t Bit(__m256i bassi, __m256i alti) {
    return Bit<bit>(bassi) | std::uint64_t{Bit<bit>(alti)} << 32;
  }

  [[gnu::target("avx2,bmi,bmi2,popcnt")]] static std::uint64_t Spazi(const char* p) {
    const __m256i bassi = Classi(p);
    const __m256i alti = Classi(p + 32);
    // Adding kSpazio carries either blank bit into the top one: one bitmap.
    const __m256i uno = _mm256_set1_epi8(kSpazio);
    return Bit<kControllo>(_mm256_add_epi8(bassi, uno), _mm256_add_epi8(alti, uno));
  }

  // Whether the 128 bytes from `p` are all blanks. The blanks are the bytes
  // that a lookup by their low half gives back: \t-\r at 9-13, ' ' at 0,
  // and 0 elsewhere, which no byte with that low half equals.
  [[gnu::target("avx2,bmi,bmi2,popcnt")]] static bool SoloSpazi(const char* p) {
    const __m256i spazi =
        _mm256_setr_epi8(' ', 0, 0, 0, 0, 0, 0, 0, 0, '\t', '\n', '\v', '\f', '\r', 0, 0,  //
                         ' ', 0, 0, 0, 0, 0, 0, 0, 0, '\t', '\n', '\v', '\f', '\r', 0, 0);
    __m256i tutti = _mm256_set1_epi8(-1);
    for (int i = 0; i < 4; ++i) {
      const __m256i byte = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * i));
      tutti = _mm256_and_si256(tutti, _mm256_cmpeq_epi8(_mm256_shuffle_epi8(spazi, byte), byte));
    }
    return _mm256_movemask_epi8(tutti) == -1;
  }

  [[gnu::target("avx2,bmi,bmi2,popcnt")]] static Mappe MappeDi(const char* p, std::uint64_t spazi) {
    const __m256i bassi = Classi(p);
    const __m256i alti = Classi(p + 32);
    return {spazi, Bit<kCifra>(bassi, alti), Bit<kPunto>(bassi, alti), Bit<kSegno>(bassi, alti)};
  }

  [[gnu::target("avx2,bmi,bmi2,popcnt")]] static unsigned Cifre(const Mappe& mappe,
                                                                std::uint64_t parola, std::size_t,
                                                                std::size_t) {
    return static_cast<unsigned>(std::popcount(mappe.cifre & parola));
  }

  // The digits as two integers of eight, the high ones in lane 0.
  [[gnu::target("avx2,bmi,bmi2,popcnt")]] static __m128i Otto(const char* fine, unsigned cifre,
                                                              unsigned dopoPunto) {
    const __m128i byte = _mm_loadu_si128(reinterpret_cast<const __m128i*>(fine - 16));
    // One shuffle takes the digits out, right-aligned, and zeroes the rest.
    const __m128i scelta = kRaccolte.Di(cifre, dopoPunto);
    const __m128i valori = _mm_shuffle_epi8(_mm_sub_epi8(byte, _mm_set1_epi8('0')), scelta);
    const __m128i coppie = _mm_maddubs_epi16(valori, _mm_set1_epi16(0x010A));    // 10, 1
    const __m128i quattro = _mm_madd_epi16(coppie, _mm_set1_epi32(0x00010064));  // 100, 1
    return _mm_madd_epi16(_mm_packus_epi32(quattro, quattro), _mm_set1_epi32(0x00012710));
  }

  [[gnu::target("avx2,bmi,bmi2,popcnt")]] static std::uint64_t Valore(const char* fine,
                                                                      unsigned cifre,
                                                                      unsigned dopoPunto) {
    const __m128i otto = Otto(fine, cifre, dopoPunto);
    const auto alte = static_cast<std::uint32_t>(_mm_cvtsi128_si32(otto));
    const auto basse = static_cast<std::uint32_t>(_mm_extract_epi32(otto, 1));
    return std::uint64_t{alte} * 100000000 + basse;
  }

  // The high eight times 10^8 plus the low eight, an integer below 2^53 for
  // at most 15 digits, comes exact from one fused multiply-add.
  [[gnu::target("avx2,bmi,bmi2,popcnt,fma")]] static double ValoreReale(const char* fine,
                                                                        unsigned cifre,
                                                                        unsigned dopoPunto) {
    const __m128d due = _mm_cvtepi32_pd(Otto(fine, cifre, dopoPunto));
    return _mm_cvtsd_f64(_mm_fmadd_sd(due, _mm_set_sd(1e8), _mm_unpackhi_pd(due, due)));
  }
};

// 10^k and -10^k: as rounding is symmetric, a quotient by -10^k is the
// negated quotient by 10^k.
struct TabellaDivisori {
  double di[16][2];
  constexpr TabellaDivisori() : di{} {
    for (int k = 0; k < 16; ++k) {
      di[k][0] = kPotenzeDiDieci[k];
      di[k][1] = -kPotenzeDiDieci[k];
    }
  }
};
inline constexpr TabellaDivisori kDivisori;

// Adds a plain number: its digits as an integer, the last `dopoPunto` - 1 of
// them decimals when it has a point. The sign goes on the integer: -0 becomes
// +0, which leaves a sum that is never -0 as it is.
[[gnu::always_inline]] inline void Aggiungi(SommaEsatta& somma, std::int64_t& conteggio,
                                            bool negativo, std::uint64_t mantissa,
                                            unsigned dopoPunto) {
  const std::int64_t valore = ConSegno(negativo, mantissa);
  if (dopoPunto == 0) {
    somma.Intero(valore);
  } else {
    somma.Reale(static_cast<double>(valore) / kPotenzeDiDieci[dopoPunto - 1]);
  }
  ++conteggio;
}

// Whether a window is the usual one: nothing but blanks, digits, signs that
// start words and points, one a word at most. A word then needs only to have
// 1-15 digits; any word in doubt is left to the loop that tests everything.
// Adding the points to the words' bits, a word's first point carries up to
// the blank after the word and clears the bits on the way, so any further
// point is left standing in the sum.
inline bool Consueta(std::uint64_t spazi, std::uint64_t inizi, const Mappe& mappe) {
  const std::uint64_t strani = ~(spazi | mappe.cifre | mappe.punti | mappe.segni) |
                               (mappe.segni & ~inizi) | ((~spazi + mappe.punti) & mappe.punti);
  return strani == 0;
}

// The words of a window of digits and blanks alone, each word's value given
// to `aggiungi`, up to a word of more than 15 digits or the window's end.
template <class Simd, class Aggiungi>
[[gnu::always_inline]] inline void ParoleIntere(const char* p, std::uint64_t& inizi,
                                                std::uint64_t& fini, std::int64_t& conteggio,
                                                Aggiungi aggiungi) {
  for (; fini != 0; fini &= fini - 1, inizi &= inizi - 1) {
    const auto inizio = static_cast<unsigned>(std::countr_zero(inizi));
    const auto fineParola = static_cast<unsigned>(std::countr_zero(fini));
    const unsigned cifre = fineParola - inizio;
    if (cifre > 15) {
      break;
    }
    const char* dopo = p + fineParola;
    aggiungi(cifre == 1 ? std::int64_t{static_cast<unsigned char>(dopo[-1])} - '0'
                        : static_cast<std::int64_t>(Simd::Valore(dopo, cifre, 0)));
    ++conteggio;
  }
}

// `vie` is counted in when kConta, and null otherwise.
template <class Simd, bool kConta>
[[gnu::always_inline]] inline const char* Finestre(const char* p, const char* fine,
                                                   SommaEsatta& sommaFuori,
                                                   std::int64_t& conteggioFuori, Vie* vie) {
  // Locals, so that they stay in registers; written back on the way out.
  SommaEsatta somma = sommaFuori;
  std::int64_t conteggio = conteggioFuori;
  const auto esci = [&](const char* dove) {
    sommaFuori = somma;
    conteggioFuori = conteggio;
    return dove;
  };
  constexpr std::uint64_t kPrimi48 = (std::uint64_t{1} << 48) - 1;
  while (fine - p >= 64) {
    const std::uint64_t spazi = Simd::Spazi(p);
    if (spazi == ~std::uint64_t{0}) {  // blanks alone: on past the run of them
      for (p += 64; fine - p >= 128 && Simd::SoloSpazi(p);) {
        p += 128;
        if constexpr (kConta) {
          vie->spazi += 128;
        }
      }
      continue;
    }
    const Mappe mappe = Simd::MappeDi(p, spazi);
    // Where words start, and the blank just after each word that ends in the
    // window: the two go in step, the k-th end with the k-th start.
    std::uint64_t inizi = ~spazi & ((spazi << 1) | 1);
    std::uint64_t fini = spazi & ~((spazi << 1) | 1);
    const std::int64_t prima = conteggio;
    if ((~(spazi | mappe.cifre)) == 0) {  // digits and blanks alone: integers
      // Each word here has 15 digits at most and a blank after it, so the
      // window's words add up to less than 4 * 10^15 (four of 15 digits fill
      // it). With that much room left, their total goes into the sum at once.
      if (somma.Margine() >= 4'000'000'000'000'000) {
        std::int64_t totale = 0;
        ParoleIntere<Simd>(p, inizi, fini, conteggio,
                           [&](std::int64_t valore) { totale += valore; });
        somma.Interi(totale);
      } else {
        ParoleIntere<Simd>(p, inizi, fini, conteggio,
                           [&](std::int64_t valore) { somma.Intero(valore); });
      }
      if constexpr (kConta) {
        vie->intere += conteggio - prima;
      }
    } else if (Consueta(spazi, inizi, mappe)) {
      for (; fini != 0; fini &= fini - 1, inizi &= inizi - 1) {
        // Offsets as wide as a pointer's, so that indexing needs no widening.
        const auto inizio = static_cast<std::size_t>(std::countr_zero(inizi));
        const auto fineParola = static_cast<std::size_t>(std::countr_zero(fini));
        const std::uint64_t dopoLaParola = fini & -fini;
        const std::uint64_t parola = dopoLaParola - (inizi & -inizi);
        const std::uint64_t punti = mappe.punti & parola;
        const unsigned cifre = Simd::Cifre(mappe, parola, inizio, fineParola);
        // From the point to the end; 0 with no point.
        const auto dopoPunto = static_cast<unsigned>(
            fineParola - static_cast<std::size_t>(std::countr_zero(punti | dopoLaParola)));
        if (cifre - 1 >= 15) {
          break;
        }
        const char* dopo = p + fineParola;
        const bool negativo = p[inizio] == '-';
        if (dopoPunto == 0) {
          somma.Intero(ConSegno(negativo, Simd::Valore(dopo, cifre, 0)));
        } else {
          somma.Reale(Simd::ValoreReale(dopo, cifre, dopoPunto) /
                      kDivisori.di[dopoPunto - 1][negativo]);
        }
        ++conteggio;
      }
      if constexpr (kConta) {
        vie->consuete += conteggio - prima;
      }
    }
    for (; (inizi & kPrimi48) != 0; inizi &= inizi - 1) {
      const auto inizio = static_cast<unsigned>(std::countr_zero(inizi));
      // The word's bits: from its start up to the first blank after it.
      const std::uint64_t spaziDopo = spazi & (~std::uint64_t{0} << inizio);
      const std::uint64_t parola = (spaziDopo & -spaziDopo) - (std::uint64_t{1} << inizio);
      const auto lunghezza = static_cast<unsigned>(std::countr_zero(spaziDopo)) - inizio;
      const std::uint64_t altri = parola & ~mappe.cifre;
      const char* dopo = p + inizio + lunghezza;
      // A sign, then at most one point.
      const char primo = p[inizio];
      const bool segno = primo == '-' || primo == '+';
      const std::uint64_t dopoSegno = altri & ~(std::uint64_t{segno} << inizio);
      const bool punto = dopoSegno != 0;
      const unsigned cifre = lunghezza - segno - punto;
      if (spaziDopo == 0 || cifre == 0 || cifre + punto > 16 || (dopoSegno & ~mappe.punti) != 0 ||
          (dopoSegno & (dopoSegno - 1)) != 0) {
        return esci(p + inizio);
      }
      const unsigned dopoPunto =
          punto ? inizio + lunghezza - static_cast<unsigned>(std::countr_zero(dopoSegno)) : 0;
      const std::uint64_t mantissa = Simd::Valore(dopo, cifre, dopoPunto);
      if (mantissa > kMantissaEsatta) {
        return esci(p + inizio);
      }
      Aggiungi(somma, conteggio, primo == '-', mantissa, dopoPunto);
      if constexpr (kConta) {
        ++vie->generali;
      }
    }
    // On from the first word not taken; past the window if there is none.
    p += inizi != 0 ? std::countr_zero(inizi) : 64;
  }
  return esci(p);
}

template <bool kConta>
[[gnu::noinline]] const char* FinestreSse2(const char* p, const char* fine, SommaEsatta& somma,
                                           std::int64_t& conteggio, Vie* vie) {
  return Finestre<Sse2, kConta>(p, fine, somma, conteggio, vie);
}

template <bool kConta>
[[gnu::noinline, gnu::target("avx2,bmi,bmi2,popcnt,fma")]] const char* FinestreAvx2(
    const char* p, const char* fine, SommaEsatta& somma, std::int64_t& conteggio, Vie* vie) {
  return Finestre<Avx2, kConta>(p, fine, somma, conteggio, vie);
}

}  // namespace

bool PercorsoDisponibile(Percorso percorso) {
  switch (percorso) {
    case Percorso::kPortabile:
    case Percorso::kSse2:
      return true;
    case Percorso::kAvx2:
      __builtin_cpu_init();
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
             __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt") &&
             __builtin_cpu_supports("fma");
  }
  return false;
}

Percorso PercorsoMigliore() {
  static const Percorso migliore =
      PercorsoDisponibile(Percorso::kAvx2) ? Percorso::kAvx2 : Percorso::kSse2;
  return migliore;
}

const char* LeggiParole(Percorso percorso, const char* p, const char* fine, SommaEsatta& somma,
                        std::int64_t& conteggio) {
  return percorso == Percorso::kAvx2 ? FinestreAvx2<false>(p, fine, somma, conteggio, nullptr)
                                     : FinestreSse2<false>(p, fine, somma, conteggio, nullptr);
}

const char* LeggiParoleContando(Percorso percorso, const char* p, const char* fine,
                                SommaEsatta& somma, std::int64_t& conteggio, Vie& vie) {
  return percorso == Percorso::kAvx2 ? FinestreAvx2<true>(p, fine, somma, conteggio, &vie)
                                     : FinestreSse2<true>(p, fine, somma, conteggio, &vie);
}

#else

bool PercorsoDisponibile(Percorso percorso) { return percorso == Percorso::kPortabile; }

Percorso PercorsoMigliore() { return Percorso::kPortabile; }

const char* LeggiParole(Percorso, const char* p, const char*, SommaEsatta&, std::int64_t&) {
  return p;
}

const char* LeggiParoleContando(Percorso, const char* p, const char*, SommaEsatta&, std::int64_t&,
                                Vie&) {
  return p;
}

#endif
