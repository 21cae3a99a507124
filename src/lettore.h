// Reads numbers from a stream in blocks, in fixed memory.
#ifndef LETTORE_H
#define LETTORE_H

#include <cstddef>
#include <istream>

#include "blocchi.h"

// Scans numbers out of a stream, block by block, accepting exactly what the
// formatted extraction of a double (`stream >> numero`, GCC's standard
// library, classic locale) accepts and yielding the same values, at a
// fraction of the cost. Memory is fixed and time linear in the bytes read,
// however long a number is.
//
// Like extraction, it stops for good at the first read that fails: end of
// text, a token that does not begin like a number, or a number too large for
// a double. An I/O error sets badbit on the stream, as extraction does.
class LettoreNumeri {
 public:
  static constexpr std::size_t kDimensioneBlocco = 128 * 1024;

  explicit LettoreNumeri(std::istream& sorgente, std::size_t dimensioneBlocco = kDimensioneBlocco);

  // Stores the next number in `numero`; false when the read fails.
  bool Leggi(double& numero);

 private:
  bool LeggiLungo(double& numero);

  BlocchiDiTesto blocchi_;
  const char* posizione_;  // first unread byte of the block
};

#endif
