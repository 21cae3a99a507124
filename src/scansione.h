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

#include <cstdint>

#include "decimale.h"

// White space of the classic locale.
inline bool Spazio(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The fast scan of a number held whole in memory: reads the longest prefix of
// `inizio` that extraction would take, up to a NUL at the latest. The text
// must be readable for eight bytes past that NUL.
Token Scandisci(const char* inizio);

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

  const char* CifreIntere(const char* p);
  const char* CifreDecimali(const char* p);
  const char* CifreEsponente(const char* p);

  Fase fase_ = Fase::kSegno;
  bool cifreMantissa_ = false;         // a digit before the exponent
  bool esponenteNegativo_ = false;     //
  std::int64_t esponenteScritto_ = 0;  // the exponent's digits, saturated
  Decimale decimale_;                  // its exponent counts the point's shifts only
};

#endif
