#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Plants faults in the reader one at a time and runs the tests on each.

Each mutant changes one place in src/ (every source file there but the
generated tables): a comparison or an operator flipped, an integer constant
moved by one, a condition negated, a statement dropped. A mutant that the
tests let through is a blind spot, unless it changes nothing (an equivalent
mutant) or lies in code that this build leaves out: faults in an #if or
#else for another machine are planted with that machine's preset (NEON's
file with --preset aarch64, the portable branch of SaltaSpazi with --preset
scalare), and in a file or branch that the preset never compiles they all
survive. For each survivor the script also counts the
instructions that media takes on four small files of plain numbers, and
that media_percorso takes on each percorso on two more, %.17g and every
notation mixed (callgrind), so that a mutant that keeps
results right but turns a fast path off shows: it is flagged "più istruzioni"
with the ratios of its counts to the unchanged program's. A count says what runs, not how fast: whether such
a mutant is slower (or an equivalent one faster) is for paired times to
say, as HACKING.md's Measuring has it.

  tests/mutanti.py [--lavori N] [--file src/percorsi.cpp ...] [--righe 10-90]
                   [--preset aarch64]

Each mutant is built and ctest runs every test it lists but the slow ones,
stopping at the first that fails, within 180 seconds or 3 times the
unchanged tree's run if that is longer. Natively each copy is configured as
RelWithDebInfo with the benchmark; with --preset, by that configure preset
of CMakePresets.json (its toolchain file and cache variables, warnings not
made errors, so that the tests judge a mutant that warns), and ctest runs
the tests as that build runs them, under the emulator of a cross build;
no instructions are counted then (only the native build has the benchmark,
and valgrind runs no other machine's programs). Works in copies of the
tree under a temporary folder; the tree itself is never changed. Stops if
the unchanged tree fails its tests; prints the survivors, a tally at the
end and the time the mutants took.
"""

import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

RADICE = Path(__file__).resolve().parent.parent


def FileDelLettore():
    """Every C++ source file in src/, but those a script writes."""
    file = []
    for percorso in sorted((RADICE / "src").glob("*")):
        if percorso.suffix not in (".cpp", ".h"):
            continue
        if "do not edit by hand" in "".join(percorso.read_text().split("\n")[:5]):
            continue
        file.append(str(percorso.relative_to(RADICE)))
    return file


def Preset():
    """The configure presets of CMakePresets.json that build the tests: those
    a test preset runs."""
    presets = json.loads((RADICE / "CMakePresets.json").read_text())
    return sorted({p["configurePreset"] for p in presets["testPresets"]})


SOGLIA_ISTRUZIONI = 1.3  # instructions over the unchanged program's
LIMITE = 180  # seconds for the tests of one mutant, at least

# (pattern, replacement): each match is one mutant.
OPERATORI = [
    (r"(?<![<>=!])<=(?!=)", "<"), (r"(?<![<>=!])>=(?!=)", ">"),
    (r"(?<![<>\-])<(?![<=])", "<="), (r"(?<![<>\-])>(?![>=])", ">="),
    (r"==", "!="), (r"!=", "=="),
    (r"&&", "||"), (r"\|\|", "&&"),
    (r"(?<![+])\+(?![+=])", "-"), (r"(?<![-])-(?![->=\d])", "+"),
    (r"(?<![|])\|(?![|=])", "^"), (r"(?<![&])&(?![&=])", "|"),
    (r"<<", ">>"), (r">>", "<<"),
    (r"\btrue\b", "false"), (r"\bfalse\b", "true"),
    (r"!(?=[\w(])", ""),
    (r"\+\+", "--"), (r"--", "++"),
    (r"\bcontinue;", "break;"), (r"\bbreak;", "continue;"),
]
NUMERO = re.compile(r"(?<![\w.])(\d+)(?![\w.'])")


def Righe(testo):
    """Lines that hold code, with their index: no comments, no directives."""
    for i, riga in enumerate(testo.split("\n")):
        codice = riga.split("//")[0]
        if not codice.strip() or codice.lstrip().startswith(("#", "static_assert")):
            continue
        yield i, codice


def Mutanti(percorso, righe=None):
    testo = (RADICE / percorso).read_text()
    linee = testo.split("\n")
    for i, codice in Righe(testo):
        if righe and not (righe[0] <= i + 1 <= righe[1]):
            continue
        for schema, sostituto in OPERATORI:
            for m in re.finditer(schema, codice):
                nuova = linee[i][:m.start()] + sostituto + linee[i][m.end():]
                yield percorso, i, f"{m.group(0)!r} -> {sostituto!r} @{m.start()}", nuova
        for m in NUMERO.finditer(codice):
            valore = int(m.group(1))
            for altro in {valore + 1, max(valore - 1, 0)} - {valore}:
                nuova = linee[i][:m.start()] + str(altro) + linee[i][m.end():]
                yield percorso, i, f"{valore} -> {altro} @{m.start()}", nuova
        if codice.rstrip().endswith(";") and not codice.lstrip().startswith("return"):
            yield percorso, i, "riga tolta", ""


def Esegui(comando, cartella, limite=None):
    try:
        return subprocess.run(comando, cwd=cartella, capture_output=True, text=True,
                              timeout=limite).returncode
    except subprocess.TimeoutExpired:
        return "tempo"


def Istruzioni(misure):
    """Instructions of each (command, data folder) of `misure` (callgrind)."""
    conti = []
    for comando, cartella in misure:
        esito = subprocess.run(
            ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", *comando],
            cwd=cartella, capture_output=True, text=True, timeout=120)
        m = re.search(r"Collected : (\d+)", esito.stderr)
        conti.append(int(m.group(1)) if m else 0)
    return conti


def PreparaDati(cartella):
    """Four small files for media: six-decimal numbers, integers, one-digit
    numbers, blank runs; and two for each percorso: %.17g, and every
    notation with blanks of every kind, as tests/finestre_test.cpp mixes
    them."""
    import random
    casuale = random.Random(20261223)
    formati = ["%.17g", "%.15e", "%+.3E", "%g", "%.6f", "%.0f", "%.2f"]
    spazi = [" ", "\t", "\r\n", "  \t", "\n"]

    def Mista():
        f = casuale.randrange(7)
        valore = casuale.uniform(-1000, 1000) * (10.0 ** casuale.randint(-20, 20) if f < 4 else 1)
        return formati[f] % valore + casuale.choice(spazi)

    contenuti = {
        "decimali": "".join(f"{casuale.uniform(-1000, 1000):.6f}\n" for _ in range(100000)),
        "interi": "".join(f"{casuale.randrange(10**9)}\n" for _ in range(100000)),
        "una_cifra": "".join(f"{casuale.randrange(10)}\n" for _ in range(100000)),
        "spazi": " " * 1000000 + "5\n",
        "17g": "".join("%.17g\n" % casuale.random() for _ in range(100000)),
        "mista": "".join(Mista() for _ in range(100000)),
    }
    dati = []
    for nome, contenuto in contenuti.items():
        (cartella / nome).mkdir()
        (cartella / nome / "numeri.txt").write_text(contenuto)
        dati.append(cartella / nome)
    return dati[:4], dati[4:]


class Officina:
    """A copy of the tree with its own build, for one mutant at a time."""

    def __init__(self, base, indice, preset=None):
        self.albero = base / f"albero{indice}"
        shutil.copytree(RADICE, self.albero, ignore=shutil.ignore_patterns("build", ".git"))
        self.build = self.albero / "build"
        if preset:
            # The preset read by cmake from the copy's CMakePresets.json; -B
            # puts its build where a native one goes.
            configura = ["cmake", "--preset", preset, "-B", self.build,
                         "-DCMAKE_COMPILE_WARNING_AS_ERROR=OFF"]
        else:
            configura = ["cmake", "-S", self.albero, "-B", self.build,
                         "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DMEDIA_BENCH=ON"]
        subprocess.run(configura, cwd=self.albero, check=True, capture_output=True)
        self.Costruisci()
        self.limite = LIMITE

    def Costruisci(self):
        return Esegui(["cmake", "--build", self.build, "-j2"], self.albero)

    def Collauda(self, limite=None):
        """ctest's outcome: 0, a failure, or "tempo" if the tests did not finish
        within `limite` seconds, by default the Officina's (a test's own
        TIMEOUT may be longer): then ctest and the tests it started are
        stopped."""
        limite = limite or self.limite
        ctest = subprocess.Popen(["ctest", "--test-dir", self.build, "--label-exclude", "slow",
                                  "--stop-on-failure", "--no-tests=error", "-j2"], cwd=self.build,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                 start_new_session=True)
        try:
            return ctest.wait(timeout=limite)
        except subprocess.TimeoutExpired:
            os.killpg(ctest.pid, signal.SIGKILL)
            ctest.wait()
            return "tempo"

    def Prova(self, percorso, indice, nuova, dati=None):
        """The outcome of one mutant, and for a survivor the instructions of
        each of `dati`'s measures, counted while the mutant is built."""
        file = self.albero / percorso
        originale = file.read_text()
        linee = originale.split("\n")
        linee[indice] = nuova
        file.write_text("\n".join(linee))
        try:
            if self.Costruisci() != 0:
                return "non compila", []
            esito = self.Collauda()
            if esito != 0:
                return ("preso" if esito != "tempo" else "preso (non finisce)"), []
            return "sopravvive", Istruzioni(self.Misure(*dati)) if dati else []
        finally:
            file.write_text(originale)
            # Same mtime as a fresh change would have: make sure the next build sees it.
            os.utime(file)

    def Misure(self, semplici, altre, percorsi):
        """media on each of `semplici`, media_percorso on each of `altre` with
        each of `percorsi`: (command, data folder) pairs, and their names."""
        percorso = str(self.build / "bench" / "media_percorso")
        misure = [([str(self.build / "src" / "media")], d) for d in semplici]
        misure += [([percorso, nome], d) for nome in percorsi for d in altre]
        return misure

    def Percorsi(self):
        """The percorsi that the machine runs under valgrind, by name."""
        esito = subprocess.run(["valgrind", "-q", str(self.build / "bench" / "media_percorso")],
                               capture_output=True, text=True, check=True)
        return esito.stdout.split()


