// SPDX-License-Identifier: MIT
// The reader's memory does not grow with a number's length: a single number
// of 64 MiB of digits, made on the fly, is read with no allocation beyond the
// reader's own fixed block. Every allocation of this program is counted, so
// it runs apart from the other tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <streambuf>
#include <string>

#include "lettore.h"

namespace {

std::size_t allocati = 0;  // bytes requested from operator new so far

}  // namespace

// Every form of new and delete that a new-expression or the library pairs
// with the plain ones goes to malloc and free, so that no allocation is made
// by one allocator and freed by another (AddressSanitizer's, whose nothrow new
// newer GoogleTest uses, and free); the aligned forms are left to the library,
// which pairs them within itself, and nothing the reader allocates asks for them.
void* operator new(std::size_t dimensione, const std::nothrow_t&) noexcept {
  allocati += dimensione;
  return std::malloc(dimensione == 0 ? 1 : dimensione);
}
void* operator new(std::size_t dimensione) {
  if (void* memoria = ::operator new(dimensione, std::nothrow)) {
    return memoria;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t dimensione) { return ::operator new(dimensione); }
void* operator new[](std::size_t dimensione, const std::nothrow_t&) noexcept {
  return ::operator new(dimensione, std::nothrow);
}
void operator delete(void* memoria) noexcept { std::free(memoria); }
void operator delete[](void* memoria) noexcept { std::free(memoria); }
void operator delete(void* memoria, std::size_t) noexcept { std::free(memoria); }
void operator delete[](void* memoria, std::size_t) noexcept { std::free(memoria); }
void operator delete(void* memoria, const std::nothrow_t&) noexcept { std::free(memoria); }
void operator delete[](void* memoria, const std::nothrow_t&) noexcept { std::free(memoria); }

namespace {

// Gives "1", then `zeri` zeros, then "e-<zeri> 3": the numbers 1 and 3,
// written into a small buffer of its own as they are asked for.
class NumeroEnorme : public std::streambuf {
 public:
  explicit NumeroEnorme(std::size_t zeri) : zeri_(zeri), coda_("e-" + std::to_string(zeri) + " 3") {
    buffer_[0] = '1';
    setg(buffer_, buffer_, buffer_ + 1);
  }

 protected:
  int_type underflow() override {
    if (zeri_ > 0) {
      const std::size_t quanti = std::min(zeri_, sizeof buffer_);
      std::fill_n(buffer_, quanti, '0');
      zeri_ -= quanti;
      setg(buffer_, buffer_, buffer_ + quanti);
    } else if (!coda_.empty()) {
      std::copy(coda_.begin(), coda_.end(), buffer_);
      setg(buffer_, buffer_, buffer_ + coda_.size());
      coda_.clear();
    } else {
      return traits_type::eof();
    }
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::size_t zeri_;
  std::string coda_;
  char buffer_[64 * 1024];
};

TEST(LettoreNumeriMemoria, UnNumeroDi64MiBNonFaCrescereIlBuffer) {
  constexpr std::size_t kZeri = std::size_t{64} << 20;
  NumeroEnorme enorme(kZeri);
  std::istream sorgente(&enorme);

  const std::size_t prima = allocati;
  const Lettura lettura = LettoreNumeri(sorgente).LeggiTutti();
  const std::size_t durante = allocati - prima;

  EXPECT_EQ(lettura.conteggio, 2);
  EXPECT_EQ(lettura.somma, 4.0);
  // The block and little else: far below the number's length.
  EXPECT_LE(durante, LettoreNumeri::kDimensioneBlocco + 4096) << durante << " bytes allocated";
}

}  // namespace
