// SPDX-License-Identifier: MIT
// The percorsi that this build has, and which one this machine runs.
#include "percorsi.h"

#include <cstdint>
#include <string_view>

#include "simd.h"

#if MEDIA_SSE2
// Each instruction set's file (finestre_sse2.cpp, finestre_avx2.cpp): a
// FunzioneFinestre, and for AVX2 whether the processor has what it needs.
const char* LeggiFinestreSse2(const char* p, const char* fine, SommaComeDouble& somma,
                              std::int64_t& conteggio, Vie* vie);
const char* LeggiFinestreAvx2(const char* p, const char* fine, SommaComeDouble& somma,
                              std::int64_t& conteggio, Vie* vie);
bool ProcessoreConAvx2();
#endif

namespace {

struct Implementazione {
  Percorso percorso;
  std::string_view nome;
  bool (*disponibile)();   // whether this machine can run it
  FunzioneFinestre leggi;  // null for the token scan alone
};

bool Sempre() { return true; }

// Narrowest first: the best a machine can run is the last it can.
constexpr Implementazione kImplementazioni[] = {
    {Percorso::kPortabile, "portabile", Sempre, nullptr},
#if MEDIA_SSE2
    {Percorso::kSse2, "SSE2", Sempre, LeggiFinestreSse2},
    {Percorso::kAvx2, "AVX2", ProcessoreConAvx2, LeggiFinestreAvx2},
#endif
};

const Implementazione* Trova(Percorso percorso) {
  for (const Implementazione& implementazione : kImplementazioni) {
    if (implementazione.percorso == percorso) {
      return &implementazione;
    }
  }
  return nullptr;
}

}  // namespace

std::string_view NomeDelPercorso(Percorso percorso) {
  const Implementazione* implementazione = Trova(percorso);
  return implementazione != nullptr ? implementazione->nome : "?";
}

bool PercorsoDisponibile(Percorso percorso) {
  const Implementazione* implementazione = Trova(percorso);
  return implementazione != nullptr && implementazione->disponibile();
}

Percorso PercorsoMigliore() {
  static const Percorso migliore = [] {
    Percorso percorso = Percorso::kPortabile;
    for (const Implementazione& implementazione : kImplementazioni) {
      if (implementazione.disponibile()) {
        percorso = implementazione.percorso;
      }
    }
    return percorso;
  }();
  return migliore;
}

FunzioneFinestre FinestrePer(Percorso percorso) {
  const Implementazione* implementazione = Trova(percorso);
  return implementazione != nullptr ? implementazione->leggi : nullptr;
}
