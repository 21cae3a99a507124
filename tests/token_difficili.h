// SPDX-License-Identifier: MIT
// The hard tokens that the differential tests read on every percorso: one text
// each, from the edges of the grammar, of the range and of the rounding.
#ifndef TOKEN_DIFFICILI_H
#define TOKEN_DIFFICILI_H

#include <string>
#include <vector>

// 3000 zeros.
extern const std::string kZeri;

// 1 + 2^-53, halfway between 1 and the next double, written out in full.
extern const std::string kMetaUno;

extern const std::vector<std::string> kTokenDifficili;

#endif
