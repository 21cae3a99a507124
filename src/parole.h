// Words read 64 bytes at a time, where the machine has SSE2 (every x86-64
// does) or AVX2 (with BMI1, BMI2, POPCNT and FMA): the fast path for files
// of plain numbers.
#ifndef PAROLE_H
#define PAROLE_H

#include <cstdint>

#include "somma.h"

// The ways a block can be read. kPortabile is the token scan alone, which
// every machine has; the others read words in windows first.
enum class Percorso { kPortabile, kSse2, kAvx2 };

// The widest way this machine can run.
Percorso PercorsoMigliore();

// Whether this machine can run `percorso`.
bool PercorsoDisponibile(Percorso percorso);

// Reads words from `p`, at a blank or at a word's start, 64 bytes at a time
// while 64 bytes are left before `fine`, adding the numbers to `somma` and
// `conteggio`. Where each word starts, how long it is and whether it is a
// plain number (a sign, then digits with at most one point among them or at
// either end: 5, -5., +.5, 1.25; at most 16 digits) comes from bitmaps
// of the window, so that reading a word does not wait for the end of the
// word before. Returns where it stopped: at a word that it leaves to the
// scan of one token at a time (any other shape of number, a word not
// followed by a blank, junk), or where fewer than 64 bytes are left.
// `percorso` is kSse2 or kAvx2, and available.
const char* LeggiParole(Percorso percorso, const char* p, const char* fine, SommaEsatta& somma,
                        std::int64_t& conteggio);

// Which way of the windows took what: a text that goes another way than the
// one meant for it is still read right, only slower, so the tests count.
struct Vie {
  std::int64_t intere = 0;    // words of windows of integers alone
  std::int64_t consuete = 0;  // words of the usual windows
  std::int64_t generali = 0;  // words tested one at a time
  std::int64_t spazi = 0;     // bytes of blanks passed 128 at a time
};

// LeggiParole, adding to `vie` what each way took.
const char* LeggiParoleContando(Percorso percorso, const char* p, const char* fine,
                                SommaEsatta& somma, std::int64_t& conteggio, Vie& vie);

#endif
