// SPDX-License-Identifier: MIT
// The block source: blocks that hold a stream's bytes in order, within their
// bounds, and, through the reader, what it reads from streams that hand
// their bytes out in pieces, fail, say too little or have no buffer, as
// extraction reads them.
#include "blocchi.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ios>
#include <iostream>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "lettore.h"
#include "oracolo.h"
#include "supporto.h"
#include "token_difficili.h"

namespace {

// The blocks that `sorgente` fills, of up to `capacita` bytes, in order, each
// checked on the way against what BlocchiDiTesto promises.
std::vector<std::string> Blocchi(std::istream& sorgente, std::size_t capacita) {
  BlocchiDiTesto blocchi(sorgente, capacita);
  std::vector<std::string> letti;
  while (blocchi.Riempi()) {
    const std::size_t quanti = static_cast<std::size_t>(blocchi.Fine() - blocchi.Inizio());
    EXPECT_GE(quanti, 1u);
    EXPECT_LE(quanti, std::max<std::size_t>(capacita, 1));
    EXPECT_EQ(*blocchi.Fine(), '\0');
    // 32 bytes before the block and 32 from its NUL on can be loaded: under
    // AddressSanitizer, a load past the buffer fails the test.
    char prima[32];
    char dopo[32];
    std::memcpy(prima, blocchi.Inizio() - 32, sizeof prima);
    std::memcpy(dopo, blocchi.Fine(), sizeof dopo);
    EXPECT_EQ(dopo[0], '\0');
    letti.emplace_back(blocchi.Inizio(), blocchi.Fine());
  }
  // At the end the block is empty, and stays so.
  EXPECT_EQ(blocchi.Inizio(), blocchi.Fine());
  EXPECT_EQ(*blocchi.Fine(), '\0');
  EXPECT_FALSE(blocchi.Riempi());
  EXPECT_EQ(blocchi.Inizio(), blocchi.Fine());
  return letti;
}

// From a string stream, which can give all it holds at once: every block
// full but the last, and together the text, whatever the capacity (0 is
// taken as 1).
TEST(BlocchiDiTesto, BlocchiPieniInOrdine) {
  std::string testo;
  for (int i = 0; i < 1000; ++i) {
    testo += std::to_string(i * 7919 % 1000) + (i % 3 ? " " : "\n");
  }
  testo += std::string("\0 x\xff", 4);
  for (const std::size_t capacita :
       {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{64}, std::size_t{1000},
        testo.size(), LettoreNumeri::kDimensioneBlocco}) {
    std::istringstream sorgente(testo);
    const std::vector<std::string> blocchi = Blocchi(sorgente, capacita);
    std::string insieme;
    for (std::size_t i = 0; i < blocchi.size(); ++i) {
      if (i + 1 < blocchi.size()) {
        EXPECT_EQ(blocchi[i].size(), std::max<std::size_t>(capacita, 1)) << capacita << ", " << i;
      }
      insieme += blocchi[i];
    }
    EXPECT_EQ(insieme, testo) << capacita;
    EXPECT_FALSE(sorgente.bad()) << capacita;
  }
}

// An empty stream gives no block; a closed source gives no more, and an
// empty block, though the stream has more.
TEST(BlocchiDiTesto, VuotaEChiusa) {
  std::istringstream vuota("");
  EXPECT_TRUE(Blocchi(vuota, 16).empty());

  std::istringstream sorgente("1 2 3 4 5 6 7 8 9");
  BlocchiDiTesto blocchi(sorgente, 4);
  ASSERT_TRUE(blocchi.Riempi());
  EXPECT_EQ(std::string(blocchi.Inizio(), blocchi.Fine()), "1 2 ");
  blocchi.Chiudi();
  EXPECT_EQ(blocchi.Inizio(), blocchi.Fine());
  EXPECT_EQ(*blocchi.Fine(), '\0');
  EXPECT_FALSE(blocchi.Riempi());
  EXPECT_EQ(blocchi.Inizio(), blocchi.Fine());
  EXPECT_FALSE(sorgente.bad());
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

// A stream that fails, as a file does on an I/O error, read by extraction
// and by the reader in every block size, the stream handing out `pezzi` bytes
// at a time and saying `oltre` of what it has beyond its buffer: both read
// `attesa`, and set badbit if `errore`.
struct CasoGuasto {
  const char* nome;
  std::string testo;
  std::vector<std::streamsize> oltre;
  std::vector<std::size_t> pezzi;
  bool guasta;  // fails for ever, once its bytes are handed out; else once, at `guasto`
  std::size_t guasto;
  Lettura attesa;
  bool errore;
};

class ErroreDiLettura : public testing::TestWithParam<CasoGuasto> {};

TEST_P(ErroreDiLettura, ComeLEstrazione) {
  const CasoGuasto& caso = GetParam();
  for (const std::streamsize oltre : caso.oltre) {
    for (const std::size_t pezzo : caso.pezzi) {
      const auto traccia = "pezzi di " + std::to_string(pezzo) + ", oltre " + std::to_string(oltre);
      APezzi perEstrazione(caso.testo, pezzo, oltre, caso.guasta, caso.guasto);
      std::istream estrazione(&perEstrazione);
      ASSERT_TRUE(Identiche(ConEstrazione(estrazione), caso.attesa)) << traccia;
      ASSERT_EQ(estrazione.bad(), caso.errore) << traccia;
      for (const std::size_t blocco : kBlocchi) {
        APezzi guasta(caso.testo, pezzo, oltre, caso.guasta, caso.guasto);
        std::istream sorgente(&guasta);
        EXPECT_TRUE(Identiche(ConLettore(sorgente, blocco), caso.attesa))
            << "blocco " << blocco << ", " << traccia;
        EXPECT_EQ(sorgente.bad(), caso.errore) << "blocco " << blocco << ", " << traccia;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Casi, ErroreDiLettura,
    testing::Values(
        // What extraction does: the numbers before the error, then badbit.
        CasoGuasto{"DopoINumeri",
                   "1 2 3 ",
                   {0, 1, -1},
                   {1, 4, 100},
                   true,
                   std::string::npos,
                   {3, 6.0},
                   true},
        // Reading stops at x, before the bytes that fail: no error, however
        // far ahead the stream could be read.
        CasoGuasto{"OltreIlTokenCheFermaNonConta",
                   "1 2 x ",
                   {0, 1},
                   {1, 4, 100},
                   true,
                   std::string::npos,
                   {2, 3.0},
                   false},
        // An error met while reading ahead stands, even if the stream would
        // then go on: reading stops there, as extraction stops.
        CasoGuasto{"UnaVoltaFerma", "1 2 3 4 5 6 ", {1}, {1, 4, 6, 100}, false, 6, {3, 6.0}, true}),
    NomeDelCaso());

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

}  // namespace
