// SPDX-License-Identifier: MIT
// The conversion of a decimal to a double: Eisel-Lemire's table checked
// entry by entry with exact arithmetic, and its rounding, and that of the
// exact path for more digits, against the tests' reference conversion
// (oracolo.h), which rounds any decimal correctly.
#include "conversione.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "cifre.h"
#include "decimale.h"
#include "eisel_lemire.h"
#include "generatori.h"
#include "oracolo.h"
#include "potenze_di_cinque.h"

namespace {

// A natural number of any size, 32 bits a digit, the lowest first.
class Grande {
 public:
  explicit Grande(std::uint64_t n)
      : cifre_{static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(n >> 32)} {
    Normalizza();
  }
  static Grande Potenza(std::uint64_t base, int esponente) {
    Grande g(1);
    for (int i = 0; i < esponente; ++i) {
      g.Moltiplica(base);
    }
    return g;
  }
  void Moltiplica(std::uint64_t fattore) {  // fattore < 2^32
    std::uint64_t riporto = 0;
    for (std::uint32_t& cifra : cifre_) {
      const std::uint64_t prodotto = cifra * fattore + riporto;
      cifra = static_cast<std::uint32_t>(prodotto);
      riporto = prodotto >> 32;
    }
    if (riporto != 0) {
      cifre_.push_back(static_cast<std::uint32_t>(riporto));
    }
  }
  void Sposta(int bit) {  // times 2^bit
    for (; bit >= 32; bit -= 32) {
      cifre_.insert(cifre_.begin(), 0);
    }
    for (; bit > 0; --bit) {
      Moltiplica(2);
    }
  }
  int Bit() const { return static_cast<int>(32 * cifre_.size()) - std::countl_zero(cifre_.back()); }
  friend bool operator<(const Grande& a, const Grande& b) {
    if (a.cifre_.size() != b.cifre_.size()) {
      return a.cifre_.size() < b.cifre_.size();
    }
    for (std::size_t i = a.cifre_.size(); i-- > 0;) {
      if (a.cifre_[i] != b.cifre_[i]) {
        return a.cifre_[i] < b.cifre_[i];
      }
    }
    return false;
  }
  friend bool operator<=(const Grande& a, const Grande& b) { return !(b < a); }
  // The product by a 128-bit number, as {high, low}.
  static Grande Per(const Grande& a, const std::uint64_t (&numero)[2]) {
    Grande somma(0);
    for (int parte = 3; parte >= 0; --parte) {
      const auto cifra = static_cast<std::uint32_t>(numero[parte < 2] >> (32 * (parte % 2)));
      Grande termine = a;
      termine.Moltiplica(cifra);
      termine.Sposta(32 * parte);
      somma.Aggiungi(termine);
    }
    return somma;
  }
  void Aggiungi(const Grande& b) {
    cifre_.resize(std::max(cifre_.size(), b.cifre_.size()) + 1, 0);
    std::uint64_t riporto = 0;
    for (std::size_t i = 0; i < cifre_.size(); ++i) {
      riporto += std::uint64_t{cifre_[i]} + (i < b.cifre_.size() ? b.cifre_[i] : 0);
      cifre_[i] = static_cast<std::uint32_t>(riporto);
      riporto >>= 32;
    }
    Normalizza();
  }
  void Sottrai(const Grande& b) {  // b <= *this
    std::uint64_t prestito = 0;
    for (std::size_t i = 0; i < cifre_.size(); ++i) {
      const std::uint64_t sottratto = (i < b.cifre_.size() ? b.cifre_[i] : 0) + prestito;
      prestito = cifre_[i] < sottratto;
      cifre_[i] = static_cast<std::uint32_t>(cifre_[i] - sottratto);
    }
    Normalizza();
  }
  // The quotient a / b rounded down, one bit at a time.
  static Grande Quoziente(const Grande& a, const Grande& b) {
    Grande quoziente(0);
    Grande resto(0);
    for (int bit = a.Bit() - 1; bit >= 0; --bit) {
      resto.Sposta(1);
      resto.cifre_[0] |= a.Cifra(bit);
      quoziente.Sposta(1);
      if (b <= resto) {
        resto.Sottrai(b);
        quoziente.cifre_[0] |= 1;
      }
    }
    return quoziente;
  }
  // The `bit` leading bits: divided by a power of two, rounded down, or
  // multiplied by one, so that the top bit is bit `bit` - 1.
  void Taglia(int bit) {
    if (Bit() < bit) {
      Sposta(bit - Bit());
    }
    while (Bit() > bit) {
      const int via = std::min(Bit() - bit, 31);
      for (std::size_t i = 0; i < cifre_.size(); ++i) {
        const std::uint64_t sopra = i + 1 < cifre_.size() ? cifre_[i + 1] : 0;
        cifre_[i] = static_cast<std::uint32_t>(((sopra << 32) | cifre_[i]) >> via);
      }
      Normalizza();
    }
  }
  // Bits 64 i to 64 i + 63.
  std::uint64_t Parola(std::size_t i) const {
    const auto cifra = [&](std::size_t j) {
      return j < cifre_.size() ? std::uint64_t{cifre_[j]} : 0;
    };
    return cifra(2 * i) | cifra(2 * i + 1) << 32;
  }

