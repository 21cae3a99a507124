#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Renders the benchmark's tables and figures into README.md and HACKING.md
from the record of one run (bench/risultati.json, written by confronto.py).

Each rendered text sits between `<!-- tabella: NAME -->` and `<!-- fine -->`:
on lines of its own for a table or a paragraph, within a line for a figure in
a sentence. Without options the texts are written again from the record;
with --controlla nothing is written, and the script fails, naming them, where
a text differs from what the record gives, where a marker is missing or
unknown, or where the chart (bench/confronto.svg) was not drawn from this
record. It needs nothing but Python: CI runs the check, never the benchmark.
"""

import argparse
import hashlib
import json
import os
import re
import sys
import textwrap

RADICE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RECORD = os.path.join(RADICE, "bench", "risultati.json")
GRAFICO = os.path.join(RADICE, "bench", "confronto.svg")
MARCATORE = re.compile(r"<!-- tabella: ([a-z_]+) -->(.*?)<!-- fine -->", re.DOTALL)

# The files of exported formats, in the order the guides name them.
FORMATI = ["g17", "e18", "e15", "breve", "misto"]


def impronta(percorso):
    """The record's SHA-256, which the chart carries (bench/grafico.py)."""
    with open(percorso, "rb") as file:
        return hashlib.sha256(file.read()).hexdigest()


def cifre(x, decimali_sotto_10=1):
    """A figure with as many digits as tell: 5.7, 25, 198."""
    return "%.*f" % (decimali_sotto_10, x) if x < 10 else "%.0f" % x


def volte(x):
    """A ratio near 1 with two decimals, a large one with one: 4.32, 34.4."""
    return "%.2f" % x if x < 10 else "%.1f" % x


def millisecondi(s):
    ms = s * 1000
    return "%.2f" % ms if ms < 10 else ("%.1f" % ms if ms < 100 else "%.0f" % ms)


def mib(kib):
    return "%.1f" % (kib / 1024)


def intervallo(valori, forma):
    """`a to b`, or one figure where both round the same."""
    basso, alto = forma(min(valori)), forma(max(valori))
    return basso if basso == alto else "%s to %s" % (basso, alto)


class Record:
    def __init__(self, dati):
        self.dati = dati
        self.ingressi = {i["cartella"]: i for i in dati["ingressi"]}
        self.avvio = {a["cartella"]: a for a in dati["avvio"]}

    def ingresso(self, cartella):
        if cartella not in self.ingressi:
            raise KeyError("the record has no run on %s (a run with --solo?)" % cartella)
        return self.ingressi[cartella]

    def macchina(self):
        m = self.dati["macchina"]
        percorso = m["percorsi"][-1] if m.get("percorsi") else "?"
        compilatore = (m.get("compilatore") or "?").replace("GNU ", "GCC ", 1)
        return "%s, `media` reading with %s, %s" % (m["processore"], percorso, compilatore)


def paragrafo(testo):
    """A paragraph wrapped as the guides are, at 100 columns."""
    return textwrap.fill(testo, width=100, break_long_words=False, break_on_hyphens=False)


def testa(introduzione, colonne):
    """A table's first lines: the paragraph that introduces it, a blank line,
    the row of the columns' names and the row under it."""
    return [paragrafo(introduzione), "", "| " + " | ".join(colonne) + " |",
            "|" + "---|" * len(colonne)]


# ---------------------------------------------------------------------------
# The texts, by name: each a function of the record.

NOMI_VELOCITA = [
    ("media", "`media`"),
    (">> loop", "stream extraction (`>>`)"),
    ("from_chars", "the file mapped whole, each token through `std::from_chars`"),
    ("datamash mean 1", "`datamash mean 1`"),
    ("mawk", "`mawk '{s+=$1} END {print s/NR}'`"),
]


def velocita(r):
    i = r.ingresso("10000000")
    righe = testa(
        "%s random numbers between -1000 and 1000, one a line with six decimals (%.1f MB),"
        " in the page cache, on an %s; median of %d runs, each tool a whole process, in"
        " turns; the ratio to `media`'s time is paired, the median of the per-round ratios"
        " (`cmake --workflow --preset bench` runs it):"
        % ("{:,}".format(i["numeri"]), i["megabyte"], r.macchina(), i["giri"]),
        ["tool", "median s", "MB/s", "ns a number", "time / media's, paired", "peak MiB"])
    for nome, etichetta in NOMI_VELOCITA:
        if nome not in i["strumenti"]:
            continue
        s = i["strumenti"][nome]
        rapporto = 1.0 if nome == "media" else s["su_media"]["mediana"]
        righe.append("| %s | %.3f | %.0f | %s | %s | %s |" % (
            etichetta, s["mediana_s"], i["megabyte"] / s["mediana_s"],
            cifre(s["mediana_s"] / i["numeri"] * 1e9), volte(rapporto), mib(s["picco_kib"])))
    return "\n".join(righe)


