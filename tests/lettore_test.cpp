// LettoreNumeri against stream extraction, the behaviour it must match: the
// same count and bit-identical sums on tricky tokens and on random text, with
// blocks so small that every token crosses a block boundary.
#include "lettore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ios>
#include <istream>
#include <random>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "media.h"
#include "oracolo.h"
#include "supporto.h"

namespace {

using namespace std::string_literals;

const std::vector<std::size_t> kBlocchi = {1, 2, 3, 7, 16, LettoreNumeri::kDimensioneBlocco};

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

// The reader, with blocks of `blocco` bytes, reads `testo` as extraction did.
testing::AssertionResult LettoCome(const Lettura& attesa, const std::string& testo,
                                   std::size_t blocco) {
  const Lettura letta = ConLettore(testo, blocco);
  if (Identiche(letta, attesa)) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << "testo \"" << Visibile(testo) << "\", blocco " << blocco << ": " << letta.conteggio
         << " numeri, somma " << letta.somma << "; attesi " << attesa.conteggio << ", somma "
         << attesa.somma;
}

void ConfrontaConEstrazione(const std::string& testo) {
  const Lettura attesa = ConEstrazione(testo);
  for (const std::size_t blocco : kBlocchi) {
    EXPECT_TRUE(LettoCome(attesa, testo, blocco));
  }
}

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
    "0.1 0.2 0.3", "-0", "-0 -0", "00000", "-000.000e-0",
    // Long digit runs.
    "123456789012345678901234567890", "0.30000000000000001665334536937734810635447502136230468749",
    "0.30000000000000001665334536937734810635447502136230468750", "1" + std::string(400, '0'),
    "0." + std::string(400, '0') + "1", std::string(100000, '0') + "7",
    "1." + std::string(100000, '3'),
    // Blanks, NUL and high bytes.
    "", " ", " \t\n\v\f\r ", "1\v2\f3\r4\t5\n6 7", "1\0 2"s, "\0 1"s, "1 \x80 2", "1\xff", "\xa0 1",
    "1\xa0 2", "1", "1\n", "\n\n4\n\n6\n\n",
    // Junk after a number.
    "12abc 100", "4 6 x 100", "abc 1 2", "1;2", "1_000"};

TEST(LettoreNumeri, TokenDifficiliComeLEstrazione) {
  for (const std::string& testo : kTokenDifficili) {
    ConfrontaConEstrazione(testo);
  }
}

// The same texts through MediaDaFile: the mean, or error 2 where extraction
// reads nothing.
TEST(LettoreNumeri, MediaDaFileComeLEstrazione) {
  const CartellaTemporanea cartella;
  for (const std::string& testo : kTokenDifficili) {
    const auto file = Prepara(cartella.Percorso(), "numeri.txt", Fixture::kFile, testo);
    const Lettura attesa = ConEstrazione(testo);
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

// A stream that gives `testo` and then fails as a file does on an I/O error.
class SorgenteGuasta : public std::streambuf {
 public:
  explicit SorgenteGuasta(std::string testo) : testo_(std::move(testo)) {
    setg(testo_.data(), testo_.data(), testo_.data() + testo_.size());
  }

 protected:
  int_type underflow() override { throw std::ios_base::failure("errore di lettura"); }

 private:
  std::string testo_;
};

TEST(LettoreNumeri, ErroreDiLetturaComeLEstrazione) {
  // What extraction does: the numbers before the error, then badbit.
  SorgenteGuasta guastaPerEstrazione("1 2 3 ");
  std::istream perEstrazione(&guastaPerEstrazione);
  const std::int64_t estratti = ConEstrazione(perEstrazione).conteggio;
  ASSERT_EQ(estratti, 3);
  ASSERT_TRUE(perEstrazione.bad());

  for (const std::size_t blocco : kBlocchi) {
    SorgenteGuasta guasta("1 2 3 ");
    std::istream sorgente(&guasta);
    EXPECT_EQ(ConLettore(sorgente, blocco).conteggio, estratti) << "blocco " << blocco;
    EXPECT_TRUE(sorgente.bad()) << "blocco " << blocco;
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

}  // namespace
