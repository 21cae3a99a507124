// SPDX-License-Identifier: MIT
// The percorsi, how a block can be read, and the one this machine runs best:
// the token scan alone, or words read first in 64-byte windows (finestre.h)
// with the instructions of one instruction set's file (finestre_*.cpp),
// where the processor has them.
#ifndef PERCORSI_H
#define PERCORSI_H

#include <cstdint>
#include <string_view>

#include "somma.h"

// The percorsi. kPortabile is the token scan alone, which every machine
// has; the others read words in windows first: kSse2 and kAvx2 on x86-64,
// kNeon on aarch64.
enum class Percorso { kPortabile, kSse2, kAvx2, kNeon };

// Every percorso, each architecture's narrowest first, whether or not this
// build and machine have it.
inline constexpr Percorso kPercorsi[] = {Percorso::kPortabile, Percorso::kSse2, Percorso::kAvx2,
                                         Percorso::kNeon};

std::string_view NomeDelPercorso(Percorso percorso);

// Whether this build has `percorso`: the token scan, and its architecture's
// instruction sets where it is built with vector instructions.
bool PercorsoCompilato(Percorso percorso);

// Whether this build and this machine can run `percorso`.
bool PercorsoDisponibile(Percorso percorso);

// The widest percorso this machine can run.
Percorso PercorsoMigliore();

// Which via of the windows took what: a text that goes another via than the
// one meant for it is still read right, only slower, so the tests count.
struct Vie {
  std::int64_t intere = 0;    // words of windows of integers alone
  std::int64_t consuete = 0;  // words of the usual windows
  std::int64_t generali = 0;  // words of the general reading, in any notation
  std::int64_t spazi = 0;     // bytes of blanks passed 128 at a time
};

// Reads words from `p`, at a blank or at a word's start, 64 bytes at a time
// while 64 bytes are left before `fine`, adding the numbers to `somma` and
// `conteggio`, and what each via took to `vie` unless it is null. Where each
// word starts, how long it is and what its parts are (a sign, digits with at
// most one point, an exponent) comes from bitmaps of the window, so that
// reading a word does not wait for the end of the word before: a plain
// number of at most 15 digits (5, -5., +.5, 1.25) takes the shortest via;
// where the instruction set has the general reading
// (`Istruzioni::letturaGenerale`), any number of at most 19 significant
// digits and 4 of exponent is read too. Returns where it stopped: at a word
// that it leaves to the scan of one token (without the general reading, any
// word that is not plain; otherwise more digits, junk, a number too large for
// a double, a word longer than a window), or where fewer than 64 bytes are
// left.
using FunzioneFinestre = const char* (*)(const char* p, const char* fine, SommaComeDouble& somma,
                                         std::int64_t& conteggio, Vie* vie);

// An instruction set's windows, as its file (finestre_*.cpp) gives them to
// percorsi.cpp: whether this processor has every instruction they use, and
// how they read.
struct Istruzioni {
  bool (*disponibile)();
  FunzioneFinestre leggi;
  bool letturaGenerale;  // words not plain read by the windows too
};

// Whether the windows of `percorso` read any notation (the general
// reading), or leave the words that are not plain to the token scan.
bool ConLetturaGenerale(Percorso percorso);

// How `percorso` reads a block's windows; null for kPortabile, which reads none.
// `percorso` must be available.
FunzioneFinestre FinestrePer(Percorso percorso);

#endif
