#include "lettore.h"

#include "conversione.h"
#include "scansione.h"

LettoreNumeri::LettoreNumeri(std::istream& sorgente, std::size_t dimensioneBlocco)
    : blocchi_(sorgente, dimensioneBlocco), posizione_(blocchi_.Inizio()) {}

bool LettoreNumeri::Leggi(double& numero) {
  const char* p = posizione_;
  for (;;) {
    p = SaltaSpazi(p);
    if (p != blocchi_.Fine()) {
      break;
    }
    if (!blocchi_.Riempi()) {
      posizione_ = blocchi_.Inizio();
      return false;
    }
    p = blocchi_.Inizio();
  }
  // The common case: a short number that ends inside the block. One that
  // reaches the block's end may go on in the next block.
  const Token token = Scandisci(p);
  const char* dopo = p + token.lunghezza;
  if (dopo != blocchi_.Fine() && token.valido && ConvertiRapido(token, numero)) {
    posizione_ = dopo;
    return true;
  }
  posizione_ = p;
  return LeggiLungo(numero);
}

// Everything else, from the token's start: numbers that cross into the next
// blocks, that have many digits or an exponent past the exact range, and
// tokens that are not numbers. The scan keeps what it needs of the token in
// bounded state, so each block is scanned once and then replaced.
bool LettoreNumeri::LeggiLungo(double& numero) {
  ScansioneNumero scansione;
  const char* p = posizione_;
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
  posizione_ = p;
  if (!scansione.Concludi() || !Converti(scansione.Numero(), numero)) {
    blocchi_.Chiudi();
    posizione_ = blocchi_.Inizio();
    return false;
  }
  return true;
}
