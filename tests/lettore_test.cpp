// SPDX-License-Identifier: MIT
// The differential of the grammar: LettoreNumeri against stream extraction,
// the behaviour it must match, with the same count and bit-identical sums on
// the hard tokens and on random texts and numbers, in blocks so small that
// every token crosses a block boundary, on every path this machine can run.
// How the blocks are filled from the stream is tested in blocchi_test.cpp.
#include "lettore.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "generatori.h"
#include "media.h"
#include "oracolo.h"
#include "supporto.h"
#include "token_difficili.h"

namespace {

using namespace std::string_literals;

// The reader, with blocks of `blocco` bytes, reads `testo` as extraction did,
// on every path this machine can run (blocks of fewer than 64 bytes have a
// single one).
testing::AssertionResult LettoCome(const Lettura& attesa, const std::string& testo,
                                   std::size_t blocco) {
  const std::vector<Percorso> percorsi =
      blocco < 64 ? std::vector<Percorso>{PercorsoMigliore()} : PercorsiDisponibili();
  for (const Percorso percorso : percorsi) {
    const Lettura letta = ConLettore(testo, blocco, percorso);
    if (!Identiche(letta, attesa)) {
      return testing::AssertionFailure()
             << "testo \"" << Visibile(testo) << "\", blocco " << blocco << ", "
             << NomeDelPercorso(percorso) << ": " << letta.conteggio << " numeri, somma "
             << letta.somma << "; attesi " << attesa.conteggio << ", somma " << attesa.somma;
    }
  }
  return testing::AssertionSuccess();
}

// Also with blanks after the text, and before it: a short text is then read
// word by word in 64-byte windows, not only token by token near the block's
// end, and from a window that a run of blanks was passed in.
void ConfrontaConEstrazione(const std::string& testo) {
  const std::string spazi(80, ' ');
  for (const std::string& variante : {testo, testo + spazi, spazi + testo + spazi}) {
    const Lettura attesa = ConEstrazione(variante);
    for (const std::size_t blocco : kBlocchi) {
      EXPECT_TRUE(LettoCome(attesa, variante, blocco));
    }
  }
}

TEST(LettoreNumeri, TokenDifficiliComeLEstrazione) {
  for (const std::string& testo : kTokenDifficili) {
    ConfrontaConEstrazione(testo);
  }
}

// The reference that stands for extraction where the standard library is
// not libstdc++ reads the hard tokens as libstdc++'s extraction does.
TEST(LettoreNumeri, IlRiferimentoComeLEstrazione) {
#if defined(__GLIBCXX__) && !defined(_WIN32)
  for (const std::string& testo : kTokenDifficili) {
    std::istringstream perLaPiattaforma(testo);
    std::istringstream perIlRiferimento(testo);
    EXPECT_TRUE(Identiche(ConLEstrazioneDiRiferimento(perIlRiferimento),
                          ConLEstrazioneDellaPiattaforma(perLaPiattaforma)))
        << Visibile(testo);
  }
#else
  GTEST_SKIP() << "this platform's extraction is not libstdc++'s on Linux, which the reference "
                  "stands for";
#endif
}

// The same texts through MediaDaFile: the mean, or error 2 where extraction
// reads nothing; and through a file stream with no buffer.
TEST(LettoreNumeri, MediaDaFileComeLEstrazione) {
  const CartellaTemporanea cartella;
  for (const std::string& testo : kTokenDifficili) {
    const auto file = Prepara(cartella.Dove(), "numeri.txt", Allestimento::kFile, testo);
    const Lettura attesa = ConEstrazione(testo);
    std::ifstream senzaBuffer;
    senzaBuffer.rdbuf()->pubsetbuf(nullptr, 0);
    senzaBuffer.open(file);
    EXPECT_TRUE(Identiche(ConLettore(senzaBuffer, LettoreNumeri::kDimensioneBlocco), attesa))
        << Visibile(testo) << ", senza buffer";
    try {
      const double media = MediaDaFile(file.string());
      const double attesaMedia = attesa.somma / static_cast<double>(attesa.conteggio);
      EXPECT_TRUE(attesa.conteggio > 0 && std::memcmp(&media, &attesaMedia, sizeof media) == 0)
          << Visibile(testo) << ": " << media;
    } catch (const TipoErrore& errore) {
      EXPECT_TRUE(attesa.conteggio == 0 && errore.codice == 2)
          << Visibile(testo) << ": errore " << errore.codice;
    }
  }
}

// Every byte value where the windows and the token scan tell bytes apart:
// inside a word, at its start, after a number, and alone among runs of
// blanks long enough to be passed 128 bytes at a time.
TEST(LettoreNumeri, OgniByteComeLEstrazione) {
  const std::string spazi70(70, ' ');
  const std::string spazi200(200, ' ');
  for (int valore = 0; valore < 256; ++valore) {
    const std::string b(1, static_cast<char>(valore));
    for (const std::string& testo :
         {"1" + b + "2", b + "5", "-" + b + "5", "1." + b + "5", "1e" + b + "5",
          "1 2 3" + b + " 4 5", spazi70 + b + spazi70 + "5", spazi200 + b + spazi200 + "5"}) {
      ConfrontaConEstrazione(testo);
    }
  }
}

TEST(LettoreNumeri, TestiCasualiComeLEstrazione) {
  std::mt19937_64 generatore(20261222);
  std::uniform_int_distribution<std::size_t> blocco(1, 16);
  std::int64_t numeriLetti = 0;
  for (int i = 0; i < 100000; ++i) {
    const std::string testo = TestoCasuale(generatore);
    const Lettura attesa = ConEstrazione(testo);
    numeriLetti += attesa.conteggio;
    for (const std::size_t dimensione : {blocco(generatore), LettoreNumeri::kDimensioneBlocco}) {
      ASSERT_TRUE(LettoCome(attesa, testo, dimensione));
    }
  }
  // The texts must exercise the reader, not just stop at their first byte.
  EXPECT_GT(numeriLetti, 200000);
}

// A text of `parole` words from `parola`, each followed by one of the six
// `spazi`, read in blocks of 1-16 bytes, of 64-363 and of the usual size as
// extraction reads it; `letti` counts the numbers that extraction read.
template <class Parola>
testing::AssertionResult TestoDiParoleComeLEstrazione(std::mt19937_64& generatore,
                                                      std::size_t parole, Parola parola,
                                                      const char* const (&spazi)[6],
                                                      std::int64_t& letti) {
  std::string testo;
  for (std::size_t j = 0; j < parole; ++j) {
    testo += parola(generatore) + spazi[generatore() % 6];
  }
  const Lettura attesa = ConEstrazione(testo);
  letti += attesa.conteggio;
  for (const std::size_t blocco : {std::size_t{1 + static_cast<std::size_t>(generatore() % 16)},
                                   std::size_t{64 + static_cast<std::size_t>(generatore() % 300)},
                                   LettoreNumeri::kDimensioneBlocco}) {
    if (testing::AssertionResult letto = LettoCome(attesa, testo, blocco); !letto) {
      return letto;
    }
  }
  return testing::AssertionSuccess();
}

TEST(LettoreNumeri, ParoleCasualiComeLEstrazione) {
  std::mt19937_64 generatore(20261225);
  static const char* const kSpazi[] = {" ", "\n", "  ", "\t", "\r\n", " \v\f "};
  std::int64_t numeriLetti = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::size_t parole = 10 + static_cast<std::size_t>(generatore() % 300);
    ASSERT_TRUE(
        TestoDiParoleComeLEstrazione(generatore, parole, ParolaCasuale, kSpazi, numeriLetti));
  }
  // Most texts must be read far, not stop at their first words.
  EXPECT_GT(numeriLetti, 200000);
}

