#include "blocchi.h"

BlocchiDiTesto::BlocchiDiTesto(std::istream& sorgente, std::size_t capacita)
    : sorgente_(sorgente),
      capacita_(capacita > 0 ? capacita : 1),
      buffer_(std::make_unique<char[]>(capacita_ + kMargine)) {}

bool BlocchiDiTesto::Riempi() {
  fine_ = 0;
  buffer_[0] = '\0';
  if (esaurita_) {
    return false;
  }
  using Tratti = std::istream::traits_type;
  // The one call that may wait: for a byte, or the end of the stream.
  if (sorgente_.peek() == Tratti::eof()) {
    esaurita_ = true;
    return false;
  }
  // Then what the stream has at hand. A stream buffer may report its buffered
  // bytes and the rest of a file apart (an unbuffered file first reports the
  // one byte that peek read), so ask until it has nothing more.
  while (fine_ < capacita_) {
    const auto letti =
        sorgente_.readsome(buffer_.get() + fine_, static_cast<std::streamsize>(capacita_ - fine_));
    if (letti <= 0) {
      break;
    }
    fine_ += static_cast<std::size_t>(letti);
  }
  // A stream buffer with no buffer of its own (std::cin kept in step with C
  // stdio) has nothing at hand, although peek saw a byte: take that byte.
  if (fine_ == 0) {
    const Tratti::int_type byte = sorgente_.get();
    if (byte == Tratti::eof()) {
      esaurita_ = true;
      return false;
    }
    buffer_[fine_++] = Tratti::to_char_type(byte);
  }
  buffer_[fine_] = '\0';
  return true;
}

void BlocchiDiTesto::Chiudi() {
  esaurita_ = true;
  fine_ = 0;
  buffer_[0] = '\0';
}
