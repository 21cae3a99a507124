// SPDX-License-Identifier: MIT
// libFuzzer harness: LettoreNumeri must read any text exactly as stream
// extraction does. The first byte picks a block size, small so that tokens
// cross block boundaries (1-16 bytes) or a little over the 64-byte windows
// that words are read in (64-259), and whether the text is expanded: then a
// byte 0x01 followed by a byte n repeats the character before it 64 (n + 1)
// times, so that short inputs make tokens of thousands of characters. The
// text is also read with the default block, and on every percorso the
// machine can run (the token scan alone, and the windows of each instruction
// set that it has).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "lettore.h"
#include "oracolo.h"

namespace {

std::string Espandi(const std::uint8_t* dati, std::size_t dimensione) {
  std::string testo;
  for (std::size_t i = 0; i < dimensione; ++i) {
    if (dati[i] == 0x01 && i + 1 < dimensione && !testo.empty()) {
      testo.append(64 * (std::size_t{dati[++i]} + 1), testo.back());
    } else {
      testo += static_cast<char>(dati[i]);
    }
  }
  return testo;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t dimensione) {
  if (dimensione == 0) {
    return 0;
  }
  const std::size_t blocco =
      dati[0] & 0x20 ? 64 + 13 * std::size_t{dati[0] % 16u} : dati[0] % 16u + 1;
  const std::string testo =
      dati[0] & 0x10 ? Espandi(dati + 1, dimensione - 1)
                     : std::string(reinterpret_cast<const char*>(dati + 1), dimensione - 1);
  const Lettura attesa = ConEstrazione(testo);
  static const std::vector<Percorso> kDisponibili = PercorsiDisponibili();
  for (const Percorso percorso : kDisponibili) {
    if (!Identiche(ConLettore(testo, blocco, percorso), attesa) ||
        !Identiche(ConLettore(testo, LettoreNumeri::kDimensioneBlocco, percorso), attesa)) {
      std::abort();
    }
  }
  return 0;
}
