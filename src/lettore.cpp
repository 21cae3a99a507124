// SPDX-License-Identifier: MIT
#include "lettore.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "conversione.h"
#include "percorsi.h"
#include "scansione.h"
#include "somma.h"
#include "spazi.h"

LettoreNumeri::LettoreNumeri(std::istream& sorgente, std::size_t dimensioneBlocco,
                             Percorso percorso, Vie* vie)
    : blocchi_(sorgente, dimensioneBlocco),
      finestre_(PercorsoDisponibile(percorso) ? FinestrePer(percorso) : nullptr),
      vie_(vie) {}

namespace {

// Where the windows are tried again. Windows that stop at a word having read
// none (on a percorso without the general reading, a run of words that are
// not plain) leave the token scan alone for a stretch, which doubles at each
// such stop, up to kPausaMassima: so such text costs them next to nothing.
// Windows that read a word set the stretch back to its shortest; a new block
// ends the stretch at once (LeggiLungo's refills are seen where `p` comes
// back before the token's start; where it does not, the stretch has
// kPausaMassima bytes at most left to run). The stretch never reaches past
// the block's end. Without windows, `da` is past the block's end: one test a
// token either way.
class PausaDelleFinestre {
 public:
  static constexpr std::ptrdiff_t kPausaMassima = 16384;

  PausaDelleFinestre(bool conFinestre, const char* p, const char* fine)
      : conFinestre_(conFinestre) {
    DaCapo(p, fine);
  }

  bool Finita(const char* p) const { return p >= da_; }

  // After windows that stopped at `p`, having read a word or not.
  void Dopo(const char* p, const char* fine, bool haLetto) {
    if (haLetto || fine - p < 64) {
      pausa_ = 0;
    } else {
      pausa_ = std::min(std::max(2 * pausa_, std::ptrdiff_t{64}), kPausaMassima);
      da_ = p + std::min(pausa_, fine - p);
    }
  }

  // At `p`, in a new block that ends at `fine`.
  void DaCapo(const char* p, const char* fine) { da_ = conFinestre_ ? p : fine + 1; }

 private:
  bool conFinestre_;
  const char* da_ = nullptr;
  std::ptrdiff_t pausa_ = 0;
};

}  // namespace

Lettura LettoreNumeri::LeggiTutti() {
  // Words in 64-byte windows first, where the machine can; then one token at
  // a time: near the block's end and for whatever the windows leave. The
  // windows take the sum and the count by reference (and keep copies in
  // registers while they read); long tokens and refills are out of line.
  SommaComeDouble somma;
  std::int64_t conteggio = 0;
  const char* p = blocchi_.Inizio();
  const char* fine = blocchi_.Fine();
  PausaDelleFinestre pausa(finestre_ != nullptr, p, fine);
  for (;;) {
    if (pausa.Finita(p) && fine - p >= 64 && finestre_ != nullptr) {
      const std::int64_t prima = conteggio;
      p = finestre_(p, fine, somma, conteggio, vie_);
      pausa.Dopo(p, fine, conteggio != prima);
    }
    p = SaltaSpazi(p);
    const Token token = Scandisci(p);
    const char* dopo = p + token.lunghezza;
    // A number that reaches the block's end may go on in the next block.
    if (dopo != fine && token.valido && token.esatto) [[likely]] {
      if (token.esponente == 0 && token.mantissa <= kMantissaEsatta) {
        somma.AggiungiIntero(ConSegno(token.negativo, token.mantissa));
        ++conteggio;
        p = dopo;
        continue;
      }
      // A number too large is left to the slow path, which fails the read.
      double numero;
      if (ArrotondaMantissa(token.negativo, token.mantissa, token.esponente, numero)) {
        somma.AggiungiReale(numero);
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
      pausa.DaCapo(p, fine);
      continue;
    }
    double numero;
    const char* partenza = p;
    p = LeggiLungo(p, numero);
    if (p == nullptr) {
      break;
    }
    fine = blocchi_.Fine();
    if (p < partenza) {  // in a block refilled meanwhile
      pausa.DaCapo(p, fine);
    }
    somma.AggiungiNumero(numero);  // most often a number cut by the block's end
    ++conteggio;
  }
  blocchi_.Chiudi();
  return {conteggio, somma.Totale()};
}

// Everything else, from the token's start: a number that reaches the block's
// end (it may go on in the next blocks), one of more than kCifreEsatte
// digits, one too large for a double (whose read then fails), and a token
// that is not a number. The scan keeps what it needs of the token in bounded
// state, so each block is scanned once and then replaced. Returns where the
// number ends, or null when the read fails.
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
