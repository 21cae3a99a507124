// SPDX-License-Identifier: MIT
// Words read 64 bytes at a time: the algorithm, written once over the few
// operations that an instruction set provides. Each instruction set's file
// (finestre_*.cpp) includes this header, inside its target region where it
// has one (see finestre_prima.h), so everything here is in an unnamed
// namespace: one copy for each, compiled for its instructions.
//
// The file from the top:
//   1. What an instruction set provides (the concept InsiemeDiIstruzioni),
//      and how far around a window its operations may read.
//   2. A window and its words: the words' bounds as two bitmaps (Confini),
//      taken one at a time (OgniParola); opening a window (Apri) and the step
//      to the next (Avanza), each written once for both loops below.
//   3. The driver, LeggiFinestre, window after window:
//        64 bytes of blanks       -> OltreGliSpazi, 128 bytes at a time
//        digits and blanks alone  -> LeggiIntere       (4. plain integers)
//        the usual window         -> LeggiConsuete     (5. the usual window)
//        any word still left      -> LeggiFinestreGenerali (6. the general
//                                    reading: records; a window of more
//                                    than 8 words, LeggiParoleBrevi, as
//                                    tokens where a third of them have one
//                                    digit), window after window until one
//                                    starts with a plain word
//      and where it stops, the token scan (lettore.cpp) takes over.
//   7. The entry function, which an instruction set's file gives
//      percorsi.cpp in its Istruzioni.
#ifndef FINESTRE_H
#define FINESTRE_H

#include "finestre_prima.h"  // every header this one needs

