// SPDX-License-Identifier: MIT
// The reference for LettoreNumeri: formatted stream extraction of doubles,
// as libstdc++ implements it; and what the tests that read texts with extraction and with the
// reader and compare share.
#ifndef ORACOLO_H
#define ORACOLO_H

#include <algorithm>
#include <cerrno>
#include <charconv>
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

// The correctly rounded value of a number's text as extraction takes it;
// false when it is too large for a double. From strtod in the C locale,
// which glibc rounds correctly (std::from_chars is not, under x87
// arithmetic); on Windows, whose strtod misreads long numbers, from
// std::from_chars, and where that is out of range the order of magnitude
// says whether the number is too large or too small for a double.
inline bool ValoreDiRiferimento(const std::string& testo, double& numero) {
#if defined(_WIN32)
  const char* inizio = testo.data() + (testo[0] == '+' ? 1 : 0);  // from_chars takes no +
  const auto [fine, errore] = std::from_chars(inizio, testo.data() + testo.size(), numero);
  if (errore != std::errc::result_out_of_range) {
    return true;
  }
  // 10^(ordine - 1) <= magnitude < 10^ordine.
  const std::size_t marcatore = std::min(testo.find_first_of("eE"), testo.size());
  const std::size_t punto = std::min(testo.find('.'), marcatore);
  const std::size_t prima = testo.find_first_of("123456789");
  long long ordine =
      static_cast<long long>(punto) - static_cast<long long>(prima) + (prima > punto ? 1 : 0);
  if (marcatore < testo.size()) {
    const long long esponente = std::strtoll(testo.c_str() + marcatore + 1, nullptr, 10);
    ordine += std::clamp(esponente, -1'000'000'000LL, 1'000'000'000LL);  // strtoll saturates
  }
  numero = testo[0] == '-' ? -0.0 : 0.0;
  return ordine <= 0;
#else
  static const locale_t kC = newlocale(LC_ALL_MASK, "C", nullptr);
  errno = 0;
  numero = strtod_l(testo.c_str(), nullptr, kC);
  return !(errno == ERANGE && std::isinf(numero));
#endif
}

// The same numbers as libstdc++ extracts them: blanks skipped, then the
// longest text of the form [+-] digits [. digits] [(e|E) [+-] digits] (a
// marker only after a digit), which must hold a digit before any marker and
// one after it. A value too large for a double fails; one too small reads as
// 0 or a subnormal.
inline Lettura ConLEstrazioneDiRiferimento(std::istream& sorgente) {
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
    double numero;
    if (!ValoreDiRiferimento(testo, numero)) {
      return lettura;
    }
    lettura.somma += numero;
    ++lettura.conteggio;
  }
}

// The promised behaviour: the platform's own extraction where it is
// libstdc++'s (but on Windows, where it takes strtod's value), else the
// reference above.
inline Lettura ConEstrazione(std::istream& sorgente) {
#if defined(__GLIBCXX__) && !defined(_WIN32)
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

// Every percorso this machine can run: where blocks hold 64 bytes or more,
// each reads words its own way.
inline std::vector<Percorso> PercorsiDisponibili() {
  std::vector<Percorso> percorsi;
  for (const Percorso percorso : kPercorsi) {
    if (PercorsoDisponibile(percorso)) {
      percorsi.push_back(percorso);
    }
  }
  return percorsi;
}

// Blocks so small that every token crosses an edge, blocks whose edges fall
// inside the 64-byte windows that words are read in, and the default.
inline const std::vector<std::size_t> kBlocchi = {
    1, 2, 3, 7, 16, 70, 100, 129, LettoreNumeri::kDimensioneBlocco};

// `testo` for a test's message: bytes outside printable ASCII as \xhh, and
// no more than 200 characters.
inline std::string Visibile(const std::string& testo) {
  std::string risultato;
  for (const char c : testo) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) {
      risultato += c;
    } else {
      static const char kEsadecimali[] = "0123456789abcdef";
      risultato += std::string("\\x") + kEsadecimali[byte >> 4] + kEsadecimali[byte & 15];
    }
  }
  return risultato.size() > 200 ? risultato.substr(0, 200) + "..." : risultato;
}

#endif