// Runs of blanks long enough to be skipped many bytes at a time, broken at
// every place by a number or by a byte that is not blank and stops reading,
// some of them close to blanks in their bits.
TEST(LettoreNumeri, SpaziInterrottiComeLEstrazione) {
  std::string spazi;
  for (std::size_t i = 0; i < 400; ++i) {
    spazi += " \t\n\v\f\r"[i % 6];
  }
  // Some intruders are long: 31 or 64 digits, which a skip of 128 bytes
  // must not pass over as blanks.
  for (const std::string& intruso : {"7"s, "-1.5"s, "\0"s, "\x89"s, ")"s, "\x19"s, "\x10"s, "x"s,
                                     std::string(31, '1'), std::string(64, '1')}) {
    for (std::size_t dove = 0; dove < 300; ++dove) {
      const std::string testo = "3" + spazi.substr(0, dove) + intruso + spazi + "5";
      const Lettura attesa = ConEstrazione(testo);
      for (const std::size_t blocco : {std::size_t{200}, LettoreNumeri::kDimensioneBlocco}) {
        ASSERT_TRUE(LettoCome(attesa, testo, blocco));
      }
    }
  }
}

TEST(LettoreNumeri, NumeriLunghiCasualiComeLEstrazione) {
  std::mt19937_64 generatore(20261223);
  std::uniform_int_distribution<std::size_t> blocco(1, 16);
  for (int i = 0; i < 1000; ++i) {
    const std::size_t numeri = 1 + generatore() % 4;
    std::string testo;
    for (std::size_t j = 0; j < numeri; ++j) {
      testo += NumeroLungo(generatore) + (generatore() % 2 ? " " : "\n");
    }
    const Lettura attesa = ConEstrazione(testo);
    ASSERT_EQ(attesa.conteggio, static_cast<std::int64_t>(numeri)) << Visibile(testo);
    for (const std::size_t dimensione : {blocco(generatore), LettoreNumeri::kDimensioneBlocco}) {
      ASSERT_TRUE(LettoCome(attesa, testo, dimensione));
    }
  }
}

