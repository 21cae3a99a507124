#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Pairs two builds of media on the benchmark's files: the two run in turns,
round after round (which goes first alternates), each a whole process in the
file's folder; prints for each file the median of the per-round ratios (the
second build's time over the first's), their spread and the two medians.

The files are the benchmark's (bench/confronto.py), written from its seed in
the data folder where they are missing: `--dati build/bench/bench/dati`
reuses those of `cmake --workflow --preset bench`.
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from confronto import AVVIO, INGRESSI, prepara  # noqa: E402


def tempo(comando, cartella):
    """Wall seconds of one run of `comando` in `cartella`, and what it printed."""
    inizio = time.perf_counter()
    esito = subprocess.run(comando, cwd=cartella, capture_output=True, check=False)
    return time.perf_counter() - inizio, esito.stdout + esito.stderr


def main():
    parametri = argparse.ArgumentParser(description=__doc__)
    parametri.add_argument("prima", help="the first build of media (the reference)")
    parametri.add_argument("dopo", help="the second build, timed over the first")
    parametri.add_argument("--dati", required=True, help="the benchmark's data folder")
    parametri.add_argument("--solo", action="append",
                           help="only the files whose folder names contain this (repeatable)")
    parametri.add_argument("--giri", type=int, default=15, help="rounds on each file")
    argomenti = parametri.parse_args()

    comandi = [[os.path.abspath(argomenti.prima)], [os.path.abspath(argomenti.dopo)]]
    file = [(c, d, s) for c, d, s, *_ in AVVIO + INGRESSI
            if not argomenti.solo or any(n in c for n in argomenti.solo)]
    if not file:
        sys.exit("no file of the benchmark matches --solo")
    print("%s over %s, median of %d per-round ratios" % (comandi[1][0], comandi[0][0],
                                                           argomenti.giri))
    print("%-10s %8s %8s %8s %11s %11s" % ("file", "ratio", "min", "max", "first s", "second s"))
    diversi = False
    for cartella, _, scrivi in file:
        cartella = os.path.abspath(os.path.join(argomenti.dati, cartella))
        prepara(cartella, scrivi)
        tempi = ([], [])
        uscite = [None, None]
        for giro in range(argomenti.giri):
            ordine = (0, 1) if giro % 2 == 0 else (1, 0)
            for quale in ordine:
                secondi, uscite[quale] = tempo(comandi[quale], cartella)
                tempi[quale].append(secondi)
        rapporti = [d / p for p, d in zip(*tempi)]
        print("%-10s %8.3f %8.3f %8.3f %11.5f %11.5f"
              % (os.path.basename(cartella), statistics.median(rapporti), min(rapporti),
                 max(rapporti), statistics.median(tempi[0]), statistics.median(tempi[1])))
        if uscite[0] != uscite[1]:
            print("  the two printed different things:", uscite[0], uscite[1])
            diversi = True
    sys.exit(1 if diversi else 0)


if __name__ == "__main__":
    main()
