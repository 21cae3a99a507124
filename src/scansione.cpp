#include "scansione.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

namespace {

unsigned Cifra(char c) { return static_cast<unsigned>(c) - '0'; }  // above 9 if not a digit

bool Cifra09(char c) { return Cifra(c) <= 9; }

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

}  // namespace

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
    for (; Cifra09(*p); ++p) {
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

const char* ScansioneNumero::Continua(const char* p) {
  for (;;) {
    const char c = *p;
    switch (fase_) {
      case Fase::kSegno:
        fase_ = Fase::kInteri;
        if (c == '+' || c == '-') {
          decimale_.negativo = c == '-';
          ++p;
        }
        continue;
      case Fase::kInteri:
        if (Cifra09(c)) {
          p = CifreIntere(p);
          continue;
        }
        if (c == '.') {
          fase_ = Fase::kDecimali;
          ++p;
          continue;
        }
        break;
      case Fase::kDecimali:
        if (Cifra09(c)) {
          p = CifreDecimali(p);
          continue;
        }
        break;
      case Fase::kMarcatore:
        if (c == '+' || c == '-') {
          esponenteNegativo_ = c == '-';
          fase_ = Fase::kSegnoEsponente;
          ++p;
          continue;
        }
        [[fallthrough]];
      case Fase::kSegnoEsponente:
        if (!Cifra09(c)) {
          return p;
        }
        fase_ = Fase::kEsponente;
        [[fallthrough]];
      case Fase::kEsponente:
        return CifreEsponente(p);
    }
    // In the mantissa, at a character that is neither a digit nor its point.
    if ((c == 'e' || c == 'E') && cifreMantissa_) {
      fase_ = Fase::kMarcatore;
      ++p;
      continue;
    }
    return p;
  }
}

// Zeros before the first significant digit carry nothing but, after the point,
// a shift. Digits past the ones kept only shift the point (before it) and
// decide whether the value was cut short.
const char* ScansioneNumero::CifreIntere(const char* p) {
  cifreMantissa_ = true;
  if (decimale_.quante == 0) {
    while (*p == '0') {
      ++p;
    }
  }
  for (; Cifra09(*p) && decimale_.quante < Decimale::kCifreMassime; ++p) {
    decimale_.cifre[decimale_.quante++] = *p;
  }
  const char* oltre = p;
  for (; Cifra09(*p); ++p) {
    decimale_.troncato |= *p != '0';
  }
  decimale_.esponente += p - oltre;
  return p;
}

const char* ScansioneNumero::CifreDecimali(const char* p) {
  cifreMantissa_ = true;
  const char* tenute = p;
  if (decimale_.quante == 0) {
    while (*p == '0') {
      ++p;
    }
  }
  for (; Cifra09(*p) && decimale_.quante < Decimale::kCifreMassime; ++p) {
    decimale_.cifre[decimale_.quante++] = *p;
  }
  decimale_.esponente -= p - tenute;
  for (; Cifra09(*p); ++p) {
    decimale_.troncato |= *p != '0';
  }
  return p;
}

// The exponent stops growing far beyond the range of a double, and beyond the
// shift of the point by any text that can be read: the exponent of the
// Decimale counts characters read, in 64 bits.
const char* ScansioneNumero::CifreEsponente(const char* p) {
  constexpr std::int64_t kSaturazione = 1'000'000'000'000'000'000;
  for (; Cifra09(*p); ++p) {
    if (esponenteScritto_ < kSaturazione / 10) {
      esponenteScritto_ = esponenteScritto_ * 10 + Cifra(*p);
    } else {
      esponenteScritto_ = kSaturazione;
    }
  }
  return p;
}

bool ScansioneNumero::Concludi() {
  const bool valido = cifreMantissa_ && fase_ != Fase::kMarcatore && fase_ != Fase::kSegnoEsponente;
  decimale_.esponente += esponenteNegativo_ ? -esponenteScritto_ : esponenteScritto_;
  return valido;
}