// Those numbers, one blank or more apart, so that words land at every offset
// of the windows and the blocks; a few of them stop the reading (1e309).
TEST(LettoreNumeri, NumeriDegliStrumentiComeLEstrazione) {
  std::mt19937_64 generatore(20261231);
  static const char* const kSpazi[] = {" ", "\n", "\r\n", "\t", "  ", " \n"};
  std::int64_t numeriLetti = 0;
  for (int i = 0; i < 2000; ++i) {
    const std::size_t parole = 5 + static_cast<std::size_t>(generatore() % 60);
    ASSERT_TRUE(TestoDiParoleComeLEstrazione(generatore, parole, NumeroDiUnoStrumento, kSpazi,
                                             numeriLetti));
  }
  EXPECT_GT(numeriLetti, 20000);
}

// A file of about 2 MB, mostly long numbers one space apart, so that nearly
// every block edge falls inside a number. A file stream hands the reader
// chunks of its own sizes, which a string stream never does.
TEST(LettoreNumeri, FileGrandeComeLEstrazione) {
  std::mt19937_64 generatore(20261224);
  std::string testo;
  std::int64_t numeri = 0;
  while (testo.size() < 2'000'000) {
    testo += generatore() % 4 ? NumeroLungo(generatore) : std::to_string(generatore() % 1000);
    testo += ' ';
    ++numeri;
  }
  const CartellaTemporanea cartella;
  const auto file = Prepara(cartella.Dove(), "numeri.txt", Allestimento::kFile, testo);
  std::ifstream perEstrazione(file);
  const Lettura attesa = ConEstrazione(perEstrazione);
  ASSERT_EQ(attesa.conteggio, numeri);

  const double media = MediaDaFile(file.string());
  const double attesaMedia = attesa.somma / static_cast<double>(attesa.conteggio);
  EXPECT_EQ(std::memcmp(&media, &attesaMedia, sizeof media), 0) << media << " " << attesaMedia;

  // The file stream's own buffer, or a small one, and blocks of other sizes.
  // (A file stream with no buffer is read a byte at a time: see
  // MediaDaFileComeLEstrazione.)
  for (const bool bufferPiccolo : {false, true}) {
    for (const std::size_t blocco : {std::size_t{1000}, LettoreNumeri::kDimensioneBlocco}) {
      char buffer[777];
      std::ifstream sorgente;
      if (bufferPiccolo) {
        sorgente.rdbuf()->pubsetbuf(buffer, sizeof buffer);
      }
      sorgente.open(file);
      EXPECT_TRUE(Identiche(ConLettore(sorgente, blocco), attesa))
          << "buffer piccolo " << bufferPiccolo << ", blocco " << blocco;
    }
  }
  for (const Percorso percorso : PercorsiDisponibili()) {
    std::ifstream sorgente(file);
    EXPECT_TRUE(Identiche(ConLettore(sorgente, LettoreNumeri::kDimensioneBlocco, percorso), attesa))
        << NomeDelPercorso(percorso);
  }
}

// A host program may set a locale whose decimal point is a comma; what is
// read must not change.
TEST(LettoreNumeri, NonDipendeDalLocaleDelC) {
  const std::vector<std::string> testi = {"2.5e-400 7", "1.5e-320 1", "-2.5e-99999 3",
                                          "0." + kZeri + "15e3001 2", kMetaUno + kZeri + "1"};
  std::vector<Lettura> attese;
  for (const std::string& testo : testi) {
    attese.push_back(ConEstrazione(testo));
  }
  const std::string precedente = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "it_IT.UTF-8") == nullptr) {
    GTEST_SKIP() << "the locale it_IT.UTF-8 is not installed";
  }
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  for (std::size_t i = 0; i < testi.size(); ++i) {
    EXPECT_TRUE(LettoCome(attese[i], testi[i], LettoreNumeri::kDimensioneBlocco));
    EXPECT_TRUE(LettoCome(attese[i], testi[i], 5));
  }
  std::setlocale(LC_ALL, precedente.c_str());
}

}  // namespace
