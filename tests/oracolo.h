// The reference for LettoreNumeri: formatted stream extraction of doubles.
#ifndef ORACOLO_H
#define ORACOLO_H

#include <cstdint>
#include <cstring>
#include <istream>
#include <sstream>
#include <string>
#include <vector>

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

inline Lettura ConLettore(std::istream& sorgente, std::size_t dimensioneBlocco,
                          Percorso percorso = PercorsoMigliore()) {
  return LettoreNumeri(sorgente, dimensioneBlocco, percorso).LeggiTutti();
}

inline Lettura ConEstrazione(const std::string& testo) {
  std::istringstream sorgente(testo);
  return ConEstrazione(sorgente);
}

inline Lettura ConLettore(const std::string& testo, std::size_t dimensioneBlocco,
                          Percorso percorso = PercorsoMigliore()) {
  std::istringstream sorgente(testo);
  return ConLettore(sorgente, dimensioneBlocco, percorso);
}

// Every way of reading this machine can run: where blocks hold 64 bytes or
// more, each reads words its own way.
inline std::vector<Percorso> PercorsiDisponibili() {
  std::vector<Percorso> percorsi;
  for (const Percorso percorso : kPercorsi) {
    if (PercorsoDisponibile(percorso)) {
      percorsi.push_back(percorso);
    }
  }
  return percorsi;
}

#endif
