// SPDX-License-Identifier: MIT
// What comes before the windows' algorithm in an instruction set's file, in
// one place: the headers that finestre.h needs, and the macros of a target
// region. A file whose instructions are more than the build's own includes
// this header first, so that those headers' inline functions are compiled
// for every x86-64 (the linker may keep any file's copy of one), then opens
// its target region and includes finestre.h inside it.
//
// The file's processor features are written once, as a macro of two
// arguments that gives `primo` the first feature and `poi` each other:
//
//   #define MEDIA_AVX2(primo, poi) primo(avx2) poi(bmi) poi(bmi2) ...
//
// From it, MEDIA_PROCESSORE_HA(MEDIA_AVX2) says whether the processor has
// every feature (to be used before the region: it runs on any processor),
// and MEDIA_APRI_REGIONE(MEDIA_AVX2) ... MEDIA_CHIUDI_REGIONE() compile the
// code between them for those features (GCC's `#pragma GCC target`, clang's
// `attribute push`). Both are written for each architecture that has a file
// beyond what all its processors run: x86-64 alone today. NEON, on every
// aarch64 processor, needs neither; a file for more (SVE, dot products)
// would add aarch64's here, its region's text "+feature" and its test
// getauxval(AT_HWCAP).
#ifndef FINESTRE_PRIMA_H
#define FINESTRE_PRIMA_H

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>

#include "blocchi.h"
#include "conversione.h"
#include "eisel_lemire.h"
#include "percorsi.h"
#include "scansione.h"
#include "simd.h"
#include "somma.h"

// x86's, by GCC's and clang's builtins of the x86 target.
#if MEDIA_SSE2
#define MEDIA_NOME(nome) #nome
#define MEDIA_E_NOME(nome) "," #nome
#define MEDIA_HA(nome) __builtin_cpu_supports(#nome)
#define MEDIA_E_HA(nome) &&__builtin_cpu_supports(#nome)

#define MEDIA_PROCESSORE_HA(caratteristiche) \
  (__builtin_cpu_init(), caratteristiche(MEDIA_HA, MEDIA_E_HA))

// A pragma takes no macro: _Pragma is given its text, made by expanding the
// macro first.
#define MEDIA_PRAGMA(testo) _Pragma(#testo)
#ifdef __clang__
#define MEDIA_APRI_REGIONE_PER(obiettivo) \
  MEDIA_PRAGMA(clang attribute push(__attribute__((target(obiettivo))), apply_to = function))
#define MEDIA_CHIUDI_REGIONE() MEDIA_PRAGMA(clang attribute pop)
#else
#define MEDIA_APRI_REGIONE_PER(obiettivo) \
  MEDIA_PRAGMA(GCC push_options)          \
  MEDIA_PRAGMA(GCC target(obiettivo))
#define MEDIA_CHIUDI_REGIONE() MEDIA_PRAGMA(GCC pop_options)
#endif
// The target's text, "avx2,bmi,...".
#define MEDIA_APRI_REGIONE(caratteristiche) \
  MEDIA_APRI_REGIONE_PER(caratteristiche(MEDIA_NOME, MEDIA_E_NOME))
#endif

#endif
