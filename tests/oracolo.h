// The reference for LettoreNumeri: formatted stream extraction of doubles,
// as libstdc++ implements it.
#ifndef ORACOLO_H
#define ORACOLO_H

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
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
inline Lettura ConLEstrazioneDellaPiattaforma(std::istream& sorgente) {
  Lettura lettura;
  double numero;
  while (sorgente >> numero) {
    lettura.somma += numero;
    ++lettura.conteggio;
  }
  return lettura;
}

#if !defined(_WIN32)
// The same, as libstdc++ extracts: blanks skipped, then the longest text of
// the form [+-] digits [. digits] [(e|E) [+-] digits] (a marker only after
// a digit), which must hold a digit before any marker and one after it; its
// value from strtod in the C locale, which glibc rounds correctly. A value
// too large for a double fails; one too small reads as 0 or a subnormal.
inline Lettura ConLEstrazioneDiRiferimento(std::istream& sorgente) {
  static const locale_t kC = newlocale(LC_ALL_MASK, "C", nullptr);
  const auto cifra = [](int c) { return c >= '0' && c <= '9'; };
  Lettura lettura;
  for (;;) {
    while (std::strchr(" \t\n\v\f\r", sorgente.peek()) != nullptr && sorgente.peek() != 0) {
      sorgente.get();
    }
    std::string testo;
    const auto prendi = [&] { testo += static_cast<char>(sorgente.get()); };
    bool cifre = false;
    bool cifreEsponente = false;
    bool marcatore = false;
    if (sorgente.peek() == '+' || sorgente.peek() == '-') {
      prendi();
    }
    for (; cifra(sorgente.peek()); cifre = true) {
      prendi();
    }
    if (sorgente.peek() == '.') {
      prendi();
      for (; cifra(sorgente.peek()); cifre = true) {
        prendi();
      }
    }
    if (cifre && (sorgente.peek() == 'e' || sorgente.peek() == 'E')) {
      marcatore = true;
      prendi();
      if (sorgente.peek() == '+' || sorgente.peek() == '-') {
        prendi();
      }
      for (; cifra(sorgente.peek()); cifreEsponente = true) {
        prendi();
      }
    }
    if (!cifre || (marcatore && !cifreEsponente)) {
      return lettura;
    }
    errno = 0;
    const double numero = strtod_l(testo.c_str(), nullptr, kC);
    if (errno == ERANGE && std::isinf(numero)) {
      return lettura;
    }
    lettura.somma += numero;
    ++lettura.conteggio;
  }
}

#endif

// The promised behaviour: the platform's own extraction where it is
// libstdc++'s, else the reference above (POSIX: strtod_l).
inline Lettura ConEstrazione(std::istream& sorgente) {
#if defined(__GLIBCXX__)
  return ConLEstrazioneDellaPiattaforma(sorgente);
#else
  return ConLEstrazioneDiRiferimento(sorgente);
#endif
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
