// SPDX-License-Identifier: MIT
// Baseline for the benchmark: the strongest plain program a C++ programmer
// would write instead. numeri.txt is mapped whole, split on blanks, and each
// token converted by std::from_chars (Eisel-Lemire in libstdc++ 12) and added
// in order; it stops at the first token that does not convert whole. It
// prints what media prints on the benchmark's files, which hold numbers
// alone; unlike extraction it stops at 12abc without taking 12, and at a
// number too small for a double.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <system_error>

namespace {

bool Spazio(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

struct Esito {
  double somma = 0.0;
  std::int64_t conteggio = 0;
};

Esito Somma(const char* p, const char* fine) {
  Esito esito;
  for (;;) {
    while (p != fine && Spazio(*p)) {
      ++p;
    }
    if (p == fine) {
      return esito;
    }
    const char* token = p;
    while (p != fine && !Spazio(*p)) {
      ++p;
    }
    // from_chars takes no leading '+'; extraction does.
    if (*token == '+' && p - token > 1 && token[1] != '-') {
      ++token;
    }
    double numero;
    const auto [dove, errore] = std::from_chars(token, p, numero);
    if (errore != std::errc() || dove != p) {
      return esito;
    }
    esito.somma += numero;
    ++esito.conteggio;
  }
}

}  // namespace

int main() {
  const int file = open("numeri.txt", O_RDONLY);
  struct stat stato = {};
  if (file < 0 || fstat(file, &stato) != 0) {
    std::cerr << "Errore n. 1 (Errore nell'apertura del file: numeri.txt)" << std::endl;
  } else {
    const auto dimensione = static_cast<std::size_t>(stato.st_size);
    Esito esito;
    if (dimensione > 0) {
      void* mappa = mmap(nullptr, dimensione, PROT_READ, MAP_PRIVATE, file, 0);
      if (mappa != MAP_FAILED) {
        const char* inizio = static_cast<const char*>(mappa);
        esito = Somma(inizio, inizio + dimensione);
        munmap(mappa, dimensione);
      }
    }
    if (esito.conteggio == 0) {
      std::cerr << "Errore n. 2 (File numeri.txt vuoto)" << std::endl;
    } else {
      std::cout << "Operazione andata a buon fine: Media dei numeri = "
                << esito.somma / static_cast<double>(esito.conteggio) << std::endl;
    }
    close(file);
  }
  std::cout << "Fine esecuzione" << std::endl;
  return 0;
}
