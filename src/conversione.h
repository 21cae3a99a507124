// From a number's decimal record to the double that extraction would give:
// correctly rounded; a magnitude too large for a double fails; one too small
// gives zero or a subnormal. Nothing here depends on the global locale.
#ifndef CONVERSIONE_H
#define CONVERSIONE_H

#include "decimale.h"

// The fast path: false, leaving `numero` alone, unless the token is exact and
// small enough for one exact floating-point operation.
bool ConvertiRapido(const Token& token, double& numero);

// Any valid number; false when it is too large for a double.
bool Converti(const Decimale& decimale, double& numero);

#endif
