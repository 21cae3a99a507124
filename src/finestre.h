// Words read 64 bytes at a time: the algorithm, written once over the few
// operations that an instruction set provides. Each instruction set's file
// (finestre_sse2.cpp, finestre_avx2.cpp) includes this header inside its own
// target region, so everything here is in an unnamed namespace: one copy for
// each, compiled for its instructions.
//
// An instruction set is a class `Simd` with these static functions, where a
// word is given by the byte after it (`dopo`) and lies in the 16 bytes before:
//   std::uint64_t Spazi(const char* p)     which of the 64 bytes from p are blanks
//   bool SoloSpazi(const char* p)          whether the 128 bytes from p all are
//   Mappe MappeDi(const char* p, std::uint64_t spazi)   the window's other bitmaps
//   unsigned Cifre(const Mappe&, const Parola&)  how many digits a plain word has
//   std::uint64_t Intero(const char* dopo, Forma)  a plain word's digits as an integer
//   double Reale(const char* dopo, Forma)  the same as a double, for 15 digits at most
#ifndef FINESTRE_H
#define FINESTRE_H

#include <bit>
#include <cstddef>
#include <cstdint>

#include "conversione.h"
#include "parole.h"
#include "scansione.h"
#include "somma.h"

// A copy for each instruction set's file, by design.
// NOLINTBEGIN(misc-definitions-in-headers)
namespace {

// What each of the 64 bytes of a window is, one bit a byte.
struct Mappe {
  std::uint64_t spazi;  // white space
  std::uint64_t cifre;  // 0-9
  std::uint64_t punti;  // .
  std::uint64_t segni;  // + or -
};

// A word of a window: its first byte, the blank after it (offsets in the
// window) and its bits.
struct Parola {
  unsigned inizio;
  unsigned dopo;
  std::uint64_t bit;
};

// A plain number's digits: `cifre` in all, the last `decimali` of them after
// its point, if it has one.
struct Forma {
  unsigned cifre;
  bool punto;
  unsigned decimali;
};

// The sum and the count while windows are read: locals, so that they stay in
// registers.
struct Stato {
  SommaEsatta somma;
  std::int64_t conteggio;
};

// A window's words not yet taken: where they start, and the blank just after
// each that ends in the window. The two go in step, the k-th end with the
// k-th start.
struct Parole {
  std::uint64_t inizi;
  std::uint64_t fini;
};

// A window: its first byte and its bitmaps.
struct Finestra {
  const char* p;
  Mappe mappe;
};

constexpr std::uint64_t kTutti = ~std::uint64_t{0};

// Every word of the window whose blanks are `spazi`.
inline Parole ParoleDi(std::uint64_t spazi) {
  const std::uint64_t prima = (spazi << 1) | 1;  // a blank before each byte
  return {~spazi & prima, spazi & ~prima};
}

// Where the first of `parole` starts; 64 when there is none.
inline unsigned Inizio(Parole parole) {
  return parole.inizi != 0 ? static_cast<unsigned>(std::countr_zero(parole.inizi)) : 64;
}

// The first of `parole`, which must end in the window.
inline Parola PrimaDi(Parole parole) {
  return {static_cast<unsigned>(std::countr_zero(parole.inizi)),
          static_cast<unsigned>(std::countr_zero(parole.fini)),
          (parole.fini & -parole.fini) - (parole.inizi & -parole.inizi)};
}

// `parole` without the first, which must end in the window.
inline Parole SenzaPrima(Parole parole) {
  return {parole.inizi & (parole.inizi - 1), parole.fini & (parole.fini - 1)};
}

// Calls `passo` on each of `parole` that ends in the window, in order, while
// it returns true. Returns the words left: from the one `passo` refused, or
// one that goes on past the window.
template <class Passo>
[[gnu::always_inline]] inline Parole OgniParola(Parole parole, Passo passo) {
  for (; parole.fini != 0; parole = SenzaPrima(parole)) {
    if (!passo(PrimaDi(parole))) {
      break;
    }
  }
  return parole;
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
  s.somma.Intero(ConSegno(negativo, intero));
  ++s.conteggio;
}

[[gnu::always_inline]] inline void Aggiungi(Stato& s, bool negativo, double cifre,
                                            unsigned decimali) {
  s.somma.Reale(cifre / kDivisori.di[decimali][negativo]);
  ++s.conteggio;
}

// A window of digits and blanks alone: integers of 15 digits at most, up to
// a longer one. Each has a blank after it, so the window's words add up to
// less than 4 * 10^15 (four of 15 digits fill it): with that much room left
// in the integer sum, their total goes into it at once.
template <class Simd>
[[gnu::always_inline]] inline Parole Intere(const Finestra& f, Parole parole, Stato& s) {
  const auto valore = [&f](const Parola& parola) -> std::int64_t {
    const unsigned cifre = parola.dopo - parola.inizio;
    return cifre == 1
               ? std::int64_t{static_cast<unsigned char>(f.p[parola.inizio])} - '0'
               : static_cast<std::int64_t>(Simd::Intero(f.p + parola.dopo, {cifre, false, 0}));
  };
  if (s.somma.Margine() < 4'000'000'000'000'000) {
    return OgniParola(parole, [&](const Parola& parola) {
      if (parola.dopo - parola.inizio > 15) {
        return false;
      }
      s.somma.Intero(valore(parola));
      ++s.conteggio;
      return true;
    });
  }
  std::int64_t totale = 0;
  const Parole resto = OgniParola(parole, [&](const Parola& parola) {
    if (parola.dopo - parola.inizio > 15) {
      return false;
    }
    totale += valore(parola);
    ++s.conteggio;
    return true;
  });
  s.somma.Interi(totale);
  return resto;
}

// Whether a window is the usual one: nothing but blanks, digits, signs that
// start words and points, one a word at most. A word then needs only to have
// 1-15 digits; any word in doubt is left to the test of every rule. Adding
// the points to the words' bits, a word's first point carries up to the blank
// after the word and clears the bits on the way, so any further point is left
// standing in the sum.
inline bool Consueta(const Finestra& f, Parole parole) {
  const Mappe& m = f.mappe;
  const std::uint64_t strani = ~(m.spazi | m.cifre | m.punti | m.segni) |
                               (m.segni & ~parole.inizi) | ((~m.spazi + m.punti) & m.punti);
  return strani == 0;
}

// The words of a usual window, up to one without 1-15 digits.
template <class Simd>
[[gnu::always_inline]] inline Parole Consuete(const Finestra& f, Parole parole, Stato& s) {
  return OgniParola(parole, [&](const Parola& parola) {
    const std::uint64_t punti = f.mappe.punti & parola.bit;
    const unsigned cifre = Simd::Cifre(f.mappe, parola);
    if (cifre == 0 || cifre > 15) {
      return false;
    }
    const char* dopo = f.p + parola.dopo;
    const bool negativo = f.p[parola.inizio] == '-';
    if (punti == 0) {
      Aggiungi(s, negativo, Simd::Intero(dopo, {cifre, false, 0}));
    } else {
      const auto decimali = parola.dopo - 1 - static_cast<unsigned>(std::countr_zero(punti));
      Aggiungi(s, negativo, Simd::Reale(dopo, {cifre, true, decimali}), decimali);
    }
    return true;
  });
}

// `s` with the number that the word of `lunghezza` bytes at `inizio` makes,
// if it is one number of at most 19 significant digits, in any notation: the
// scan of one token reads it, and one exact operation or Eisel-Lemire rounds
// it. `s` as it is for any other word, and for a number too large for a
// double, whose read the scan of one token then fails. Out of line, and the
// state passed by value, so that the loops over plain numbers keep it in
// their registers.
[[gnu::noinline]] Stato ConScientifica(Stato s, const char* inizio, std::size_t lunghezza) {
  const Token token = Scandisci(inizio);
  double numero;
  if (token.lunghezza == lunghezza && token.valido && token.esatto &&
      Arrotonda(token.negativo, token.mantissa, token.esponente, numero)) {
    s.somma.Numero(numero);  // an integer within 2^53 keeps the integer sum
    ++s.conteggio;
  }
  return s;
}

// Every rule of a plain number tested on each of `parole`: a sign, digits
// with at most one point, 16 characters at most, a value that a double holds
// exactly.
template <class Simd>
[[gnu::always_inline]] inline Parole Generali(const Finestra& f, Parole parole, Stato& s) {
  return OgniParola(parole, [&](const Parola& parola) {
    const char primo = f.p[parola.inizio];
    const bool segno = primo == '-' || primo == '+';
    const std::uint64_t altri =
        parola.bit & ~f.mappe.cifre & ~(std::uint64_t{segno} << parola.inizio);
    const bool punto = altri != 0;
    const unsigned cifre = parola.dopo - parola.inizio - segno - punto;
    if (cifre == 0 || cifre + punto > 16 || (altri & ~f.mappe.punti) != 0 ||
        (altri & (altri - 1)) != 0) {
      return false;
    }
    const unsigned decimali =
        punto ? parola.dopo - 1 - static_cast<unsigned>(std::countr_zero(altri)) : 0;
    const std::uint64_t mantissa = Simd::Intero(f.p + parola.dopo, {cifre, punto, decimali});
    if (mantissa > kMantissaEsatta) {
      return false;
    }
    if (punto) {
      Aggiungi(s, primo == '-', static_cast<double>(mantissa), decimali);
    } else {
      Aggiungi(s, primo == '-', mantissa);
    }
    return true;
  });
}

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

// LeggiParole for one instruction set; what each way took goes into `vie`
// when kConta.
template <class Simd, bool kConta>
[[gnu::always_inline]] inline const char* Finestre(const char* p, const char* fine,
                                                   SommaEsatta& somma, std::int64_t& conteggio,
                                                   Vie* vie) {
  Stato s{somma, conteggio};
  Vie contate;  // dropped unless kConta
  while (fine - p >= 64) {
    const std::uint64_t spazi = Simd::Spazi(p);
    if (spazi == kTutti) {
      p = OltreGliSpazi<Simd>(p + 64, fine, contate.spazi);
      continue;
    }
    const Finestra f{p, Simd::MappeDi(p, spazi)};
    Parole parole = ParoleDi(spazi);
    const std::int64_t prima = s.conteggio;
    if ((f.mappe.spazi | f.mappe.cifre) == kTutti) {
      parole = Intere<Simd>(f, parole, s);
      contate.intere += s.conteggio - prima;
    } else if (Consueta(f, parole)) {
      parole = Consuete<Simd>(f, parole, s);
      contate.consuete += s.conteggio - prima;
    }
    // The words left, each tested by every rule; a word of another notation
    // is read on its own, then plain ones again.
    const std::int64_t dopoLeAltre = s.conteggio;
    Parole resto = Generali<Simd>(f, parole, s);
    if (resto.fini != 0) [[unlikely]] {
      do {
        const Parola parola = PrimaDi(resto);
        const Stato con = ConScientifica(s, f.p + parola.inizio, parola.dopo - parola.inizio);
        if (con.conteggio == s.conteggio) {
          break;
        }
        s = con;
        resto = Generali<Simd>(f, SenzaPrima(resto), s);
      } while (resto.fini != 0);
    }
    contate.generali += s.conteggio - dopoLeAltre;
    // On from the first word not taken. One that no way took is left to the
    // scan of one token at a time; one that goes on past the window is read
    // by the next, which starts at it, unless it is longer than a window.
    const unsigned dopo = Inizio(resto);
    p += dopo;
    if (resto.fini != 0 || dopo == 0) {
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

}  // namespace
// NOLINTEND(misc-definitions-in-headers)

#endif
