// SPDX-License-Identifier: MIT
#include "media.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "lettore.h"

// The name is received by value, as the interface says.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
double MediaDaFile(std::string nomeFile) {
  TipoErrore errore;

  // The stream's buffer, which outlives it; not filled when made (new, not
  // make_unique), since the stream reads only the bytes that the file wrote
  // into it.
  const std::unique_ptr<LettoreNumeri::BufferDelFile> buffer(new LettoreNumeri::BufferDelFile);
  std::ifstream file;
  file.rdbuf()->pubsetbuf(buffer->byte, sizeof buffer->byte);
  file.open(nomeFile, std::ios::in);
  if (file.fail()) {
    errore.codice = 1;
    errore.messaggio = "Errore nell'apertura del file: " + nomeFile;
    throw errore;  // NOLINT(misc-throw-by-value-catch-by-reference): a copy goes
  }

  // The count is 64-bit: a 32-bit count would overflow on files of more than
  // 2^31 numbers. The sum is the one that adding each number to a double in
  // turn gives.
  LettoreNumeri lettore(file);
  const auto [conteggio, somma] = lettore.LeggiTutti();

  // A failed read ends the loop; only an I/O error (bad) is a failure itself.
  if (file.bad()) {
    errore.codice = 3;
    errore.messaggio = "Errore nella lettura del file: " + nomeFile;
    throw errore;  // NOLINT(misc-throw-by-value-catch-by-reference): a copy goes
  }
  if (conteggio == 0) {
    errore.codice = 2;
    errore.messaggio = "File " + nomeFile + " vuoto";
    throw errore;  // NOLINT(misc-throw-by-value-catch-by-reference): a copy goes
  }

  file.close();
  return somma / static_cast<double>(conteggio);
}