// A copy for each instruction set's file, by design.
// NOLINTBEGIN(misc-definitions-in-headers)
namespace {

// ---------------------------------------------------------------------------
// 1. What an instruction set provides

// What each of the 64 bytes of a window is, one bit a byte.
struct Mappe {
  std::uint64_t spazi;  // white space
  std::uint64_t cifre;  // 0-9
  std::uint64_t punti;  // .
  std::uint64_t segni;  // + or -
};

// What of the 64 bytes only words in other notations need, one bit a byte.
struct Altre {
  std::uint64_t esponenti;  // e or E
  std::uint64_t zeri;       // 0
};

// A word of a window: its first byte, the blank after it (offsets in the
// window) and its bits.
struct Parola {
  unsigned inizio;
  unsigned dopo;
  std::uint64_t bit;
};

// A plain number's digits: `cifre` in all, the last `decimali` of them after
// its point, if it has one. For a longer mantissa, `cifre` counts its
// significant digits alone, from the first that is not 0.
struct Forma {
  unsigned cifre;
  bool punto;
  unsigned decimali;
};

// An instruction set: a class of static functions and one constant. A
// function that takes a word is given the byte after it (`dopo`), and the
// word lies in the 16 bytes before, unless said otherwise.
template <class Simd>
concept VieSemplici = requires(const char* p, std::uint64_t spazi, const Parola& parola) {
  // Which of the 64 bytes from p are blanks; whether the 128 bytes from p all are.
  { Simd::Spazi(p) } -> std::same_as<std::uint64_t>;
  { Simd::SoloSpazi(p) } -> std::same_as<bool>;
  // The window's other bitmaps.
  { Simd::MappeDi(p, spazi) } -> std::same_as<Mappe>;
  // How many digits a plain word has.
  { Simd::ContaCifre(Mappe{}, parola) } -> std::same_as<unsigned>;
  // A plain word's digits, ending at `dopo`, as an integer; the same as a
  // double, for 15 digits at most.
  { Simd::ValoreIntero(p, Forma{}) } -> std::same_as<std::uint64_t>;
  { Simd::ValoreReale(p, Forma{}) } -> std::same_as<double>;
  // The sum of the digits of the 64 bytes from p, whose other bytes are
  // blanks.
  { Simd::SommaDelleCifre(p) } -> std::same_as<std::uint64_t>;
  // Whether the general reading pays on this instruction set: without
  // it, the words that no plain via takes are left to the token scan.
  { Simd::kLetturaGenerale } -> std::convertible_to<bool>;
};

// What the general reading needs besides.
template <class Simd>
concept OperazioniGenerali = requires(const char* p, Forma forma) {
  // The bitmaps that only other notations need.
  { Simd::AltreDi(p) } -> std::same_as<Altre>;
  // A mantissa of up to kCifreEsatte significant digits, which ends at
  // `dopo` and lies in the 32 bytes before (its point too: 33 bytes may
  // be read).
  { Simd::ValoreMantissa(p, forma) } -> std::same_as<std::uint64_t>;
};

// Without the general reading, or with what it needs.
template <class Simd>
concept ViaGenerale = !Simd::kLetturaGenerale || OperazioniGenerali<Simd>;

template <class Simd>
concept InsiemeDiIstruzioni = VieSemplici<Simd> && ViaGenerale<Simd>;

// For the instruction sets with a byte shuffle: the indices that take a
// plain number's digits out of the 16 bytes before the word's end,
// right-aligned and skipping its point, and that zero the bytes before them
// (an index of 0x80, which both x86's and NEON's shuffles read as zero).
struct TabellaRaccolte {
  // By the point's distance from the end (0 without one), then the digits.
  alignas(16) std::uint8_t byte[17][16][16];
  constexpr TabellaRaccolte() : byte{} {
    for (int dopoPunto = 0; dopoPunto <= 16; ++dopoPunto) {
      for (int cifre = 1; cifre <= 16; ++cifre) {
        for (int k = 0; k < 16; ++k) {  // the k-th digit from the end
          const int da = 15 - k - (dopoPunto != 0 && k >= dopoPunto - 1 ? 1 : 0);
          byte[dopoPunto][cifre - 1][15 - k] =
              k < cifre && da >= 0 ? static_cast<std::uint8_t>(da) : 0x80;
        }
      }
    }
  }
  // The 16 indices of `forma`, aligned to 16 bytes.
  const std::uint8_t* Di(Forma forma) const {
    const unsigned dopoPunto = forma.punto ? forma.decimali + 1 : 0;
    return byte[dopoPunto][forma.cifre - 1];
  }
};
constexpr TabellaRaccolte kRaccolte;

// A table of 16 bytes, twice: AVX2 looks up in each 16-byte half of a
// vector, NEON in the first 16 bytes.
struct TabellaDoppia {
  alignas(32) char byte[32];
  constexpr explicit TabellaDoppia(const char (&sedici)[16]) : byte{} {
    for (int i = 0; i < 32; ++i) {
      byte[i] = sedici[i % 16];
    }
  }
};

// For the instruction sets with a table lookup of 16 bytes: each byte's
// class, one bit a class, from two lookups, one by each half of the byte,
// whose bits are ANDed (the nibble classification of G. Langdale and D.
// Lemire, "Parsing gigabytes of JSON per second", 2019, as simdjson does
// it). A byte from 0x80 has a high half from 8, whose lookup is empty. The
// blanks take two bits: with one, the lookups would give it to NUL (high
// half 0, low 0) and to ')' to '-' (high 2, low 9-13) too.
struct ClassiDeiByte {
  static constexpr char kControllo = '\x80';  // \t \n \v \f \r
  static constexpr char kSpazio = 0x40;       // ' '
  static constexpr char kCifra = 0x20;
  static constexpr char kPunto = 0x10;
  static constexpr char kSegno = 0x08;
  static constexpr char kEsponente = 0x04;  // e E
  static constexpr char kZero = 0x02;

