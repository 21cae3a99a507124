// The reference for LettoreNumeri: formatted stream extraction of doubles.
#ifndef ORACOLO_H
#define ORACOLO_H

#include <cstdint>
#include <cstring>
#include <istream>
#include <sstream>
#include <string>

#include "lettore.h"

// Equal counts and bit-identical sums.
inline bool Identiche(const Lettura& a, const Lettura& b) {
  return a.conteggio == b.conteggio && std::memcmp(&a.somma, &b.somma, sizeof(double)) == 0;
}

// The numbers that extraction reads until it fails, added up one by one.
inline Lettura ConEstrazione(std::istream& sorgente) {
  Lettura lettura;
  double numero;
  while (sorgente >> numero) {
    lettura.somma += numero;
    ++lettura.conteggio;
  }
  return lettura;
}

inline Lettura ConLettore(std::istream& sorgente, std::size_t dimensioneBlocco) {
  return LettoreNumeri(sorgente, dimensioneBlocco).LeggiTutti();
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
