#include "media.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "lettore.h"

double MediaDaFile(std::string nomeFile) {
  TipoErrore errore;

  // A large buffer for the stream, so that the file is read in few calls.
  std::vector<char> memoria(LettoreNumeri::kDimensioneBlocco);
  std::ifstream file;
  file.rdbuf()->pubsetbuf(memoria.data(), static_cast<std::streamsize>(memoria.size()));
  file.open(nomeFile, std::ios::in);
  if (file.fail()) {
    errore.codice = 1;
    errore.messaggio = "Errore nell'apertura del file: " + nomeFile;
    throw errore;
  }

  // 64-bit: a 32-bit count would overflow on files of more than 2^31 numbers.
  std::int64_t conteggio = 0;
  double somma = 0.0;
  double numero;
  LettoreNumeri lettore(file);
  while (lettore.Leggi(numero)) {
    somma += numero;
    ++conteggio;
  }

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
