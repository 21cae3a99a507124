#include "conversione.h"

#include <bit>
#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "potenze_di_cinque.h"

namespace {

// Eisel-Lemire (D. Lemire, "Number parsing at a gigabyte per second", 2021;
// N. Mushtak and D. Lemire, "Fast number parsing without fallback", 2023):
// the mantissa, its top bit set, times the 128 leading bits of 5^q holds in
// its top 64 bits all that rounding needs, with one 64 x 64-bit product and,
// where the bits below the 55 kept might still change, a second one.

// floor(log2(10^q)) + 63, for q from -342 to 308.
int Potenza2(int q) { return ((217706 * q) >> 16) + 63; }

constexpr int kBitMantissa = 52;  // stored bits of a double's significand
constexpr int kBias = 1023;

// The high half of the 128-bit product a * b, and its low half in `bassa`.
std::uint64_t Alta(std::uint64_t a, std::uint64_t b, std::uint64_t& bassa) {
#ifdef __SIZEOF_INT128__
  __extension__ using Doppio = unsigned __int128;
  const Doppio prodotto = static_cast<Doppio>(a) * b;
  bassa = static_cast<std::uint64_t>(prodotto);
  return static_cast<std::uint64_t>(prodotto >> 64);
#else
  // Four products of 32-bit halves.
  const std::uint64_t aBassa = a & 0xFFFFFFFF;
  const std::uint64_t aAlta = a >> 32;
  const std::uint64_t bBassa = b & 0xFFFFFFFF;
  const std::uint64_t bAlta = b >> 32;
  const std::uint64_t bb = aBassa * bBassa;
  const std::uint64_t ab = aAlta * bBassa;
  const std::uint64_t ba = aBassa * bAlta;
  const std::uint64_t aa = aAlta * bAlta;
  const std::uint64_t medio = (bb >> 32) + (ab & 0xFFFFFFFF) + (ba & 0xFFFFFFFF);
  bassa = (medio << 32) | (bb & 0xFFFFFFFF);
  return aa + (ab >> 32) + (ba >> 32) + (medio >> 32);
#endif
}

}  // namespace

bool DaMantissa(bool negativo, std::uint64_t mantissa, std::int64_t esponente, double& numero) {
  const double zero = negativo ? -0.0 : 0.0;
  // Below 10^-342 even 2^64 - 1 is under half the smallest subnormal.
  if (mantissa == 0 || esponente < kMinimoPotenze) {
    numero = zero;
    return true;
  }
  if (esponente > kMassimoPotenze) {
    return false;
  }
  const int q = static_cast<int>(esponente);
  const int zeri = std::countl_zero(mantissa);
  const std::uint64_t w = mantissa << zeri;
  const std::uint64_t* potenza = kPotenzeDiCinque[q - kMinimoPotenze];
  std::uint64_t bassa;
  std::uint64_t alta = Alta(w, potenza[0], bassa);
  if ((alta & 0x1FF) == 0x1FF) {  // the 9 bits below the 55 kept: a carry may reach them
    std::uint64_t ignorata;
    const std::uint64_t riporto = Alta(w, potenza[1], ignorata);
    bassa += riporto;
    alta += bassa < riporto;
  }
  // The top 54 or 55 bits, as the product's top bit is 0 or 1: one more than
  // a double keeps, and the rounding bit.
  const auto primo = static_cast<int>(alta >> 63);
  const int spostamento = primo + 64 - kBitMantissa - 3;
  std::uint64_t m = alta >> spostamento;
  int e2 = Potenza2(q) + primo - zeri + kBias;
  if (e2 <= 0) {  // subnormal, or zero
    if (1 - e2 >= 64) {
      numero = zero;
      return true;
    }
    m >>= 1 - e2;
    m = (m + (m & 1)) >> 1;
    // Rounding up may carry into the smallest normal: exponent field 1.
    e2 = m < (std::uint64_t{1} << kBitMantissa) ? 0 : 1;
  } else {
    // Exactly halfway, where the product is exact (small q): to even, not up.
    if (bassa <= 1 && q >= -4 && q <= 23 && (m & 3) == 1 && (m << spostamento) == alta) {
      m &= ~std::uint64_t{1};
    }
    m = (m + (m & 1)) >> 1;
    if (m >= std::uint64_t{2} << kBitMantissa) {  // rounded up to the next power of two
      m = std::uint64_t{1} << kBitMantissa;
      ++e2;
    }
    if (e2 >= 0x7FF) {
      return false;
    }
  }
  const std::uint64_t bit = (m & ~(std::uint64_t{1} << kBitMantissa)) |
                            (static_cast<std::uint64_t>(e2) << kBitMantissa) |
                            (std::uint64_t{negativo} << 63);
  numero = std::bit_cast<double>(bit);
  return true;
}

namespace {

// The exact path, for numbers of more than 19 significant digits: the digits
// kept and the exponent are written out again for std::from_chars, which
// rounds any decimal correctly. Kept out of line: it is rare and costs a few
// hundred nanoseconds.
[[gnu::noinline]] bool Arrotondata(const Decimale& decimale, double& numero) {
  // 10^(ordine - 1) <= magnitude < 10^ordine; past these bounds the answer is
  // plain, and the exponent written below stays short.
  const std::int64_t ordine = decimale.esponente + decimale.quante;
  const double zero = decimale.negativo ? -0.0 : 0.0;
  if (ordine > DBL_MAX_10_EXP + 1) {
    return false;
  }
  if (ordine < DBL_MIN_10_EXP - DBL_DIG - 10) {
    numero = zero;
    return true;
  }
  char testo[Decimale::kCifreMassime + 1 + 24];
  char* fine = testo;
  std::memcpy(fine, decimale.cifre, static_cast<std::size_t>(decimale.quante));
  fine += decimale.quante;
  std::int64_t esponente = decimale.esponente;
  if (decimale.troncato) {
    // One more digit, not zero, stands for the digits dropped: it puts the
    // value above the digits kept, but below the next value they could hold.
    *fine++ = '1';
    --esponente;
  }
  *fine++ = 'e';
  fine = std::to_chars(fine, testo + sizeof testo, esponente).ptr;
  double valore;
  const auto [fermo, errore] = std::from_chars(testo, fine, valore);
  if (errore == std::errc::result_out_of_range) {
    // Too large, or too small to tell from zero: the order of magnitude says which.
    if (ordine > 0) {
      return false;
    }
    numero = zero;
    return true;
  }
  numero = decimale.negativo ? -valore : valore;
  return true;
}

}  // namespace

bool Converti(const Decimale& decimale, double& numero) {
  if (decimale.quante == 0) {  // only zeros
    numero = decimale.negativo ? -0.0 : 0.0;
    return true;
  }
  if (!decimale.troncato && decimale.quante <= 19) {
    std::uint64_t mantissa = 0;
    for (int i = 0; i < decimale.quante; ++i) {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(decimale.cifre[i] - '0');
    }
    return Arrotonda(decimale.negativo, mantissa, decimale.esponente, numero);
  }
  return Arrotondata(decimale, numero);
}
