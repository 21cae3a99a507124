// Baseline for the benchmark: the mean of numeri.txt read with formatted
// stream extraction, one double at a time.
#include <cstdint>
#include <fstream>
#include <iostream>

int main() {
  std::ifstream file("numeri.txt");
  std::int64_t conteggio = 0;
  double somma = 0.0;
  double numero;
  while (file >> numero) {
    somma += numero;
    ++conteggio;
  }
  std::cout << somma / static_cast<double>(conteggio) << std::endl;
  return 0;
}
