// SPDX-License-Identifier: MIT
// The fast scan of one token: what it finds of each shape of number. Where
// it goes wrong on a number that the windows leave to it, the slow exact path
// still reads it right, so only this sees it.
#include "scansione.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Scandisci on `testo`, with a NUL after it and the eight bytes the scan may
// read past that.
Token ScandisciTesto(const std::string& testo) {
  const std::string memoria = testo + std::string(9, '\0');
  return Scandisci(memoria.c_str());
}

struct CasoToken {
  std::string testo;
  std::size_t lunghezza;
  bool valido;
  bool negativo;
  bool esatto;
  std::uint64_t mantissa;  // with esponente, only where the token is valid and exact
  int esponente;
};

TEST(Scandisci, OgniFormaDiNumero) {
  const CasoToken kCasi[] = {
      {"5", 1, true, false, true, 5, 0},
      {"-5 ", 2, true, true, true, 5, 0},
      {"+5", 2, true, false, true, 5, 0},
      {"12345678", 8, true, false, true, 12345678, 0},
      {"123456789", 9, true, false, true, 123456789, 0},
      {"1234567890123456", 16, true, false, true, 1234567890123456, 0},
      {"1234567890123456789", 19, true, false, true, 1234567890123456789, 0},
      {"18446744073709551615", 20, true, false, false, 0, 0},
      {"00000000000000000000001", 23, true, false, false, 0, 0},
      {"1.25", 4, true, false, true, 125, -2},
      {"-.5", 3, true, true, true, 5, -1},
      {"5.", 2, true, false, true, 5, 0},
      {"1.23456789012345678", 19, true, false, true, 123456789012345678, -17},
      {"123456789.1234567891", 20, true, false, true, 1234567891234567891, -10},
      {"123456789.12345678912", 21, true, false, false, 0, 0},
      {"0.000000000000000000001", 23, true, false, false, 0, 0},
      {"1.5e3", 5, true, false, true, 15, 2},
      {"1e-5", 4, true, false, true, 1, -5},
      {"1E+05", 5, true, false, true, 1, 5},
      {"2.5e-3x", 6, true, false, true, 25, -4},
      {"1e", 2, false, false, true, 0, 0},
      {"1e+", 3, false, false, true, 0, 0},
      {"1e+x", 3, false, false, true, 0, 0},
      {"e5", 0, false, false, true, 0, 0},
      {"-", 1, false, true, true, 0, 0},
      {".", 1, false, false, true, 0, 0},
      {"-.e5", 2, false, true, true, 0, 0},
      {"12abc", 2, true, false, true, 12, 0},
      {"1,5", 1, true, false, true, 1, 0},
  };
  for (const CasoToken& caso : kCasi) {
    const Token token = ScandisciTesto(caso.testo);
    EXPECT_EQ(token.lunghezza, caso.lunghezza) << caso.testo;
    EXPECT_EQ(token.valido, caso.valido) << caso.testo;
    EXPECT_EQ(token.negativo, caso.negativo) << caso.testo;
    EXPECT_EQ(token.esatto, caso.esatto) << caso.testo;
    if (caso.valido && caso.esatto) {
      EXPECT_EQ(token.mantissa, caso.mantissa) << caso.testo;
      EXPECT_EQ(token.esponente, caso.esponente) << caso.testo;
    }
  }
}

// An exponent far beyond any double stops growing, without overflow, and
// stays beyond.
TEST(Scandisci, EsponenteEnorme) {
  for (const std::string testo : {"1e99999999999999999999", "1e-99999999999999999999"}) {
    const Token token = ScandisciTesto(testo);
    EXPECT_TRUE(token.valido && token.esatto) << testo;
    EXPECT_GE(std::abs(token.esponente), 100000) << testo;
  }
}

}  // namespace
