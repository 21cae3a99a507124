// SPDX-License-Identifier: MIT
// Entry point: prints the mean of the numbers in numeri.txt, in the current
// working directory, or the reason it could not be computed. Exits with 1 when
// standard output could not take its lines (a full disk, a closed
// descriptor), so that a script does not go on with an empty result.
#include <iostream>
#include <string>

#include "media.h"

// Each line is flushed as it is printed (std::endl): the last flush is what
// tells whether standard output took the lines, for the exit status.
// NOLINTBEGIN(performance-avoid-endl)
int main() {
  try {
    const double media = MediaDaFile(std::string("numeri.txt"));
    std::cout << "Operazione andata a buon fine: "
              << "Media dei numeri = " << media << std::endl;
    // The handler works on a copy of its own of the record.
    // NOLINTNEXTLINE(misc-throw-by-value-catch-by-reference)
  } catch (TipoErrore errore) {
    std::cerr << "Errore n. " << errore.codice << " (" << errore.messaggio << ")" << std::endl;
  } catch (...) {
    std::cerr << "Errore indefinito" << std::endl;
  }
  std::cout << "Fine esecuzione" << std::endl;
  return std::cout.good() ? 0 : 1;
}
// NOLINTEND(performance-avoid-endl)
