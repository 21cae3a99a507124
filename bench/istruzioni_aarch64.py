#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Counts the instructions that the aarch64 build of media takes a number, under qemu.

Builds the program and media_percorso for 64-bit ARM Linux (the preset
aarch64-conteggi), and qemu's instruction-count plugin from Debian's source of
the qemu installed (its tests/plugin/insn.c), then runs each under
`qemu-aarch64 -plugin libinsn.so` on the inputs of istruzioni.py, start-up
taken off. The figures are guest instructions executed, counted by the
emulator: not times, not cycles. Where a package is missing (glib's headers,
the cross compiler, qemu-user), it is installed with apt-get, which needs
root. Debian's source comes through a list of deb-src entries of its own
under the build folder, made from the machine's apt sources: the system's
apt files are not changed, and nothing is kept outside the build folder.
"""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from confronto import prepara  # noqa: E402
from istruzioni import INGRESSI  # noqa: E402

RADICE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CARTELLA = os.path.join(RADICE, "build", "aarch64-conteggi")
QEMU = "qemu-aarch64"
RADICE_BERSAGLIO = "/usr/aarch64-linux-gnu"


def installa_mancanti():
    """Installs with apt-get the packages that the build and the count lack."""
    mancanti = []
    if shutil.which(QEMU) is None:
        mancanti.append("qemu-user")
    if shutil.which("aarch64-linux-gnu-g++") is None:
        mancanti.append("g++-aarch64-linux-gnu")
    if shutil.which("gcc") is None:
        mancanti.append("gcc")
    if shutil.which("dpkg-source") is None:
        mancanti.append("dpkg-dev")
    if (shutil.which("pkg-config") is None or
            subprocess.run(["pkg-config", "--exists", "glib-2.0"]).returncode != 0):
        mancanti.append("libglib2.0-dev")
    if mancanti:
        print("installing with apt-get: " + " ".join(mancanti), flush=True)
        subprocess.run(["apt-get", "update"], check=True)
        subprocess.run(["apt-get", "install", "-y"] + mancanti, check=True,
                       env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))


def qemu_installato():
    """The source package and version of the installed package that gives qemu-aarch64."""
    programma = shutil.which(QEMU)
    for percorso in dict.fromkeys([programma, os.path.realpath(programma)]):
        trovato = subprocess.run(["dpkg-query", "-S", percorso], capture_output=True, text=True)
        if trovato.returncode == 0:
            pacchetto = trovato.stdout.splitlines()[0].split(":")[0]
            return subprocess.run(["dpkg-query", "-W", "-f=${source:Package} ${source:Version}",
                                   pacchetto], capture_output=True, text=True,
                                  check=True).stdout.split()
    sys.exit("%s: no installed package gives it" % programma)


def voci_apt(archivio):
    """The suites, components and key of each entry of the machine's apt sources for `archivio`."""
    voci = []
    deb822 = "/etc/apt/sources.list.d/debian.sources"
    if os.path.exists(deb822):
        with open(deb822) as file:
            for strofa in re.split(r"\n[ \t]*\n", file.read()):
                campi = dict(re.findall(r"^([A-Za-z-]+):[ \t]*(.*)$", strofa, re.M))
                if archivio in campi.get("URIs", "").split() and \
                        "deb" in campi.get("Types", "").split():
                    chiave = campi.get("Signed-By", "").strip()
                    voci += [(suite, campi.get("Components", "main").split(), chiave)
                             for suite in campi.get("Suites", "").split()]
    if not voci and os.path.exists("/etc/apt/sources.list"):
        with open("/etc/apt/sources.list") as file:
            for riga in file:
                opzioni = re.search(r"\[([^]]*)\]", riga)
                parole = re.sub(r"\[[^]]*\]", "", riga).split()
                if len(parole) >= 3 and parole[0] == "deb" and parole[1] == archivio:
                    chiave = re.search(r"signed-by=(\S+)", opzioni.group(1)) if opzioni else None
                    voci.append((parole[2], parole[3:], chiave.group(1) if chiave else ""))
    return voci


