// SPDX-License-Identifier: MIT
// The integer sum holds while every number is an integer within 2^53, even
// one that comes as a double, and gives way to the double sum otherwise.
#include "somma.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr std::int64_t kLimite = std::int64_t{1} << 53;

TEST(SommaComeDouble, UnDoppioInteroTieneLaSommaIntera) {
  SommaComeDouble somma;
  somma.AggiungiNumero(3.0);
  somma.AggiungiNumero(-0.0);
  somma.AggiungiIntero(-1);
  EXPECT_EQ(somma.Margine(), kLimite - 2);
  somma.AggiungiNumero(0.5);
  EXPECT_EQ(somma.Margine(), 0);
  EXPECT_EQ(somma.Totale(), 2.5);
}

TEST(SommaComeDouble, PassaAiRealiFuoriDaiLimiti) {
  constexpr double kInfinito = std::numeric_limits<double>::infinity();
  for (const double numero : {0x1p53 + 2, -0x1p53 - 2, 1e300, kInfinito, -kInfinito,
                              std::numeric_limits<double>::quiet_NaN()}) {
    SommaComeDouble somma;
    somma.AggiungiNumero(numero);
    EXPECT_EQ(somma.Margine(), 0) << numero;
  }
  SommaComeDouble somma;
  somma.AggiungiNumero(0x1p53);
  somma.AggiungiNumero(-0x1p53);
  EXPECT_EQ(somma.Margine(), kLimite);
}

}  // namespace