def main():
    argomenti = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    argomenti.add_argument("--lavori", type=int, default=max(1, (os.cpu_count() or 2) // 2))
    argomenti.add_argument("--file", nargs="*", default=FileDelLettore())
    argomenti.add_argument("--righe", help="only these lines, as FROM-TO")
    argomenti.add_argument("--senza-istruzioni", action="store_true",
                           help="do not count the survivors' instructions")
    argomenti.add_argument("--preset", choices=Preset(),
                           help="build and test each mutant with this configure preset, "
                           "e.g. aarch64 (under qemu-user); no instructions counted")
    opzioni = argomenti.parse_args()
    if opzioni.preset:
        opzioni.senza_istruzioni = True
    righe = tuple(int(x) for x in opzioni.righe.split("-")) if opzioni.righe else None

    mutanti = [m for f in opzioni.file for m in Mutanti(f, righe)]
    originali = {f: (RADICE / f).read_text().split("\n") for f in opzioni.file}
    print(f"{len(mutanti)} mutants in {len(opzioni.file)} files", flush=True)
    with tempfile.TemporaryDirectory(prefix="mutanti-") as base:
        base = Path(base)
        officine = [Officina(base, i, opzioni.preset) for i in range(opzioni.lavori)]
        inizio = time.monotonic()
        if officine[0].Collauda(LIMITE * 10) != 0:
            print("the unchanged tree fails its tests (or they do not finish): no mutant tried",
                  flush=True)
            return 1
        durata = time.monotonic() - inizio
        limite = max(LIMITE, round(3 * durata))
        for officina in officine:
            officina.limite = limite
        print(f"the unchanged tree's tests: {durata:.1f} s; a mutant's limit: {limite} s",
              flush=True)
        if opzioni.preset:
            print("instructions not counted with a preset: only the native build has the "
                  "benchmark, and valgrind runs no other machine's programs", flush=True)
        dati = None
        riferimento = []
        if not opzioni.senza_istruzioni:
            dati = (*PreparaDati(base), officine[0].Percorsi())
            misure = officine[0].Misure(*dati)
            riferimento = Istruzioni(misure)
            nomi = [(c[1] if len(c) > 1 else "media") + "/" + d.name for c, d in misure]
            print("instructions counted, in this order:", " ".join(nomi), flush=True)
        liberi = list(officine)
        import threading
        lucchetto = threading.Lock()
        conteggi = {}

        def Lavora(mutante):
            with lucchetto:
                officina = liberi.pop()
            try:
                percorso, indice, cambio, nuova = mutante
                esito, conti = officina.Prova(percorso, indice, nuova, dati)
                rapporti = [c / r if r else 0 for c, r in zip(conti, riferimento)]
                if rapporti and max(rapporti) > SOGLIA_ISTRUZIONI:
                    esito = "sopravvive, più istruzioni " + " ".join(f"{x:.2f}" for x in rapporti)
                with lucchetto:
                    tipo = esito.split(",")[0].split(" (")[0]
                    conteggi[tipo] = conteggi.get(tipo, 0) + 1
                    fatti = sum(conteggi.values())
                    if esito.startswith("sopravvive"):
                        prima = originali[percorso][indice].strip()
                        print(f"{percorso}:{indice + 1}: {cambio}: {esito}\n    {prima}\n"
                              f"    {nuova.strip() or '(tolta)'}", flush=True)
                    if fatti % 100 == 0:
                        print(f"-- {fatti} of {len(mutanti)}", flush=True)
            finally:
                with lucchetto:
                    liberi.append(officina)

        inizio = time.monotonic()
        with ThreadPoolExecutor(opzioni.lavori) as esecutore:
            list(esecutore.map(Lavora, mutanti))
        durata = time.monotonic() - inizio
    print(" ".join(f"{k}: {v}" for k, v in sorted(conteggi.items())))
    print(f"{durata:.0f} s for the mutants, {opzioni.lavori} at a time")
    return 0


if __name__ == "__main__":
    sys.exit(main())
