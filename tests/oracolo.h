// The reference for LettoreNumeri: formatted stream extraction of doubles.
#ifndef ORACOLO_H
#define ORACOLO_H

#include <cstdint>
#include <cstring>
#include <istream>
#include <sstream>
#include <string>

#include "lettore.h"

// What a loop of reads makes of a text: how many numbers, and their sum.
struct Lettura {
  std::int64_t conteggio = 0;
  double somma = 0.0;
};

// Equal counts and bit-identical sums.
inline bool Identiche(const Lettura& a, const Lettura& b) {
  return a.conteggio == b.conteggio && std::memcmp(&a.somma, &b.somma, sizeof(double)) == 0;
}

// Adds up the numbers that `leggi` gives until it fails.
template <class Leggi>
Lettura Somma(Leggi leggi) {
  Lettura lettura;
  double numero;
  while (leggi(numero)) {
    lettura.somma += numero;
    ++lettura.conteggio;
  }
  return lettura;
}

inline Lettura ConEstrazione(std::istream& sorgente) {
  return Somma([&](double& numero) { return static_cast<bool>(sorgente >> numero); });
}

inline Lettura ConLettore(std::istream& sorgente, std::size_t dimensioneBlocco) {
  LettoreNumeri lettore(sorgente, dimensioneBlocco);
  return Somma([&](double& numero) { return lettore.Leggi(numero); });
}

inline Lettura ConEstrazione(const std::string& testo) {
  std::istringstream sorgente(testo);
  return ConEstrazione(sorgente);
}

inline Lettura ConLettore(const std::string& testo, std::size_t dimensioneBlocco) {
  std::istringstream sorgente(testo);
  return ConLettore(sorgente, dimensioneBlocco);
}

#endif
