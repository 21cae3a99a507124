// SPDX-License-Identifier: MIT
// More numbers than a signed 32-bit count, the count of a plain extraction
// loop, can hold (2^31 + 1), fed through a named pipe so that nothing is
// written to disk. Slow: labelled apart from the default run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "media.h"
#include "supporto.h"

namespace {

// Writes `righe` lines "1\n" to `fd`; returns 0 on success.
int ScriviUni(int fd, std::int64_t righe) {
  constexpr std::int64_t kRighePerBlocco = 1 << 16;
  std::string blocco;
  for (std::int64_t i = 0; i < kRighePerBlocco; ++i) {
    blocco += "1\n";
  }
  while (righe > 0) {
    const std::int64_t adesso = righe < kRighePerBlocco ? righe : kRighePerBlocco;
    const char* dati = blocco.data();
    auto resto = static_cast<std::size_t>(2 * adesso);
    while (resto > 0) {
      const ssize_t scritti = write(fd, dati, resto);
      if (scritti < 0) {
        return 1;
      }
      dati += scritti;
      resto -= static_cast<std::size_t>(scritti);
    }
    righe -= adesso;
  }
  return close(fd) == 0 ? 0 : 1;
}

TEST(ConteggioLungo, OltreIlLimiteDi32Bit) {
  constexpr std::int64_t kRighe = (std::int64_t{1} << 31) + 1;
  const CartellaTemporanea cartella;
  const auto tubo = cartella.Dove() / "numeri.txt";
  const pid_t scrittore = AvviaScrittore(tubo, [](int fd) { return ScriviUni(fd, kRighe); });

  const double media = MediaDaFile(tubo.string());

  int stato = 0;
  ASSERT_EQ(waitpid(scrittore, &stato, 0), scrittore);
  EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0);
  EXPECT_EQ(media, 1.0);
}

}  // namespace
