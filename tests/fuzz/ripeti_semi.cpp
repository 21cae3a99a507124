// SPDX-License-Identifier: MIT
// The fuzz harness without libFuzzer: each file named on the command line is
// read and handed to LLVMFuzzerTestOneInput in turn, so that any compiler
// builds it and ctest replays the seeds on every platform. The harness aborts
// on a finding; the handler of SIGABRT names the input and exits with 1.
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t dimensione);

namespace {

const char* fileInCorso = "";

void Interrotto(int /*segnale*/) {
  std::fprintf(stderr, "%s: the reader and extraction differ\n", fileInCorso);
  std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s INPUT...\n", argv[0]);
    return 2;
  }
  std::signal(SIGABRT, Interrotto);
  for (int i = 1; i < argc; ++i) {
    fileInCorso = argv[i];
    std::ifstream file(argv[i], std::ios::binary);
    const std::vector<char> dati{std::istreambuf_iterator<char>(file), {}};
    if (!file.is_open() || file.bad()) {
      std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
      return 1;
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(dati.data()), dati.size());
  }
  std::printf("%d inputs replayed, each as the fuzz harness reads it\n", argc - 1);
  return 0;
}
