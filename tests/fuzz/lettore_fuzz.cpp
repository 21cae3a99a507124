// libFuzzer harness: LettoreNumeri must read any text exactly as stream
// extraction does. The first byte picks a small block size, so that tokens
// cross block boundaries; the text is also read with the default block.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lettore.h"
#include "oracolo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t dimensione) {
  if (dimensione == 0) {
    return 0;
  }
  const std::size_t blocco = dati[0] % 16 + 1;
  const std::string testo(reinterpret_cast<const char*>(dati + 1), dimensione - 1);
  const Lettura attesa = ConEstrazione(testo);
  if (!Identiche(ConLettore(testo, blocco), attesa) ||
      !Identiche(ConLettore(testo, LettoreNumeri::kDimensioneBlocco), attesa)) {
    std::abort();
  }
  return 0;
}
