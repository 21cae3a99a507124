#!/usr/bin/env python3
"""Counts the instructions that media takes a number, with callgrind.

Writes a million numbers of each regular kind that the benchmark reads (and
10 MB of white space), from the benchmark's seed, and runs media under
`valgrind --tool=callgrind` on each, then the helper media_percorso on each
way of reading words that the machine can run. Instructions are counted, not
seconds, so the figures repeat on a busy machine. What the C library's
memcpy does counts too: callgrind counts each byte that it copies.
"""

import argparse
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from confronto import interi_casuali, numeri_casuali, prepara, ripeti  # noqa: E402

# (folder, description, writer, numbers in it; 0 for bytes)
INGRESSI = [
    ("decimali", "%.6f between -1000 and 1000", numeri_casuali(1_000_000), 1_000_000),
    ("interi", "integers between 0 and 10^9", interi_casuali(1_000_000), 1_000_000),
    ("uni", "1, one blank after each", ripeti(b"", b"1 ", 1_000_000, b""), 1_000_000),
    ("spazi", "white space only, a byte", ripeti(b"", b" \n\t \r\n \v\f ", 1_000_000, b""), 0),
]


def istruzioni(comando, cartella):
    esito = subprocess.run(
        ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"] + comando,
        cwd=cartella, capture_output=True, text=True, check=True)
    return int(re.search(r"Collected : (\d+)", esito.stderr).group(1))


def main():
    parametri = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parametri.add_argument("--media", required=True)
    parametri.add_argument("--percorso", required=True, help="the media_percorso helper")
    parametri.add_argument("--dati", required=True)
    argomenti = parametri.parse_args()
    media = os.path.abspath(argomenti.media)
    aiuto = os.path.abspath(argomenti.percorso)

    os.makedirs(argomenti.dati, exist_ok=True)
    percorsi = [nome for nome in ("portabile", "SSE2", "AVX2")
                if subprocess.run([aiuto, nome], cwd=argomenti.dati,
                                  capture_output=True).returncode != 2]
    # A one-number file's instructions: start-up and exit, taken off each count.
    vuoto = os.path.join(argomenti.dati, "vuoto")
    prepara(vuoto, lambda file: file.write(b"1"))
    base = {nome: istruzioni([aiuto, nome], vuoto) for nome in percorsi}
    base["media"] = istruzioni([media], vuoto)

    print("instructions a number (a byte for white space), start-up taken off")
    print("%-32s %8s" % ("numeri.txt", "media") + "".join("%11s" % nome for nome in percorsi))
    for cartella, descrizione, scrivi, numeri in INGRESSI:
        cartella = os.path.join(argomenti.dati, cartella)
        file = prepara(cartella, scrivi)
        quanti = numeri or os.path.getsize(file)
        riga = "%-32s %8.2f" % (descrizione, (istruzioni([media], cartella) - base["media"]) / quanti)
        for nome in percorsi:
            riga += "%11.2f" % ((istruzioni([aiuto, nome], cartella) - base[nome]) / quanti)
        print(riga, flush=True)


if __name__ == "__main__":
    main()
