// SPDX-License-Identifier: MIT
// media with the percorso given on the command line, for timing it and
// counting its instructions: the file stream set up as media sets it
// up; prints the count of numbers read and their mean. Without an argument,
// prints the name of each percorso this machine can run, one a line.
#include <fstream>
#include <iostream>
#include <string_view>

#include "lettore.h"
#include "percorsi.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    for (const Percorso percorso : kPercorsi) {
      if (PercorsoDisponibile(percorso)) {
        std::cout << NomeDelPercorso(percorso) << "\n";
      }
    }
    return 0;
  }
  const std::string_view nome = argv[1];
  for (const Percorso percorso : kPercorsi) {
    if (NomeDelPercorso(percorso) != nome) {
      continue;
    }
    if (!PercorsoDisponibile(percorso)) {
      std::cerr << nome << ": not available on this machine" << std::endl;
      return 2;
    }
    static LettoreNumeri::BufferDelFile buffer;
    std::ifstream file;
    file.rdbuf()->pubsetbuf(buffer.byte, sizeof buffer.byte);
    file.open("numeri.txt");
    const Lettura lettura =
        LettoreNumeri(file, LettoreNumeri::kDimensioneBlocco, percorso).LeggiTutti();
    std::cout << lettura.conteggio << " " << lettura.somma / static_cast<double>(lettura.conteggio)
              << std::endl;
    return 0;
  }
  std::cerr << "usage: media_percorso [percorso]; without one, lists those this machine runs"
            << std::endl;
  return 2;
}
