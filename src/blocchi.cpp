#include "blocchi.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

BlocchiDiTesto::BlocchiDiTesto(std::istream& sorgente, std::size_t capacita)
    : sorgente_(sorgente),
      capacita_(capacita > 0 ? capacita : 1),
      buffer_(std::make_unique<char[]>(kPrima + kAllineamento + capacita_ + kMargine)) {
  const auto indirizzo = reinterpret_cast<std::uintptr_t>(buffer_.get()) + kPrima;
  allineato_ = buffer_.get() + kPrima + (-indirizzo & (kAllineamento - 1));
  inizio_ = fine_ = allineato_;
  *fine_ = '\0';
}

bool BlocchiDiTesto::Riempi() {
  inizio_ = fine_ = allineato_;
  *fine_ = '\0';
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
  // one byte that peek read), so ask until it has nothing more. The first few
  // bytes go just before the aligned address, so that a long read into the
  // block lands aligned: the kernel copies to it several times faster.
  auto letti = sorgente_.readsome(allineato_ - kAllineamento,
                                  static_cast<std::streamsize>(std::min(kAllineamento, capacita_)));
  if (letti > 0) {
    const auto quanti = static_cast<std::size_t>(letti);
    inizio_ = allineato_ - quanti;
    std::memmove(inizio_, allineato_ - kAllineamento, quanti);
  }
  while (letti > 0 && static_cast<std::size_t>(fine_ - inizio_) < capacita_) {
    const auto spazio = capacita_ - static_cast<std::size_t>(fine_ - inizio_);
    letti = sorgente_.readsome(fine_, static_cast<std::streamsize>(spazio));
    fine_ += letti > 0 ? letti : 0;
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
  *fine_ = '\0';
  return true;
}

void BlocchiDiTesto::Chiudi() {
  esaurita_ = true;
  inizio_ = fine_ = allineato_;
  *fine_ = '\0';
}
