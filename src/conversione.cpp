#include "conversione.h"

#include <bit>
#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "eisel_lemire.h"

bool DaMantissa(bool negativo, std::uint64_t mantissa, std::int64_t esponente, double& numero) {
  return EiselLemire(negativo, mantissa, esponente, numero);
}

namespace {

// The exact path, for numbers of more than 19 significant digits: the digits
// kept and the exponent are written out again for std::from_chars, which
// rounds any decimal correctly. Kept out of line: it is rare and costs a few
// hundred nanoseconds.
[[gnu::noinline]] bool Arrotondata(const Decimale& decimale, double& numero) {
  // 10^(ordine - 1) <= magnitude < 10^ordine; past these bounds the answer is
  // plain, and the exponent written below stays short.
  const std::int64_t ordine = decimale.esponente + decimale.quante;
  const double zero = decimale.negativo ? -0.0 : 0.0;
  if (ordine > DBL_MAX_10_EXP + 1) {
    return false;
  }
  if (ordine < DBL_MIN_10_EXP - DBL_DIG - 10) {
    numero = zero;
    return true;
  }
  char testo[Decimale::kCifreMassime + 1 + 24];
  char* fine = testo;
  std::memcpy(fine, decimale.cifre, static_cast<std::size_t>(decimale.quante));
  fine += decimale.quante;
  std::int64_t esponente = decimale.esponente;
  if (decimale.troncato) {
    // One more digit, not zero, stands for the digits dropped: it puts the
    // value above the digits kept, but below the next value they could hold.
    *fine++ = '1';
    --esponente;
  }
  *fine++ = 'e';
  fine = std::to_chars(fine, testo + sizeof testo, esponente).ptr;
  double valore;
  const auto [fermo, errore] = std::from_chars(testo, fine, valore);
  if (errore == std::errc::result_out_of_range) {
    // Too large, or too small to tell from zero: the order of magnitude says which.
    if (ordine > 0) {
      return false;
    }
    numero = zero;
    return true;
  }
  numero = decimale.negativo ? -valore : valore;
  return true;
}

}  // namespace

bool Converti(const Decimale& decimale, double& numero) {
  if (decimale.quante == 0) {  // only zeros
    numero = decimale.negativo ? -0.0 : 0.0;
    return true;
  }
  if (!decimale.troncato && decimale.quante <= 19) {
    std::uint64_t mantissa = 0;
    for (int i = 0; i < decimale.quante; ++i) {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(decimale.cifre[i] - '0');
    }
    return Arrotonda(decimale.negativo, mantissa, decimale.esponente, numero);
  }
  return Arrotondata(decimale, numero);
}
