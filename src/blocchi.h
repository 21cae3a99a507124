// SPDX-License-Identifier: MIT
// Where the reader's bytes come from: a stream, one block at a time.
#ifndef BLOCCHI_H
#define BLOCCHI_H

#include <cstddef>
#include <istream>
#include <memory>

// A fixed buffer refilled from a stream. Each refill waits, as extraction
// does, only for the stream's next byte, and then takes whatever else the
// stream can give at once; on a pipe, what has arrived is handed on without
// waiting for a full block. The buffer never grows.
//
// Bytes come through the stream buffer's own buffer, which each read of the
// file fills once: a stream with no buffer is read a byte at a time. Reading
// ahead never costs a result: an I/O error met there is reported (badbit)
// only when the bytes before it are used up and more are needed. A read that
// the file system fails whole, returning none of the bytes before a fault
// (as network and FUSE file systems may), loses them all: a file stream's
// buffer, and so the size of its reads, is fixed once the file is open, so
// no smaller read can be asked for in its place.
//
// The bytes of a block are followed by a NUL and padding, so that 32 bytes
// can be loaded from any position up to that NUL: scans stop at it without
// checking bounds. 32 bytes before the block can be loaded too.
class BlocchiDiTesto {
 public:
  BlocchiDiTesto(std::istream& sorgente, std::size_t capacita);

  // Replaces the block with the next bytes of the stream. False, leaving the
  // block empty, at the end of the stream, on an I/O error (badbit is then
  // set, as extraction sets it) and after Chiudi.
  bool Riempi();

  // Empties the block and refuses any further refill.
  void Chiudi();

  const char* Inizio() const { return inizio_; }
  const char* Fine() const { return fine_; }

  // Readable bytes after the block's end (its NUL first, then padding), and
  // before its start: the bounds that the scans and the windows read within.
  static constexpr std::size_t kMargine = 32;
  static constexpr std::size_t kPrima = 32;

 private:
  static constexpr std::size_t kAllineamento = 64;

  // Copies into the block what the stream buffer holds; true while the block
  // has room and the stream says that more can be read without waiting.
  bool Prendi();

  // Zeroes the kMargine bytes from fine_: its NUL and the padding.
  void Termina();

  std::istream& sorgente_;
  std::size_t capacita_;
  std::unique_ptr<char[]> buffer_;
  char* inizio_;  // 64-byte aligned, kPrima bytes into the buffer at least
  char* fine_;
  bool esaurita_ = false;        // the stream has no more bytes to give
  bool erroreInAttesa_ = false;  // reading ahead failed: badbit once the block is used up
};

#endif
