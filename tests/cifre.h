// SPDX-License-Identifier: MIT
// Decimal numbers of any length for the tests, as strings of digits.
#ifndef CIFRE_H
#define CIFRE_H

#include <string>

// The decimal digits of `cifre` multiplied `volte` times by `fattore`.
inline std::string Moltiplica(std::string cifre, int fattore, int volte) {
  for (int i = 0; i < volte; ++i) {
    int riporto = 0;
    for (auto c = cifre.rbegin(); c != cifre.rend(); ++c) {
      const int prodotto = (*c - '0') * fattore + riporto;
      *c = static_cast<char>('0' + prodotto % 10);
      riporto = prodotto / 10;
    }
    for (; riporto > 0; riporto /= 10) {
      cifre.insert(cifre.begin(), static_cast<char>('0' + riporto % 10));
    }
  }
  return cifre;
}

#endif
