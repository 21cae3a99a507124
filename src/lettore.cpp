#include "lettore.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

// The buffer always holds a NUL right after the last byte read, and is padded
// so that eight bytes can be loaded from any position up to that NUL. NUL is
// neither white space nor part of a number, so every scan below stops at it
// without checking bounds; a scan that stops exactly at the end of the data may
// have been cut short by the end of a block.

namespace {

// White space of the classic locale.
bool Spazio(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

unsigned Cifra(char c) { return static_cast<unsigned>(c) - '0'; }  // above 9 if not a digit

static_assert(std::endian::native == std::endian::little, "digits are read eight at a time");

// The value of eight digits 0-9, one a byte, the first in the lowest byte.
std::uint64_t ValoreDiOtto(std::uint64_t cifre) {
  cifre = cifre * 10 + (cifre >> 8);  // pairs of digits
  constexpr std::uint64_t kCoppie = 0x000000FF000000FF;
  return ((cifre & kCoppie) * (100 + (1000000ULL << 32)) +
          ((cifre >> 16) & kCoppie) * (1 + (10000ULL << 32))) >>
         32;
}

constexpr std::uint64_t kPotenzeIntere[] = {1,      10,      100,      1000,     10000,
                                            100000, 1000000, 10000000, 100000000};

// Reads the run of digits at `p` into `mantissa`, eight bytes at a time, and
// returns where it ends. Past 19 digits the mantissa wraps around.
const char* LeggiCifre(const char* p, std::uint64_t& mantissa) {
  for (;;) {
    std::uint64_t byte;
    std::memcpy(&byte, p, sizeof byte);
    // Digit bytes become 0-9. A byte below '0' borrows from the bytes above it,
    // but only from the first non-digit on, which ends the run anyway.
    const std::uint64_t valori = byte - 0x3030303030303030;
    // The top bit of each byte that is not 0-9, correct up to the first one.
    const std::uint64_t altri = (valori | (valori + 0x7676767676767676)) & 0x8080808080808080;
    const int quante = altri == 0 ? 8 : std::countr_zero(altri) / 8;
    if (quante == 0) {
      return p;
    }
    // Shifting the digits to the top leaves zeros before them.
    mantissa = mantissa * kPotenzeIntere[quante] + ValoreDiOtto(valori << (8 * (8 - quante)));
    p += quante;
    if (quante < 8) {
      return p;
    }
  }
}

// Where extraction would stop reading a number, and the number's digits.
struct Token {
  std::size_t lunghezza;  // characters that extraction would take
  bool valido;            // those characters make a number
  bool negativo;
  bool esatto;             // mantissa * 10^esponente is the whole value
  std::uint64_t mantissa;  // the digits, without the point, as an integer
  int esponente;           // power of ten that scales the mantissa
};

// Reads the longest prefix that extraction would take as a number:
// [+-] digits [. digits] [(e|E) [+-] digits], with at least one digit in the
// mantissa. Extraction takes a sign alone, or an exponent marker with no
// digits after it, and then fails: such a token is not valid.
Token Scandisci(const char* inizio) {
  constexpr std::ptrdiff_t kCifreMassime = 19;  // any 19 digits fit in 64 bits
  Token token{0, false, false, true, 0, 0};
  const char* p = inizio;
  if (*p == '+' || *p == '-') {
    token.negativo = *p == '-';
    ++p;
  }
  // With more than 19 digits the mantissa is not used.
  const char* interi = p;
  p = LeggiCifre(p, token.mantissa);
  std::ptrdiff_t cifre = p - interi;
  if (*p == '.') {
    const char* decimali = ++p;
    p = LeggiCifre(p, token.mantissa);
    cifre += p - decimali;
    // Bounded, so that adding the exponent below cannot overflow; a longer
    // fraction is not exact anyway.
    token.esponente = -static_cast<int>(std::min(p - decimali, kCifreMassime + 1));
  }
  token.esatto = cifre <= kCifreMassime;
  token.valido = cifre > 0;
  if (token.valido && (*p == 'e' || *p == 'E')) {
    ++p;
    const bool negativo = *p == '-';
    if (*p == '+' || *p == '-') {
      ++p;
    }
    const char* cifreEsponente = p;
    int esponente = 0;
    for (; Cifra(*p) <= 9; ++p) {
      if (esponente < 100000) {  // far beyond any finite double; keep it from overflowing
        esponente = esponente * 10 + static_cast<int>(Cifra(*p));
      }
    }
    token.valido = p != cifreEsponente;
    token.esponente += negativo ? -esponente : esponente;
  }
  token.lunghezza = static_cast<std::size_t>(p - inizio);
  return token;
}

// A mantissa of at most 53 bits and a power of ten of at most 10^22 are both
// exact doubles, so one multiplication or division rounds the value correctly.
constexpr bool kAritmeticaIEEE = std::numeric_limits<double>::is_iec559 && FLT_EVAL_METHOD == 0;
constexpr std::uint64_t kMantissaEsatta = std::uint64_t{1} << 53;
constexpr double kPotenzeDiDieci[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Converts a valid token as extraction does: correctly rounded, a magnitude
// too large fails, one too small gives zero or a subnormal.
bool Converti(const Token& token, const char* inizio, double& numero) {
  if (kAritmeticaIEEE && token.esatto && token.mantissa <= kMantissaEsatta &&
      token.esponente >= -22 && token.esponente <= 22) {
    const auto mantissa = static_cast<double>(token.mantissa);
    const double valore = token.esponente < 0 ? mantissa / kPotenzeDiDieci[-token.esponente]
                                              : mantissa * kPotenzeDiDieci[token.esponente];
    numero = token.negativo ? -valore : valore;
    return true;
  }
  const char* fine = inizio + token.lunghezza;
  const char* cifre = *inizio == '+' ? inizio + 1 : inizio;  // from_chars refuses '+'
  const auto [fermo, errore] = std::from_chars(cifre, fine, numero);
  if (errore == std::errc() && fermo == fine) {
    return true;
  }
  // Out of range (or any other answer): settle it with the conversion that
  // extraction itself uses.
  const std::string testo(inizio, fine);
  const double valore = std::strtod(testo.c_str(), nullptr);
  if (std::isinf(valore)) {
    return false;
  }
  numero = valore;
  return true;
}

}  // namespace

LettoreNumeri::LettoreNumeri(std::istream& sorgente, std::size_t dimensioneBlocco)
    : sorgente_(sorgente),
      capacita_(dimensioneBlocco > 0 ? dimensioneBlocco : 1),
      buffer_(std::make_unique<char[]>(capacita_ + kMargine)) {}

bool LettoreNumeri::Leggi(double& numero) {
  for (;;) {
    while (Spazio(buffer_[inizio_])) {
      ++inizio_;
    }
    if (inizio_ != fine_) {
      break;
    }
    if (!Riempi()) {
      return false;
    }
  }
  // A token that runs to the end of the bytes read may go on in the next block.
  // Riempi moves the unread bytes to the front of the buffer, even when it
  // finds no more.
  Token token;
  do {
    token = Scandisci(buffer_.get() + inizio_);
  } while (inizio_ + token.lunghezza == fine_ && Riempi());
  const char* inizio = buffer_.get() + inizio_;
  inizio_ += token.lunghezza;
  if (!token.valido || !Converti(token, inizio, numero)) {
    esaurita_ = true;
    inizio_ = fine_ = 0;
    buffer_[0] = '\0';
    return false;
  }
  return true;
}

bool LettoreNumeri::Riempi() {
  if (esaurita_) {
    return false;
  }
  const std::size_t resto = fine_ - inizio_;
  if (resto == capacita_) {
    // A single token fills the whole buffer: make room for it to go on.
    auto piuGrande = std::make_unique<char[]>(2 * capacita_ + kMargine);
    std::memcpy(piuGrande.get(), buffer_.get(), resto);
    buffer_ = std::move(piuGrande);
    capacita_ *= 2;
  } else {
    std::memmove(buffer_.get(), buffer_.get() + inizio_, resto);
  }
  inizio_ = 0;
  fine_ = resto;
  // Take what the stream holds after one read of its own, as extraction does:
  // on a pipe, what has arrived is scanned without waiting for a full block.
  // peek sets badbit on an I/O error, like extraction.
  if (sorgente_.peek() == std::char_traits<char>::eof()) {
    esaurita_ = true;
    buffer_[fine_] = '\0';
    return false;
  }
  const auto spazio = static_cast<std::streamsize>(capacita_ - fine_);
  fine_ += static_cast<std::size_t>(sorgente_.readsome(buffer_.get() + fine_, spazio));
  buffer_[fine_] = '\0';
  return true;
}
