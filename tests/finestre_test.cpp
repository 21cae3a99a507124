// SPDX-License-Identifier: MIT
// The 64-byte windows read what they are for, by the via meant for it: a
// text that falls through to a slower via is still read right, so only
// these tests see it. And every percorso the processor can run is tested.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <istream>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "generatori.h"
#include "lettore.h"
#include "oracolo.h"
#include "percorsi.h"
#include "simd.h"

namespace {

std::vector<Percorso> PercorsiAFinestre() {
  std::vector<Percorso> percorsi = PercorsiDisponibili();
  std::erase(percorsi, Percorso::kPortabile);
  return percorsi;
}

// Those whose windows read words in any notation too, or only plain ones.
std::vector<Percorso> PercorsiConLetturaGenerale(bool con = true) {
  std::vector<Percorso> percorsi = PercorsiAFinestre();
  std::erase_if(percorsi, [con](Percorso percorso) { return ConLetturaGenerale(percorso) != con; });
  return percorsi;
}

// Where the windows stopped, what they read and which vie they took.
struct Esito {
  std::size_t resto;  // bytes left after where they stopped
  Lettura lettura;
  Lettura attesa;  // extraction of the text up to there
  Vie vie;
};

Esito Leggi(Percorso percorso, const std::string& testo) {
  // Readable bytes before the text and after it, as a block has.
  const std::string memoria = std::string(32, ' ') + testo + std::string(32, '\0');
  const char* inizio = memoria.data() + 32;
  const char* fine = inizio + testo.size();
  SommaComeDouble somma;
  Esito esito{};
  const char* fermo =
      FinestrePer(percorso)(inizio, fine, somma, esito.lettura.conteggio, &esito.vie);
  esito.lettura.somma = somma.Totale();
  esito.resto = static_cast<std::size_t>(fine - fermo);
  esito.attesa = ConEstrazione(testo.substr(0, testo.size() - esito.resto));
  return esito;
}

// The fewest numbers, in all and by each via, that a text must give.
struct Minimi {
  std::int64_t numeri = 0;
  std::int64_t intere = 0;
  std::int64_t consuete = 0;
  std::int64_t generali = 0;
  std::int64_t spazi = 0;
};

// The check that every text read whole goes through, one place for every
// percorso: the windows of `percorso` read `testo` to its last 64 bytes, as
// extraction reads it up to there, with at least `minimi`. `traccia` says
// which case failed.
Esito LeggeTutto(Percorso percorso, const std::string& testo, const std::string& traccia,
                 const Minimi& minimi = {}) {
  const Esito esito = Leggi(percorso, testo);
  const std::string dove =
      traccia + (traccia.empty() ? "" : ", ") + NomeDelPercorso(percorso).data();
  EXPECT_LT(esito.resto, 64u) << dove;
  EXPECT_TRUE(Identiche(esito.lettura, esito.attesa)) << dove;
  EXPECT_GE(esito.lettura.conteggio, minimi.numeri) << dove;
  EXPECT_GE(esito.vie.intere, minimi.intere) << dove;
  EXPECT_GE(esito.vie.consuete, minimi.consuete) << dove;
  EXPECT_GE(esito.vie.generali, minimi.generali) << dove;
  EXPECT_GE(esito.vie.spazi, minimi.spazi) << dove;
  return esito;
}

// A test skips, with the reason, where the list of percorsi it checks is
// empty: it would pass having checked nothing.
class Finestre : public testing::Test {
 protected:
  void SetUp() override {
    if (PercorsiAFinestre().empty()) {
      GTEST_SKIP() << "this build reads no words in windows";
    }
  }
};

// The general reading's tests.
class FinestreGenerali : public testing::Test {
 protected:
  void SetUp() override {
    if (PercorsiConLetturaGenerale().empty()) {
      GTEST_SKIP() << "no percorso that this build and processor run has the general reading";
    }
  }
};

// The tests of windows that leave every word that is not plain to the token
// scan.
class FinestreSoloSemplici : public testing::Test {
 protected:
  void SetUp() override {
    if (PercorsiConLetturaGenerale(false).empty()) {
      GTEST_SKIP() << "every percorso with windows that this build and processor run has the "
                      "general reading";
    }
  }
};

// Words of up to 16 characters, so that none crosses a window's end from
// before its last 16 bytes: the windows then take every word of the text but
// those in its last 64 bytes.
std::string Testo(std::mt19937_64& generatore, bool decimali) {
  static const char* const kSpazi[] = {" ", "\n", "\t", "\r\n"};
  std::string testo;
  for (int i = 0; i < 20000; ++i) {
    if (decimali) {
      static const char* const kSegni[] = {"", "-", "+"};
      const std::size_t interi = generatore() % 8;
      testo +=
          kSegni[generatore() % 3] + CifreCasuali(generatore, interi) + "." +
          CifreCasuali(generatore, 1 + static_cast<std::size_t>(generatore() % (7 - interi / 2)));
    } else {
      testo += CifreCasuali(generatore, 1 + static_cast<std::size_t>(generatore() % 15));
    }
    testo += kSpazi[generatore() % 4];
  }
  return testo;
}

// `quanti` numbers between -1000 and 1000, each written by `formato`, which
// ends with its blank.
std::string Numeri(std::mt19937_64& generatore, const char* formato, int quanti) {
  std::uniform_real_distribution<double> uniforme(-1000, 1000);
  std::string testo;
  char parola[40];
  for (int i = 0; i < quanti; ++i) {
    std::snprintf(parola, sizeof parola, formato, uniforme(generatore));
    testo += parola;
  }
  return testo;
}

// Every word of a text of plain decimals goes through the usual windows, of
// one of plain integers through the windows of integers.
TEST_F(Finestre, OgniTestoPerLaSuaVia) {
  std::mt19937_64 generatore(20261226);
  for (const bool decimali : {true, false}) {
    const std::string testo = Testo(generatore, decimali);
    for (const Percorso percorso : PercorsiAFinestre()) {
      const std::string traccia = decimali ? "decimali" : "interi";
      const Esito esito = LeggeTutto(percorso, testo, traccia, {.numeri = 19991});
      EXPECT_EQ(decimali ? esito.vie.consuete : esito.vie.intere, esito.lettura.conteggio)
          << traccia << ", " << NomeDelPercorso(percorso);
    }
  }
}

// Words of one digit alone, shifted to every offset, with blanks of every
// kind: the windows of integers take them all, a window at a time, whether
// or not a digit falls on a window's last byte.
TEST_F(Finestre, ParoleDiUnaCifra) {
  std::mt19937_64 generatore(20261227);
  static const char* const kSpazi[] = {" ", "\n", "\t", "\r\n", "  "};
  for (std::size_t davanti = 0; davanti < 64; ++davanti) {
    std::string testo(davanti, ' ');
    for (int i = 0; i < 400; ++i) {
      testo += static_cast<char>('0' + generatore() % 10);
      testo += kSpazi[generatore() % (davanti % 2 == 0 ? 1 : 5)];
    }
    for (const Percorso percorso : PercorsiAFinestre()) {
      const Esito esito = LeggeTutto(percorso, testo, std::to_string(davanti), {.numeri = 351});
      EXPECT_EQ(esito.vie.intere, esito.lettura.conteggio)
          << davanti << " " << NomeDelPercorso(percorso);
    }
  }
}

// Runs of blanks of every kind, each passed 128 bytes at a time but for its
// first 64 bytes and the 128 or fewer before its end.
TEST_F(Finestre, SpaziPassatiACentoventottoByte) {
  std::string testo;
  std::int64_t attesi = 0;
  for (const char spazio : {' ', '\t', '\n', '\v', '\f', '\r'}) {
    testo += "1" + std::string(10000, spazio);
    attesi += 10000 - 64 - 128 - 64;
  }
  testo += "1 ";
  for (const Percorso percorso : PercorsiAFinestre()) {
    LeggeTutto(percorso, testo, "", {.spazi = attesi});
  }
}

// A word of every shape the windows read, among words they leave to the
// token scan, must be read by one of their vie and not stop them: plain
// words on every percorso, longer ones where there is the general reading.
void LeggeOgniParola(std::initializer_list<const char*> parole,
                     const std::vector<Percorso>& percorsi) {
  for (const char* parola : parole) {
    std::string testo;
    for (int i = 0; i < 40; ++i) {
      testo += std::string(parola) + (i % 3 ? " " : "\n");
    }
    for (const Percorso percorso : percorsi) {
      LeggeTutto(percorso, testo, parola);
    }
  }
}

TEST_F(Finestre, OgniFormaSemplice) {
  LeggeOgniParola(
      {"7", "-7", "+7", "7.", ".7", "-.7", "+7.", "123456789012345", "-1.5", "-12345678.1234567"},
      PercorsiAFinestre());
}

TEST_F(FinestreGenerali, InteriDiSediciCifre) {
  LeggeOgniParola({"1234567890123456", "9007199254740992"}, PercorsiConLetturaGenerale());
}

// Numbers as numerical tools write them, 17 significant digits or an
// exponent, are read by the windows too, each word whole; so are 17 digits
// after leading zeros, which do not count towards the 19.
TEST_F(FinestreGenerali, NumeriLunghiEConEsponente) {
  std::mt19937_64 generatore(20261230);
  std::uniform_real_distribution<double> uniforme(-1000, 1000);
  std::string testo;
  char parola[40];
  for (int i = 0; i < 6000; ++i) {
    static const char* const kFormati[] = {"%.17g", "%.18e", "%.6E", "%g", "%.3e", "%.21f"};
    const double valore = i % 6 == 5 ? uniforme(generatore) / 1e5 : uniforme(generatore);
    std::snprintf(parola, sizeof parola, kFormati[i % 6], valore);
    testo += std::string(parola) + (i % 7 ? " " : "\r\n");
  }
  for (const Percorso percorso : PercorsiConLetturaGenerale()) {
    LeggeTutto(percorso, testo, "", {.numeri = 5991});
  }
}

// Every shape that the general reading takes, after a word with an
// exponent so that no plain via reads it first: none is left to the scan of
// one token.
TEST_F(FinestreGenerali, LaLetturaGeneralePrendeOgniForma) {
  static const char* const kForme[] = {".5",
                                       "-.5",
                                       "+.5",
                                       "5.",
                                       "-5.e3",
                                       ".5e-3",
                                       "-.5E+3",
                                       "0.000123e5",
                                       "00012",
                                       "-0",
                                       "0e0",
                                       "1e-0005",
                                       "+7E0",
                                       "1234567890123456789",
                                       "-0.0000001234567890123456789",
                                       "12345678.90123456789e-5",
                                       "0.000000000000000000000000000000001234",
                                       "-.0000000000000000000000000000000000000123456789e30"};
  for (const char* forma : kForme) {
    std::string testo;
    for (int i = 0; i < 40; ++i) {
      testo += std::string("1e1 ") + forma + (i % 2 ? "\n" : " ");
    }
    for (const Percorso percorso : PercorsiConLetturaGenerale()) {
      LeggeTutto(percorso, testo, forma, {.generali = 61});
    }
  }
}

// Windows as full of words as the general reading meets them: a word with
// an exponent, which keeps the plain vie off the window, and thirty words of
// one digit, 31 records; at every offset, so that windows cut the text
// anywhere.
TEST_F(FinestreGenerali, LaLetturaGeneraleInFinestrePiene) {
  std::string pieno = "1e1";
  for (int i = 0; i < 30; ++i) {
    pieno += " 7";
  }
  pieno += "\n";
  ASSERT_EQ(pieno.size(), 64u);
  for (std::size_t davanti = 0; davanti < 64; ++davanti) {
    std::string testo(davanti, ' ');
    for (int i = 0; i < 20; ++i) {
      testo += pieno;
    }
    for (const Percorso percorso : PercorsiConLetturaGenerale()) {
      LeggeTutto(percorso, testo, std::to_string(davanti), {.generali = 19 * 31});
    }
  }
}

// A number too large for a double, among words that the general reading
// takes, at every place in a window: the windows stop at its word, having
// added every word before it and none after.
TEST_F(FinestreGenerali, UnNumeroTroppoGrandeFermaLeFinestre) {
  for (std::size_t davanti = 0; davanti < 40; ++davanti) {
    std::string testo;
    for (std::size_t i = 0; i < davanti; ++i) {
      testo += i % 3 == 0 ? "1e1 " : i % 3 == 1 ? "-2.5E-3\n" : "123456789012345678 ";
    }
    const std::size_t troppo = testo.size();
    testo += "1e400 7 ";
    testo += std::string(64, ' ');
    for (const Percorso percorso : PercorsiConLetturaGenerale()) {
      const Esito esito = Leggi(percorso, testo);
      EXPECT_EQ(testo.size() - esito.resto, troppo) << davanti << " " << NomeDelPercorso(percorso);
      EXPECT_TRUE(Identiche(esito.lettura, esito.attesa))
          << davanti << " " << NomeDelPercorso(percorso);
    }
  }
}

// Every notation, a new shape at each word, with runs of blanks of every
// length.
std::string OgniNotazione() {
  std::mt19937_64 generatore(20261224);
  std::uniform_real_distribution<double> uniforme(-1000, 1000);
  // Those with an exponent over 10^-20..10^20, the others below 1000.
  static const char* const kFormati[] = {"%.17g", "%.15e", "%+.3E", "%g", "%.6f", "%.0f", "%.2f"};
  static const char* const kSpazi[] = {" ", "\t", "\r\n", "  \t", "\n"};
  std::string testo;
  char parola[40];
  for (int i = 0; i < 20000; ++i) {
    const auto formato = static_cast<std::size_t>(generatore() % 7);
    const auto esponente = static_cast<int>(generatore() % 41) - 20;
    const double valore = uniforme(generatore) * (formato < 4 ? std::pow(10.0, esponente) : 1.0);
    std::snprintf(parola, sizeof parola, kFormati[formato], valore);
    testo += std::string(parola) + kSpazi[generatore() % 5];
  }
  return testo;
}

// The reader reads every notation right on each percorso, with blocks that
// end anywhere in a word.
TEST_F(Finestre, OgniNotazioneAFinestreEABlocchi) {
  const std::string testo = OgniNotazione();
  const Lettura attesa = ConEstrazione(testo);
  for (const Percorso percorso : PercorsiAFinestre()) {
    for (const std::size_t blocco : {std::size_t{333}, std::size_t{1000}, std::size_t{4096}}) {
      std::istringstream sorgente(testo);
      const Lettura lettura = LettoreNumeri(sorgente, blocco, percorso).LeggiTutti();
      EXPECT_TRUE(Identiche(lettura, attesa)) << NomeDelPercorso(percorso) << ", blocco " << blocco;
    }
  }
}

// And the general reading takes most of it.
TEST_F(FinestreGenerali, OgniNotazione) {
  const std::string testo = OgniNotazione();
  for (const Percorso percorso : PercorsiConLetturaGenerale()) {
    LeggeTutto(percorso, testo, "", {.generali = 15001});
  }
}

// Windows of short words, most of one digit and some in another notation:
// the windows read every such text to its last 64 bytes, as extraction
// reads it, by the general reading; and +.5 among one-digit words by the
// usual windows.
TEST_F(FinestreGenerali, ParoleBreviDiAltreNotazioni) {
  std::mt19937_64 generatore(20270103);
  const auto cifre = [&generatore](int quante) {
    std::string testo;
    for (int i = 0; i < quante; ++i) {
      testo += static_cast<char>('0' + generatore() % 10);
      testo += ' ';
    }
    return testo;
  };
  static const char* const kComeG[] = {"7", "-3", "2.5e-07", "1e+06", "0.125"};
  std::string tra[5];
  for (int i = 0; i < 300; ++i) {
    tra[0] += "1 1e5 ";
    tra[1] += cifre(27) + "12345.5e1\n";
    tra[2] += std::string(kComeG[generatore() % 5]) + "\n";
    tra[3] += cifre(6) + "9" + CifreCasuali(generatore, 16) + " " + cifre(6) + "\n";
    tra[4] += cifre(20) + "+.5\n";
  }
  for (const Percorso percorso : PercorsiConLetturaGenerale()) {
    for (int k = 0; k < 4; ++k) {
      LeggeTutto(percorso, tra[k], std::to_string(k), {.generali = 250});
    }
  }
  for (const Percorso percorso : PercorsiAFinestre()) {
    LeggeTutto(percorso, tra[4], "+.5", {.consuete = 6200});
  }
}

// In a window of short words, read as tokens (most of one digit) or as
// records (words of mixed shapes), a word that is not a number whole (its
// token ends before the word does, it has no digit, or more than 19) or
// that is too large for a double stops the windows at its first byte,
// having added every word before it.
TEST_F(FinestreGenerali, UnaParolaBreveNonNumeroFermaLeFinestre) {
  static const char* const kUnaCifra[] = {"7 ", "-2\n"};
  static const char* const kMiste[] = {"-3 ", "1e6 ", "0.5\n", ".25 "};
  for (const char* parola : {"1.2.3", "1e5x", "-", "1e", "+.", "1e400", "12345678901234567890"}) {
    for (const bool miste : {false, true}) {
      for (std::size_t davanti = 0; davanti < 24; ++davanti) {
        std::string testo = "1e1 ";
        for (std::size_t i = 0; i < davanti; ++i) {
          testo += miste ? kMiste[i % 4] : kUnaCifra[i % 2];
        }
        const std::size_t fermo = testo.size();
        testo += std::string(parola) + " ";
        for (std::size_t i = 0; i < 12; ++i) {
          testo += miste ? kMiste[i % 4] : kUnaCifra[i % 2];
        }
        testo += std::string(64, ' ');
        const std::string traccia =
            std::string(parola) + (miste ? " miste " : " ") + std::to_string(davanti) + " ";
        for (const Percorso percorso : PercorsiConLetturaGenerale()) {
          const Esito esito = Leggi(percorso, testo);
          EXPECT_EQ(testo.size() - esito.resto, fermo) << traccia << NomeDelPercorso(percorso);
          EXPECT_TRUE(Identiche(esito.lettura, esito.attesa))
              << traccia << NomeDelPercorso(percorso);
        }
      }
    }
  }
}

// After words in another notation, plain ones go back to the plain vie:
// the general reading, which goes on from window to window, hands them back.
TEST_F(FinestreGenerali, DopoLeAltreDiNuovoLeSemplici) {
  std::mt19937_64 generatore(20261233);
  std::string testo = Numeri(generatore, "%.18e\n", 2000);
  testo += Numeri(generatore, "%.6f\n", 2000);
  for (const Percorso percorso : PercorsiConLetturaGenerale()) {
    LeggeTutto(percorso, testo, "", {.consuete = 1991, .generali = 1991});
  }
}

// Without the general reading, the windows stop at the first word that no
// plain via takes, having read every word before it, and leave it to the
// token scan.
TEST_F(FinestreSoloSemplici, FermeAllaParola) {
  for (const Percorso percorso : PercorsiConLetturaGenerale(false)) {
    for (const char* parola : {"1e5", "1234567890123456", ".", "-", "x", "1.2.3"}) {
      const bool consueta =
          std::strpbrk(parola, "ex") == nullptr && std::strcmp(parola, "1.2.3") != 0;
      for (std::size_t davanti = 0; davanti < 40; ++davanti) {
        std::string testo;
        for (std::size_t i = 0; i < davanti; ++i) {
          testo += i % 2 == 0 ? "7 " : "-2.5\n";
        }
        const std::size_t fermo = testo.size();
        testo += std::string(parola) + " 1 " + std::string(64, ' ');
        // In a usual window, the plain vie take the words before it; in
        // another, none of the window's words.
        const Esito esito = Leggi(percorso, testo);
        const std::size_t letti = testo.size() - esito.resto;
        EXPECT_TRUE(letti == fermo || (!consueta && letti < fermo && fermo - letti < 64))
            << parola << " " << davanti << " " << NomeDelPercorso(percorso);
        EXPECT_TRUE(Identiche(esito.lettura, esito.attesa))
            << parola << " " << davanti << " " << NomeDelPercorso(percorso);
      }
    }
  }
}

// The pause after windows that read nothing (PausaDelleFinestre in
// lettore.cpp), seen through the words of the usual windows. Its texts are of
// 4-byte words: "1e1\n", which no plain via takes, and "7.5\n", which the
// usual windows take; 256 blanks after plain words let the windows read every
// one of them before the blanks.
std::string Ripetuta(const char* parola, std::size_t volte) {
  std::string testo;
  for (std::size_t i = 0; i < volte; ++i) {
    testo += parola;
  }
  return testo;
}
std::string NonSemplici(std::size_t quante) { return Ripetuta("1e1\n", quante); }
std::string Semplici(std::size_t quante) { return Ripetuta("7.5\n", quante); }
const std::string kStacco(256, ' ');

// Of the `semplici` plain words of what `sorgente` holds, how many the
// windows of `percorso` left to the token scan, read in blocks of `blocco`
// bytes; `numeri` is the count of numbers, one a line.
std::int64_t Lasciate(Percorso percorso, std::istream& sorgente, std::int64_t semplici,
                      std::int64_t numeri, std::size_t blocco = LettoreNumeri::kDimensioneBlocco) {
  Vie vie;
  const Lettura lettura = LettoreNumeri(sorgente, blocco, percorso, &vie).LeggiTutti();
  EXPECT_EQ(lettura.conteggio, numeri) << NomeDelPercorso(percorso);
  return semplici - vie.consuete;
}

std::int64_t Lasciate(Percorso percorso, const std::string& testo, std::int64_t semplici,
                      std::size_t blocco = LettoreNumeri::kDimensioneBlocco) {
  std::istringstream sorgente(testo);
  return Lasciate(percorso, sorgente, semplici, std::count(testo.begin(), testo.end(), '\n'),
                  blocco);
}

// In a run of words that no plain via takes, each stop of the windows leaves
// the token scan a stretch twice the one before, up to 16 KiB, and no more.
// Each stretch is seen where the run ends just after the windows' last try
// and plain words follow: those that the scan takes before the windows are
// tried again. Stretches are in bytes, to the word: from the start of the
// word where the windows stopped to the start of the word before which they
// are tried again, so that one of 16 KiB, which ends at a token's end, a
// blank, measures more than 16 KiB.
TEST_F(FinestreSoloSemplici, LaPausaRaddoppiaFinoASediciKiB) {
  constexpr std::int64_t kMassima = 16384;
  for (const Percorso percorso : PercorsiConLetturaGenerale(false)) {
    std::vector<std::int64_t> tratti;
    std::size_t prova = 0;  // the word before which the windows were last tried
    for (int i = 0; i < 11; ++i) {
      const std::size_t fine = prova + 1;
      const std::int64_t lasciate =
          Lasciate(percorso, NonSemplici(fine) + Semplici(5000) + kStacco, 5000);
      const std::size_t prossima = fine + static_cast<std::size_t>(lasciate);
      tratti.push_back(4 * static_cast<std::int64_t>(prossima - prova));
      prova = prossima;
    }
    std::string visti;
    for (const std::int64_t tratto : tratti) {
      visti += " " + std::to_string(tratto);
    }
    for (std::size_t i = 0; i < tratti.size(); ++i) {
      EXPECT_LE(tratti[i], kMassima + 4) << NomeDelPercorso(percorso) << ":" << visti;
      if (i > 0) {
        EXPECT_NEAR(static_cast<double>(tratti[i]),
                    static_cast<double>(std::min(2 * tratti[i - 1], kMassima)), 4)
            << i << ", " << NomeDelPercorso(percorso) << ":" << visti;
      }
    }
    EXPECT_GT(tratti.back(), kMassima) << NomeDelPercorso(percorso) << ":" << visti;
  }
}

// Windows that read a word end the pause: the next stop leaves the scan the
// stretch that it leaves after the first words of a block, however long the
// stretches grew before (at least one of the four runs ends in a long one).
TEST_F(FinestreSoloSemplici, UnaParolaLettaFinisceLaPausa) {
  const std::string dopo = NonSemplici(20) + Semplici(5000) + kStacco;
  for (const Percorso percorso : PercorsiConLetturaGenerale(false)) {
    const std::int64_t inizio = Lasciate(percorso, Semplici(100) + kStacco + dopo, 5100);
    std::int64_t piuLungo = 0;
    for (const std::size_t lunghe : {9000U, 10000U, 11000U, 12000U}) {
      const std::string prima = NonSemplici(lunghe) + kStacco + Semplici(5000) + kStacco;
      const std::int64_t primo = Lasciate(percorso, prima, 5000);
      piuLungo = std::max(piuLungo, primo);
      EXPECT_EQ(Lasciate(percorso, prima + dopo, 10000) - primo, inizio)
          << lunghe << ", " << NomeDelPercorso(percorso);
    }
    EXPECT_GT(piuLungo, 1000) << NomeDelPercorso(percorso);
  }
}

// A new block ends the pause: the windows are tried at once, however long the
// stretch was, whether the block before ends in blanks or inside a word.
TEST_F(FinestreSoloSemplici, UnNuovoBloccoFinisceLaPausa) {
  const std::string blocco = NonSemplici(9975) + std::string(100, ' ');  // 40000 bytes
  for (const Percorso percorso : PercorsiConLetturaGenerale(false)) {
    EXPECT_EQ(Lasciate(percorso, blocco + Semplici(5000) + kStacco, 5000, blocco.size()), 0)
        << NomeDelPercorso(percorso);
    // The block of 39998 bytes ends in "1e1"'s blank.
    EXPECT_EQ(Lasciate(percorso, NonSemplici(10000) + Semplici(5000) + kStacco, 5000, 39998), 0)
        << NomeDelPercorso(percorso);
  }
}

// A stream buffer that hands out its text in two pieces, the first of
// `primo` bytes, and says nothing of what it holds beyond its buffer: the
// reader's first block is the first piece.
class InDuePezzi : public std::streambuf {
 public:
  InDuePezzi(std::string testo, std::size_t primo) : testo_(std::move(testo)) {
    setg(testo_.data(), testo_.data(), testo_.data() + primo);
  }

