// SPDX-License-Identifier: MIT
// A running sum with the bits of a double sum, at integer speed where it can.
#ifndef SOMMA_H
#define SOMMA_H

#include <cmath>
#include <cstdint>

// Adds numbers as `somma += numero` on a double would, one at a time in the
// order given. While every number so far is an integer and every partial sum
// is within 2^53 in magnitude, each of those double additions is exact, so a
// 64-bit integer sum holds the same value, and costs a cycle instead of a
// floating-point addition's latency. The first number or partial sum outside
// that turns it into a double sum for good, from the exact value so far.
class SommaComeDouble {
 public:
  // `intero` within 2^53 in magnitude.
  void AggiungiIntero(std::int64_t intero) {
    if (interi_) {
      const std::int64_t nuova = intera_ + intero;
      if (nuova >= -kLimite && nuova <= kLimite) {
        intera_ = nuova;
        return;
      }
      PassaAiReali();
    }
    reale_ += static_cast<double>(intero);
  }

  // Any number: one that is an integer within 2^53 keeps an integer sum.
  void AggiungiNumero(double numero) {
    if (interi_ && numero >= -kLimite && numero <= kLimite && numero == std::trunc(numero)) {
      AggiungiIntero(static_cast<std::int64_t>(numero));
    } else {
      AggiungiReale(numero);
    }
  }

  void AggiungiReale(double numero) {
    if (interi_) {
      PassaAiReali();
    }
    reale_ += numero;
  }

  // How much the sum can grow and stay an integer sum: 0 once it is a double
  // sum.
  std::int64_t Margine() const { return interi_ ? kLimite - intera_ : 0; }

  // Adds the total of integers that are all from 0 to `Margine()`, and whose
  // total is too: each partial sum lies between the sum before and after, so
  // adding them one at a time gives the same.
  void AggiungiTotale(std::int64_t totale) { intera_ += totale; }

  double Totale() const { return interi_ ? static_cast<double>(intera_) : reale_; }

 private:
  static constexpr std::int64_t kLimite = std::int64_t{1} << 53;

  // A double sum that starts at +0 is never -0 (a sum is -0 only where both
  // addends are), so adding an integer 0 for a -0 read changes nothing.
  void PassaAiReali() {
    reale_ = static_cast<double>(intera_);
    interi_ = false;
  }

  bool interi_ = true;
  std::int64_t intera_ = 0;
  double reale_ = 0.0;
};

#endif
