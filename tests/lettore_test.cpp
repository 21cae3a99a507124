// LettoreNumeri against stream extraction, the behaviour it must match: the
// same count and bit-identical sums on tricky tokens and on random text, with
// blocks so small that every token crosses a block boundary.
#include "lettore.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <ios>
#include <iostream>
#include <istream>
#include <random>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "cifre.h"
#include "media.h"
#include "oracolo.h"
#include "supporto.h"

namespace {

using namespace std::string_literals;

// Blocks so small that every token crosses an edge, blocks whose edges fall
// inside the 64-byte windows that words are read in, and the default.
const std::vector<std::size_t> kBlocchi = {
    1, 2, 3, 7, 16, 70, 100, 129, LettoreNumeri::kDimensioneBlocco};

std::string Visibile(const std::string& testo) {
  std::string risultato;
  for (const char c : testo) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) {
      risultato += c;
    } else {
      static const char kEsadecimali[] = "0123456789abcdef";
      risultato += "\\x"s + kEsadecimali[byte >> 4] + kEsadecimali[byte & 15];
    }
  }
  return risultato.size() > 200 ? risultato.substr(0, 200) + "..." : risultato;
}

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

const std::string kZeri(3000, '0');

// Exact decimals of midpoints between neighbouring doubles, where rounding
// turns: what decides them lies thousands of digits in.
//   2^-1075, halfway between 0 and the smallest subnormal;
const std::string kMetaSubnormale = [] {
  const std::string cifre = Moltiplica("1", 5, 1075);
  return "0." + std::string(1075 - cifre.size(), '0') + cifre;
}();
//   (2^54 - 1) 2^-1075, halfway between the two doubles below 2^-1021, the
//   midpoint with the most significant digits (768);
const std::string kMetaLunga = [] {
  const std::string cifre = Moltiplica("18014398509481983", 5, 1075);
  return "0." + std::string(1075 - cifre.size(), '0') + cifre;
}();
//   1 + 2^-53, halfway between 1 and the next double: (2^53 + 1) 5^53 / 10^53;
const std::string kMetaUno = "1." + Moltiplica("9007199254740993", 5, 53).substr(1);
//   2^1024 - 2^970, halfway between the largest double and 2^1024, where a
//   value becomes too large: (2^54 - 1) 2^970. It ends in an even digit, never 0.
const std::string kSoglia = Moltiplica("18014398509481983", 2, 970);
//   1 + 2^-53 again, all of its digits before the point.
const std::string kCifreMetaUno = "1" + kMetaUno.substr(2);
const std::string kSottoSoglia = kSoglia.substr(0, kSoglia.size() - 1) +
                                 static_cast<char>(kSoglia.back() - 1) + "." +
                                 std::string(3000, '9');

