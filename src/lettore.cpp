#include "lettore.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "conversione.h"
#include "scansione.h"
#include "somma.h"

LettoreNumeri::LettoreNumeri(std::istream& sorgente, std::size_t dimensioneBlocco)
    : blocchi_(sorgente, dimensioneBlocco) {}

#if MEDIA_SSE2
namespace {

// Words 64 bytes at a time, from `p`, at a blank or at a word's start, while
// 64 bytes are left before `fine`. Where each word starts, how long it is and
// whether it is a plain number ([+-] digits [. digits], at most 16 digits)
// comes from bitmaps of the window, so that reading a word does not wait for
// the end of the word before. Returns where
// it stopped: at a word it leaves to the scan of one token at a time (any
// other shape of number, a word that is not followed by a blank, junk), or
// where fewer than 64 bytes are left.
[[gnu::noinline]] const char* LeggiParole(const char* p, const char* fine, SommaEsatta& sommaFuori,
                                          std::int64_t& conteggioFuori) {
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
    const Mappe mappe = MappeDi(p);
    const std::uint64_t inizi = ~mappe.spazi & ((mappe.spazi << 1) | 1);
    // Words that start in the first 48 bytes end in the window, if they are
    // short enough to take here.
    for (std::uint64_t primi = inizi & kPrimi48; primi != 0; primi &= primi - 1) {
      const auto inizio = static_cast<unsigned>(std::countr_zero(primi));
      // The word's bits: from its start up to the first blank after it.
      const std::uint64_t spaziDopo = mappe.spazi & (~std::uint64_t{0} << inizio);
      const std::uint64_t parola = (spaziDopo & -spaziDopo) - (std::uint64_t{1} << inizio);
      const auto lunghezza = static_cast<unsigned>(std::countr_zero(spaziDopo)) - inizio;
      const std::uint64_t altri = parola & ~mappe.cifre;
      const char* dopo = p + inizio + lunghezza;
      if (altri == 0) [[unlikely]] {  // digits alone
        if (spaziDopo == 0 || lunghezza > 16) {
          return esci(p + inizio);
        }
        const std::uint64_t intero = lunghezza == 1 ? static_cast<unsigned>(p[inizio] - '0')
                                                    : ValoreAllineato(dopo, lunghezza, 0, false);
        if (intero > kMantissaEsatta) {
          return esci(p + inizio);
        }
        somma.Intero(static_cast<std::int64_t>(intero));
        ++conteggio;
        continue;
      }
      // A sign, then at most one point.
      const char primo = p[inizio];
      const bool segno = primo == '-' || primo == '+';
      const std::uint64_t dopoSegno = altri & ~(std::uint64_t{segno} << inizio);
      const bool punto = dopoSegno != 0;
      const unsigned cifre = lunghezza - segno - punto;
      if (spaziDopo == 0 || cifre - 1 >= 16 || (dopoSegno & ~mappe.punti) != 0 ||
          (dopoSegno & (dopoSegno - 1)) != 0) {
        return esci(p + inizio);
      }
      const unsigned decimali =
          punto ? inizio + lunghezza - 1 - static_cast<unsigned>(std::countr_zero(dopoSegno)) : 0;
      const std::uint64_t mantissa = ValoreAllineato(dopo, cifre, decimali, punto);
      if (mantissa > kMantissaEsatta) {
        return esci(p + inizio);
      }
      const bool negativo = primo == '-';
      if (decimali == 0) {
        somma.Intero(ConSegno(negativo, mantissa));
      } else {
        somma.Reale(ConSegno(negativo, static_cast<double>(mantissa) / kPotenzeDiDieci[decimali]));
      }
      ++conteggio;
    }
    // On from the first word not taken; past the window if there is none.
    const std::uint64_t resto = inizi & ~kPrimi48;
    p += resto != 0 ? std::countr_zero(resto) : 64;
  }
  return esci(p);
}

}  // namespace
#endif

Lettura LettoreNumeri::LeggiTutti() {
  // The position, the block's end, the sum and the count stay in registers:
  // everything that is not a short number inside the block is out of line.
  SommaEsatta somma;
  std::int64_t conteggio = 0;
  const char* p = blocchi_.Inizio();
  const char* fine = blocchi_.Fine();
  for (;;) {
#if MEDIA_SSE2
    if (fine - p >= 64) {
      p = LeggiParole(p, fine, somma, conteggio);
    }
#endif
    p = SaltaSpazi(p);
    const Token token = Scandisci(p);
    const char* dopo = p + token.lunghezza;
    // A number that reaches the block's end may go on in the next block.
    if (dopo != fine && token.valido && token.esatto) [[likely]] {
      if (token.esponente == 0 && token.mantissa <= kMantissaEsatta) {
        somma.Intero(ConSegno(token.negativo, token.mantissa));
        ++conteggio;
        p = dopo;
        continue;
      }
      double numero;
      if (ConvertiRapido(token, numero)) {
        somma.Reale(numero);
        ++conteggio;
        p = dopo;
        continue;
      }
    }
    if (p == fine) {  // nothing but blanks left in the block
      if (!blocchi_.Riempi()) {
        break;
      }
      p = blocchi_.Inizio();
      fine = blocchi_.Fine();
      continue;
    }
    double numero;
    p = LeggiLungo(p, numero);
    if (p == nullptr) {
      break;
    }
    fine = blocchi_.Fine();
    somma.Reale(numero);
    ++conteggio;
  }
  blocchi_.Chiudi();
  return {conteggio, somma.Totale()};
}

// Everything else, from the token's start: numbers that cross into the next
// blocks, that have many digits or an exponent past the exact range, and
// tokens that are not numbers. The scan keeps what it needs of the token in
// bounded state, so each block is scanned once and then replaced. Returns
// where the number ends, or null when the read fails.
const char* LettoreNumeri::LeggiLungo(const char* p, double& numero) {
  ScansioneNumero scansione;
  for (;;) {
    p = scansione.Continua(p);
    if (p != blocchi_.Fine()) {
      break;
    }
    if (!blocchi_.Riempi()) {
      p = blocchi_.Inizio();
      break;
    }
    p = blocchi_.Inizio();
  }
  if (!scansione.Concludi() || !Converti(scansione.Numero(), numero)) {
    return nullptr;
  }
  return p;
}
