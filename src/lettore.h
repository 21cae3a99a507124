// Reads numbers from a stream in large blocks.
#ifndef LETTORE_H
#define LETTORE_H

#include <cstddef>
#include <istream>
#include <memory>

// Scans numbers out of a stream, block by block, accepting exactly what the
// formatted extraction of a double (`stream >> numero`) accepts in the classic
// locale and yielding the same values, at a fraction of the cost.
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
  // Moves the unread bytes to the front of the buffer (growing it when they
  // fill it) and appends what one read of the stream gives. False at end of
  // stream or on an I/O error.
  bool Riempi();

  static constexpr std::size_t kMargine = 8;  // bytes after the data: its final NUL and padding

  std::istream& sorgente_;
  std::size_t capacita_;
  std::unique_ptr<char[]> buffer_;
  std::size_t inizio_ = 0;  // first unread byte
  std::size_t fine_ = 0;    // end of the bytes read
  bool esaurita_ = false;   // the stream has no more bytes to give
};

#endif
