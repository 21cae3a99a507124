// SPDX-License-Identifier: MIT
// Baseline for the benchmark: what media does, with numeri.txt read by
// formatted stream extraction, one double at a time. It prints the same lines,
// so that the benchmark can check that both read the same.
#include <cstdint>
#include <fstream>
#include <iostream>

int main() {
  std::ifstream file("numeri.txt");
  if (!file) {
    std::cerr << "Errore n. 1 (Errore nell'apertura del file: numeri.txt)" << std::endl;
  } else {
    std::int64_t conteggio = 0;
    double somma = 0.0;
    double numero;
    while (file >> numero) {
      somma += numero;
      ++conteggio;
    }
    if (conteggio == 0) {
      std::cerr << "Errore n. 2 (File numeri.txt vuoto)" << std::endl;
    } else {
      std::cout << "Operazione andata a buon fine: Media dei numeri = "
                << somma / static_cast<double>(conteggio) << std::endl;
    }
  }
  std::cout << "Fine esecuzione" << std::endl;
  return 0;
}
