// SPDX-License-Identifier: MIT
// Mean of the numbers in a text file.
#ifndef MEDIA_H
#define MEDIA_H

#include <cstdint>
#include <string>

// Error record thrown by MediaDaFile.
//   1: the file cannot be opened
//   2: the file holds no readable number
//   3: the file cannot be read (I/O error)
struct TipoErrore {
  std::int32_t codice = 0;
  std::string messaggio;
};

// Returns the arithmetic mean of the white-space separated numbers at the
// start of the file `nomeFile`; reading stops at the first token that is not
// a number. Throws TipoErrore on failure.
double MediaDaFile(std::string nomeFile);

#endif