  // By the high half: 0x00-0x0F, 0x20-0x2F, 0x30-0x3F, 0x40-0x4F, 0x60-0x6F.
  static constexpr char kAlta[16] = {
      kControllo, 0, kSpazio | kPunto | kSegno, kCifra | kZero, kEsponente, 0, kEsponente};
  // By the low half (kC and kK, short for the table).
  static constexpr char kC = kCifra;
  static constexpr char kK = kControllo;
  static constexpr char kBassa[16] = {
      kSpazio | kC | kZero, kC, kC,          kC,     kC, kC | kEsponente, kC, kC, kC, kC | kK, kK,
      kK | kSegno,          kK, kK | kSegno, kPunto, 0};
};
inline constexpr TabellaDoppia kPerAlta{ClassiDeiByte::kAlta};
inline constexpr TabellaDoppia kPerBassa{ClassiDeiByte::kBassa};

constexpr std::uint64_t kTutti = ~std::uint64_t{0};

// A window's width, in bytes: one bit of each bitmap a byte.
inline constexpr unsigned kByteFinestra = 64;

// Whether a whole window is left from `p` to `fine`.
inline bool FinestraIntera(const char* p, const char* fine) {
  return fine - p >= static_cast<std::ptrdiff_t>(kByteFinestra);
}

// How far around a window its readings load. A window ends at the block's
// end at the latest, and the block has that much readable around it (its
// NUL and padding after it, bytes before it). After: RegistraParola, the
// exponent's sign and digits that it reads past a word (see there). Before:
// the 33 bytes that an instruction set may read before a word's end, which
// is 1 byte into the window at least.
inline constexpr std::size_t kLettiDopo = 9;
inline constexpr std::size_t kLettiPrima = 33 - 1;
static_assert(kLettiDopo <= BlocchiDiTesto::kMargine);
static_assert(kLettiPrima <= BlocchiDiTesto::kPrima);

// ---------------------------------------------------------------------------
// 2. A window and its words

// A window: its first byte and its bitmaps.
struct Finestra {
  const char* p;
  Mappe mappe;
};

// The bounds of a window's words not yet taken: where they start, and the
// blank just after (`dopo`) each that ends in the window. The two go in
// step, the k-th `dopo` with the k-th start.
struct Confini {
  std::uint64_t inizi;
  std::uint64_t dopo;
};

// Every word of the window whose blanks are `spazi`.
inline Confini ConfiniDi(std::uint64_t spazi) {
  const std::uint64_t prima = (spazi << 1) | 1;  // a blank before each byte
  return {~spazi & prima, spazi & ~prima};
}

// Where the first of `confini` starts; the window's end when there is none.
inline unsigned PosizioneDellaPrima(Confini confini) {
  return confini.inizi != 0 ? static_cast<unsigned>(std::countr_zero(confini.inizi))
                            : kByteFinestra;
}

// The first of `confini`, which must end in the window.
inline Parola PrimaDi(Confini confini) {
  return {static_cast<unsigned>(std::countr_zero(confini.inizi)),
          static_cast<unsigned>(std::countr_zero(confini.dopo)),
          (confini.dopo & -confini.dopo) - (confini.inizi & -confini.inizi)};
}

// `confini` without the first, which must end in the window.
inline Confini SenzaPrima(Confini confini) {
  return {confini.inizi & (confini.inizi - 1), confini.dopo & (confini.dopo - 1)};
}

// Calls `passo` on each of `confini` that ends in the window, in order, while
// it returns true. Returns the words left: from the one `passo` refused, or
// one that goes on past the window.
template <class Passo>
[[gnu::always_inline]] inline Confini OgniParola(Confini confini, Passo passo) {
  for (; confini.dopo != 0; confini = SenzaPrima(confini)) {
    if (!passo(PrimaDi(confini))) {
      break;
    }
  }
  return confini;
}

// Opens the window at `p`, 64 bytes readable from there, into `f` and
// `confini`; false, setting neither, where all 64 bytes are blanks. Both
// loops open windows with it.
template <class Simd>
[[gnu::always_inline]] inline bool Apri(const char* p, Finestra& f, Confini& confini) {
  const std::uint64_t spazi = Simd::Spazi(p);
  if (spazi == kTutti) {
    return false;
  }
  f = {p, Simd::MappeDi(p, spazi)};
  confini = ConfiniDi(spazi);
  return true;
}

// Once the words of `f` before `resto` are taken, sets `p` to the next
// window: the first word of `resto`, or the end of `f` where there is none.
// False where that word is the first of `f`: it is longer than a window and
// left to the token scan. Both loops step with it.
[[gnu::always_inline]] inline bool Avanza(const Finestra& f, Confini resto, const char*& p) {
  const unsigned prossima = PosizioneDellaPrima(resto);
  p = f.p + prossima;
  return prossima != 0;
}

// The sum and the count while windows are read: locals, so that they stay in
// registers.
struct Stato {
  SommaComeDouble somma;
  std::int64_t conteggio;
};

// Where the plain loop takes up again after LeggiFinestreGenerali: the
// state, and where it stopped.
struct Ripresa {
  Stato stato;
  const char* p;  // a window's start, or a word that it leaves to the token scan
  bool fermo;     // at such a word
};

// ---------------------------------------------------------------------------
// 3. The driver

template <class Simd>
[[gnu::always_inline]] inline Confini LeggiIntere(const Finestra& f, Confini confini, Stato& s);
inline bool EConsueta(const Finestra& f, Confini confini);
template <class Simd>
[[gnu::always_inline]] inline Confini LeggiConsuete(const Finestra& f, Confini confini, Stato& s);
template <class Simd>
[[gnu::noinline]] Ripresa LeggiFinestreGenerali(Finestra f, Confini confini, const char* fine,
                                                Stato s);

// From `p`, 64 bytes into a run of blanks: on past the run, 128 bytes at a
// time.
template <class Simd>
[[gnu::always_inline]] inline const char* OltreGliSpazi(const char* p, const char* fine,
                                                        std::int64_t& spazi) {
  for (; fine - p >= 128 && Simd::SoloSpazi(p); p += 128) {
    spazi += 128;
  }
  return p;
}

// A FunzioneFinestre (percorsi.h) with the instruction set `Simd`; what each
// via took goes into `vie` when kConta.
template <InsiemeDiIstruzioni Simd, bool kConta>
[[gnu::always_inline]] inline const char* LeggiFinestre(const char* p, const char* fine,
                                                        SommaComeDouble& somma,
                                                        std::int64_t& conteggio, Vie* vie) {
  Stato s{somma, conteggio};
  Vie contate;  // dropped unless kConta
  while (FinestraIntera(p, fine)) {
    Finestra f;
    Confini confini;
    if (!Apri<Simd>(p, f, confini)) {
      p = OltreGliSpazi<Simd>(p + kByteFinestra, fine, contate.spazi);
      continue;
    }
    const std::int64_t prima = s.conteggio;
    if ((f.mappe.spazi | f.mappe.cifre) == kTutti) {
      confini = LeggiIntere<Simd>(f, confini, s);
      contate.intere += s.conteggio - prima;
    } else if (EConsueta(f, confini)) {
      confini = LeggiConsuete<Simd>(f, confini, s);
      contate.consuete += s.conteggio - prima;
    }
    // The words left, in any notation, read by the general reading a window
    // at a time, and so on in the windows after while they do not start
    // with a plain word; or, without the general reading, left to the token
    // scan.
    if (confini.dopo != 0) [[unlikely]] {
      if constexpr (Simd::kLetturaGenerale) {
        const Ripresa ripresa = LeggiFinestreGenerali<Simd>(f, confini, fine, s);
        contate.generali += ripresa.stato.conteggio - s.conteggio;
        s = ripresa.stato;
        p = ripresa.p;
        if (ripresa.fermo) {
          break;
        }
        continue;
      } else {
        Avanza(f, confini, p);  // to that word, which ends in the window
        break;
      }
    }
    // Every word that ends in the window is taken.
    if (!Avanza(f, confini, p)) {
      break;
    }
  }
  somma = s.somma;
  conteggio = s.conteggio;
  if constexpr (kConta) {
    vie->intere += contate.intere;
    vie->consuete += contate.consuete;
    vie->generali += contate.generali;
    vie->spazi += contate.spazi;
  }
  return p;
}

// ---------------------------------------------------------------------------
// 4. Plain integers

// A window of digits and blanks alone: integers of 15 digits at most, up to
// a longer one. Each has a blank after it, so the window's words add up to
// less than 4 * 10^15 (four of 15 digits fill it): with that much room left
// in the integer sum, their total goes into it at once.
template <class Simd>
[[gnu::always_inline]] inline Confini LeggiIntere(const Finestra& f, Confini confini, Stato& s) {
  const auto valore = [&f](const Parola& parola) -> std::int64_t {
    const unsigned cifre = parola.dopo - parola.inizio;
    return cifre == 1 ? std::int64_t{static_cast<unsigned char>(f.p[parola.inizio])} - '0'
                      : static_cast<std::int64_t>(
                            Simd::ValoreIntero(f.p + parola.dopo, {cifre, false, 0}));
  };
  // The words taken are counted apart, then added to the count once.
  std::int64_t prese = 0;
  Confini resto;
  if (s.somma.Margine() < 4'000'000'000'000'000) {
    resto = OgniParola(confini, [&](const Parola& parola) {
      if (parola.dopo - parola.inizio > 15) {
        return false;
      }
      s.somma.AggiungiIntero(valore(parola));
      ++prese;
      return true;
    });
  } else if ((f.mappe.cifre & (f.mappe.cifre << 1)) == 0) {
    // Words of one digit alone, no two digits side by side: their total is
    // the sum of the window's digits, less a digit in its last byte, a word
    // that may go on past the window.
    const std::uint64_t ultima = f.mappe.cifre >> (kByteFinestra - 1);
    const auto cifra =
        static_cast<std::int64_t>(static_cast<unsigned char>(f.p[kByteFinestra - 1]));
    s.somma.AggiungiTotale(static_cast<std::int64_t>(Simd::SommaDelleCifre(f.p)) -
                           (ultima != 0 ? cifra - '0' : 0));
    prese = std::popcount(f.mappe.cifre) - static_cast<int>(ultima);
    resto = {confini.inizi & (ultima << (kByteFinestra - 1)), 0};
  } else {
    std::int64_t totale = 0;
    resto = OgniParola(confini, [&](const Parola& parola) {
      if (parola.dopo - parola.inizio > 15) {
        return false;
      }
      totale += valore(parola);
      ++prese;
      return true;
    });
    s.somma.AggiungiTotale(totale);
  }
  s.conteggio += prese;
  return resto;
}

// ---------------------------------------------------------------------------
// 5. The usual window

// Whether a window is the usual one: nothing but blanks, digits, signs that
// start words and points, one a word at most. A word then needs only to have
// 1-15 digits; any word in doubt is left to the general reading. Adding
// the points to the words' bits, a word's first point carries up to the blank
// after the word and clears the bits on the way, so any further point is left
// standing in the sum.
inline bool EConsueta(const Finestra& f, Confini confini) {
  const Mappe& m = f.mappe;
  const std::uint64_t strani = ~(m.spazi | m.cifre | m.punti | m.segni) |
                               (m.segni & ~confini.inizi) | ((~m.spazi + m.punti) & m.punti);
  return strani == 0;
}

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
constexpr TabellaDivisori kDivisori;

// A plain number, with its sign: an integer goes to the integer sum; a
// decimal is its digits' value over a power of ten, the sign on the divisor.
// -0 becomes +0 as an integer, which leaves a sum that is never -0 as it is.
[[gnu::always_inline]] inline void Aggiungi(Stato& s, bool negativo, std::uint64_t intero) {
  s.somma.AggiungiIntero(ConSegno(negativo, intero));
  ++s.conteggio;
}

[[gnu::always_inline]] inline void Aggiungi(Stato& s, bool negativo, double cifre,
                                            unsigned decimali) {
  s.somma.AggiungiReale(cifre / kDivisori.di[decimali][negativo]);
  ++s.conteggio;
}

// The words of a usual window, up to one without 1-15 digits.
template <class Simd>
[[gnu::always_inline]] inline Confini LeggiConsuete(const Finestra& f, Confini confini, Stato& s) {
  return OgniParola(confini, [&](const Parola& parola) {
    const std::uint64_t punti = f.mappe.punti & parola.bit;
    const unsigned cifre = Simd::ContaCifre(f.mappe, parola);
    if (cifre == 0 || cifre > 15) {
      return false;
    }
    const char* dopo = f.p + parola.dopo;
    const bool negativo = f.p[parola.inizio] == '-';
    if (punti == 0) {
      Aggiungi(s, negativo, Simd::ValoreIntero(dopo, {cifre, false, 0}));
    } else {
      const auto decimali = parola.dopo - 1 - static_cast<unsigned>(std::countr_zero(punti));
      Aggiungi(s, negativo, Simd::ValoreReale(dopo, {cifre, true, decimali}), decimali);
    }
    return true;
  });
}

// ---------------------------------------------------------------------------
// 6. The general reading

// The general reading's bitmaps of a window, one bit a byte. Whether a
// word is well formed is found for all the window's words at once, so that
// each word is then checked with one test:
//   [+-] digits, with at most one point, [(e|E) [+-] digits]
// and RegistraParola checks the rest in the same test: that the mantissa
// has a digit, how many significant digits it has, and how many digits the
// exponent has (which it reads anyway). Adding a bitmap to the
// words' bytes (~spazi) carries from each word's first set bit up to the
// blank after the word: the sum reads 0 from that bit to the word's end, but
// 1 at any further set bit of the word.
struct MappeGenerali {
  std::uint64_t scartate;   // in a word of another shape
  std::uint64_t esponenti;  // e or E
  std::uint64_t punti;      // .
  std::uint64_t nonZeri;    // 1-9
  std::uint64_t cifre;      // 0-9
};

inline MappeGenerali MappeGeneraliDi(const Finestra& f, const Altre& altre) {
  const Mappe& m = f.mappe;
  const std::uint64_t e = altre.esponenti;
  const std::uint64_t nelleParole = ~m.spazi;  // the words' bytes
  const std::uint64_t inizi = nelleParole & ((m.spazi << 1) | 1);
  const std::uint64_t primoE = nelleParole + e;  // 0 from a word's first marker on
  const std::uint64_t altriByte = nelleParole & ~(m.cifre | m.punti | m.segni | e);
  const std::uint64_t segniFuoriPosto = m.segni & ~inizi & ~(e << 1);
  const std::uint64_t doppi = ((nelleParole + m.punti) & m.punti) | (primoE & e);
  const std::uint64_t puntiDopoE = m.punti & ~primoE;
  return {altriByte | segniFuoriPosto | doppi | puntiDopoE, e, m.punti, m.cifre & ~altre.zeri,
          m.cifre};
}

// A word of the general reading, read but not yet rounded: its significant
// digits as an integer (`mantissa`), the power of ten that scales them
// (`esponente`: the written exponent less the digits after the point), and
// its sign.
struct Registro {
  std::uint64_t mantissa;
  std::int64_t esponente;
  bool negativo;
};

// The records of a window's words, in order. Each word that ends in the
// window has a byte at least and its blank after it, both in the window, so
// a window holds kByteFinestra / 2 such words at most.
inline constexpr unsigned kRegistriPerFinestra = 32;
static_assert(2 * kRegistriPerFinestra >= kByteFinestra);

struct Registri {
  Registro di[kRegistriPerFinestra];
  unsigned quanti;
};

// The bit of the byte before `posizione`. Only a word that is refused has a
// mantissa that ends at 0, where 0 - 1 wraps around: the mask keeps that
// shift defined.
inline std::uint64_t BitPrima(unsigned posizione) {
  return std::uint64_t{1} << ((posizione - 1) & (kByteFinestra - 1));
}

// Whether an exponent has 1-4 digits, in one comparison: a count of 0, or
// one that wraps around below 0, comes out above 3.
inline bool DaUnoAQuattroCifre(unsigned cifre) { return cifre - 1 <= 3; }

// The count of digits that ValoreDiQuattro reads: `cifre` itself for 1-4,
// any other count (of a word that is then refused) one of 1-4, without a
// branch.
inline unsigned DaUnoAQuattro(unsigned cifre) { return ((cifre - 1) & 3) + 1; }

// One word, if MappeGeneraliDi finds it well formed, with at most kCifreEsatte
// significant digits and 4 digits of exponent, recorded in `r`, not yet
// rounded; false for any other word. The checks of its shape make one test
// at the end, which goes the same way almost always, where words of mixed
// shapes would make a test for each one random.
template <class Simd>
[[gnu::always_inline]] inline bool RegistraParola(const Finestra& f, const MappeGenerali& g,
                                                  const Parola& parola, Registro& r) {
  const std::uint64_t marcatori = g.esponenti & parola.bit;
  const std::uint64_t marcatore = marcatori & -marcatori;  // 0 without one
  const std::uint64_t mantissa = parola.bit & (marcatore - 1);
  const unsigned fineMantissa =
      marcatore != 0 ? static_cast<unsigned>(std::countr_zero(marcatore)) : parola.dopo;
  const std::uint64_t punto = g.punti & parola.bit;  // in the mantissa
  // Zeros before the first other digit are not significant. A bit at the
  // mantissa's end (below 64, as the word ends in the window) stands for
  // that digit where there is none: the value is then 0, whatever the
  // exponent. And one before it for the point, where there is none.
  const std::uint64_t nonZeri = g.nonZeri & mantissa;
  const auto prima =
      static_cast<unsigned>(std::countr_zero(nonZeri | std::uint64_t{1} << fineMantissa));
  const unsigned significative = fineMantissa - prima - ((punto >> prima) != 0 ? 1 : 0);
  const unsigned decimali =
      fineMantissa - 1 - static_cast<unsigned>(std::countr_zero(punto | BitPrima(fineMantissa)));
  // The exponent, read whether or not there is one: 1-4 digits after the
  // marker and its sign. Without a marker, what is read is past the word
  // (`inizio` past `dopo`, so the count wraps around), and dropped. These
  // reads pass the window by kLettiDopo bytes at most: a word ends by byte
  // 63, so the sign is at byte 64 at the latest and the digits start by 65,
  // from where ValoreDiQuattro reads 8 bytes.
  static_assert((kByteFinestra + 1) + 8 - kByteFinestra <= kLettiDopo);
  const char segno = f.p[fineMantissa + 1];
  const unsigned inizio = fineMantissa + (segno == '+' || segno == '-' ? 2 : 1);
  const unsigned cifreEsponente = parola.dopo - inizio;
  const std::int64_t valore = ValoreDiQuattro(f.p + inizio, DaUnoAQuattro(cifreEsponente));
  const std::int64_t esponenteScritto = marcatore == 0 ? 0 : segno == '-' ? -valore : valore;
  // Not `.`, `-` or `+.e5`, which have no digit at all.
  const bool buona = (g.scartate & parola.bit) == 0 && (g.cifre & mantissa) != 0 &&
                     significative <= kCifreEsatte &&
                     (marcatore == 0 || DaUnoAQuattroCifre(cifreEsponente));
  if (!buona) {
    return false;
  }
  r = {Simd::ValoreMantissa(f.p + fineMantissa, {significative, punto != 0, decimali}),
       esponenteScritto - static_cast<std::int64_t>(decimali), f.p[parola.inizio] == '-'};
  return true;
}

// The records' numbers added in order: iterations that do not wait on one
// another but for the sum. Each is rounded by Eisel-Lemire, which is correct
// for any of them; an exact operation first would be one more branch, which
// mixed words make random. kEsattaPrima adds it, for the short words of a
// window that holds many (see kParoleRegistrate), nearly all exact. Returns
// how many were added: fewer than all at a number too large for a double,
// whose read the scan of one token then fails.
template <bool kEsattaPrima = false>
[[gnu::always_inline]] inline unsigned AggiungiRegistri(const Registri& registri, Stato& s) {
  unsigned k = 0;
  for (; k < registri.quanti; ++k) {
    const Registro& r = registri.di[k];
    double numero;
    if (kEsattaPrima && Esatta(r.negativo, r.mantissa, r.esponente, numero)) {
      s.somma.AggiungiNumero(numero);
      continue;
    }
    if (!EiselLemire(r.negativo, r.mantissa, r.esponente, numero)) {
      break;
    }
    s.somma.AggiungiNumero(numero);  // an integer within 2^53 keeps the integer sum
  }
  s.conteggio += k;
  return k;
}

// How many words may end in a window for the general reading to record them
// as it records longer ones. A window with more holds short words (under 8
// bytes with their blank, on average), where recording a word and rounding it by Eisel-Lemire
// costs more than its digits are worth: paired on files where most windows
// hold a word in another notation among one-digit words, that took 1.5-1.9
// times the token scan alone. Such a window is read one of two ways:
//   - a third of its words or more of one digit: as tokens (LeggiComeToken),
//     whose reading of a word of one digit is short, and whose branches go
//     the same way where the shapes repeat;
//   - else recorded, each record rounded by one exact operation first
//     (kEsattaPrima): short words are nearly all exact, so that test
//     goes one way, where words of mixed shapes (as %g writes 7, 2.5e-07,
//     1e+06, 0.125) make the token scan's branches random: there tokens
//     took 1.11-1.14 times the token scan alone, these records 0.97-1.02,
//     and on the one-digit words 1.2-1.4.
inline constexpr int kParoleRegistrate = 8;

// The words of a window read one at a time as the token scan reads them
// (Scandisci, then the integer sum or ArrotondaMantissa), up to one whose
// token is not the whole word, has more than kCifreEsatte digits or is too
// large for a double.
[[gnu::noinline]] inline Confini LeggiComeToken(const Finestra& f, Confini confini, Stato& stato) {
  Stato s = stato;  // in registers while the words are read
  const char* const p = f.p;
  confini = OgniParola(confini, [&](const Parola& parola) {
    const Token token = Scandisci(p + parola.inizio);
    if (!token.valido || !token.esatto || token.lunghezza != parola.dopo - parola.inizio) {
      return false;
    }
    if (token.esponente == 0 && token.mantissa <= kMantissaEsatta) {
      s.somma.AggiungiIntero(ConSegno(token.negativo, token.mantissa));
    } else {
      double numero;
      if (!ArrotondaMantissa(token.negativo, token.mantissa, token.esponente, numero)) {
        return false;
      }
      s.somma.AggiungiNumero(numero);  // an integer within 2^53 keeps the integer sum
    }
    ++s.conteggio;
    return true;
  });
  stato = s;
  return confini;
}

// A window's words recorded by RegistraParola, then rounded and added, up
// to one that it refuses or that is too large for a double.
template <class Simd, bool kEsattaPrima = false>
[[gnu::always_inline]] inline Confini LeggiRegistri(const Finestra& f, const Altre& altre,
                                                    Confini confini, Stato& s) {
  const MappeGenerali g = MappeGeneraliDi(f, altre);
  Registri registri;
  registri.quanti = 0;
  const Confini tutte = confini;
  confini = OgniParola(confini, [&](const Parola& parola) {
    if (!RegistraParola<Simd>(f, g, parola, registri.di[registri.quanti])) {
      return false;
    }
    ++registri.quanti;
    return true;
  });
  const unsigned aggiunti = AggiungiRegistri<kEsattaPrima>(registri, s);
  if (aggiunti < registri.quanti) {  // at a number too large
    confini = tutte;
    for (unsigned k = 0; k < aggiunti; ++k) {
      confini = SenzaPrima(confini);
    }
  }
  return confini;
}

// A window of more than kParoleRegistrate words, read one of the two ways
// that kParoleRegistrate's comment gives. Out of line, so that the loop of
// the records keeps its registers and its code as they were without it.
template <class Simd>
[[gnu::noinline]] Confini LeggiParoleBrevi(const Finestra& f, const Altre& altre, Confini confini,
                                           Stato& s) {
  // A word of one byte starts just before its blank.
  const int diUnaCifra = std::popcount(confini.inizi & (confini.dopo >> 1) & f.mappe.cifre);
  return 3 * diUnaCifra >= std::popcount(confini.dopo)
             ? LeggiComeToken(f, confini, s)
             : LeggiRegistri<Simd, true>(f, altre, confini, s);
}

// Whether a window starts with a word that the plain vie take: then the
// main loop reads it.
template <class Simd>
inline bool IniziaSemplice(const Finestra& f, Confini confini) {
  return (f.mappe.spazi | f.mappe.cifre) == kTutti ||
         (confini.dopo != 0 && Simd::ContaCifre(f.mappe, PrimaDi(confini)) <= 15 &&
          EConsueta(f, confini));
}

// The words from the first that no plain via took, window after window,
// each window's words recorded by RegistraParola, then rounded and added in
// a loop of their own (a window of more than kParoleRegistrate words by
// LeggiParoleBrevi): up to one that it refuses or that is longer than a window
// (`fermo`), to fewer than 64 bytes left, to a run of blanks, or to a window
// that starts with a plain word. Out of line, and the state passed by value,
// so that the loops over plain numbers keep it in their registers.
template <class Simd>
[[gnu::noinline]] Ripresa LeggiFinestreGenerali(Finestra f, Confini confini, const char* fine,
                                                Stato s) {
  Altre altre = Simd::AltreDi(f.p);
  for (;;) {
    confini = std::popcount(confini.dopo) > kParoleRegistrate
                  ? LeggiParoleBrevi<Simd>(f, altre, confini, s)
                  : LeggiRegistri<Simd>(f, altre, confini, s);
    // At a word refused, or else the step to the next window.
    const char* p;
    const bool avanti = Avanza(f, confini, p);
    if (confini.dopo != 0 || !avanti) {
      return {s, p, true};
    }
    if (!FinestraIntera(p, fine) || !Apri<Simd>(p, f, confini) ||
        IniziaSemplice<Simd>(f, confini)) {
      return {s, p, false};
    }
    altre = Simd::AltreDi(p);  // next to MappeDi, for what they share
  }
}

// ---------------------------------------------------------------------------
// 7. The entry

// The FunzioneFinestre (percorsi.h) of the instruction set `Simd`, counting
// the vie only where asked for.
template <InsiemeDiIstruzioni Simd>
const char* LeggiFinestreCon(const char* p, const char* fine, SommaComeDouble& somma,
                             std::int64_t& conteggio, Vie* vie) {
  return vie == nullptr ? LeggiFinestre<Simd, false>(p, fine, somma, conteggio, nullptr)
                        : LeggiFinestre<Simd, true>(p, fine, somma, conteggio, vie);
}

// What the file of `Simd` gives percorsi.cpp, with the processor's test:
//
//   extern constinit const Istruzioni kIstruzioniAvx2 = IstruzioniDi<Avx2>(ProcessoreConAvx2);
template <InsiemeDiIstruzioni Simd>
constexpr Istruzioni IstruzioniDi(bool (*disponibile)()) {
  return {disponibile, LeggiFinestreCon<Simd>, Simd::kLetturaGenerale};
}

}  // namespace
// NOLINTEND(misc-definitions-in-headers)

#endif
