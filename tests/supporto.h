// SPDX-License-Identifier: MIT
// What the tests share: scratch folders and child processes.
#ifndef SUPPORTO_H
#define SUPPORTO_H

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// A fresh folder under the system's temporary directory, removed with its
// content when the object goes out of scope.
class CartellaTemporanea {
 public:
  CartellaTemporanea();
  ~CartellaTemporanea();
  CartellaTemporanea(const CartellaTemporanea&) = delete;
  CartellaTemporanea& operator=(const CartellaTemporanea&) = delete;

  const std::filesystem::path& Dove() const { return dove_; }

 private:
  std::filesystem::path dove_;
};

// Whether the standard library's file stream reports a read that fails (a
// directory, an I/O error) with badbit, as libstdc++'s does: libc++'s takes
// it for the end of the file, so the program cannot tell it apart there.
#if defined(_LIBCPP_VERSION)
inline constexpr bool kLetturaFallitaSegnalata = false;
#else
inline constexpr bool kLetturaFallitaSegnalata = true;
#endif
inline constexpr const char* kSenzaLetturaFallita =
    "this standard library's file stream takes a failed read for the end of the file";

// What "numeri.txt" is in a test folder.
enum class Allestimento {
  kFile,      // a regular file with the given content
  kAssente,   // nothing: the name does not exist
  kCartella,  // a directory: it opens, but cannot be read
};

// Makes `nome` in `cartella` as `allestimento` says and returns its path.
std::filesystem::path Prepara(const std::filesystem::path& cartella, const std::string& nome,
                              Allestimento allestimento, const std::string& contenuto = "");

#if !defined(_WIN32)
#include <sys/types.h>

// Makes a named pipe at `file` and starts a child process that opens it
// for writing and passes the descriptor to `scrivi`; the child's exit status
// is what `scrivi` returns. Returns the child's pid.
pid_t AvviaScrittore(const std::filesystem::path& file, const std::function<int(int)>& scrivi);

// Makes a named pipe at `file`, writes `testo` into it from a child
// process and keeps it open for up to 30 s, as a writer that has more to say.
pid_t AvviaScrittoreCheResta(const std::filesystem::path& file, const std::string& testo);

// Stops a writer from AvviaScrittoreCheResta; true if it was still holding
// the pipe open, that is, if what read from it did not wait for its end.
bool FermaScrittore(pid_t scrittore);

// Outcome of a child process.
struct Esito {
  std::string uscita;  // standard output
  std::string errori;  // standard error
  int stato;           // exit status, or 128 + signal number
};

// Runs `comando` (looked up on PATH unless it holds a slash) in `cartella`,
// with standard input closed, and captures its two output streams apart.
Esito Esegui(const std::vector<std::string>& comando, const std::filesystem::path& cartella);
#endif  // !defined(_WIN32)

// The emulator that runs this build's programs, as words (from the
// environment variable MEDIA_EMULATORE, which the build of a foreign target
// sets); empty where they run natively.
std::vector<std::string> Emulatore();

// `programma` and its arguments, through the emulator if there is one.
std::vector<std::string> ComandoPer(const std::string& programma,
                                    const std::vector<std::string>& argomenti = {});

// Names each case of a parameterized test after its `nome` field.
struct NomeDelCaso {
  template <class Caso>
  std::string operator()(const testing::TestParamInfo<Caso>& caso) const {
    return caso.param.nome;
  }
};

#endif
