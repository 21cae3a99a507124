// Which vector instructions this build has, and the window reader that each
// instruction set provides in a source file of its own.
#ifndef SIMD_H
#define SIMD_H

#include <cstdint>

#include "parole.h"
#include "somma.h"

// SSE2 is in every x86-64; MEDIA_SENZA_SIMD builds the portable paths alone,
// so that they can be tested on such a machine too.
#if defined(__SSE2__) && !defined(MEDIA_SENZA_SIMD)
#define MEDIA_SSE2 1
#endif

#if MEDIA_SSE2
// A LetturaDiParole for each instruction set (finestre_sse2.cpp, finestre_avx2.cpp),
// counting in `vie` unless it is null.
const char* LeggiFinestreSse2(const char* p, const char* fine, SommaComeDouble& somma,
                              std::int64_t& conteggio, Vie* vie);
const char* LeggiFinestreAvx2(const char* p, const char* fine, SommaComeDouble& somma,
                              std::int64_t& conteggio, Vie* vie);
#endif

#endif