const std::vector<std::string> kTokenDifficili = {
    // Signs.
    "+5", "-5", "+-5", "-+5", "++5", "--5", "5-", "1-2", "1+2", "+", "-",
    // Words and other bases.
    "inf", "-inf", "nan", "infinity", "INF", "0x10", "0X1p3", "0x", "1f", "e5", "E5",
    // Exponents.
    "1e", "1e+", "1E-", "1e 5", "1e+ 5", "1ex", "1e+x", "1e5e3", "1e+-5", "1.e5", "1e0005",
    "1e00000000000000000000000000000001", "0e99999999999999999999", "1e99999999999999999999",
    "1e-99999999999999999999", ".e5", "-.e5",
    // Decimal points.
    ".5", "5.", ".", "-.", "+.5", "12.5.3", "1..2", "1,5 2,5",
    // Range: overflow, underflow, subnormals, rounding at the edges.
    "1e999", "-1e999", "5 1e999", "1e-999 2", "-1e-999", "1e308 1e308", "4.9406564584124654e-324",
    "2.4703282292062327e-324", "2.4703282292062328e-324", "2.2250738585072011e-308",
    "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308",
    "-1.7976931348623159e308", "179769313486231580793728971405301e276", "9007199254740993",
    // 16 digits times a power of ten that a double holds: one rounding, not
    // two, under x87's 80-bit arithmetic too.
    "7403058696540174e13", "0.1 0.2 0.3", "-0", "-0 -0", "-0.0 -.0 -0.000", "00000", "-000.000e-0",
    // Long digit runs.
    "123456789012345678901234567890", "0.30000000000000001665334536937734810635447502136230468749",
    "0.30000000000000001665334536937734810635447502136230468750", "1" + std::string(400, '0'),
    "0." + std::string(400, '0') + "1", std::string(100000, '0') + "7",
    "1." + std::string(100000, '3'),
    // Long tokens: zeros that the exponent cancels, long exponents, midpoints.
    "1" + kZeri + "e-3000", "0." + kZeri + "1e3001", "-" + kZeri + ".25e+0", kZeri + "." + kZeri,
    "123456789" + kZeri + "e-3008 " + kZeri + "123", "1e" + kZeri + "5", "1e-" + kZeri + "7",
    "1e" + std::string(3000, '9'), "1e-" + std::string(3000, '9'), "0e" + std::string(3000, '9'),
    "1." + std::string(3000, '9') + "e-3000", std::string(3000, '7') + "e-2990", kMetaSubnormale,
    kMetaSubnormale + kZeri, kMetaSubnormale + kZeri + "1", "-" + kMetaSubnormale + kZeri + "1",
    kMetaLunga, kMetaLunga + kZeri + "1", kMetaUno, kMetaUno + kZeri, kMetaUno + kZeri + "1",
    "9007199254740993." + kZeri, "9007199254740993." + kZeri + "1", "5 " + kSoglia + " 7",
    "5 " + kSottoSoglia + " 7", "5 " + kSoglia + "." + kZeri + "1", kSottoSoglia + "e0",
    // The same midpoint decided past the 769 digits kept, before the point:
    // on it (ties to even gives 1), then just above it.
    "-1 " + kCifreMetaUno + std::string(746, '0') + "e-799",
    "-1 " + kCifreMetaUno + std::string(746, '0') + "1e-800",
    "-1 " + kCifreMetaUno + std::string(714, '0') + "." + std::string(32, '0') + "1e-767",
    // Blanks, NUL and high bytes.
    "", " ", " \t\n\v\f\r ", "1\v2\f3\r4\t5\n6 7", "1\0 2"s, "\0 1"s, "1 \x80 2", "1\xff", "\xa0 1",
    "1\xa0 2", "1", "1\n", "\n\n4\n\n6\n\n",
    // Junk after a number.
    "12abc 100", "4 6 x 100", "abc 1 2", "1;2", "1_000",
    // The integer sum: at 2^53 and past it, and its switch to doubles at the
    // first number that is not an integer or has an exponent.
    "9007199254740992 1 1", "9007199254740991 1 1 1", "-9007199254740992 -1 -1 -1",
    "4503599627370496 4503599627370496 1 1", "9007199254740993 1 1", "-9007199254740993 -1",
    "9007199254740992 -9007199254740992 -9007199254740992 -1", "1 2 0.5 3", "1 2 1e0 3", "1 2 5. 3",
    "5 -0 3", "-0 1", "1.0 9007199254740992 1", "0.5 9007199254740992 1 1", "9999999999999999 1",
    "1234567890123456 7", "12345678.12345678 1", "-.5 +.5 -5. +5.",
    // 16-digit integers above 2^53 in a window of integers alone: each is a
    // double, rounded, not a term of the window's integer total.
    "9999999999999999 9999999999999999 9999999999999999 9999999999999999",
    // Windows of four 15-digit integers that take the sum across 2^53, where
    // the double sum is no longer exact.
    [] {
      std::string testo;
      for (int i = 0; i < 11; ++i) {
        testo += "999999999999999 ";
      }
      return testo + "1";
    }(),
    // An integer above 2^53 must not enter the integer sum, whose value a
    // negative sum before it would then show.
    "-9007199254740992 9007199254740993", "1 9007199254740993", "-1 -9007199254740993",
    "-9007199254740992 9007199254740992 9007199254740993",
    // 19 digits fit in 64 bits; 20 may not.
    "9999999999999999999 1", "-9999999999999999999", "18446744073709551615", "18446744073709551616",
    "18446744073709551617", "-18446744073709551617 1", "36893488147419103233",
    "10000000000000000001", "1844674407370955.1617", "0.18446744073709551617",
    // A long fraction: the digits after the point count too.
    "-462098073324752.92091897126942", "0.12345678901234567890123456789",
    "1.0000000000000000000001",
    // 15 decimals: the last row of each table of the windows.
    ".123456789012345 .987654321098765 1", "-.123456789012345 1", "-1.23456789012345 2",
    // Two points in one word.
    "..5 2 3", "1..5 2", "-..5", "5.. 1", "1.2.3 4",
    // 17-20 significant digits, exponents at the ends of the table of powers
    // of five and past them, and midpoints between doubles of 17-19 digits.
    "0.12345678901234567", "-1.234567890123456789e+02", "12345678901234567890e-20", "1e-342",
    "1e-343", "1.8e-343", "4.9e-324", "17976931348623157e292", "1.7976931348623158e308", "1e309",
    "-1e309", "1e308", "18014398509481986", "18014398509481986e-17", "9223372036854776832",
    "9223372036854776833", "9223372036854776831", "9223372036854776832e-300",
    "0.000000000000000000012345678901234567891", "123456789012345678e-360",
    "1.0000000000000000000e0", "2.2250738585072014e-308", "2.2250738585072011e-308",
    // Words of up to 16 digits, and one more.
    "1234567890123456", "12345678901234567", "0.000000000000001", "123456789.1234567",
    "1.2345678901234567", "+1234567890123456", "-.1234567890123456"};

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
    const auto file = Prepara(cartella.Dove(), "numeri.txt", Fixture::kFile, testo);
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

