#include "media.h"

#include <cstdint>
#include <fstream>
#include <string>

#include "lettore.h"

double MediaDaFile(std::string nomeFile) {
  TipoErrore errore;

  // No buffer for the stream: the reader has a block of its own, which the
  // stream then fills straight from the file, so each byte is copied once.
  std::ifstream file;
  file.rdbuf()->pubsetbuf(nullptr, 0);
  file.open(nomeFile, std::ios::in);
  if (file.fail()) {
    errore.codice = 1;
    errore.messaggio = "Errore nell'apertura del file: " + nomeFile;
    throw errore;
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
    throw errore;
  }
  if (conteggio == 0) {
    errore.codice = 2;
    errore.messaggio = "File " + nomeFile + " vuoto";
    throw errore;
  }

  file.close();
  return somma / static_cast<double>(conteggio);
}
