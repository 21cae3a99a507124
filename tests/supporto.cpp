// SPDX-License-Identifier: MIT
#include "supporto.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

// Sets up what the tests run against: scratch folders, input files or named pipes in them, and
// child processes. Esegui keeps a child's two output streams in files of a scratch folder of its
// own, waits for the child, then reads them back, so a child with much to say never blocks on a
// full pipe. The pipe writers run in a forked child instead, and the pid handed back has to be
// reaped, which FermaScrittore does. ComandoPer builds a word list of the kind Esegui takes, with
// the emulator's words first.
CartellaTemporanea::CartellaTemporanea() {
#if defined(_WIN32)
  // No mkdtemp: names drawn until one is free.
  std::random_device caso;
  do {
    // create_directory returns false for a folder that already exists, so a taken name leads to
    // another draw; other errors throw and end the loop.
    dove_ = fs::temp_directory_path() / ("media-test-" + std::to_string(caso()));
  } while (!fs::create_directory(dove_));
#else
  std::string modello = (fs::temp_directory_path() / "media-test-XXXXXX").string();
  // mkdtemp overwrites the six X's in place, hence the writable string.
  if (mkdtemp(modello.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp");
  }
  dove_ = modello;
#endif
}

CartellaTemporanea::~CartellaTemporanea() {
  // With an error code remove_all does not throw on a filesystem error, which in a destructor
  // would end the program.
  std::error_code ignorato;
  fs::remove_all(dove_, ignorato);
}

fs::path Prepara(const fs::path& cartella, const std::string& nome, Allestimento allestimento,
                 const std::string& contenuto) {
  const fs::path file = cartella / nome;
  switch (allestimento) {
    case Allestimento::kFile:
      // The temporary stream closes at the end of this statement, so the content is written out
      // before the path is returned.
      std::ofstream(file, std::ios::binary) << contenuto;
      break;
    case Allestimento::kAssente:
      break;
    case Allestimento::kCartella:
      fs::create_directory(file);
      break;
  }
  return file;
}

#if !defined(_WIN32)
pid_t AvviaScrittore(const fs::path& file, const std::function<int(int)>& scrivi) {
  if (mkfifo(file.c_str(), 0600) != 0) {
    throw std::system_error(errno, std::generic_category(), "mkfifo");
  }
  const pid_t figlio = fork();
  if (figlio < 0) {
    throw std::system_error(errno, std::generic_category(), "fork");
  }
  if (figlio == 0) {
    // This open blocks until a reader opens the pipe, so it happens in the child and the caller is
    // free to become that reader.
    const int fd = open(file.c_str(), O_WRONLY);
    _exit(fd < 0 ? 126 : scrivi(fd));
  }
  return figlio;
}

pid_t AvviaScrittoreCheResta(const fs::path& file, const std::string& testo) {
  return AvviaScrittore(file, [testo](int fd) {
    const bool scritto =
        write(fd, testo.data(), testo.size()) == static_cast<ssize_t>(testo.size());
    // With no descriptors, poll just sleeps, here 30000 ms, while the open descriptor keeps the
    // reader from seeing the end.
    poll(nullptr, 0, 30000);
    return scritto ? 0 : 1;
  });
}

bool FermaScrittore(pid_t scrittore) {
  kill(scrittore, SIGKILL);
  int stato = 0;
  while (waitpid(scrittore, &stato, 0) < 0) {
    if (errno != EINTR) {
      throw std::system_error(errno, std::generic_category(), "waitpid");
    }
  }
  // A writer that had already exited by itself keeps its normal status, and the result is false.
  return WIFSIGNALED(stato);
}

namespace {

std::string Leggi(const fs::path& file) {
  std::ifstream flusso(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(flusso), std::istreambuf_iterator<char>()};
}

}  // namespace

Esito Esegui(const std::vector<std::string>& comando, const fs::path& cartella) {
  const CartellaTemporanea catture;
  const fs::path uscita = catture.Dove() / "uscita";
  const fs::path errori = catture.Dove() / "errori";

  std::vector<char*> argv;
  for (const std::string& argomento : comando) {
    argv.push_back(const_cast<char*>(argomento.c_str()));
  }
  argv.push_back(nullptr);

  const pid_t figlio = fork();
  if (figlio < 0) {
    throw std::system_error(errno, std::generic_category(), "fork");
  }
  if (figlio == 0) {
    const int ingresso = open("/dev/null", O_RDONLY);
    const int out = open(uscita.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errori.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (ingresso < 0 || out < 0 || err < 0 || chdir(cartella.c_str()) != 0 ||
        dup2(ingresso, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 ||
        dup2(err, STDERR_FILENO) < 0) {
      _exit(126);
    }
    // Runs after chdir, so a relative program path with a slash is looked up from `cartella`.
    execvp(argv[0], argv.data());
    _exit(127);
  }

  int stato = 0;
  while (waitpid(figlio, &stato, 0) < 0) {
    if (errno != EINTR) {
      throw std::system_error(errno, std::generic_category(), "waitpid");
    }
  }
  // A child killed by signal 9 gives 128 + 9 = 137.
  const int codice = WIFEXITED(stato) ? WEXITSTATUS(stato) : 128 + WTERMSIG(stato);
  return {Leggi(uscita), Leggi(errori), codice};
}
#endif  // !defined(_WIN32)

std::vector<std::string> Emulatore() {
  std::vector<std::string> parole;
  const char* emulatore = std::getenv("MEDIA_EMULATORE");
  std::istringstream testo(emulatore != nullptr ? emulatore : "");
  // Splits on whitespace alone, without quoting: "emu -L /dir" gives three words.
  for (std::string parola; testo >> parola;) {
    parole.push_back(parola);
  }
  return parole;
}

std::vector<std::string> ComandoPer(const std::string& programma,
                                    const std::vector<std::string>& argomenti) {
  std::vector<std::string> comando = Emulatore();
  comando.push_back(programma);
  comando.insert(comando.end(), argomenti.begin(), argomenti.end());
  return comando;
}
