#!/usr/bin/env python3
"""Times media against the tools a user would reach for instead.

Writes two files, of a million and of ten million random numbers between
-1000 and 1000 (one a line, six decimals, always the same seed), runs every
tool on each file in turn, round after round, and prints each tool's median
wall time, throughput, ratio to media and peak resident memory.
"""

import argparse
import os
import random
import shutil
import statistics
import subprocess
import time

SEME = 20261222


def prepara(cartella, quanti):
    """Writes numeri.txt with `quanti` numbers in `cartella`, once."""
    os.makedirs(cartella, exist_ok=True)
    percorso = os.path.join(cartella, "numeri.txt")
    if not os.path.exists(percorso):
        generatore = random.Random(SEME)
        temporaneo = percorso + ".tmp"
        with open(temporaneo, "w") as file:
            for _ in range(quanti):
                file.write("%.6f\n" % generatore.uniform(-1000, 1000))
        os.rename(temporaneo, percorso)
    return percorso


# The peak memory of a child forked from Python would count Python's own pages
# (the high-water mark survives exec), so it is taken by GNU time, which is small.
GNU_TIME = "/usr/bin/time"


def esegui(comando, cartella, ingresso):
    """Runs `comando` once; returns wall seconds, peak RSS in KiB (or None)
    and the first line of its output."""
    picco = os.path.join(cartella, "picco.txt")
    misura = [GNU_TIME, "-f", "%M", "-o", picco] if os.access(GNU_TIME, os.X_OK) else []
    with open(ingresso, "rb") as stdin:
        inizio = time.perf_counter()
        esito = subprocess.run(misura + comando, cwd=cartella, stdin=stdin,
                               capture_output=True, check=True)
        secondi = time.perf_counter() - inizio
    kib = None
    if misura:
        with open(picco) as file:
            kib = int(file.read().split()[-1])
    return secondi, kib, esito.stdout.decode().strip().splitlines()[0]


def main():
    parametri = argparse.ArgumentParser(description=__doc__)
    parametri.add_argument("--media", required=True)
    parametri.add_argument("--estrazione", required=True)
    parametri.add_argument("--dati", required=True)
    parametri.add_argument("--giri", type=int, default=7)
    argomenti = parametri.parse_args()

    strumenti = [("media", [argomenti.media]),
                 ("stream extraction", [argomenti.estrazione])]
    if shutil.which("datamash"):
        strumenti.append(("datamash mean 1", ["datamash", "mean", "1"]))
    if shutil.which("mawk"):
        strumenti.append(("mawk", ["mawk", "{s+=$1} END {print s/NR}", "numeri.txt"]))
    mancanti = {"datamash", "mawk"} - {c[0] for _, c in strumenti}
    if mancanti:
        print("not installed, left out:", ", ".join(sorted(mancanti)))
    if not os.access(GNU_TIME, os.X_OK):
        print("GNU time not installed: no peak memory")

    for quanti in (1_000_000, 10_000_000):
        cartella = os.path.join(argomenti.dati, str(quanti))
        file = prepara(cartella, quanti)
        megabyte = os.path.getsize(file) / 1e6
        tempi = {nome: [] for nome, _ in strumenti}
        memoria = {nome: None for nome, _ in strumenti}
        risultati = {}
        for _ in range(argomenti.giri):
            for nome, comando in strumenti:
                secondi, picco, uscita = esegui(comando, cartella, file)
                tempi[nome].append(secondi)
                if picco is not None:
                    memoria[nome] = max(memoria[nome] or 0, picco)
                risultati[nome] = uscita
        riferimento = statistics.median(tempi["media"])
        print("\n%d numbers, %.1f MB, median of %d runs each"
              % (quanti, megabyte, argomenti.giri))
        print("%-18s %9s %9s %10s %10s  %s"
              % ("tool", "median s", "MB/s", "x media", "peak MiB", "output"))
        for nome, _ in strumenti:
            mediana = statistics.median(tempi[nome])
            picco = "n/a" if memoria[nome] is None else "%.1f" % (memoria[nome] / 1024)
            print("%-18s %9.3f %9.0f %10.2f %10s  %s"
                  % (nome, mediana, megabyte / mediana, mediana / riferimento,
                     picco, risultati[nome]))


if __name__ == "__main__":
    main()
