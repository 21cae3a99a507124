// SPDX-License-Identifier: MIT
#include "media.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <string>

#include "supporto.h"

namespace {

// Checks MediaDaFile through real files: each case writes a text into a temporary folder, passes
// its path and compares either the mean returned or the TipoErrore thrown. Two tables drive the
// parameterized tests, one for means and one for errors. Two further tests use sources that are
// not plain files: a pipe whose writer stays, and entries under /proc.
struct CasoMedia {
  const char* nome;
  std::string contenuto;
  double media;
};

class MediaDaFileMedia : public testing::TestWithParam<CasoMedia> {};

TEST_P(MediaDaFileMedia, RestituisceLaMediaDeiNumeriLetti) {
  const CartellaTemporanea cartella;
  const auto file =
      Prepara(cartella.Dove(), "numeri.txt", Allestimento::kFile, GetParam().contenuto);
  // Exact equality works because the expected means are exact doubles, and it also holds for
  // infinity, where a tolerance check would compute inf - inf.
  EXPECT_EQ(MediaDaFile(file.string()), GetParam().media);
}

const double kInfinito = std::numeric_limits<double>::infinity();

// Reading stops at the first failure and keeps what came before: "12abc 100" gives 12, and "5
// 1e999" gives 5. A number too small still counts, so "1e-999 2" is (0 + 2) / 2 = 1. With "1e308
// 1e308" the sum overflows before the division, so the mean is infinite.
INSTANTIATE_TEST_SUITE_P(
    Casi, MediaDaFileMedia,
    testing::Values(CasoMedia{"SpaziTraINumeri", "1 2 3\n", 2},
                    CasoMedia{"UnoPerRiga", "4\n6\n", 5},
                    CasoMedia{"UnSoloNumeroTraSpaziMisti", " \t\n\r\v\f 7 \n\n", 7},
                    CasoMedia{"SenzaFineRigaDopoLUltimo", "1 3.5", 2.25},
                    CasoMedia{"SiFermaAlPrimoTokenNonNumerico", "4 6 x 100", 5},
                    CasoMedia{"NumeroSeguitoDaScarto", "12abc 100", 12},
                    CasoMedia{"VirgolaDecimale", "1,5 2,5", 1}, CasoMedia{"Segni", "-1 +1", 0},
                    CasoMedia{"Esponente", "1e3 1", 500.5},
                    CasoMedia{"EsponenteMaiuscoloEPuntoIniziale", "2.5E-1 .75", 0.5},
                    CasoMedia{"TroppoGrandeDopoIlPrimo", "5 1e999", 5},
                    CasoMedia{"TroppoPiccoloValeZero", "1e-999 2", 1},
                    CasoMedia{"SommaInfinitaNonProtetta", "1e308 1e308", kInfinito}),
    NomeDelCaso());

// The file's path is known only at run time, so the expected message is held in two halves and
// joined around it.
struct CasoErrore {
  const char* nome;
  Allestimento allestimento;
  std::string contenuto;
  int codice;
  std::string prima;  // message text before the file name
  std::string dopo;   // message text after the file name
};

class MediaDaFileErrore : public testing::TestWithParam<CasoErrore> {};

TEST_P(MediaDaFileErrore, LanciaTipoErroreConCodiceEMessaggio) {
  const CasoErrore& caso = GetParam();
  const CartellaTemporanea cartella;
  const auto file = Prepara(cartella.Dove(), "numeri.txt", caso.allestimento, caso.contenuto);
  if (caso.codice == 3 && !kLetturaFallitaSegnalata) {
    GTEST_SKIP() << kSenzaLetturaFallita;
  }
#if defined(_WIN32)
  if (caso.allestimento == Allestimento::kCartella) {
    GTEST_SKIP() << "on Windows a directory does not open as a file: error 1, not 3";
  }
#endif
  // FAIL returns from the test if nothing is thrown; an exception of another type passes this
  // handler and gtest reports it as a failure.
  try {
    MediaDaFile(file.string());
    FAIL() << "nessun errore";
  } catch (const TipoErrore& errore) {
    EXPECT_EQ(errore.codice, caso.codice);
    EXPECT_EQ(errore.messaggio, caso.prima + file.string() + caso.dopo);
  }
}

const std::string kApertura = "Errore nell'apertura del file: ";
const std::string kLettura = "Errore nella lettura del file: ";

// Code 2 means that no number was read, not that the file has no bytes: "abc 1 2" and "1e 5" fail
// on their first token and still get "vuoto".
INSTANTIATE_TEST_SUITE_P(
    Casi, MediaDaFileErrore,
    testing::Values(
        CasoErrore{"FileAssente", Allestimento::kAssente, "", 1, kApertura, ""},
        CasoErrore{"FileVuoto", Allestimento::kFile, "", 2, "File ", " vuoto"},
        CasoErrore{"SoloSpazi", Allestimento::kFile, " \t\n \n", 2, "File ", " vuoto"},
        CasoErrore{"PrimoTokenNonNumerico", Allestimento::kFile, "abc 1 2", 2, "File ", " vuoto"},
        CasoErrore{"PrimoNumeroTroppoGrande", Allestimento::kFile, "1e999 5", 2, "File ", " vuoto"},
        CasoErrore{"EsponenteSenzaCifre", Allestimento::kFile, "1e 5", 2, "File ", " vuoto"},
        CasoErrore{"CartellaIlleggibile", Allestimento::kCartella, "", 3, kLettura, ""}),
    NomeDelCaso());

// Reading stops at the first token that is not a number, so on a pipe the
// mean is known as soon as that token has arrived: the writer need not close.
TEST(MediaDaFileTubo, NonAttendeOltreIlTokenCheFerma) {
#if defined(_WIN32)
  GTEST_SKIP() << "a named pipe and a writer that stays need POSIX (mkfifo, fork)";
#else
#if defined(_LIBCPP_VERSION)
  GTEST_SKIP() << "libc++'s file stream waits for a full buffer from a pipe";
#endif
  const CartellaTemporanea cartella;
  const auto tubo = cartella.Dove() / "numeri.txt";
  const pid_t scrittore = AvviaScrittoreCheResta(tubo, "1 2 x");

  // The mean must be taken before the writer is stopped, or the result could not show that reading
  // ended while the pipe was still open.
  const double media = MediaDaFile(tubo.string());
  const bool aperto = FermaScrittore(scrittore);

  EXPECT_EQ(media, 1.5);
  EXPECT_TRUE(aperto) << "the mean came only once the writer had closed the pipe";
#endif
}

// A file under /proc reports a size of 0 whatever it holds: it is read whole.
TEST(MediaDaFileProc, FileDiDimensioneZeroLettoTutto) {
  for (const std::string nome :
       {"/proc/sys/kernel/sem", "/proc/sys/net/ipv4/ip_local_port_range"}) {
    std::ifstream perEstrazione(nome);
    double numero = 0;
    double somma = 0;
    int conteggio = 0;
    for (; perEstrazione >> numero; ++conteggio) {
      somma += numero;
    }
    // This also keeps the division below from having a zero count. The skip leaves the whole test,
    // so the paths after this one are not tried.
    if (conteggio < 2) {
      GTEST_SKIP() << nome << " cannot be read here";
    }
    EXPECT_EQ(MediaDaFile(nome), somma / conteggio) << nome;
  }
}

}  // namespace
