#include "scansione.h"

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
