// More numbers than a 32-bit count can hold, fed through a named pipe so
// that nothing is written to disk. Slow: labelled apart from the default run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "media.h"
#include "supporto.h"

namespace {

// Writes `righe` lines "1\n" to `percorso`; returns 0 on success.
int ScriviUni(const std::string& percorso, std::int64_t righe) {
  const int fd = open(percorso.c_str(), O_WRONLY);
  if (fd < 0) {
    return 1;
  }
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
  const std::string tubo = (cartella.Percorso() / "numeri.txt").string();
  ASSERT_EQ(mkfifo(tubo.c_str(), 0600), 0);

  const pid_t scrittore = fork();
  ASSERT_GE(scrittore, 0);
  if (scrittore == 0) {
    _exit(ScriviUni(tubo, kRighe));
  }

  const double media = MediaDaFile(tubo);

  int stato = 0;
  ASSERT_EQ(waitpid(scrittore, &stato, 0), scrittore);
  EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0);
  EXPECT_EQ(media, 1.0);
}

}  // namespace
