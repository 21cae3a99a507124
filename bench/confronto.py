#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Times media against the tools a user would reach for instead.

Writes the input files once (always from the same seed), runs every tool on
each file in turn, round after round, and prints for each tool its median wall
time, throughput, time as a multiple of media's (of the medians, and paired:
the median of the per-round ratios) and peak resident memory, and whether it
printed what media printed. With --risultati, writes the record: every run's
time, the medians and the paired ratios, each named (bench/tabelle.py renders
the guides' tables from it, bench/grafico.py the chart). Exits non-zero if the
`>>` baseline ever printed something else.

Regular files: numbers as programs write them (six decimals, integers,
%.17g, %.15e, %.18e, the shortest round-trip text, every notation mixed),
compared with datamash and mawk too, and with the strongest plain C++ program
(the file mapped whole, each token converted by std::from_chars), paired
round by round as well. Hostile files: what a reader
that holds a whole token, or rescans it, handles badly; compared with the
`>>` loop only, since awk and datamash read lines, not numbers. Files of
short words, most of one digit, some in another notation (`--solo altre`):
compared with the `>>` loop and the from_chars program.
"""

import argparse
import json
import os
import platform
import random
import shutil
import statistics
import subprocess
import sys
import time

SEME = 20261222
MIB = 1 << 20


def numeri_casuali(quanti):
    def scrivi(file):
        generatore = random.Random(SEME)
        for _ in range(quanti):
            file.write(b"%.6f\n" % generatore.uniform(-1000, 1000))
    return scrivi


def formattati(quanti, formato, genera):
    """`quanti` numbers from `genera(generatore)`, each written with `formato`."""
    def scrivi(file):
        generatore = random.Random(SEME)
        for _ in range(quanti):
            file.write(formato % genera(generatore))
    return scrivi


def ripeti(testa, pezzo, volte, coda):
    """`testa`, then `pezzo` `volte` times, then `coda`."""
    def scrivi(file):
        file.write(testa)
        blocco = pezzo * max(1, MIB // len(pezzo))
        resto = volte
        while resto > 0:
            adesso = min(resto, len(blocco) // len(pezzo))
            file.write(blocco[:adesso * len(pezzo)])
            resto -= adesso
        file.write(coda)
    return scrivi


def interi_casuali(quanti):
    def scrivi(file):
        generatore = random.Random(SEME)
        for _ in range(quanti):
            file.write(b"%d\n" % generatore.randrange(10**9 + 1))
    return scrivi


def una_cifra(quanti):
    def scrivi(file):
        generatore = random.Random(SEME)
        cifre = [b"%d\n" % generatore.randrange(10) for _ in range(MIB)]
        blocco = b"".join(cifre)
        for inizio in range(0, quanti, MIB):
            file.write(blocco[:2 * min(MIB, quanti - inizio)])
    return scrivi


def esponenti_ampi(generatore):
    """A number of either sign whose decimal exponent is anywhere in -300..300."""
    segno = generatore.choice((-1, 1))
    return segno * generatore.uniform(1, 10) * 10.0 ** generatore.randint(-300, 300)


def brevi(quanti):
    """The shortest text that reads back as the same double (Python's repr),
    of numbers spread evenly in magnitude over 1e-8..1e8, either sign."""
    def scrivi(file):
        generatore = random.Random(SEME)
        for _ in range(quanti):
            numero = 10.0 ** generatore.uniform(-8, 8) * generatore.choice((-1, 1))
            file.write(repr(numero).encode() + b"\n")
    return scrivi


def misti(quanti):
    """Every notation in turn at random, with tabs, CRLF and runs of blanks."""
    forme = [
        lambda g: b"%.6f" % g.uniform(-1000, 1000),
        lambda g: b"%d" % g.randrange(-10**9, 10**9),
        lambda g: b"%.17g" % g.random(),
        lambda g: b"%.15e" % (g.uniform(1, 10) * 10.0 ** g.randint(-20, 20)),
        lambda g: b"%+.3E" % g.uniform(-1e6, 1e6),
        lambda g: repr(10.0 ** g.uniform(-8, 8)).encode(),
        lambda g: b"%.2f" % g.uniform(0, 100),
    ]
    separatori = [b" ", b"\t", b"\r\n", b"\n", b"  \t"]

    def scrivi(file):
        generatore = random.Random(SEME)
        for _ in range(quanti):
            file.write(generatore.choice(forme)(generatore) + generatore.choice(separatori))
    return scrivi


def tra_cifre(quanti, prima, parola, dopo=0):
    """`quanti` groups of `prima` one-digit words, then the word that
    `parola(generatore)` writes, then `dopo` one-digit words: files where
    most windows hold a word in another notation among plain ones."""
    def scrivi(file):
        generatore = random.Random(SEME)
        for _ in range(quanti):
            cifre = [b"%d" % generatore.randrange(10) for _ in range(prima + dopo)]
            file.write(b" ".join(cifre[:prima] + [parola(generatore)] + cifre[prima:]) + b"\n")
    return scrivi


def come_g(quanti):
    """What %g writes for a few values, drawn at random: integers, a decimal,
    and numbers with exponents, one a line."""
    parole = [b"7", b"-3", b"2.5e-07", b"1e+06", b"0.125"]

    def scrivi(file):
        generatore = random.Random(SEME)
        for _ in range(quanti):
            file.write(generatore.choice(parole) + b"\n")
    return scrivi


# Files where most windows hold a word in another notation among plain ones,
# each of its own pattern (`--solo altre` for them alone), compared with the
# programs that read numbers: (folder, description, writer, numbers in it).
ALTRE = [
    ("altre_1e5", "20,000,000 numbers, 1 and 1e5 in turn",
     ripeti(b"", b"1 1e5 ", 10_000_000, b""), 20_000_000),
    ("altre_27", "1,000,000 lines of 27 one-digit numbers and 12345.5e1",
     tra_cifre(1_000_000, 27, lambda g: b"12345.5e1"), 28_000_000),
    ("altre_g", "10,000,000 numbers as %g writes them: 7, -3, 2.5e-07, 1e+06, 0.125 at random",
     come_g(10_000_000), 10_000_000),
    ("altre_17", "1,500,000 lines of a 17-digit integer among 12 one-digit numbers",
     tra_cifre(1_500_000, 6, lambda g: b"%d" % g.randrange(10**16, 10**17), 6), 19_500_000),
    ("altre_piu5", "1,500,000 lines of 20 one-digit numbers and +.5",
     tra_cifre(1_500_000, 20, lambda g: b"+.5"), 31_500_000),
]


# (folder, description, writer, kind, numbers in it): a regular file is
# compared with every tool, one of "numeri" with the programs that read
# numbers rather than lines (several a line, CRLF: datamash refuses it, awk
# takes a line's first field), a hostile one (False) with the >> loop only.
# The count is None where a time a number would mean nothing.
INGRESSI = [
    ("1000000", "1,000,000 numbers %.6f", numeri_casuali(1_000_000), True, 1_000_000),
    ("10000000", "10,000,000 numbers %.6f", numeri_casuali(10_000_000), True, 10_000_000),
    ("cifre", "one number of 200,000,000 digits, then 3",
     ripeti(b"", b"1234567890", 20_000_000, b"e-199999999 3\n"), False, None),
    ("zeri_decimali", "0. then 200,000,000 zeros, then 1 3",
     ripeti(b"0.", b"0", 200_000_000, b"1 3\n"), False, None),
    ("esponente", "1e then an exponent of 100,000,000 zeros and 5, then 3",
     ripeti(b"1e", b"0", 100_000_000, b"5 3\n"), False, None),
    ("zeri_iniziali", "100,000,000 zeros, then .5 3",
     ripeti(b"", b"0", 100_000_000, b".5 3\n"), False, None),
    ("spazi", "100,000,000 bytes of white space only",
     ripeti(b"", b" \n\t \r\n \v\f ", 10_000_000, b""), False, None),
    ("una_cifra", "30,000,000 one-digit numbers, one a line", una_cifra(30_000_000), False, 30_000_000),
    ("interi", "10,000,000 integers between 0 and 10^9, one a line", interi_casuali(10_000_000),
     True, 10_000_000),
    ("g17", "3,000,000 numbers %.17g between 0 and 1",
     formattati(3_000_000, b"%.17g\n", lambda g: g.random()), True, 3_000_000),
    ("e18", "3,000,000 numbers %.18e between -1000 and 1000 (numpy's savetxt)",
     formattati(3_000_000, b"%.18e\n", lambda g: g.uniform(-1000, 1000)), True, 3_000_000),
    ("e15", "3,000,000 numbers %.15e, decimal exponents over -300..300",
     formattati(3_000_000, b"%.15e\n", esponenti_ampi), True, 3_000_000),
    ("breve", "3,000,000 shortest round-trip texts over 1e-8..1e8", brevi(3_000_000), True, 3_000_000),
    ("misto", "3,000,000 numbers of every notation, with tabs and CRLF", misti(3_000_000),
     "numeri", 3_000_000),
    ("uni", "50,000,000 numbers 1, one blank after each", ripeti(b"", b"1 ", 50_000_000, b""),
     False, 50_000_000),
] + [(cartella, descrizione, scrivi, "numeri", quanti)
       for cartella, descrizione, scrivi, quanti in ALTRE]


# Start-up: small files, where starting a process costs more than reading;
# (folder, description, writer, rounds).
AVVIO = [
    ("avvio_3", "3 numbers", numeri_casuali(3), 201),
    ("avvio_1000", "1,000 numbers", numeri_casuali(1000), 201),
    ("avvio_1000000", "1,000,000 numbers", numeri_casuali(1_000_000), 21),
]


def prepara(cartella, scrivi):
    """Writes numeri.txt in `cartella` with `scrivi`, once."""
    os.makedirs(cartella, exist_ok=True)
    percorso = os.path.join(cartella, "numeri.txt")
    if not os.path.exists(percorso):
        temporaneo = percorso + ".tmp"
        with open(temporaneo, "wb") as file:
            scrivi(file)
        os.rename(temporaneo, percorso)
    return percorso


# The peak memory of a child forked from Python would count Python's own pages
# (the high-water mark survives exec), so it is taken by GNU time, which is small.
GNU_TIME = "/usr/bin/time"


def esegui(comando, cartella, ingresso):
    """Runs `comando` once; returns wall seconds, peak RSS in KiB (or None)
    and what it printed on both streams."""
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
    return secondi, kib, (esito.stdout + esito.stderr).decode()


def appaiati(tempi, nome, su):
    """`nome`'s time over `su`'s, round by round: the median, least and most."""
    rapporti = [a / b for a, b in zip(tempi[nome], tempi[su])]
    return {"mediana": statistics.median(rapporti), "min": min(rapporti), "max": max(rapporti)}


def avvio(strumenti, dati, solo):
    """Times each tool on the start-up files, in turns round after round, with
    no GNU time around them (one process more would count); prints the median
    milliseconds, and each tool's time over mawk's paired by round. Returns
    what it printed, for the record: per file, each tool's times."""
    scelti = [a for a in AVVIO if not solo or solo in a[0]]
    registro = []
    for cartella, descrizione, scrivi, giri in scelti:
        cartella = os.path.abspath(os.path.join(dati, cartella))
        file = prepara(cartella, scrivi)
        tempi = {nome: [] for nome, _ in strumenti}
        for _ in range(giri):
            for nome, comando in strumenti:
                with open(file, "rb") as ingresso:  # datamash reads standard input
                    inizio = time.perf_counter()
                    subprocess.run(comando, cwd=cartella, stdin=ingresso,
                                   stdout=subprocess.DEVNULL, check=True)
                    tempi[nome].append(time.perf_counter() - inizio)
        registro.append({
            "ingresso": descrizione, "cartella": os.path.basename(cartella), "giri": giri,
            "strumenti": {nome: {"mediana_s": statistics.median(tempi[nome]),
                                 "su_mawk": appaiati(tempi, nome, "mawk") if "mawk" in tempi
                                 else None,
                                 "tempi_s": tempi[nome]}
                          for nome, _ in strumenti}})
    if not registro:
        return registro
    print("\nStart-up: whole processes, median ms of %s runs (time / mawk's, paired by round)"
          % "/".join(str(a["giri"]) for a in registro))
    print("%-18s" % "tool" + "".join("%24s" % a["ingresso"] for a in registro))
    for nome, _ in strumenti:
        celle = []
        for a in registro:
            misura = a["strumenti"][nome]
            celle.append("%.2f" % (misura["mediana_s"] * 1000) + (
                " (%.2f)" % misura["su_mawk"]["mediana"] if misura["su_mawk"] else ""))
        print("%-18s" % nome + "".join("%24s" % c for c in celle))
    return registro


def macchina():
    """What the record says of the machine: its processor and cores."""
    processore = platform.machine()
    try:
        with open("/proc/cpuinfo") as file:
            processore = next((r.split(":", 1)[1].strip() for r in file
                               if r.startswith("model name")), processore)
    except OSError:
        pass
    return {"processore": processore, "sistema": platform.system(),
            "nuclei": os.cpu_count()}


def main():
    parametri = argparse.ArgumentParser(description=__doc__)
    parametri.add_argument("--media", required=True)
    parametri.add_argument("--media-statico", help="media linked statically, for start-up")
    parametri.add_argument("--estrazione", required=True)
    parametri.add_argument("--from-chars", help="the whole-file std::from_chars baseline")
    parametri.add_argument("--percorso", help="media_percorso, to record the percorsi run")
    parametri.add_argument("--compilatore", help="the compiler, for the record")
    parametri.add_argument("--dati", required=True)
    parametri.add_argument("--giri", type=int, default=7, help="rounds on regular files")
    parametri.add_argument("--giri-ostili", type=int, default=5, help="rounds on hostile files")
    parametri.add_argument("--solo", help="only the inputs whose folder names contain this")
    parametri.add_argument("--risultati", help="also write the record, as JSON, to this file")
    argomenti = parametri.parse_args()

    media = ("media", [os.path.abspath(argomenti.media)])
    estrazione = (">> loop", [os.path.abspath(argomenti.estrazione)])
    altri = []
    if argomenti.from_chars:
        altri.append(("from_chars", [os.path.abspath(argomenti.from_chars)]))
    if shutil.which("datamash"):
        altri.append(("datamash mean 1", ["datamash", "mean", "1"]))
    if shutil.which("mawk"):
        altri.append(("mawk", ["mawk", "{s+=$1} END {print s/NR}", "numeri.txt"]))
    mancanti = {"datamash", "mawk"} - {c[0] for _, c in altri}
    if mancanti:
        print("not installed, left out:", ", ".join(sorted(mancanti)))
    if not os.access(GNU_TIME, os.X_OK):
        print("GNU time not installed: no peak memory")

    iniziali = [("media (static)", [os.path.abspath(argomenti.media_statico)])] \
        if argomenti.media_statico else []
    iniziali += [media] + [a for a in altri if a[0] != "from_chars"] + [estrazione]
    registro_avvio = avvio(iniziali, argomenti.dati, argomenti.solo)

    diversi = []
    risultati = []
    for cartella, descrizione, scrivi, regolare, numeri in INGRESSI:
        if argomenti.solo and argomenti.solo not in cartella:
            continue
        cartella = os.path.abspath(os.path.join(argomenti.dati, cartella))
        file = prepara(cartella, scrivi)
        megabyte = os.path.getsize(file) / 1e6
        if regolare == "numeri":
            scelti = [a for a in altri if a[0] == "from_chars"]
        else:
            scelti = altri if regolare else []
        strumenti = [media, estrazione] + scelti
        giri = argomenti.giri if regolare else argomenti.giri_ostili
        tempi = {nome: [] for nome, _ in strumenti}
        memoria = {nome: 0 for nome, _ in strumenti}
        uscite = {}
        for _ in range(giri):
            for nome, comando in strumenti:
                secondi, picco, uscita = esegui(comando, cartella, file)
                tempi[nome].append(secondi)
                memoria[nome] = None if picco is None else max(memoria[nome], picco)
                uscite[nome] = uscita
        if uscite[estrazione[0]] != uscite["media"]:
            diversi.append(descrizione)
        riferimento = statistics.median(tempi["media"])
        print("\n%s: %.1f MB, median of %d runs each" % (descrizione, megabyte, giri))
        print("media printed: %s" % " / ".join(uscite["media"].splitlines()))
        # The machine's speed drifts: a ratio taken within each round, where
        # the two ran one after the other, holds better than one of medians.
        # Every tool ran in the same rounds, so each is paired with media.
        registro = {}
        for nome, _ in strumenti:
            voce = {"mediana_s": statistics.median(tempi[nome]), "picco_kib": memoria[nome],
                    "tempi_s": tempi[nome]}
            if nome != "media":
                voce["media_su"] = appaiati(tempi, "media", nome)
                voce["su_media"] = appaiati(tempi, nome, "media")
                voce["stessa_uscita"] = uscite[nome] == uscite["media"]
                voce["uscita"] = uscite[nome].strip().splitlines()[0] if uscite[nome].strip() \
                    else ""
            else:
                voce["uscita"] = " / ".join(uscite["media"].splitlines())
            registro[nome] = voce
        for nome in (estrazione[0], "from_chars"):
            if nome in registro:
                coppia = registro[nome]["media_su"]
                print("media / %s, paired by round: median %.3f, min %.3f, max %.3f"
                      % (nome, coppia["mediana"], coppia["min"], coppia["max"]))
        print("%-16s %9s %9s %9s %9s %9s  %s"
              % ("tool", "median s", "MB/s", "x media", "paired", "peak MiB", "output"))
        risultati.append({"ingresso": descrizione, "cartella": os.path.basename(cartella),
                          "megabyte": megabyte, "numeri": numeri, "giri": giri,
                          "strumenti": registro})
        for nome, _ in strumenti:
            mediana = statistics.median(tempi[nome])
            picco = "n/a" if memoria[nome] is None else "%.1f" % (memoria[nome] / 1024)
            if nome == "media":
                uguale = ""
            elif nome in (estrazione[0], "from_chars"):
                uguale = "same" if uscite[nome] == uscite["media"] else "DIFFERENT"
            else:
                uguale = uscite[nome].strip().splitlines()[0]
            su_media = registro[nome].get("su_media", {"mediana": 1.0})["mediana"]
            print("%-16s %9.3f %9.0f %9.2f %9.2f %9s  %s"
                  % (nome, mediana, megabyte / mediana, mediana / riferimento, su_media, picco,
                     uguale))
    if argomenti.risultati:
        percorsi = []
        if argomenti.percorso:
            percorsi = subprocess.run([argomenti.percorso], capture_output=True, text=True,
                                      check=True).stdout.split()
        record = {
            "che_cosa": "One run of bench/confronto.py: every figure of the benchmark that"
                        " README.md and HACKING.md print is rendered from it by"
                        " bench/tabelle.py, and the chart drawn by bench/grafico.py.",
            "campi": {
                "mediana_s": "median of the tool's own runs, seconds (not paired)",
                "tempi_s": "every run, seconds, in the order run; round k is the k-th of each"
                           " tool, the tools one after the other",
                "media_su": "paired: median over rounds of media's time over the tool's in the"
                            " same round; min and max of those ratios",
                "su_media": "paired: median over rounds of the tool's time over media's",
                "su_mawk": "paired: median over rounds of the tool's time over mawk's",
                "picco_kib": "peak resident memory, KiB, the most over the runs (GNU time)",
                "megabyte": "the file's size, 10^6 bytes",
                "numeri": "how many numbers the file holds, where a time a number means"
                          " something",
            },
            "macchina": dict(macchina(), percorsi=percorsi,
                             compilatore=argomenti.compilatore,
                             data=time.strftime("%Y-%m-%d", time.gmtime())),
            "giri": {"regolari": argomenti.giri, "ostili": argomenti.giri_ostili},
            "solo": argomenti.solo,
            "avvio": registro_avvio,
            "ingressi": risultati,
        }
        with open(argomenti.risultati, "w") as file:
            json.dump(record, file, indent=1)
            file.write("\n")
    if diversi:
        print("\nthe >> loop printed something else on:", "; ".join(diversi))
        sys.exit(1)


if __name__ == "__main__":
    main()
