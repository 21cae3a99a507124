#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Counts the instructions that media takes a number, with callgrind.

Writes a million numbers of each regular kind that the benchmark reads (and
10 MB of white space), from the benchmark's seed, and runs media under
`valgrind --tool=callgrind` on each, then the program media_percorso on each
percorso that the machine can run under valgrind (which runs no
AVX-512 and tells the program so). Instructions are counted, not
seconds, so the figures repeat on a busy machine. The copy from the file
stream's buffer into the reader's block is shown apart: callgrind counts the
C library's copy a byte an instruction (one `rep movsb` copies many), far
more than its share of the time.
"""

import argparse
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from confronto import (brevi, esponenti_ampi, formattati, interi_casuali,  # noqa: E402
                       misti, numeri_casuali, prepara, ripeti, una_cifra)

# (folder, description, writer, numbers in it; 0 for bytes)
INGRESSI = [
    ("decimali", "%.6f between -1000 and 1000", numeri_casuali(1_000_000), 1_000_000),
    ("interi", "integers between 0 and 10^9", interi_casuali(1_000_000), 1_000_000),
    ("uni", "1, one blank after each", ripeti(b"", b"1 ", 1_000_000, b""), 1_000_000),
    ("una_cifra", "one-digit numbers, one a line", una_cifra(1_000_000), 1_000_000),
    ("g17", "%.17g between 0 and 1", formattati(1_000_000, b"%.17g\n", lambda g: g.random()),
     1_000_000),
    ("e18", "%.18e between -1000 and 1000",
     formattati(1_000_000, b"%.18e\n", lambda g: g.uniform(-1000, 1000)), 1_000_000),
    ("e15", "%.15e, exponents over -300..300",
     formattati(1_000_000, b"%.15e\n", esponenti_ampi), 1_000_000),
    ("breve", "shortest round-trip, 1e-8..1e8", brevi(1_000_000), 1_000_000),
    ("misto", "every notation, tabs and CRLF", misti(1_000_000), 1_000_000),
    ("spazi", "white space only, a byte", ripeti(b"", b" \n\t \r\n \v\f ", 1_000_000, b""), 0),
]


def istruzioni(comando, cartella):
    """All the instructions of `comando`, and those of the C library's copies."""
    uscita = os.path.join(cartella, "callgrind.out")
    subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + uscita] + comando,
                   cwd=cartella, capture_output=True, check=True)
    righe = subprocess.run(["callgrind_annotate", "--threshold=100", uscita],
                           capture_output=True, text=True, check=True).stdout.splitlines()
    os.remove(uscita)
    numero = lambda riga: int(riga.split()[0].replace(",", ""))
    totale = next(numero(r) for r in righe if "PROGRAM TOTALS" in r)
    copie = sum(numero(r) for r in righe if re.search(r"mem(cpy|move)", r) and r.strip()[0].isdigit())
    return totale, copie


def main():
    parametri = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parametri.add_argument("--media", required=True)
    parametri.add_argument("--percorso", required=True, help="the media_percorso program")
    parametri.add_argument("--dati", required=True)
    argomenti = parametri.parse_args()
    media = os.path.abspath(argomenti.media)
    aiuto = os.path.abspath(argomenti.percorso)

    os.makedirs(argomenti.dati, exist_ok=True)
    # The percorsi this machine can run under valgrind, by the names the library
    # gives them: valgrind hides the instructions it cannot run (AVX-512), and
    # those percorsi with them.
    percorsi = subprocess.run(["valgrind", "-q", aiuto], capture_output=True, text=True,
                              check=True).stdout.split()
    tutti = subprocess.run([aiuto], capture_output=True, text=True, check=True).stdout.split()
    for nome in tutti:
        if nome not in percorsi:
            print("%s: not counted, valgrind does not run it" % nome)
    # A one-number file's instructions: start-up and exit, taken off each count.
    vuoto = os.path.join(argomenti.dati, "vuoto")
    prepara(vuoto, lambda file: file.write(b"1"))
    base = {nome: istruzioni([aiuto, nome], vuoto)[0] for nome in percorsi}
    base["media"] = istruzioni([media], vuoto)[0]

    print("instructions a number (a byte for white space), start-up taken off;")
    print("media's, then of them the copy into the block, then each percorso's but the copy")
    print("%-32s %8s %8s" % ("numeri.txt", "media", "copy") +
          "".join("%11s" % nome for nome in percorsi))
    for cartella, descrizione, scrivi, numeri in INGRESSI:
        cartella = os.path.join(argomenti.dati, cartella)
        file = prepara(cartella, scrivi)
        quanti = numeri or os.path.getsize(file)
        totale, copie = istruzioni([media], cartella)
        riga = "%-32s %8.2f %8.2f" % (descrizione, (totale - base["media"]) / quanti, copie / quanti)
        for nome in percorsi:
            totale, copie = istruzioni([aiuto, nome], cartella)
            riga += "%11.2f" % ((totale - copie - base[nome]) / quanti)
        print(riga, flush=True)


if __name__ == "__main__":
    main()
