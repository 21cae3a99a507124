#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the benchmark's figures as an SVG chart: throughput in MB/s of each
tool on each input file, from the median of its runs. The figures are read
from the record that confronto.py writes (bench/risultati.json is the one kept,
from which bench/tabelle.py renders the guides' tables too)."""

import argparse
import hashlib
import json

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

COLORI = {"media": "#1b7837", ">> loop": "#762a83", "datamash mean 1": "#e08214",
          "mawk": "#2166ac", "from_chars": "#b2182b"}


def main():
    parametri = argparse.ArgumentParser(description=__doc__)
    parametri.add_argument("risultati", help="the record confronto.py writes (--risultati)")
    parametri.add_argument("svg")
    argomenti = parametri.parse_args()
    with open(argomenti.risultati, "rb") as file:
        contenuto = file.read()
    risultati = json.loads(contenuto)["ingressi"]

    # One bar a tool run on an input, the input's bars together, a gap between inputs.
    figura, assi = plt.subplots(figsize=(9, 0.22 * sum(len(r["strumenti"]) + 1 for r in risultati)))
    assi.set_xscale("log")
    y = 0.0
    centri = []
    massimo = 0.0
    nomi = set()
    for r in risultati:
        inizio = y
        for nome, misura in r["strumenti"].items():
            valore = r["megabyte"] / misura["mediana_s"]
            barra = assi.barh(y, valore, height=0.9, color=COLORI.get(nome, "grey"),
                              label=None if nome in nomi else nome)
            assi.bar_label(barra, labels=["%.0f" % valore], padding=3, fontsize=7)
            nomi.add(nome)
            massimo = max(massimo, valore)
            y += 1
        centri.append((inizio + y - 1) / 2)
        y += 1
    assi.set_yticks(centri)
    assi.set_yticklabels(["%s\n(%.0f MB)" % (r["ingresso"], r["megabyte"]) for r in risultati],
                         fontsize=8)
    assi.set_xlim(10, massimo * 3)  # room for the labels
    assi.invert_yaxis()
    assi.set_xlabel("throughput, MB/s (median of the runs; log scale)")
    assi.set_title("media against the tools a user would reach for instead")
    assi.legend(loc="lower right", fontsize=8)
    assi.grid(axis="x", which="both", alpha=0.3)
    figura.tight_layout()
    # No date or random ids, so that the same figures give the same file.
    plt.rcParams["svg.hashsalt"] = "media"
    figura.savefig(argomenti.svg, format="svg", metadata={"Date": None})
    # What the file is and where it comes from, after the XML declaration.
    with open(argomenti.svg) as file:
        dichiarazione, resto = file.read().split("\n", 1)
    with open(argomenti.svg, "w") as file:
        file.write(dichiarazione + "\n"
                   # REUSE-IgnoreStart: the chart's licence line, not this script's.
                   "<!-- SPDX-License-Identifier: MIT -->\n"
                   # REUSE-IgnoreEnd
                   # The record's digest, which bench/tabelle.py --controlla checks.
                   "<!-- Drawn by bench/grafico.py from the benchmark's record"
                   " (risultati.json, beside it; SHA-256 %s); do not edit by hand. -->\n"
                   % hashlib.sha256(contenuto).hexdigest() + resto)


if __name__ == "__main__":
    main()
