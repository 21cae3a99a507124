// SPDX-License-Identifier: MIT
// Reads numbers from a stream in blocks, in fixed memory.
#ifndef LETTORE_H
#define LETTORE_H

#include <cstddef>
#include <cstdint>
#include <istream>

#include "blocchi.h"
#include "percorsi.h"

// How many numbers were read, and their sum as a double adding them one at a
// time, in the order read, would give it.
struct Lettura {
  std::int64_t conteggio = 0;
  double somma = 0.0;
};

// Scans numbers out of a stream, block by block, accepting exactly what the
// formatted extraction of a double (`stream >> numero`, GCC's standard
// library, classic locale) accepts and yielding the same values, at a
// fraction of the cost. Memory is fixed and time linear in the bytes read,
// however long a number is.
//
// Like extraction, it stops at the first read that fails: end of text, a
// token that does not begin like a number, or a number too large for a
// double. An I/O error sets badbit on the stream, as extraction does.
class LettoreNumeri {
 public:
  static constexpr std::size_t kDimensioneBlocco = std::size_t{128} * 1024;

  // A buffer for the file stream that the reader reads, set before the file
  // is opened: each read of the file then fills a block. 64-byte aligned so
  // that the kernel copies into it at full speed; GCC's file stream reads one
  // byte less than its buffer holds, hence the byte more.
  struct alignas(64) BufferDelFile {
    char byte[kDimensioneBlocco + 1];
  };

  // `percorso` picks how blocks are read (the tests try each); one this
  // machine cannot run falls back to the portable token scan. What each via
  // of the windows took goes into `vie`, unless it is null.
  explicit LettoreNumeri(std::istream& sorgente, std::size_t dimensioneBlocco = kDimensioneBlocco,
                         Percorso percorso = PercorsoMigliore(), Vie* vie = nullptr);

  // Reads numbers up to the first read that fails; once only.
  Lettura LeggiTutti();

 private:
  const char* LeggiLungo(const char* p, double& numero);

  BlocchiDiTesto blocchi_;
  FunzioneFinestre finestre_;  // null: the token scan alone
  Vie* vie_;
};

#endif
