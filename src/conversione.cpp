// SPDX-License-Identifier: MIT
#include "conversione.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstdint>

#include "eisel_lemire.h"

bool DaMantissa(bool negativo, std::uint64_t mantissa, std::int64_t esponente, double& numero) {
  return EiselLemire(negativo, mantissa, esponente, numero);
}

namespace {

// The integer that `quante` of the decimal's digits write, from the `da`-th
// on: 19 at most.
std::uint64_t CifreDi(const Decimale& decimale, int da, int quante) {
  std::uint64_t valore = 0;
  for (int i = da; i < da + quante; ++i) {
    valore = valore * 10 + static_cast<std::uint64_t>(decimale.cifre[i] - '0');
  }
  return valore;
}

// A natural number of up to 4096 bits, in 64-bit words from the lowest: more
// than the exact path below needs (its numbers stay under 2700 bits).
class Grande {
 public:
  // The number times `fattore`, plus `addendo`.
  void Moltiplica(std::uint64_t fattore, std::uint64_t addendo = 0) {
    std::uint64_t riporto = addendo;
    for (int i = 0; i < quante_; ++i) {
      std::uint64_t bassa;
      const std::uint64_t alta = Alta(parole_[i], fattore, bassa);
      bassa += riporto;
      riporto = alta + (bassa < riporto ? 1 : 0);
      parole_[i] = bassa;
    }
    if (riporto != 0 && quante_ < kParole) {
      parole_[quante_++] = riporto;
    }
  }

  void PerCinqueAlla(std::int64_t k) {
    constexpr std::uint64_t kCinqueAlla27 = 7450580596923828125;  // the largest in 64 bits
    for (; k >= 27; k -= 27) {
      Moltiplica(kCinqueAlla27);
    }
    std::uint64_t resto = 1;
    for (; k > 0; --k) {
      resto *= 5;
    }
    Moltiplica(resto);
  }

  // The number times 2^bit.
  void PerDueAlla(std::int64_t bit) {
    const auto parole = static_cast<int>(bit / 64);
    const auto resto = static_cast<int>(bit % 64);
    if (quante_ == 0 || quante_ + parole + 1 > kParole) {
      return;
    }
    parole_[quante_] = 0;
    for (int i = quante_; i >= 0; --i) {
      const std::uint64_t sotto = resto != 0 && i > 0 ? parole_[i - 1] >> (64 - resto) : 0;
      parole_[i + parole] = (parole_[i] << resto) | sotto;
    }
    for (int i = 0; i < parole; ++i) {
      parole_[i] = 0;
    }
    quante_ += parole + 1;
    while (quante_ > 0 && parole_[quante_ - 1] == 0) {
      --quante_;
    }
  }

  // Below 0, 0 or above 0 as a is less than, equal to or greater than b.
  friend int Confronta(const Grande& a, const Grande& b) {
    if (a.quante_ != b.quante_) {
      return a.quante_ < b.quante_ ? -1 : 1;
    }
    for (int i = a.quante_ - 1; i >= 0; --i) {
      if (a.parole_[i] != b.parole_[i]) {
        return a.parole_[i] < b.parole_[i] ? -1 : 1;
      }
    }
    return 0;
  }

 private:
  static constexpr int kParole = 64;
  std::uint64_t parole_[kParole] = {};
  int quante_ = 0;  // words in use, the highest not 0
};

// Whether a decimal that lies between the double of bits `bit` (b * 2^e)
// and the next one up rounds up: whether it is above their midpoint
// (2b + 1) * 2^(e - 1), or on it with digits dropped after it, or on it with
// b odd (ties go to the even one). The digits d * 10^esponente and the
// midpoint are compared as integers, each side multiplied by the powers of 2
// and 5 that the other has over it.
bool VersoLAlto(const Decimale& decimale, std::uint64_t bit) {
  const std::uint64_t campo = bit >> kBitMantissa;
  std::uint64_t b = bit & ((std::uint64_t{1} << kBitMantissa) - 1);
  std::int64_t e = 1 - kBias - kBitMantissa;  // subnormal
  if (campo != 0) {
    b |= std::uint64_t{1} << kBitMantissa;
    e = static_cast<std::int64_t>(campo) - kBias - kBitMantissa;
  }
  Grande cifre;
  for (int i = 0; i < decimale.quante; i += kCifreEsatte) {
    const int quante = std::min(decimale.quante - i, kCifreEsatte);
    std::uint64_t scala = 1;
    for (int j = 0; j < quante; ++j) {
      scala *= 10;
    }
    cifre.Moltiplica(scala, CifreDi(decimale, i, quante));
  }
  Grande meta;
  meta.Moltiplica(1, 2 * b + 1);
  const std::int64_t dieci = decimale.esponente;
  const std::int64_t due = dieci - (e - 1);  // 2^due more on the digits' side
  if (dieci >= 0) {
    cifre.PerCinqueAlla(dieci);
  } else {
    meta.PerCinqueAlla(-dieci);
  }
  if (due >= 0) {
    cifre.PerDueAlla(due);
  } else {
    meta.PerDueAlla(-due);
  }
  const int confronto = Confronta(cifre, meta);
  return confronto > 0 || (confronto == 0 && (decimale.troncato || (b & 1) != 0));
}

// The exact path, for numbers of more than 19 significant digits. Their first
// 19 digits w bound the value: w * 10^q <= value < (w + 1) * 10^q, and the
// two ends, rounded by Eisel-Lemire, are most often the same double, which
// is then the answer. Otherwise only one midpoint between doubles lies
// between them, that of the lower end's double and the next one up, and
// big-integer arithmetic on all the digits says which side of it the value
// is on. Kept out of line: it is rare, and costs about a microsecond when it
// compares.
[[gnu::noinline]] bool ArrotondaDecimaleLungo(const Decimale& decimale, double& numero) {
  // 10^(ordine - 1) <= magnitude < 10^ordine; past these bounds the answer is
  // plain, and the numbers compared stay small.
  const std::int64_t ordine = decimale.esponente + decimale.quante;
  if (ordine > DBL_MAX_10_EXP + 1) {
    return false;
  }
  if (ordine < DBL_MIN_10_EXP - DBL_DIG - 10) {
    numero = decimale.negativo ? -0.0 : 0.0;
    return true;
  }
  const int prime = std::min(decimale.quante, kCifreEsatte);
  const std::uint64_t w = CifreDi(decimale, 0, prime);
  const std::int64_t q = ordine - prime;
  double basso;
  double alto;
  if (!DaMantissa(false, w, q, basso)) {
    return false;
  }
  std::uint64_t bit = std::bit_cast<std::uint64_t>(basso);
  if ((!DaMantissa(false, w + 1, q, alto) || alto != basso) && VersoLAlto(decimale, bit)) {
    ++bit;
    if (bit >> kBitMantissa == 0x7FF) {  // past the largest double
      return false;
    }
  }
  numero = std::bit_cast<double>(bit | (std::uint64_t{decimale.negativo} << 63));
  return true;
}

}  // namespace

bool Converti(const Decimale& decimale, double& numero) {
  if (decimale.quante == 0) {  // only zeros
    numero = decimale.negativo ? -0.0 : 0.0;
    return true;
  }
  if (!decimale.troncato && decimale.quante <= kCifreEsatte) {
    return ArrotondaMantissa(decimale.negativo, CifreDi(decimale, 0, decimale.quante),
                             decimale.esponente, numero);
  }
  return ArrotondaDecimaleLungo(decimale, numero);
}
