// SPDX-License-Identifier: MIT
// The grammar of formatted extraction of a double (GCC's standard library, the
// classic locale): where a number's text starts, where it ends, and whether
// it makes a number.
//
//   number := [+-] digits [. digits] [(e|E) [+-] digits]
//
// with at least one digit before the exponent; the text before the point, or
// after it, may be empty. Extraction takes a sign alone, or an exponent marker
// with no digits after it, and then fails: such text is not valid.
#ifndef SCANSIONE_H
#define SCANSIONE_H

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "decimale.h"

inline unsigned Cifra(char c) { return static_cast<unsigned>(c) - '0'; }  // above 9 if not a digit

inline bool Cifra09(char c) { return Cifra(c) <= 9; }

// The eight bytes at `p` as an integer, the first in its lowest byte, on
// either byte order: one load where that is the machine's own.
inline std::uint64_t OttoByte(const char* p) {
  std::uint64_t byte;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&byte, p, sizeof byte);
  } else {
    byte = 0;
    for (int i = 0; i < 8; ++i) {
      byte |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    }
  }
  return byte;
}

// The value of eight digits 0-9, one a byte, the first in the lowest byte:
// pairs, fours, then the eight, as multiplications inside one 64-bit word
// (the SWAR parsing of eight digits, known from W. Mula's and D. Lemire's
// work, as in simdjson and fast_float).
inline std::uint64_t ValoreDiOtto(std::uint64_t cifre) {
  cifre = cifre * 10 + (cifre >> 8);  // pairs of digits
  constexpr std::uint64_t kCoppie = 0x000000FF000000FF;
  return ((cifre & kCoppie) * (100 + (1000000ULL << 32)) +
          ((cifre >> 16) & kCoppie) * (1 + (10000ULL << 32))) >>
         32;
}

// The value of the `quante` digits at `p`, from 1 to 4; the eight bytes from
// `p` must be readable. Pairs, then the two pairs, in a 32-bit word.
inline std::uint32_t ValoreDiQuattro(const char* p, unsigned quante) {
  // Shifting the digits to the top leaves zeros before them.
  std::uint32_t cifre = static_cast<std::uint32_t>(OttoByte(p) - 0x30303030) << (8 * (4 - quante));
  cifre = cifre * 10 + (cifre >> 8);
  return (cifre & 0xFF) * 100 + ((cifre >> 16) & 0xFF);
}

inline constexpr std::uint64_t kPotenzeIntere[] = {1,      10,      100,      1000,     10000,
                                                   100000, 1000000, 10000000, 100000000};

// Reads the run of digits at `p` into `mantissa`, eight bytes at a time, and
// returns where it ends. Past 19 digits the mantissa wraps around.
inline const char* LeggiCifre(const char* p, std::uint64_t& mantissa) {
  for (;;) {
    const std::uint64_t byte = OttoByte(p);
    // Digit bytes become 0-9. A byte below '0' borrows from the bytes above it,
    // but only from the first non-digit on, which ends the run anyway.
    const std::uint64_t valori = byte - 0x3030303030303030;
    // The top bit of each byte that is not 0-9, correct up to the first one
    // (the SWAR digit test of the same eight-digit parsing).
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

// The fast scan of a number held whole in memory: reads the longest prefix of
// `inizio` that extraction would take, up to a NUL at the latest. The text
// must be readable for eight bytes past that NUL.
inline Token Scandisci(const char* inizio) {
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
    token.esponente = -static_cast<int>(std::min(p - decimali, std::ptrdiff_t{kCifreEsatte} + 1));
  }
  token.esatto = cifre <= kCifreEsatte;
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

// Follows one number through text that comes in pieces, in bounded memory
// however long the number is, and gathers its digits into a Decimale.
class ScansioneNumero {
 public:
  // Takes the number's characters from `p` on and returns where it stopped:
  // at a character that is not part of the number, or at the NUL that ends
  // the piece. In the second case the number may go on in the next piece.
  // The first piece starts at the number's first character.
  const char* Continua(const char* p);

  // Once the number has ended: true if its characters make a number, which
  // Numero() then holds.
  bool Concludi();
  const Decimale& Numero() const { return decimale_; }

 private:
  enum class Fase {
    kSegno,           // nothing taken yet
    kInteri,          // in the digits before the point
    kDecimali,        // after the point
    kMarcatore,       // just after e or E
    kSegnoEsponente,  // just after the exponent's sign
    kEsponente,       // in the exponent's digits
  };

  const char* Mantissa(const char* p);
  const char* Esponente(const char* p);
  const char* CifreIntere(const char* p);
  const char* CifreDecimali(const char* p);
  const char* CifreEsponente(const char* p);

  Fase fase_ = Fase::kSegno;
  bool cifreMantissa_ = false;  // a digit before the exponent
  bool esponenteNegativo_ = false;
  std::int64_t esponenteScritto_ = 0;  // the exponent's digits, saturated
  Decimale decimale_;                  // its exponent counts the point's shifts only
};

#endif