 private:
  std::uint32_t Cifra(int bit) const {
    return (cifre_[static_cast<std::size_t>(bit / 32)] >> (bit % 32)) & 1;
  }
  void Normalizza() {
    while (cifre_.size() > 1 && cifre_.back() == 0) {
      cifre_.pop_back();
    }
  }
  std::vector<std::uint32_t> cifre_;
};

// Each entry as potenze_di_cinque.py defines it, from exact arithmetic: for
// q >= 0, the 128 leading bits of 5^q, the rest cut; for q < 0, 2^b / 5^-q
// rounded down, plus one, cut to its 128 leading bits, where
// 2^(z-1) < 5^-q < 2^z and b = z + 127 while 5^-q < 2^64, 2z + 128 beyond.
TEST(PotenzeDiCinque, OgniVoceConAritmeticaEsatta) {
  for (int q = kMinimoPotenze; q <= kMassimoPotenze; ++q) {
    const auto& voce = kPotenzeDiCinque[q - kMinimoPotenze];
    ASSERT_NE(voce[0] >> 63, 0u) << q;
    Grande attesa = Grande::Potenza(5, q >= 0 ? q : -q);
    if (q < 0) {
      const Grande cinque = attesa;
      const int z = cinque.Bit();  // 5^-q is no power of two
      Grande due(1);
      due.Sposta(z <= 64 ? z + 127 : 2 * z + 128);
      attesa = Grande::Quoziente(due, cinque);
      attesa.Aggiungi(Grande(1));
    }
    attesa.Taglia(128);
    EXPECT_EQ(voce[0], attesa.Parola(1)) << q;
    EXPECT_EQ(voce[1], attesa.Parola(0)) << q;
  }
}

// The 128-bit product, against exact arithmetic: the portable one, where
// the compiler has no 128-bit integers, and the compiler's.
TEST(Alta, ProdottoEsatto) {
  std::mt19937_64 generatore(20261241);
  const std::uint64_t kBordi[] = {0,
                                  1,
                                  2,
                                  0xFFFFFFFF,
                                  std::uint64_t{1} << 32,
                                  0x1FFFFFFFF,
                                  std::uint64_t{1} << 63,
                                  0xFFFFFFFF00000000,
                                  0x8000000080000000,
                                  ~std::uint64_t{0} - 1,
                                  ~std::uint64_t{0}};
  std::vector<std::pair<std::uint64_t, std::uint64_t>> coppie;
  for (const std::uint64_t a : kBordi) {
    for (const std::uint64_t b : kBordi) {
      coppie.emplace_back(a, b);
    }
  }
  for (int i = 0; i < 100000; ++i) {
    coppie.emplace_back(generatore() >> (generatore() % 64), generatore() >> (generatore() % 64));
  }
  for (const auto& [a, b] : coppie) {
    const std::uint64_t secondo[2] = {0, b};
    const Grande prodotto = Grande::Per(Grande(a), secondo);
    std::uint64_t bassa = 0;
    const std::uint64_t alta = Alta(a, b, bassa);
    ASSERT_EQ(alta, prodotto.Parola(1)) << a << " * " << b;
    ASSERT_EQ(bassa, prodotto.Parola(0)) << a << " * " << b;
  }
}

// The reference's value of mantissa * 10^esponente: false when it is too
// large for a double.
bool ConRiferimento(bool negativo, std::uint64_t mantissa, int esponente, double& numero) {
  const std::string cifre = std::to_string(mantissa);
  double valore;
  if (!ValoreDiRiferimento(cifre + "e" + std::to_string(esponente), valore)) {
    return false;
  }
  numero = negativo ? -valore : valore;
  return true;
}

void Confronta(bool negativo, std::uint64_t mantissa, int esponente) {
  double atteso = 1;
  double letto = 2;
  const bool finito = ConRiferimento(negativo, mantissa, esponente, atteso);
  ASSERT_EQ(DaMantissa(negativo, mantissa, esponente, letto), finito)
      << (negativo ? "-" : "") << mantissa << "e" << esponente;
  if (finito) {
    ASSERT_EQ(std::bit_cast<std::uint64_t>(letto), std::bit_cast<std::uint64_t>(atteso))
        << (negativo ? "-" : "") << mantissa << "e" << esponente << ": " << letto << " " << atteso;
  }
}

TEST(DaMantissa, ComeIlRiferimento) {
  std::mt19937_64 generatore(20261229);
  for (int i = 0; i < 1'000'000; ++i) {
    std::uint64_t mantissa = generatore();
    switch (i % 4) {
      case 0:  // 17-19 digits
        break;
      case 1:  // fewer digits
        mantissa >>= generatore() % 64;
        break;
      case 2:  // a midpoint between doubles: an odd multiple of half an ulp
        mantissa = ((mantissa >> 11) | (std::uint64_t{1} << 52) | 1) << (generatore() % 11);
        break;
      default:  // few significant bits: exact products, ties at small exponents
        mantissa = (mantissa >> 40) << (generatore() % 40);
        break;
    }
    const int esponente = static_cast<int>(generatore() % 700) - 360;
    Confronta(generatore() % 2 == 0, mantissa, i % 8 == 0 ? esponente % 30 : esponente);
  }
}

TEST(DaMantissa, AiBordi) {
  const std::uint64_t kMassima = ~std::uint64_t{0};
  for (const int esponente : {-400, -343, -342, -341, -325, -324, -323, -308, -307, -22, -4,
                              0,    22,   23,   24,   288,  289,  290,  307,  308,  309, 400}) {
    for (const std::uint64_t mantissa :
         {std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{3}, std::uint64_t{5}, std::uint64_t{9},
          std::uint64_t{17976931348623157}, std::uint64_t{17976931348623158},
          std::uint64_t{17976931348623159}, std::uint64_t{24703282292062327},
          std::uint64_t{24703282292062328}, std::uint64_t{49406564584124654},
          std::uint64_t{22250738585072011}, std::uint64_t{9007199254740993},
          std::uint64_t{9999999999999999999u}, kMassima}) {
      Confronta(false, mantissa, esponente);
      Confronta(true, mantissa, esponente);
    }
  }
  // Zero, with its sign.
  double numero = 1;
  ASSERT_TRUE(DaMantissa(true, 0, 5, numero));
  EXPECT_TRUE(std::signbit(numero) && numero == 0);
}

// Rounding up that carries into the exponent: 2^k written with 19
// significant digits, cut or padded with zeros, and one unit of the last
// digit either side, which is far less than half an ulp: all three read as
// 2^k, for every power of two from the smallest subnormal up, so in every
// binade, from below, and from the subnormals into the smallest normal.
TEST(DaMantissa, RiportoFinoAllaPotenzaDiDue) {
  for (int k = -1074; k <= 1023; ++k) {
    // 2^k = cifre * 10^esponente: 2^k's digits, or 5^-k's over 10^-k.
    std::string cifre = k >= 0 ? Moltiplica("1", 2, k) : Moltiplica("1", 5, -k);
    int esponente = k >= 0 ? 0 : k;
    esponente += static_cast<int>(cifre.size()) - 19;
    cifre.resize(19, '0');
    const std::uint64_t vicina = std::stoull(cifre);
    for (const std::uint64_t mantissa : {vicina - 1, vicina, vicina + 1}) {
      double numero = 0;
      ASSERT_TRUE(DaMantissa(false, mantissa, esponente, numero)) << k;
      EXPECT_EQ(numero, std::ldexp(1.0, k)) << mantissa << "e" << esponente;
      Confronta(true, mantissa, esponente);
    }
  }
}

// Exactly halfway between two doubles, t 2^j with t odd of 54 bits, at every
// power of ten whose products can be exact, 10^-4 to 10^23 (ties to even
// then, not up), and one unit of the mantissa either side.
TEST(DaMantissa, MetaEsatteAlPari) {
  std::mt19937_64 generatore(20261240);
  const auto bit = [](std::uint64_t n) { return 64 - std::countl_zero(n); };
  for (int q = -4; q <= 23; ++q) {
    std::uint64_t cinque = 1;
    for (int i = 0; i < (q < 0 ? -q : q); ++i) {
      cinque *= 5;
    }
    for (int i = 0; i < 2000; ++i) {
      std::uint64_t mantissa;
      if (q >= 0) {
        // t = u 5^q, mantissa u 2^r: mantissa 10^q = t 2^(q + r).
        const std::uint64_t minimo = (std::uint64_t{1} << 53) / cinque + 1;
        const std::uint64_t massimo = ((std::uint64_t{1} << 54) - 1) / cinque;
        const std::uint64_t u = (minimo + generatore() % (massimo - minimo + 1)) | 1;
        if (u > massimo || u * cinque <= std::uint64_t{1} << 53) {
          continue;
        }
        mantissa = u << (generatore() % static_cast<std::uint64_t>(65 - bit(u)));
      } else {
        // mantissa t 5^-q 2^r: mantissa 10^q = t 2^(r + q).
        const std::uint64_t t = ((std::uint64_t{1} << 53) | generatore() >> 11) | 1;
        mantissa = t * cinque;
        mantissa <<= generatore() % static_cast<std::uint64_t>(65 - bit(mantissa));
      }
      Confronta(generatore() % 2 == 0, mantissa, q);
      Confronta(false, mantissa - 1, q);
      Confronta(false, mantissa + 1, q);
    }
  }
}

// A decimal of more than 19 significant digits, through Converti, against
// the reference's value of the same digits (with one more digit 1 standing for
// digits dropped).
void ConfrontaDecimale(bool negativo, const std::string& cifre, std::int64_t esponente,
                       bool troncato) {
  Decimale decimale;
  decimale.negativo = negativo;
  decimale.quante = static_cast<int>(cifre.size());
  std::copy(cifre.begin(), cifre.end(), decimale.cifre);
  decimale.troncato = troncato;
  decimale.esponente = esponente;
  const std::string testo =
      cifre + (troncato ? "1e" : "e") + std::to_string(esponente - (troncato ? 1 : 0));
  double atteso = 0;
  const bool finito = ValoreDiRiferimento(testo, atteso);
  double letto = 1;
  ASSERT_EQ(Converti(decimale, letto), finito) << testo;
  if (finito) {
    atteso = negativo ? -atteso : atteso;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(letto), std::bit_cast<std::uint64_t>(atteso))
        << testo << ": " << letto << " " << atteso;
  }
}

