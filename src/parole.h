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
// plain number ([+-] digits [. digits], at most 16 digits) comes from bitmaps
// of the window, so that reading a word does not wait for the end of the
// word before. Returns where it stopped: at a word that it leaves to the
// scan of one token at a time (any other shape of number, a word not
// followed by a blank, junk), or where fewer than 64 bytes are left.
// `percorso` is kSse2 or kAvx2, and available.
const char* LeggiParole(Percorso percorso, const char* p, const char* fine, SommaEsatta& somma,
                        std::int64_t& conteggio);

#endif
