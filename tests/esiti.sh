#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program's outcomes as a user meets them, with nothing but the built
# program and the shell: one case a run, its standard output, standard error
# and exit status compared byte for byte.
#   esiti.sh CASE PROGRAM
# Cases: media, mancante, accesso, vuoto, cartella, indefinito (PROGRAM is
# then the entry point linked with a computation that throws something
# else), argomenti, pieno, chiuso. Prints "skipped: REASON" and exits 0 where a
# case cannot be tried here.
set -euo pipefail
caso=$1
programma=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")

cartella=$(mktemp -d)
trap 'rm -rf "$cartella"' EXIT
cd "$cartella"

fine=$'Fine esecuzione\n'
esito_media=$'Operazione andata a buon fine: Media dei numeri = 2.5\n'"$fine"
errore() { printf 'Errore n. %s (%s)\n' "$1" "$2"; }

# What the program is run with: through the emulator where the build is for
# another machine (words, unquoted), and with the arguments given.
davanti=()
argomenti=()
# Where its standard output goes: a file, or /dev/full, or nowhere.
uscita='file'
case "$caso" in
  media) printf '2 3\n' > numeri.txt
    atteso_uscita=$esito_media atteso_errori='' atteso_stato=0 ;;
  mancante)
    atteso_uscita=$fine atteso_errori=$(errore 1 "Errore nell'apertura del file: numeri.txt")
    atteso_stato=0 ;;
  accesso)
    # Root reads anything: as root the program runs as nobody, from a copy in
    # the test's folder, opened to others (the build's folder may be closed).
    [[ -z "${MEDIA_COPERTURA:-}" ]] || { echo "skipped: as nobody, the program cannot write its coverage counts"; exit 0; }
    if ((EUID == 0)); then
      command -v setpriv > /dev/null || { echo "skipped: setpriv is needed to drop root's privileges"; exit 0; }
      davanti=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
      cp "$programma" ./media
      programma=$cartella/media
      chmod 0755 "$cartella"
    fi
    printf '2 3\n' > numeri.txt
    chmod 0000 numeri.txt
    atteso_uscita=$fine atteso_errori=$(errore 1 "Errore nell'apertura del file: numeri.txt")
    atteso_stato=0 ;;
  vuoto) : > numeri.txt
    atteso_uscita=$fine atteso_errori=$(errore 2 "File numeri.txt vuoto") atteso_stato=0 ;;
  cartella) mkdir numeri.txt
    atteso_uscita=$fine atteso_errori=$(errore 3 "Errore nella lettura del file: numeri.txt")
    atteso_stato=0 ;;
  indefinito)
    atteso_uscita=$fine atteso_errori='Errore indefinito' atteso_stato=0 ;;
  argomenti) printf '2 3\n' > numeri.txt
    argomenti=(numeri.txt altro.txt -h --version)
    atteso_uscita=$esito_media atteso_errori='' atteso_stato=0 ;;
  pieno) printf '2 3\n' > numeri.txt
    uscita=/dev/full atteso_uscita='' atteso_errori='' atteso_stato=1 ;;
  chiuso) printf '2 3\n' > numeri.txt
    uscita=chiusa atteso_uscita='' atteso_errori='' atteso_stato=1 ;;
  *) echo "no case $caso" >&2; exit 2 ;;
esac
# The lines on standard error end with a line feed, which $(...) took off.
[[ -z "$atteso_errori" ]] || atteso_errori+=$'\n'

stato=0
# shellcheck disable=SC2086
case "$uscita" in
  file) "${davanti[@]}" ${MEDIA_EMULATORE:-} "$programma" "${argomenti[@]}" \
    > uscita.txt 2> errori.txt < /dev/null || stato=$? ;;
  /dev/full) "${davanti[@]}" ${MEDIA_EMULATORE:-} "$programma" \
    > /dev/full 2> errori.txt < /dev/null || stato=$? ;;
  chiusa) "${davanti[@]}" ${MEDIA_EMULATORE:-} "$programma" \
    >&- 2> errori.txt < /dev/null || stato=$? ;;
esac
[[ -f uscita.txt ]] || : > uscita.txt

sbagliato=0
confronta() {
  local cosa=$1 atteso=$2 file=$3
  if [[ "$(cat "$file"; printf x)" != "${atteso}x" ]]; then
    printf '%s: expected\n%s\ngot\n%s\n' "$cosa" "$atteso" "$(cat "$file")" >&2
    sbagliato=1
  fi
}
confronta "standard output" "$atteso_uscita" uscita.txt
confronta "standard error" "$atteso_errori" errori.txt
if ((stato != atteso_stato)); then
  echo "exit status: expected $atteso_stato, got $stato" >&2
  sbagliato=1
fi
((sbagliato == 0)) && echo "$caso: as expected"
exit "$sbagliato"
