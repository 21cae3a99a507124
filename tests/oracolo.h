// The reference for LettoreNumeri: formatted stream extraction of doubles.
#ifndef ORACOLO_H
#define ORACOLO_H

#include <cstdint>
#include <cstring>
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

inline Lettura ConEstrazione(const std::string& testo) {
  std::istringstream sorgente(testo);
  Lettura lettura;
  double numero;
  while (sorgente >> numero) {
    lettura.somma += numero;
    ++lettura.conteggio;
  }
  return lettura;
}

inline Lettura ConLettore(const std::string& testo, std::size_t dimensioneBlocco) {
  std::istringstream sorgente(testo);
  LettoreNumeri lettore(sorgente, dimensioneBlocco);
  Lettura lettura;
  double numero;
  while (lettore.Leggi(numero)) {
    lettura.somma += numero;
    ++lettura.conteggio;
  }
  return lettura;
}

#endif