// Midpoints between neighbouring doubles written out in full (up to 767
// digits), on them, one unit of the last digit either side, and with digits
// dropped after them; and digits at random, 20 to 769 of them, across the
// whole range and past it.
TEST(Converti, DecimaliLunghiComeIlRiferimento) {
  std::mt19937_64 generatore(20261232);
  for (int i = 0; i < 300; ++i) {
    const std::uint64_t bit = generatore() & 0x7FEFFFFFFFFFFFFF;  // finite
    const std::uint64_t campo = bit >> 52;
    std::uint64_t b = bit & ((std::uint64_t{1} << 52) - 1);
    int e = -1074;
    if (campo != 0) {
      b |= std::uint64_t{1} << 52;
      e = static_cast<int>(campo) - 1075;
    }
    // (2b + 1) * 2^(e - 1): times 5^(1 - e) over 10^(1 - e) below 1.
    std::string cifre = std::to_string(2 * b + 1);
    std::int64_t esponente = 0;
    if (e - 1 >= 0) {
      cifre = Moltiplica(cifre, 2, e - 1);
    } else {
      cifre = Moltiplica(cifre, 5, 1 - e);
      esponente = e - 1;
    }
    if (cifre.size() <= 19 || cifre.size() > 768) {
      continue;
    }
    const bool negativo = generatore() % 2 == 0;
    ConfrontaDecimale(negativo, cifre, esponente, false);
    ConfrontaDecimale(negativo, cifre, esponente, true);
    // One unit of the last digit above and below, where it is not 9 or 0.
    for (const int passo : {1, -1}) {
      std::string vicino = cifre;
      vicino.back() = static_cast<char>(vicino.back() + passo);
      if (vicino.back() >= '0' && vicino.back() <= '9') {
        ConfrontaDecimale(negativo, vicino, esponente, false);
      }
    }
  }
  for (int i = 0; i < 20000; ++i) {
    std::string cifre(1, static_cast<char>('1' + generatore() % 9));
    const std::size_t quante =
        20 + static_cast<std::size_t>(generatore() % (i % 10 == 0 ? 750 : 30));
    cifre += CifreCasuali(generatore, quante - 1);
    const auto ordine = static_cast<std::int64_t>(generatore() % 680) - 350;
    ConfrontaDecimale(generatore() % 2 == 0, cifre, ordine - static_cast<std::int64_t>(quante),
                      generatore() % 4 == 0);
  }
}

}  // namespace