def formati(r):
    ingressi = [r.ingresso(c) for c in FORMATI]
    su = lambda nome: [i["strumenti"][nome]["media_su"]["mediana"]
                       for i in ingressi if nome in i["strumenti"]]
    veloce = [i["strumenti"][n]["su_media"]["mediana"] for i in ingressi
              for n in ("datamash mean 1", "mawk") if n in i["strumenti"]]
    return paragrafo("On the formats that numerical tools export (`%%.17g`, `%%.18e`, `%%.15e`, the"
            " shortest round-trip text, every notation mixed), 3,000,000 numbers each, `media`"
            " takes %s of the `std::from_chars` program's time and %s of extraction's, and is"
            " %s times as fast as `datamash` and `mawk` (paired ratios, the record's)."
            % (intervallo(su("from_chars"), lambda x: "%.2f" % x),
               intervallo(su(">> loop"), lambda x: "%.2f" % x),
               intervallo(veloce, lambda x: "%.1f" % x)))


NOMI_AVVIO = [
    ("media (static)", "`media (static)`"),
    ("media", "`media`"),
    ("datamash mean 1", "`datamash mean 1`"),
    ("mawk", "`mawk`"),
    (">> loop", "the `>>` loop"),
]


def avvio(r):
    """The start-up on 3 numbers, in a sentence."""
    s = r.avvio["avvio_3"]["strumenti"]
    statico, dinamico = s["media (static)"], s["media"]
    return paragrafo(
        "On small files, what counts is starting the process: on 3 numbers the generic"
        " `.tar.gz`'s `media`, linked statically, takes %s ms, %.2f of `mawk`'s time (paired),"
        " and the `.deb`'s, linked dynamically, %s ms (%.2f), most of it loading libstdc++;"
        " `HACKING.md` has the start-up table."
        % (millisecondi(statico["mediana_s"]), statico["su_mawk"]["mediana"],
           millisecondi(dinamico["mediana_s"]), dinamico["su_mawk"]["mediana"]))


def avvio_tabella(r):
    file = [r.avvio[c] for c in ("avvio_3", "avvio_1000", "avvio_1000000")]
    giri = sorted({a["giri"] for a in file}, reverse=True)
    righe = testa(
        "Start-up (the benchmark's first run, files of `%%.6f` numbers, no GNU time"
        " around the tools): median milliseconds of %s runs, and each tool's time over"
        " `mawk`'s, paired run by run (the median of the per-round ratios); `media"
        " (static)` is the program of the generic `.tar.gz`, `media` the `.deb`'s, linked"
        " dynamically:" % " and ".join(str(g) for g in giri),
        ["tool"] + [a["ingresso"] for a in file])
    for nome, etichetta in NOMI_AVVIO:
        if nome not in file[0]["strumenti"]:
            continue
        celle = []
        for a in file:
            s = a["strumenti"][nome]
            celle.append("%s (%.2f)" % (millisecondi(s["mediana_s"]), s["su_mawk"]["mediana"]))
        righe.append("| %s | %s |" % (etichetta, " | ".join(celle)))
    return "\n".join(righe)


def memoria(r):
    """media's peak memory over every file: `3.4–3.5`."""
    picchi = [i["strumenti"]["media"]["picco_kib"] for i in r.dati["ingressi"]]
    basso, alto = mib(min(picchi)), mib(max(picchi))
    return basso if basso == alto else "%s–%s" % (basso, alto)


def memoria_massima(r):
    return mib(max(i["strumenti"]["media"]["picco_kib"] for i in r.dati["ingressi"]))


def banco(r):
    ingressi = r.dati["ingressi"]
    uguali = all(s.get("stessa_uscita", True) for i in ingressi
                 for n, s in i["strumenti"].items() if n in (">> loop", "from_chars"))
    giri = sorted({i["giri"] for i in ingressi}, reverse=True)
    righe = testa(
        "The benchmark on every file (%s, page cache, the `bench` preset's hardened build;"
        " median of %s runs for the regular files, %s for the others; `media`, `>>` and"
        " the `from_chars` program printed %s; \"ns a number\" is the whole process's;"
        " the ratios are paired, the median of the per-round ratios, the seconds the"
        " medians of each tool's runs):"
        % (r.macchina(), giri[0], giri[-1],
           "the same on each" if uguali else "something else on some files"),
        ["`numeri.txt`", "MB", "`media` s", "MB/s", "ns a number", "MiB", "`>>` s",
         "`media` / `>>`, paired", "`from_chars` s", "`media` / `from_chars`, paired"])
    for i in ingressi:
        if i["cartella"] == "1000000":  # the chart's; the guides start at 10,000,000
            continue
        s = i["strumenti"]
        m = s["media"]
        fc = s.get("from_chars")
        righe.append("| %s | %.0f | %.3f | %.0f | %s | %s | %.3f | %.3f | %s | %s |" % (
            i["ingresso"], i["megabyte"], m["mediana_s"], i["megabyte"] / m["mediana_s"],
            "%.1f" % (m["mediana_s"] / i["numeri"] * 1e9) if i["numeri"] else "—",
            mib(m["picco_kib"]), s[">> loop"]["mediana_s"], s[">> loop"]["media_su"]["mediana"],
            "%.3f" % fc["mediana_s"] if fc else "—",
            "%.3f" % fc["media_su"]["mediana"] if fc else "—"))
    return "\n".join(righe)