// A stream buffer that hands out `testo` `pezzo` bytes at a time through its
// buffer and fails, as a file does on an I/O error, once `guasto` bytes are
// handed out: for ever if `guasta`, else once and then it goes on. What it
// says it has beyond its buffer is `oltre`: 0 "cannot tell", 1 "more can be
// read at once", or -1 "nothing more", which GCC's file stream says of a
// file whose reported size is below its content (any file under /proc) once
// its first byte is read.
class APezzi : public std::streambuf {
 public:
  APezzi(std::string testo, std::size_t pezzo, std::streamsize oltre, bool guasta,
         std::size_t guasto = std::string::npos)
      : testo_(std::move(testo)),
        pezzo_(pezzo),
        oltre_(oltre),
        guasta_(guasta),
        guasto_(guasta ? std::min(guasto, testo_.size()) : guasto) {
    setg(testo_.data(), testo_.data(), testo_.data());
  }

 protected:
  int_type underflow() override {
    char* dove = egptr();
    const auto dato = static_cast<std::size_t>(dove - testo_.data());
    if (dato == guasto_) {
      guasto_ = guasta_ ? guasto_ : std::string::npos;
      throw std::ios_base::failure("errore di lettura");
    }
    if (dato == testo_.size()) {
      return traits_type::eof();
    }
    setg(dove, dove, dove + std::min({pezzo_, testo_.size() - dato, guasto_ - dato}));
    return traits_type::to_int_type(*dove);
  }
  std::streamsize showmanyc() override { return oltre_; }

 private:
  std::string testo_;
  std::size_t pezzo_;
  std::streamsize oltre_;
  bool guasta_;
  std::size_t guasto_;
};

TEST(LettoreNumeri, ErroreDiLetturaComeLEstrazione) {
  for (const std::streamsize oltre : {0, 1, -1}) {
    for (const std::size_t pezzo : {1U, 4U, 100U}) {
      // What extraction does: the numbers before the error, then badbit.
      APezzi perEstrazione("1 2 3 ", pezzo, oltre, true);
      std::istream estrazione(&perEstrazione);
      ASSERT_EQ(ConEstrazione(estrazione).conteggio, 3);
      ASSERT_TRUE(estrazione.bad());
      for (const std::size_t blocco : kBlocchi) {
        APezzi guasta("1 2 3 ", pezzo, oltre, true);
        std::istream sorgente(&guasta);
        const auto traccia = "blocco " + std::to_string(blocco) + ", pezzi di " +
                             std::to_string(pezzo) + ", oltre " + std::to_string(oltre);
        EXPECT_EQ(ConLettore(sorgente, blocco).conteggio, 3) << traccia;
        EXPECT_TRUE(sorgente.bad()) << traccia;
      }
    }
  }
}

// Reading stops at x, before the bytes that fail: no error, however far
// ahead the stream could be read.
TEST(LettoreNumeri, ErroreOltreIlTokenCheFermaNonConta) {
  for (const std::streamsize oltre : {0, 1}) {
    for (const std::size_t pezzo : {1U, 4U, 100U}) {
      for (const std::size_t blocco : kBlocchi) {
        APezzi guasta("1 2 x ", pezzo, oltre, true);
        std::istream sorgente(&guasta);
        const auto traccia = "blocco " + std::to_string(blocco) + ", pezzi di " +
                             std::to_string(pezzo) + ", oltre " + std::to_string(oltre);
        EXPECT_TRUE(Identiche(ConLettore(sorgente, blocco), {2, 3.0})) << traccia;
        EXPECT_FALSE(sorgente.bad()) << traccia;
      }
    }
  }
}

