// SPDX-License-Identifier: MIT
// The platform corpus: each text of piattaforme/testi.txt and each hard token,
// alone and repeated, read on every percorso the machine has, gives the count and the sum's bits
// recorded on x86-64 in piattaforme/attesi.txt, byte for byte. Run with
// --scrivi on x86-64 Linux, it records them again (the reader checked against
// extraction first); the test itself never writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "lettore.h"
#include "oracolo.h"
#include "percorsi.h"
#include "token_difficili.h"

namespace {

const char kFileTesti[] = MEDIA_CORPUS_TESTI;
const char kFileAttesi[] = MEDIA_CORPUS_ATTESI;

// Blocks whose edges fall inside tokens and windows, and the default.
const std::size_t kBlocchiDelCorpus[] = {7, LettoreNumeri::kDimensioneBlocco};

struct Testo {
  std::string nome;  // testi.txt:LINE or kTokenDifficili[INDEX]
  std::string testo;
};

// A line of testi.txt with its escapes replaced (the file's header says which).
std::string Decodifica(const std::string& riga) {
  std::string testo;
  for (std::size_t i = 0; i < riga.size(); ++i) {
    if (riga[i] != '\\' || i + 1 == riga.size()) {
      testo += riga[i];
      continue;
    }
    const char c = riga[++i];
    const std::size_t graffa = riga.find('}', i);
    if (c == 'x' && i + 2 < riga.size()) {
      testo += static_cast<char>(std::stoi(riga.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else if (c == '{' && graffa != std::string::npos && !testo.empty()) {
      testo.append(std::stoul(riga.substr(i + 1, graffa - i - 1)), testo.back());
      i = graffa;
    } else {
      const std::string_view kDa = "tnvfr0\\";
      const std::string_view kA("\t\n\v\f\r\0\\", 7);
      const std::size_t posizione = kDa.find(c);
      if (posizione == std::string_view::npos) {
        throw std::runtime_error(std::string("unknown escape in ") + kFileTesti + ": " + riga);
      }
      testo += kA[posizione];
    }
  }
  return testo;
}

std::string Contenuto(const char* percorso) {
  std::ifstream file(percorso, std::ios::binary);
  std::ostringstream contenuto;
  contenuto << file.rdbuf();
  if (!file) {
    throw std::runtime_error(std::string("cannot read ") + percorso);
  }
  return contenuto.str();
}

// `testo` and a blank, `volte` times: long enough for the windows, which
// read only where 64 bytes are left.
std::string Ripetuto(const std::string& testo, int volte) {
  std::string ripetuto;
  for (int i = 0; i < volte; ++i) {
    ripetuto += testo + (i % 2 ? "\n" : " ");
  }
  return ripetuto;
}

// Each text alone, then repeated: each line 16 times, each hard token 64.
std::vector<Testo> Testi() {
  std::vector<Testo> testi;
  std::istringstream righe(Contenuto(kFileTesti));
  std::string riga;
  for (int numero = 1; std::getline(righe, riga); ++numero) {
    if (!riga.empty() && riga[0] != '#') {
      testi.push_back({"testi.txt:" + std::to_string(numero), Decodifica(riga)});
    }
  }
  for (std::size_t i = 0; i < kTokenDifficili.size(); ++i) {
    testi.push_back({"kTokenDifficili[" + std::to_string(i) + "]", kTokenDifficili[i]});
  }
  const std::size_t soli = testi.size();
  for (std::size_t i = 0; i < soli; ++i) {
    const int volte = testi[i].nome.starts_with("testi") ? 16 : 64;
    testi.push_back(
        {testi[i].nome + " x" + std::to_string(volte), Ripetuto(testi[i].testo, volte)});
  }
  return testi;
}

// A text's line of attesi.txt: its name, the count, the sum's bits in hexadecimal.
std::string Riga(const Testo& testo, const Lettura& lettura) {
  std::uint64_t bit;
  std::memcpy(&bit, &lettura.somma, sizeof bit);
  char esadecimale[17];
  std::snprintf(esadecimale, sizeof esadecimale, "%016llx", static_cast<unsigned long long>(bit));
  return testo.nome + " " + std::to_string(lettura.conteggio) + " " + esadecimale + "\n";
}

// The header of attesi.txt, whose licence tag reuse would read as this file's
// own (and reject) were it not marked off.
// REUSE-IgnoreStart
const char kIntestazione[] =
    "# SPDX-License-Identifier: MIT\n"
    "# The platform corpus's results on x86-64, written by piattaforme_test --scrivi:\n"
    "# for each text, its count and the bits of its sum.\n";
// REUSE-IgnoreEnd

std::vector<std::string> RigheDi(const std::string& contenuto) {
  std::vector<std::string> righe;
  for (std::size_t inizio = 0; inizio < contenuto.size();) {
    const std::size_t fine = std::min(contenuto.find('\n', inizio), contenuto.size() - 1) + 1;
    righe.push_back(contenuto.substr(inizio, fine - inizio));
    inizio = fine;
  }
  return righe;
}

TEST(CorpusDellePiattaforme, OgniPercorsoLeggeComeX8664) {
  const std::vector<Testo> testi = Testi();
  const std::string attesi = Contenuto(kFileAttesi);
  const std::vector<std::string> righeAttese = RigheDi(attesi);
  const std::size_t righeIntestazione = RigheDi(kIntestazione).size();
  ASSERT_EQ(righeAttese.size(), righeIntestazione + testi.size())
      << kFileAttesi << " does not hold a line for each text: record them again on x86-64 "
      << "(piattaforme_test --scrivi)";
  for (const Percorso percorso : PercorsiDisponibili()) {
    for (const std::size_t blocco : kBlocchiDelCorpus) {
      std::string letti = kIntestazione;
      for (std::size_t i = 0; i < testi.size(); ++i) {
        const std::string riga = Riga(testi[i], ConLettore(testi[i].testo, blocco, percorso));
        const std::string& attesa = righeAttese[righeIntestazione + i];
        EXPECT_EQ(riga, attesa) << NomeDelPercorso(percorso) << ", blocks of " << blocco << ", "
                                << testi[i].nome << " \"" << Visibile(testi[i].testo) << "\"";
        letti += riga;
      }
      EXPECT_TRUE(letti == attesi) << NomeDelPercorso(percorso) << ", blocks of " << blocco
                                   << ": the results differ from " << kFileAttesi;
    }
  }
}

// Records the results, where the reader agrees with libstdc++'s extraction on
// every percorso and block.
int Scrivi() {
#if !defined(__x86_64__) || !defined(__linux__) || !defined(__GLIBCXX__)
  std::fprintf(stderr, "the results are recorded on x86-64 Linux with libstdc++ alone\n");
  return 1;
#else
  std::string uscita = kIntestazione;
  for (const Testo& testo : Testi()) {
    const std::string riga = Riga(testo, ConEstrazione(testo.testo));
    for (const Percorso percorso : PercorsiDisponibili()) {
      for (const std::size_t blocco : kBlocchiDelCorpus) {
        if (Riga(testo, ConLettore(testo.testo, blocco, percorso)) != riga) {
          std::fprintf(stderr, "%s differs from extraction on %s, blocks of %zu: nothing written\n",
                       testo.nome.c_str(), std::string(NomeDelPercorso(percorso)).c_str(), blocco);
          return 1;
        }
      }
    }
    uscita += riga;
  }
  std::ofstream file(kFileAttesi, std::ios::binary);
  file << uscita;
  file.close();
  if (!file) {
    std::fprintf(stderr, "cannot write %s\n", kFileAttesi);
    return 1;
  }
  std::printf("%s written\n", kFileAttesi);
  return 0;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc == 2 && std::string_view(argv[1]) == "--scrivi") {
    return Scrivi();
  }
  if (argc != 1) {
    std::fprintf(stderr, "usage: %s [--scrivi]\n", argv[0]);
    return 2;
  }
  return RUN_ALL_TESTS();
}