def strumenti(r):
    parti = []
    for c, nome in (("g17", "`%.17g`"), ("e18", "`%.18e`"), ("e15", "`%.15e`"),
                    ("breve", "the shortest round-trip text")):
        s = r.ingresso(c)["strumenti"]
        parti.append("%.3f and %.3f s on %s" % (s["datamash mean 1"]["mediana_s"],
                                                s["mawk"]["mediana_s"], nome))
    return paragrafo("`datamash` and `mawk` took " + ", ".join(parti[:-1]) + " and " + parti[-1]
            + " (medians); the mixed file has several numbers a line and CRLF, which they read"
            " as lines. The `from_chars` program maps the file, so its peak memory is the"
            " file's size (%s MiB on the 10,000,000 numbers)."
            % mib(r.ingresso("10000000")["strumenti"]["from_chars"]["picco_kib"]))


TESTI = {
    "README.md": {"velocita": velocita, "formati": formati, "avvio": avvio,
                  "memoria": memoria},
    "HACKING.md": {"memoria_massima": memoria_massima, "banco": banco, "strumenti": strumenti,
                   "avvio_tabella": avvio_tabella},
}


# ---------------------------------------------------------------------------

def rendi(testo, funzioni, record, nome_file):
    """The file's text with each marked text rendered again; the names that
    differed, and those missing or unknown."""
    diversi, visti, ignoti = [], set(), []

    def sostituisci(trovato):
        nome, vecchio = trovato.group(1), trovato.group(2)
        if nome not in funzioni:
            ignoti.append(nome)
            return trovato.group(0)
        visti.add(nome)
        nuovo = funzioni[nome](record)
        if vecchio.startswith("\n"):  # a block on lines of its own
            nuovo = "\n" + nuovo + "\n"
        if nuovo != vecchio:
            diversi.append(nome)
        return "<!-- tabella: %s -->%s<!-- fine -->" % (nome, nuovo)

    nuovo = MARCATORE.sub(sostituisci, testo)
    mancanti = sorted(set(funzioni) - visti)
    return nuovo, diversi, mancanti, ignoti


def main():
    parametri = argparse.ArgumentParser(description=__doc__)
    parametri.add_argument("--controlla", action="store_true",
                           help="write nothing; fail where a text disagrees with the record")
    parametri.add_argument("--record", default=RECORD)
    argomenti = parametri.parse_args()
    with open(argomenti.record) as file:
        record = Record(json.load(file))

    errori = []
    for nome_file, funzioni in TESTI.items():
        percorso = os.path.join(RADICE, nome_file)
        with open(percorso, encoding="utf-8") as file:
            testo = file.read()
        try:
            nuovo, diversi, mancanti, ignoti = rendi(testo, funzioni, record, nome_file)
        except KeyError as errore:
            sys.exit("%s: %s" % (nome_file, errore))
        for nome in mancanti:
            errori.append("%s: no marked text %s (<!-- tabella: %s --> ... <!-- fine -->)"
                          % (nome_file, nome, nome))
        for nome in ignoti:
            errori.append("%s: marked text %s is not one this script renders" % (nome_file, nome))
        if argomenti.controlla:
            errori += ["%s: %s disagrees with %s" % (nome_file, nome,
                                                     os.path.relpath(argomenti.record, RADICE))
                       for nome in diversi]
        elif diversi:
            with open(percorso, "w", encoding="utf-8") as file:
                file.write(nuovo)
            print("%s: rendered %s" % (nome_file, ", ".join(diversi)))
    if argomenti.controlla and os.path.abspath(argomenti.record) == RECORD:
        with open(GRAFICO, encoding="utf-8") as file:
            if "SHA-256 " + impronta(RECORD) not in file.read(2000):
                errori.append("bench/confronto.svg was not drawn from bench/risultati.json"
                              " (bench/grafico.py bench/risultati.json bench/confronto.svg)")
    for errore in errori:
        print(errore, file=sys.stderr)
    if not errori and argomenti.controlla:
        print("the tables agree with %s" % os.path.relpath(argomenti.record, RADICE))
    sys.exit(1 if errori else 0)


if __name__ == "__main__":
    main()
