// SPDX-License-Identifier: MIT
#include "blocchi.h"

#include <algorithm>
#include <cstdint>

BlocchiDiTesto::BlocchiDiTesto(std::istream& sorgente, std::size_t capacita)
    : sorgente_(sorgente),
      capacita_(capacita > 0 ? capacita : 1),
      // Left unfilled (new, not make_unique, which fills; libc++ 14 has no
      // make_unique_for_overwrite): the block's bytes are written before they
      // are read; what is read unwritten, before it and after its end, is set
      // below.
      buffer_(new char[kPrima + kAllineamento + capacita_ + kMargine]) {
  const auto indirizzo = reinterpret_cast<std::uintptr_t>(buffer_.get()) + kPrima;
  inizio_ = fine_ = buffer_.get() + kPrima + (-indirizzo & (kAllineamento - 1));
  std::fill(buffer_.get(), inizio_, '\0');
  Termina();
}

// The NUL and the padding after the bytes: fine_ may be anywhere in the
// block, where the bytes after it were never written, or written by an
// earlier refill.
void BlocchiDiTesto::Termina() { std::fill_n(fine_, kMargine, '\0'); }

bool BlocchiDiTesto::Riempi() {
  fine_ = inizio_;
  Termina();
  if (esaurita_) {
    return false;
  }
  if (erroreInAttesa_) {
    esaurita_ = true;
    sorgente_.setstate(std::ios::badbit);
    return false;
  }
  using Tratti = std::istream::traits_type;
  // The one call that may wait: for a byte, or the end of the stream.
  if (sorgente_.peek() == Tratti::eof()) {
    esaurita_ = true;
    return false;
  }
  // Then what the stream buffer holds, and more while the stream says that
  // more can be read at once.
  while (Prendi()) {
    // Reading ahead: an error here is in bytes that may never be needed.
    if (sorgente_.peek() == Tratti::eof()) {
      if (sorgente_.bad()) {
        sorgente_.clear(sorgente_.rdstate() & ~std::ios::badbit);
        erroreInAttesa_ = true;
      }
      break;
    }
  }
  // A stream buffer with no buffer of its own (std::cin kept in step with C
  // stdio) has nothing at hand, although peek saw a byte: take that byte.
  if (inizio_ == fine_) {
    const Tratti::int_type byte = sorgente_.get();
    if (byte == Tratti::eof()) {
      esaurita_ = true;
      return false;
    }
    *fine_++ = Tratti::to_char_type(byte);
  }
  Termina();
  return true;
}

// Only what the stream buffer holds, which a successful peek has just filled:
// a file stream asked for more reads the file itself, and an I/O error in
// that read loses every byte it had read.
bool BlocchiDiTesto::Prendi() {
  const auto spazio = static_cast<std::streamsize>(capacita_) - (fine_ - inizio_);
  const std::streamsize pronti = sorgente_.rdbuf()->in_avail();
  if (pronti > 0) {
    fine_ += sorgente_.readsome(fine_, std::min(pronti, spazio));
  }
  return fine_ - inizio_ < static_cast<std::ptrdiff_t>(capacita_) &&
         sorgente_.rdbuf()->in_avail() > 0;
}

void BlocchiDiTesto::Chiudi() {
  esaurita_ = true;
  fine_ = inizio_;
  Termina();
}