 protected:
  int_type underflow() override {
    char* const fineDelTesto = testo_.data() + testo_.size();
    if (egptr() == fineDelTesto) {
      return traits_type::eof();
    }
    setg(egptr(), egptr(), fineDelTesto);
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string testo_;
};

// The pause never reaches past its block: where a token runs on from a short
// block into the next for longer than its start's place in the block before
// (the reader, whose blocks share one buffer, sees no new block there), the
// windows are tried again once that token is read.
TEST_F(FinestreSoloSemplici, LaPausaNonOltreIlBlocco) {
  // 19988 bytes of words that no plain via takes, then a token of 30001
  // digits (the number 1) that starts 12 bytes before the first block's end.
  const std::string testo =
      NonSemplici(4997) + std::string(30000, '0') + "1\n" + Semplici(5000) + kStacco;
  for (const Percorso percorso : PercorsiConLetturaGenerale(false)) {
    InDuePezzi pezzi(testo, 20000);
    std::istream sorgente(&pezzi);
    EXPECT_EQ(Lasciate(percorso, sorgente, 5000, 4997 + 1 + 5000), 0) << NomeDelPercorso(percorso);
  }
}

// The reader, after words that its windows leave to the token scan, gives
// the windows the plain words after them again, on every percorso: the pause
// after windows that read nothing ends within 16 KiB.
TEST_F(Finestre, IlLettoreTornaAlleFinestre) {
  std::mt19937_64 generatore(20261235);
  std::string testo;
  for (int giro = 0; giro < 3; ++giro) {
    testo += Numeri(generatore, "%.17g\n", 3000);
    testo += Numeri(generatore, "%.6f\n", 6000);
  }
  const Lettura attesa = ConEstrazione(testo);
  for (const Percorso percorso : PercorsiAFinestre()) {
    std::istringstream sorgente(testo);
    Vie vie;
    const Lettura lettura =
        LettoreNumeri(sorgente, LettoreNumeri::kDimensioneBlocco, percorso, &vie).LeggiTutti();
    EXPECT_TRUE(Identiche(lettura, attesa)) << NomeDelPercorso(percorso);
    // Of 18000 plain words, at most 32 KiB's worth after each change.
    EXPECT_GT(vie.consuete, 18000 - 3 * 32768 / 11) << NomeDelPercorso(percorso);
  }
}

// The reader itself reads a file of plain numbers in windows, on each percorso:
// all but the words near each block's end.
TEST_F(Finestre, IlLettoreLeggeAFinestre) {
  std::mt19937_64 generatore(20261228);
  const std::string testo = Testo(generatore, true) + Testo(generatore, false);
  const Lettura attesa = ConEstrazione(testo);
  for (const Percorso percorso : PercorsiAFinestre()) {
    for (const std::size_t blocco : {std::size_t{1000}, LettoreNumeri::kDimensioneBlocco}) {
      std::istringstream sorgente(testo);
      Vie vie;
      const Lettura lettura = LettoreNumeri(sorgente, blocco, percorso, &vie).LeggiTutti();
      EXPECT_TRUE(Identiche(lettura, attesa)) << NomeDelPercorso(percorso) << ", blocco " << blocco;
      // A block of 1000 bytes leaves about 8 words of its last 64 bytes.
      EXPECT_GE(vie.consuete + vie.intere, attesa.conteggio * (blocco < 2000 ? 85 : 99) / 100)
          << NomeDelPercorso(percorso) << ", blocco " << blocco;
    }
  }
}

// Each percorso the machine can run has a name of its own, which the benchmark's
// media_percorso and the tests' messages go by.
TEST(Percorsi, UnNomePerOgniPercorso) {
  std::vector<std::string_view> nomi;
  for (const Percorso percorso : PercorsiDisponibili()) {
    const std::string_view nome = NomeDelPercorso(percorso);
    EXPECT_NE(nome, "?");
    EXPECT_EQ(std::count(nomi.begin(), nomi.end(), nome), 0) << nome;
    nomi.push_back(nome);
  }
}

// The vector switch is on where every processor of the architecture has the
// unit and doubles round without excess precision, so that no build there
// falls back to the token scan unseen.
#if !defined(MEDIA_SENZA_SIMD) && defined(__x86_64__) && !MEDIA_SSE2
#error "every x86-64 has SSE2, but the vector switch is off"
#endif
#if !defined(MEDIA_SENZA_SIMD) && defined(__aarch64__) && !defined(__ARM_BIG_ENDIAN) && !MEDIA_NEON
#error "every aarch64 has NEON, but the vector switch is off"
#endif

// The percorsi that each architecture's build has, narrowest first, and how
// many of them, from the first, every processor of it runs.
struct PercorsiDellArchitettura {
  std::vector<Percorso> compilati;
  std::size_t sempre;
};
#if MEDIA_SSE2
const PercorsiDellArchitettura kArchitettura{
    {Percorso::kPortabile, Percorso::kSse2, Percorso::kAvx2}, 2};
#elif MEDIA_NEON
const PercorsiDellArchitettura kArchitettura{{Percorso::kPortabile, Percorso::kNeon}, 2};
#else
const PercorsiDellArchitettura kArchitettura{{Percorso::kPortabile}, 1};
#endif

// The library says which percorsi this build has and which this processor
// runs, from the same list of features that compiles each instruction set's
// file: the best is the widest of them, the token scan alone runs
// everywhere, SSE2 on every x86-64 and NEON on every aarch64. A percorso of
// this build that this processor cannot run is named as skipped, so that a
// run shows what it left untested.
TEST(Percorsi, OgniPercorsoCheIlProcessoreHa) {
  for (std::size_t i = 0; i < kArchitettura.sempre; ++i) {
    EXPECT_TRUE(PercorsoDisponibile(kArchitettura.compilati[i]))
        << NomeDelPercorso(kArchitettura.compilati[i]);
  }
  Percorso piuLargo = Percorso::kPortabile;
  std::string mancanti;
  for (const Percorso percorso : kPercorsi) {
    const bool compilato =
        std::count(kArchitettura.compilati.begin(), kArchitettura.compilati.end(), percorso) != 0;
    EXPECT_EQ(PercorsoCompilato(percorso), compilato) << static_cast<int>(percorso);
    if (PercorsoDisponibile(percorso)) {
      EXPECT_TRUE(compilato) << static_cast<int>(percorso);
      piuLargo = percorso;
    } else if (compilato) {
      mancanti += " " + std::string(NomeDelPercorso(percorso));
    }
  }
  EXPECT_EQ(PercorsoMigliore(), piuLargo);
  if (!mancanti.empty()) {
    GTEST_SKIP() << "this processor cannot run:" << mancanti;
  }
}

}  // namespace