// An error met while reading ahead stands, even if the stream would then go
// on: reading stops there, as extraction stops.
TEST(LettoreNumeri, ErroreUnaVoltaFermaComeLEstrazione) {
  for (const std::size_t pezzo : {1U, 4U, 6U, 100U}) {
    APezzi perEstrazione("1 2 3 4 5 6 ", pezzo, 1, false, 6);
    std::istream estrazione(&perEstrazione);
    ASSERT_EQ(ConEstrazione(estrazione).conteggio, 3);
    ASSERT_TRUE(estrazione.bad());
    for (const std::size_t blocco : kBlocchi) {
      APezzi guasta("1 2 3 4 5 6 ", pezzo, 1, false, 6);
      std::istream sorgente(&guasta);
      EXPECT_EQ(ConLettore(sorgente, blocco).conteggio, 3)
          << "blocco " << blocco << ", pezzi di " << pezzo;
      EXPECT_TRUE(sorgente.bad()) << "blocco " << blocco << ", pezzi di " << pezzo;
    }
  }
}

// A stream that says it has nothing more while it has: read to its end.
TEST(LettoreNumeri, DimensioneSbagliataComeLEstrazione) {
  for (const std::string& testo : kTokenDifficili) {
    const Lettura attesa = ConEstrazione(testo);
    for (const std::size_t pezzo : {1U, 3U, 1000U}) {
      for (const std::size_t blocco : {std::size_t{5}, LettoreNumeri::kDimensioneBlocco}) {
        APezzi buffer(testo, pezzo, -1, false);
        std::istream sorgente(&buffer);
        EXPECT_TRUE(Identiche(ConLettore(sorgente, blocco), attesa))
            << Visibile(testo) << ", pezzi di " << pezzo << ", blocco " << blocco;
      }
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

// Random texts from pieces chosen to hit the edges of the grammar.
std::string TestoCasuale(std::mt19937_64& generatore) {
  static const std::vector<std::string> kPezzi = {
      "0",    "1",     "5",     "9",    "00",   "123", "98765432109876543210",
      "+",    "-",     ".",     "e",    "E",    "e-",  "E+",
      "e308", "e-308", "e-324", "e999", " ",    "  ",  "\t",
      "\n",   "\v",    "\f",    "\r",   "\r\n", "\0"s, "\x80",
      "\xff", "x",     "a",     ",",    "inf",  "nan", "0x",
      "_"};
  // Blanks and digits far more often than junk, so that texts hold many numbers.
  static const std::vector<std::string> kCifre = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  static const std::vector<std::string> kSpazi = {" ", "\n", "\t", "\v", "\f", "\r"};
  std::uniform_int_distribution<int> percentuale(0, 99);
  std::uniform_int_distribution<std::size_t> lunghezza(0, 80);
  std::string testo;
  const std::size_t pezzi = lunghezza(generatore);
  for (std::size_t i = 0; i < pezzi; ++i) {
    const int scelta = percentuale(generatore);
    const auto& gruppo = scelta < 50 ? kCifre : scelta < 88 ? kSpazi : kPezzi;
    testo += gruppo[std::uniform_int_distribution<std::size_t>(0, gruppo.size() - 1)(generatore)];
  }
  return testo;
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

// A word of a kind picked at random: mostly plain numbers of every shape the
// 64-byte windows read (signs, 0-16 digits each side of a point), integers
// near 2^53 that take the integer sum across it, and now and then a word
// that the windows leave to the token scan (exponents, more digits, "1-2",
// "1..2") or, rarely, one that stops reading.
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

std::string ParolaCasuale(std::mt19937_64& generatore) {
  const auto cifre = [&](std::size_t n) {
    std::string testo;
    for (std::size_t i = 0; i < n; ++i) {
      testo += static_cast<char>('0' + generatore() % 10);
    }
    return testo;
  };
  const auto scelta = generatore() % 1000;
  if (scelta < 600) {
    static const char* const kSegni[] = {"", "", "", "-", "+"};
    std::string parola = kSegni[static_cast<std::size_t>(generatore() % 5)] +
                         cifre(static_cast<std::size_t>(generatore() % 10));
    if (generatore() % 3 != 0) {
      parola += "." + cifre(static_cast<std::size_t>(generatore() % 10));
    }
    return parola.find_first_of("0123456789") == std::string::npos ? "0" : parola;
  }
  if (scelta < 800) {
    const std::uint64_t vicino = (std::uint64_t{1} << 53) - (generatore() % 1000);
    return (generatore() % 3 == 0 ? "-" : "") +
           std::to_string(generatore() % 2 ? vicino : generatore() >> 11);
  }
  static const std::vector<std::string> kAltre = {"1e5",
                                                  "-2.5E-3",
                                                  "1-2",
                                                  "1..2",
                                                  "5.",
                                                  ".5",
                                                  "-0",
                                                  "00000000000000000000001",
                                                  "1+2",
                                                  "7e+0",
                                                  "+.5",
                                                  "-5.",
                                                  "0.1e1",
                                                  "1.e2",
                                                  "12345678901234567890"};
  static const std::vector<std::string> kFermano = {"x",  "--1", "\x80", "\0"s,  ",5",
                                                    "e5", ".",   "-.e",  "123e", "1.5."};
  if (scelta < 999) {
    return kAltre[static_cast<std::size_t>(generatore() % kAltre.size())];
  }
  return kFermano[static_cast<std::size_t>(generatore() % kFermano.size())];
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

// A valid number of a kind picked at random, most often thousands of
// characters long, far longer than the blocks it is read in.
std::string NumeroLungo(std::mt19937_64& generatore) {
  const auto quanti = [&](std::size_t massimo) {
    return std::uniform_int_distribution<std::size_t>(1, massimo)(generatore);
  };
  const auto cifre = [&](std::size_t n) {
    std::string testo;
    for (std::size_t i = 0; i < n; ++i) {
      testo += static_cast<char>('0' + generatore() % 10);
    }
    return testo;
  };
  switch (generatore() % 6) {
    case 0: {  // many digits, brought back near 1 by the exponent
      const std::size_t n = quanti(5000);
      return cifre(n) + "e-" + std::to_string(n);
    }
    case 1: {  // a fraction of many zeros that the exponent cancels
      const std::size_t n = quanti(5000);
      return "0." + std::string(n, '0') + cifre(quanti(30)) + "E+" + std::to_string(n);
    }
    case 2:  // many leading zeros
      return "-" + std::string(quanti(5000), '0') + "." + cifre(quanti(20));
    case 3:  // an exponent of many digits
      return "1e" + std::string(quanti(5000), '0') + std::to_string(generatore() % 300);
    case 4:
      return "7e-" + std::string(quanti(5000), '0') + std::to_string(generatore() % 400);
    default: {  // an odd integer in [2^53, 2^54), halfway between two doubles, decided far in
      const std::uint64_t meta = (std::uint64_t{1} << 53) | (generatore() >> 11) | 1;
      return std::to_string(meta) + "." + std::string(quanti(5000), '0') +
             (generatore() % 2 ? "1" : "");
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

// A number as numerical tools write it: any double (subnormals and the
// largest included) in scientific or general notation with 1-20 significant
// digits, the shortest text that reads back, %.17g of [0, 1), numpy's %.18e,
// fixed notation with many leading zeros; or an integer of 17-20 digits
// exactly halfway between two doubles, or next to one, also written with an
// exponent; or one of the values at the ends of the range.
std::string NumeroDiUnoStrumento(std::mt19937_64& generatore) {
  char testo[400];
  const auto scrivi = [&](const char* formato, auto... valori) {
    std::snprintf(testo, sizeof testo, formato, valori...);
    return std::string(testo);
  };
  double valore;
  do {
    valore = std::bit_cast<double>(generatore());
  } while (!std::isfinite(valore));
  const int cifre = static_cast<int>(generatore() % 20);
  switch (generatore() % 9) {
    case 0:
      return scrivi(generatore() % 2 ? "%.*e" : "%.*E", cifre, valore);
    case 1:
      return scrivi("%.*g", cifre + 1, valore);
    case 2: {
      const auto fine = std::to_chars(testo, testo + sizeof testo, valore).ptr;
      return std::string(testo, fine);
    }
    case 3:
      return scrivi("%.17g", std::uniform_real_distribution<double>(0, 1)(generatore));
    case 4:
      return scrivi("%.18e", std::uniform_real_distribution<double>(-1000, 1000)(generatore));
    case 5:
      return scrivi("%.*f", 15 + cifre,
                    std::ldexp(0.5 + static_cast<double>(generatore() % 1000) / 2000,
                               -static_cast<int>(generatore() % 40)));
    case 6: {
      // 2^e plus an odd multiple of half its ulp, 2^(e - 53): a midpoint.
      const int e = 53 + static_cast<int>(generatore() % 11);
      const std::uint64_t meta = (std::uint64_t{1} << e) + ((generatore() >> (64 - (e - 52))) | 1) *
                                                               (std::uint64_t{1} << (e - 53));
      const std::uint64_t intero = meta + (generatore() % 3) - 1;  // or next to it
      const std::string cifreIntere = std::to_string(intero);
      if (generatore() % 2) {
        return cifreIntere;
      }
      return cifreIntere.substr(0, 1) + "." + cifreIntere.substr(1) + "e+" +
             std::to_string(cifreIntere.size() - 1);
    }
    case 7: {
      static const char* const kAiBordi[] = {"1e-342",
                                             "1e-343",
                                             "-1e-342",
                                             "4.9e-324",
                                             "2.4703282292062327e-324",
                                             "2.4703282292062328e-324",
                                             "1.7976931348623157e308",
                                             "1.7976931348623159e308",
                                             "1e309",
                                             "-1e309",
                                             "2.2250738585072011e-308",
                                             "2.2250738585072014e-308",
                                             "1e308",
                                             "9.9999999999999999e-343",
                                             "0e-999",
                                             "-0.0e+400",
                                             "1e+00000308",
                                             "1e-00000343"};
      return kAiBordi[generatore() % std::size(kAiBordi)];
    }
    default:
      return scrivi("%.*g", 17 + static_cast<int>(generatore() % 3),
                    std::uniform_real_distribution<double>(-1e6, 1e6)(generatore));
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
  const auto file = Prepara(cartella.Dove(), "numeri.txt", Fixture::kFile, testo);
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

// A stream buffer with no buffer of its own, as std::cin has while it is kept
// in step with C stdio: it answers one character at a time and reports none
// at hand.
class SenzaBuffer : public std::streambuf {
 public:
  explicit SenzaBuffer(std::string testo) : testo_(std::move(testo)) {}

 protected:
  int_type underflow() override {
    return posizione_ < testo_.size() ? traits_type::to_int_type(testo_[posizione_])
                                      : traits_type::eof();
  }
  int_type uflow() override {
    const int_type carattere = underflow();
    posizione_ += carattere != traits_type::eof();
    return carattere;
  }

 private:
  std::string testo_;
  std::size_t posizione_ = 0;
};

TEST(LettoreNumeri, SenzaBufferComeLEstrazione) {
  for (const std::string& testo : kTokenDifficili) {
    const Lettura attesa = ConEstrazione(testo);
    for (const std::size_t blocco : {std::size_t{3}, LettoreNumeri::kDimensioneBlocco}) {
      SenzaBuffer buffer(testo);
      std::istream sorgente(&buffer);
      EXPECT_TRUE(Identiche(ConLettore(sorgente, blocco), attesa)) << Visibile(testo);
    }
  }
}

// std::cin itself, on a pipe whose writer stays: the reader answers once the
// stopping token has arrived, as extraction does.
TEST(LettoreNumeri, StdCinSuUnTuboNonAttende) {
#if defined(_WIN32)
  GTEST_SKIP() << "a named pipe and a writer that stays need POSIX (mkfifo, fork)";
#else
  const CartellaTemporanea cartella;
  const auto tubo = cartella.Dove() / "ingresso";
  const pid_t scrittore = AvviaScrittoreCheResta(tubo, "1 2 x");
  const int salvato = dup(STDIN_FILENO);
  const int lettura = open(tubo.c_str(), O_RDONLY);
  ASSERT_GE(lettura, 0);
  ASSERT_EQ(dup2(lettura, STDIN_FILENO), STDIN_FILENO);
  close(lettura);

  const Lettura letta = ConLettore(std::cin, LettoreNumeri::kDimensioneBlocco);
  const bool aperto = FermaScrittore(scrittore);
  dup2(salvato, STDIN_FILENO);
  close(salvato);
  std::cin.clear();

  EXPECT_EQ(letta.conteggio, 2);
  EXPECT_EQ(letta.somma, 3.0);
  EXPECT_TRUE(aperto) << "the numbers came only once the writer had closed the pipe";
#endif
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
