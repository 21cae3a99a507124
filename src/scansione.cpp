// SPDX-License-Identifier: MIT
#include "scansione.h"

const char* ScansioneNumero::Continua(const char* p) {
  if (fase_ <= Fase::kDecimali) {
    p = Mantissa(p);
    // At a character that is neither a digit nor the point: an exponent
    // marker after some digit goes on.
    if ((*p != 'e' && *p != 'E') || !cifreMantissa_) {
      return p;
    }
    fase_ = Fase::kMarcatore;
    ++p;
  }
  return Esponente(p);
}

// The sign, the digits and the point, up to a character that is none of them.
const char* ScansioneNumero::Mantissa(const char* p) {
  if (fase_ == Fase::kSegno) {
    fase_ = Fase::kInteri;
    if (*p == '+' || *p == '-') {
      decimale_.negativo = *p == '-';
      ++p;
    }
  }
  if (fase_ == Fase::kInteri) {
    if (Cifra09(*p)) {
      p = CifreIntere(p);
    }
    if (*p != '.') {
      return p;
    }
    fase_ = Fase::kDecimali;
    ++p;
  }
  return Cifra09(*p) ? CifreDecimali(p) : p;
}

// After the marker: a sign, then the exponent's digits.
const char* ScansioneNumero::Esponente(const char* p) {
  if (fase_ == Fase::kMarcatore && (*p == '+' || *p == '-')) {
    esponenteNegativo_ = *p == '-';
    fase_ = Fase::kSegnoEsponente;
    ++p;
  }
  if (fase_ != Fase::kEsponente) {
    if (!Cifra09(*p)) {
      return p;
    }
    fase_ = Fase::kEsponente;
  }
  return CifreEsponente(p);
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
  for (; Cifra09(*p) && decimale_.quante < Decimale::kCifreConservate; ++p) {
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
  for (; Cifra09(*p) && decimale_.quante < Decimale::kCifreConservate; ++p) {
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