def costruisci_plugin(cartella):
    """Builds libinsn.so in `cartella` from Debian's source of the installed qemu, once."""
    sorgente, versione = qemu_installato()
    plugin = os.path.join(cartella, "libinsn.so")
    timbro = os.path.join(cartella, "versione")
    if os.path.exists(plugin) and os.path.exists(timbro):
        with open(timbro) as file:
            if file.read() == versione:
                return plugin
    print("building qemu's instruction-count plugin from %s %s" % (sorgente, versione), flush=True)
    # apt with a list of its own: deb-src entries for the archive that
    # tests/archivio.sh finds, with the suites of the machine's own entries.
    archivio = subprocess.run(["bash", os.path.join(RADICE, "tests", "archivio.sh")],
                              capture_output=True, text=True, check=True).stdout.strip()
    voci = voci_apt(archivio)
    if not voci:
        sys.exit("no suite of %s in this machine's apt sources" % archivio)
    liste = os.path.join(cartella, "liste")
    cache = os.path.join(cartella, "cache")
    os.makedirs(os.path.join(liste, "partial"), exist_ok=True)
    os.makedirs(os.path.join(cache, "archives", "partial"), exist_ok=True)
    lista = os.path.join(cartella, "sources.list")
    with open(lista, "w") as file:
        for suite, componenti, chiave in voci:
            opzioni = "[signed-by=%s] " % chiave if chiave.startswith("/") else ""
            file.write("deb-src %s%s %s %s\n" % (opzioni, archivio, suite, " ".join(componenti)))
    apt = ["apt-get", "-q", "-o", "Dir::Etc::SourceList=" + lista,
           "-o", "Dir::Etc::SourceParts=-", "-o", "Dir::State::Lists=" + liste,
           "-o", "Dir::Cache=" + cache]
    subprocess.run(apt + ["update"], check=True)
    scaricati = os.path.join(cartella, "scaricati")
    shutil.rmtree(scaricati, ignore_errors=True)
    os.makedirs(scaricati)
    subprocess.run(apt + ["source", "--download-only", "%s=%s" % (sorgente, versione)],
                   cwd=scaricati, check=True)
    # Unpacked with Debian's patches, then only the plugin and its header used.
    albero = os.path.join(scaricati, "albero")
    subprocess.run(["dpkg-source", "-x", glob.glob(os.path.join(scaricati, "*.dsc"))[0], albero],
                   capture_output=True, check=True)
    codice = [c for c in (os.path.join(albero, "tests", "plugin", "insn.c"),
                          os.path.join(albero, "tests", "tcg", "plugins", "insn.c"))
              if os.path.exists(c)]
    if not codice:
        sys.exit("no insn.c in %s %s" % (sorgente, versione))
    glib = subprocess.run(["pkg-config", "--cflags", "--libs", "glib-2.0"], capture_output=True,
                          text=True, check=True).stdout.split()
    subprocess.run(["gcc", "-shared", "-fPIC", "-O2", "-I", os.path.join(albero, "include", "qemu"),
                    codice[0], "-o", plugin] + glib, check=True)
    shutil.rmtree(scaricati)
    with open(timbro, "w") as file:
        file.write(versione)
    return plugin


def istruzioni(comando, cartella, plugin):
    """The guest instructions that `comando` executes under qemu, counted by the plugin."""
    registro = os.path.join(cartella, "insn.log")
    subprocess.run([QEMU, "-L", RADICE_BERSAGLIO, "-plugin", plugin + ",inline=on", "-d", "plugin",
                    "-D", registro] + comando, cwd=cartella, capture_output=True, check=True)
    with open(registro) as file:
        testo = file.read()
    os.remove(registro)
    # "insns: N" with inline=on; "total insns: N" without.
    conteggi = re.findall(r"^(?:total )?insns: (\d+)$", testo, re.M)
    if not conteggi:
        sys.exit("no count in qemu's log: %r" % testo[-300:])
    return int(conteggi[-1])


def main():
    parametri = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parametri.add_argument("--dati", default=os.path.join(CARTELLA, "dati_istruzioni"))
    parametri.add_argument("--lavori", type=int, help="build jobs (the preset's where not given)")
    argomenti = parametri.parse_args()

    inizio = time.monotonic()
    installa_mancanti()
    plugin_cartella = os.path.join(CARTELLA, "plugin_qemu")
    os.makedirs(plugin_cartella, exist_ok=True)
    plugin = costruisci_plugin(plugin_cartella)
    tempo_plugin = time.monotonic() - inizio
    lavori = ["-j%d" % argomenti.lavori] if argomenti.lavori else []
    subprocess.run(["cmake", "--preset", "aarch64-conteggi"], cwd=RADICE, check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "aarch64-conteggi"] + lavori, cwd=RADICE,
                   check=True)
    media = os.path.join(CARTELLA, "src", "media")
    aiuto = os.path.join(CARTELLA, "bench", "media_percorso")

    inizio = time.monotonic()
    os.makedirs(argomenti.dati, exist_ok=True)
    # Every percorso the library names on aarch64, as qemu runs them.
    percorsi = subprocess.run([QEMU, "-L", RADICE_BERSAGLIO, aiuto], capture_output=True,
                              text=True, check=True).stdout.split()
    rapporti = [nome for nome in percorsi if nome != "portabile"] if "portabile" in percorsi else []
    # A one-number file's instructions: start-up and exit, taken off each count.
    vuoto = os.path.join(argomenti.dati, "vuoto")
    prepara(vuoto, lambda file: file.write(b"1"))
    base = {nome: istruzioni([aiuto, nome], vuoto, plugin) for nome in percorsi}
    base["media"] = istruzioni([media], vuoto, plugin)

    print("aarch64 instructions a number (a byte for white space), start-up taken off, counted")
    print("under qemu-aarch64 (guest instructions executed, not times); the copy into the block")
    print("is not shown apart: every column counts it; then each percorso over portabile")
    print("%-32s %8s" % ("numeri.txt", "media") + "".join("%11s" % nome for nome in percorsi) +
          "".join("%19s" % (nome + "/portabile") for nome in rapporti))
    for cartella, descrizione, scrivi, numeri in INGRESSI:
        cartella = os.path.join(argomenti.dati, cartella)
        file = prepara(cartella, scrivi)
        quanti = numeri or os.path.getsize(file)
        riga = "%-32s %8.2f" % (descrizione, (istruzioni([media], cartella, plugin) -
                                              base["media"]) / quanti)
        conti = {nome: (istruzioni([aiuto, nome], cartella, plugin) - base[nome]) / quanti
                 for nome in percorsi}
        riga += "".join("%11.2f" % conti[nome] for nome in percorsi)
        riga += "".join("%19.3f" % (conti[nome] / conti["portabile"]) for nome in rapporti)
        print(riga, flush=True)
    print("the plugin built (packages installed where missing) in %.0f s, the counts in %.0f s"
          % (tempo_plugin, time.monotonic() - inizio))


if __name__ == "__main__":
    main()
