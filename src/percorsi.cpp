// SPDX-License-Identifier: MIT
// The percorsi that this build has, and which one this machine runs.
#include "percorsi.h"

#include <string_view>

#include "simd.h"

// Each instruction set's file, finestre_*.cpp, by architecture.
#if MEDIA_SSE2
extern const Istruzioni kIstruzioniSse2;
extern const Istruzioni kIstruzioniAvx2;
#elif MEDIA_NEON
extern const Istruzioni kIstruzioniNeon;
#endif

namespace {

// One row for each percorso in this build. A percorso without a row counts as not compiled, so
// adding one takes a row here as well as its enumerator.
struct Implementazione {
  Percorso percorso;
  std::string_view nome;
  const Istruzioni* istruzioni;  // null for the token scan alone, which every machine runs
};

// Narrowest first: the best a machine can run is the last it can.
constexpr Implementazione kImplementazioni[] = {
    {Percorso::kPortabile, "portabile", nullptr},
#if MEDIA_SSE2
    {Percorso::kSse2, "SSE2", &kIstruzioniSse2},
    {Percorso::kAvx2, "AVX2", &kIstruzioniAvx2},
#elif MEDIA_NEON
    {Percorso::kNeon, "NEON", &kIstruzioniNeon},
#endif
};

bool Disponibile(const Implementazione& implementazione) {
  // The null test comes first because the portable row has no `disponibile` to call.
  return implementazione.istruzioni == nullptr || implementazione.istruzioni->disponibile();
}

// Null when this build has no row for `percorso`, as for kNeon where MEDIA_SSE2 is set; callers
// test for it before reading the row.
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

bool PercorsoCompilato(Percorso percorso) { return Trova(percorso) != nullptr; }

bool PercorsoDisponibile(Percorso percorso) {
  const Implementazione* implementazione = Trova(percorso);
  return implementazione != nullptr && Disponibile(*implementazione);
}

bool ConLetturaGenerale(Percorso percorso) {
  const Implementazione* implementazione = Trova(percorso);
  return implementazione != nullptr && implementazione->istruzioni != nullptr &&
         implementazione->istruzioni->letturaGenerale;
}

Percorso PercorsoMigliore() {
  // Worked out once, at the first call; later calls return the stored value without asking the
  // processor again.
  static const Percorso migliore = [] {
    Percorso percorso = Percorso::kPortabile;
    for (const Implementazione& implementazione : kImplementazioni) {
      // The loop runs on after a match, so a later row replaces an earlier one: with SSE2 but not
      // AVX2, `percorso` goes from kPortabile to kSse2 and stays there.
      if (Disponibile(implementazione)) {
        percorso = implementazione.percorso;
      }
    }
    return percorso;
  }();
  return migliore;
}

// Gives null for a percorso not compiled too, but does not ask `disponibile`: that check is left
// to the caller.
FunzioneFinestre FinestrePer(Percorso percorso) {
  const Implementazione* implementazione = Trova(percorso);
  return implementazione != nullptr && implementazione->istruzioni != nullptr
             ? implementazione->istruzioni->leggi
             : nullptr;
}
