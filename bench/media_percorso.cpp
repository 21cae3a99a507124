// media with the way of reading words given on the command line (portabile,
// SSE2, AVX2), for counting each way's instructions: the file stream set up
// as media sets it up; prints the count of numbers read and their mean.
#include <fstream>
#include <iostream>
#include <string_view>

#include "lettore.h"
#include "parole.h"

int main(int argc, char** argv) {
  const std::string_view nome = argc > 1 ? argv[1] : "";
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
  std::cerr << "usage: media_percorso portabile|SSE2|AVX2" << std::endl;
  return 2;
}
