// SPDX-License-Identifier: MIT
// Runs the built program as a child process and checks what it writes on
// each stream, byte for byte, and its exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "supporto.h"

namespace fs = std::filesystem;

namespace {

const std::string kProgramma = MEDIA_PROGRAMMA;
const std::string kSuccesso = "Operazione andata a buon fine: Media dei numeri = ";
const std::string kFine = "Fine esecuzione\n";

struct CasoProgramma {
  const char* nome;
  Allestimento allestimento;
  std::string contenuto;
  std::vector<std::string> argomenti;
  std::string uscita;
  std::string errori;
};

class Programma : public testing::TestWithParam<CasoProgramma> {};

TEST_P(Programma, ScriveLeRigheAttese) {
  const CasoProgramma& caso = GetParam();
  if (caso.allestimento == Allestimento::kCartella && !kLetturaFallitaSegnalata) {
    GTEST_SKIP() << kSenzaLetturaFallita;
  }
  const CartellaTemporanea cartella;
  Prepara(cartella.Dove(), "numeri.txt", caso.allestimento, caso.contenuto);
  const Esito esito = Esegui(ComandoPer(kProgramma, caso.argomenti), cartella.Dove());

  EXPECT_EQ(esito.uscita, caso.uscita);
  EXPECT_EQ(esito.errori, caso.errori);
  EXPECT_EQ(esito.stato, 0);
}

CasoProgramma Successo(const char* nome, std::string contenuto, const std::string& media,
                       std::vector<std::string> argomenti = {}) {
  return {nome,
          Allestimento::kFile,
          std::move(contenuto),
          std::move(argomenti),
          kSuccesso + media + "\n" + kFine,
          ""};
}

CasoProgramma Errore(const char* nome, Allestimento allestimento, const std::string& riga) {
  return {nome, allestimento, "", {}, kFine, riga + "\n"};
}

INSTANTIATE_TEST_SUITE_P(
    Casi, Programma,
    testing::Values(Successo("Media", "2 3\n", "2.5"),
                    Successo("ArgomentiIgnorati", "2 3\n", "2.5", {"altro.txt", "--help", ""}),
                    Successo("Intera", "1 2 3", "2"),
                    Successo("SeiCifreSignificative", "1 2 4\n", "2.33333"),
                    Successo("DieciTerzi", "10 0 0\n", "3.33333"),
                    Successo("Negativa", "-7.25\n", "-7.25"),
                    Successo("NotazioneScientificaPiccola", "0.00001\n", "1e-05"),
                    Successo("NotazioneScientificaGrande", "1000000\n", "1e+06"),
                    Successo("Infinita", "1e308 1e308\n", "inf"),
                    Errore("FileAssente", Allestimento::kAssente,
                           "Errore n. 1 (Errore nell'apertura del file: numeri.txt)"),
                    Errore("FileVuoto", Allestimento::kFile, "Errore n. 2 (File numeri.txt vuoto)"),
                    Errore("FileIlleggibile", Allestimento::kCartella,
                           "Errore n. 3 (Errore nella lettura del file: numeri.txt)")),
    NomeDelCaso());

// A file the user may not read is one that cannot be opened. Root reads
// anything, so as root the program runs as nobody through setpriv.
TEST(ProgrammaAccesso, FileNonLeggibileEErrore1) {
#ifdef MEDIA_COPERTURA
  GTEST_SKIP() << "nobody cannot write the coverage counts, and says so on standard error";
#endif
  std::vector<std::string> comando;
  if (geteuid() == 0) {
    if (system("command -v setpriv > /dev/null") != 0) {
      GTEST_SKIP() << "setpriv is needed to drop root's privileges";
    }
    comando = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
  }
  const CartellaTemporanea cartella;
  // The program is copied beside the file, where an unprivileged user can run it.
  const fs::path copia = cartella.Dove() / "media";
  fs::copy_file(kProgramma, copia);
  fs::permissions(cartella.Dove(), fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
  const fs::path numeri = Prepara(cartella.Dove(), "numeri.txt", Allestimento::kFile, "2 3\n");
  fs::permissions(numeri, fs::perms::none);
  const std::vector<std::string> programma = ComandoPer(copia.string());
  comando.insert(comando.end(), programma.begin(), programma.end());

  const Esito esito = Esegui(comando, cartella.Dove());

  EXPECT_EQ(esito.uscita, kFine);
  EXPECT_EQ(esito.errori, "Errore n. 1 (Errore nell'apertura del file: numeri.txt)\n");
  EXPECT_EQ(esito.stato, 0);
}

// The entry point linked with a computation that throws something other than
// a TipoErrore.
TEST(ProgrammaEccezioneIgnota, ScriveErroreIndefinito) {
  const CartellaTemporanea cartella;
  const Esito esito = Esegui(ComandoPer(MEDIA_PROGRAMMA_INDEFINITO), cartella.Dove());
  EXPECT_EQ(esito.uscita, kFine);
  EXPECT_EQ(esito.errori, "Errore indefinito\n");
  EXPECT_EQ(esito.stato, 0);
}

// Standard output that cannot take a line, a full device or a descriptor
// closed before the program starts: the status is 1, whatever the outcome,
// and standard error is unchanged. A failure on standard error alone changes
// nothing.
struct CasoUscitaPerduta {
  const char* nome;
  std::string programma;
  Allestimento allestimento;
  std::string contenuto;
  std::string redirezione;  // of the program's streams, as sh writes it
  std::string uscita;
  std::string errori;
  int stato;
};

class ProgrammaUscitaPerduta : public testing::TestWithParam<CasoUscitaPerduta> {};

TEST_P(ProgrammaUscitaPerduta, StatoDiUscita) {
  const CasoUscitaPerduta& caso = GetParam();
  const CartellaTemporanea cartella;
  Prepara(cartella.Dove(), "numeri.txt", caso.allestimento, caso.contenuto);
  std::vector<std::string> comando = {"/bin/sh", "-c", "exec \"$@\" " + caso.redirezione, "sh"};
  const std::vector<std::string> programma = ComandoPer(caso.programma);
  comando.insert(comando.end(), programma.begin(), programma.end());

  const Esito esito = Esegui(comando, cartella.Dove());

  EXPECT_EQ(esito.uscita, caso.uscita);
  EXPECT_EQ(esito.errori, caso.errori);
  EXPECT_EQ(esito.stato, caso.stato);
}

const std::string kErrore1 = "Errore n. 1 (Errore nell'apertura del file: numeri.txt)\n";
const std::string kErrore2 = "Errore n. 2 (File numeri.txt vuoto)\n";

INSTANTIATE_TEST_SUITE_P(
    Casi, ProgrammaUscitaPerduta,
    testing::Values(CasoUscitaPerduta{"MediaSuDispositivoPieno", kProgramma, Allestimento::kFile,
                                      "2 3\n", "> /dev/full", "", "", 1},
                    CasoUscitaPerduta{"MediaConUscitaChiusa", kProgramma, Allestimento::kFile,
                                      "2 3\n", ">&-", "", "", 1},
                    CasoUscitaPerduta{"FileVuotoSuDispositivoPieno", kProgramma,
                                      Allestimento::kFile, "", "> /dev/full", "", kErrore2, 1},
                    CasoUscitaPerduta{"FileAssenteConUscitaChiusa", kProgramma,
                                      Allestimento::kAssente, "", ">&-", "", kErrore1, 1},
                    CasoUscitaPerduta{"IndefinitoSuDispositivoPieno", MEDIA_PROGRAMMA_INDEFINITO,
                                      Allestimento::kAssente, "", "> /dev/full", "",
                                      "Errore indefinito\n", 1},
                    CasoUscitaPerduta{"IndefinitoConUscitaChiusa", MEDIA_PROGRAMMA_INDEFINITO,
                                      Allestimento::kAssente, "", ">&-", "", "Errore indefinito\n",
                                      1},
                    CasoUscitaPerduta{"ErroriSuDispositivoPieno", kProgramma, Allestimento::kFile,
                                      "", "2> /dev/full", kFine, "", 0},
                    CasoUscitaPerduta{"ErroriChiusi", kProgramma, Allestimento::kFile, "2 3\n",
                                      "2>&-", kSuccesso + "2.5\n" + kFine, "", 0}),
    NomeDelCaso());

// Writes "1", `zeri` zeros, then "e-<zeri> 3" to `fd`: the numbers 1 and 3.
int ScriviNumeroEnorme(int fd, std::size_t zeri) {
  const std::string blocco(1 << 20, '0');
  const auto scrivi = [fd](const char* dati, std::size_t resto) {
    while (resto > 0) {
      const ssize_t scritti = write(fd, dati, resto);
      if (scritti <= 0) {
        return false;
      }
      dati += scritti;
      resto -= static_cast<std::size_t>(scritti);
    }
    return true;
  };
  const std::string coda = "e-" + std::to_string(zeri) + " 3\n";
  bool scritto = scrivi("1", 1);
  for (std::size_t resto = zeri; scritto && resto > 0;) {
    const std::size_t adesso = std::min(resto, blocco.size());
    scritto = scrivi(blocco.data(), adesso);
    resto -= adesso;
  }
  scritto = scritto && scrivi(coda.data(), coda.size());
  return close(fd) == 0 && scritto ? 0 : 1;
}

// A number of 100 MB is read under a memory limit far below its length:
// the reader's memory does not grow with it. (A sanitizer's own reservations
// do not fit such a limit.)
TEST(ProgrammaMemoria, NumeroDi100MBSottoUnLimiteDiMemoria) {
#ifdef MEDIA_SANITIZE
  GTEST_SKIP() << "address space limits do not apply under AddressSanitizer";
#endif
  if (!Emulatore().empty()) {
    GTEST_SKIP() << "the emulator's own reservations do not fit an address space limit";
  }
  const CartellaTemporanea cartella;
  const pid_t scrittore = AvviaScrittore(
      cartella.Dove() / "numeri.txt", [](int fd) { return ScriviNumeroEnorme(fd, 100'000'000); });

  const Esito esito =
      Esegui({"/bin/sh", "-c", "ulimit -v 150000 && exec \"$0\"", kProgramma}, cartella.Dove());
  int stato = 0;
  ASSERT_EQ(waitpid(scrittore, &stato, 0), scrittore);

  EXPECT_EQ(esito.uscita, kSuccesso + "2\n" + kFine);
  EXPECT_EQ(esito.errori, "");
  EXPECT_EQ(esito.stato, 0);
  EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0);
}

// Reads of the file fail with EIO from byte `da` on (the preloaded shim). The
// bytes before it arrive all the same; the error counts only where reading
// needs bytes past them, as with extraction. Where a read that crosses the
// fault fails whole (`intera`), the file stream, which reads the file 128 KiB
// at a time and cannot read less once it is open, loses that whole read: a
// fault there counts if the bytes reading needs are in the same read.
struct CasoGuasto {
  const char* nome;
  std::string contenuto;
  long da;
  std::string uscita;
  std::string errori;
  bool intera = false;
};

class ProgrammaGuasto : public testing::TestWithParam<CasoGuasto> {};

TEST_P(ProgrammaGuasto, ErroreSoloOltreIBytiCheServono) {
  const CasoGuasto& caso = GetParam();
  if (!caso.errori.empty() && !kLetturaFallitaSegnalata) {
    GTEST_SKIP() << kSenzaLetturaFallita;
  }
  const CartellaTemporanea cartella;
  Prepara(cartella.Dove(), "numeri.txt", Allestimento::kFile, caso.contenuto);

  // The sanitizers' runtime must come first among the libraries, unless told.
  // Under qemu-user the shim is preloaded into the emulated program (its
  // option -E), not into the emulator.
  std::vector<std::string> comando = {"env", "ASAN_OPTIONS=verify_asan_link_order=0",
                                      "MEDIA_GUASTO_DA=" + std::to_string(caso.da)};
  if (caso.intera) {
    comando.push_back("MEDIA_GUASTO_INTERA=1");
  }
  const std::vector<std::string> emulatore = Emulatore();
  const bool qemu =
      !emulatore.empty() && fs::path(emulatore.front()).filename().string().starts_with("qemu-");
  if (!qemu) {
    comando.push_back("LD_PRELOAD=" MEDIA_GUASTO);
  }
  comando.insert(comando.end(), emulatore.begin(), emulatore.end());
  if (qemu) {
    comando.insert(comando.end(), {"-E", "LD_PRELOAD=" MEDIA_GUASTO});
  }
  comando.push_back(kProgramma);
  const Esito esito = Esegui(comando, cartella.Dove());

  EXPECT_EQ(esito.uscita, caso.uscita);
  EXPECT_EQ(esito.errori, caso.errori);
  EXPECT_EQ(esito.stato, 0);
}

// "1 2 x", then about 350 KB of numbers: reading stops at x.
const std::string kFermaPrimaDelGuasto = [] {
  std::string testo = "1 2 x ";
  for (int i = 0; i < 60000; ++i) {
    testo += std::to_string(i) + "\n";
  }
  return testo;
}();
const std::string kSoloNumeri = kFermaPrimaDelGuasto.substr(6);
const std::string kErrore3 = "Errore n. 3 (Errore nella lettura del file: numeri.txt)\n";

INSTANTIATE_TEST_SUITE_P(
    Casi, ProgrammaGuasto,
    testing::Values(
        CasoGuasto{"DopoLaX100", kFermaPrimaDelGuasto, 100, kSuccesso + "1.5\n" + kFine, ""},
        CasoGuasto{"DopoLaX5000", kFermaPrimaDelGuasto, 5000, kSuccesso + "1.5\n" + kFine, ""},
        CasoGuasto{"DopoLaX50000", kFermaPrimaDelGuasto, 50000, kSuccesso + "1.5\n" + kFine, ""},
        CasoGuasto{"DopoLaX120000", kFermaPrimaDelGuasto, 120000, kSuccesso + "1.5\n" + kFine, ""},
        CasoGuasto{"DopoLaXOltreUnBlocco", kFermaPrimaDelGuasto, 200000,
                   kSuccesso + "1.5\n" + kFine, ""},
        // Whether the 2 goes on is in the bytes that fail.
        CasoGuasto{"NelNumeroCheSiLegge", kFermaPrimaDelGuasto, 3, kFine, kErrore3},
        CasoGuasto{"AlPrimoByte", kFermaPrimaDelGuasto, 0, kFine, kErrore3},
        CasoGuasto{"TraINumeri", kSoloNumeri, 50000, kFine, kErrore3},
        CasoGuasto{"TraINumeriOltreUnBlocco", kSoloNumeri, 200000, kFine, kErrore3},
        // The first read takes bytes 0 to 131071: a fault in them fails it.
        CasoGuasto{"InteraDopoIlPrimoBlocco", kFermaPrimaDelGuasto, 131072,
                   kSuccesso + "1.5\n" + kFine, "", true},
        CasoGuasto{"InteraOltreUnBlocco", kFermaPrimaDelGuasto, 200000, kSuccesso + "1.5\n" + kFine,
                   "", true},
        CasoGuasto{"InteraNelPrimoBlocco", kFermaPrimaDelGuasto, 131071, kFine, kErrore3, true},
        CasoGuasto{"InteraDopoLaX100", kFermaPrimaDelGuasto, 100, kFine, kErrore3, true},
        CasoGuasto{"InteraTraINumeri", kSoloNumeri, 50000, kFine, kErrore3, true}),
    NomeDelCaso());

// A file whose reported size is smaller than its content, as every file
// under /proc is (size 0): it is read whole all the same.
TEST(ProgrammaProc, FileDiDimensioneZeroLettoTutto) {
  const fs::path proc = "/proc/sys/kernel/pid_max";
  std::ifstream perEstrazione(proc);
  double atteso = 0;
  if (!(perEstrazione >> atteso)) {
    GTEST_SKIP() << proc << " cannot be read here";
  }
  const CartellaTemporanea cartella;
  fs::create_symlink(proc, cartella.Dove() / "numeri.txt");
  std::ostringstream media;
  media << atteso;

  const Esito esito = Esegui(ComandoPer(kProgramma), cartella.Dove());

  EXPECT_EQ(esito.uscita, kSuccesso + media.str() + "\n" + kFine);
  EXPECT_EQ(esito.errori, "");
  EXPECT_GE(atteso, 10) << "a number of one digit would not show a file read short";
}

}  // namespace
