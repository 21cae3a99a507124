#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every line the program can print must appear, word for word, in each
# manual page given: the lines are taken from real runs of the program, so
# that the pages cannot drift from it.
#   manuale_test.sh PROGRAM PROGRAM_THAT_FAILS_OTHERWISE PAGE...
set -euo pipefail
programma=$1
indefinito=$2
shift 2

cartella=$(mktemp -d)
trap 'rm -rf "$cartella"' EXIT
righe="$cartella/righe.txt"

# Runs a program in a fresh folder where numeri.txt is made by the command given.
esegui() {
  local binario=$1 prepara=$2
  local lavoro
  lavoro=$(mktemp -d "$cartella/lavoro.XXXXXX")
  # Through the emulator, if the build is for another machine (words, unquoted).
  # shellcheck disable=SC2086
  (cd "$lavoro" && eval "$prepara" && ${MEDIA_EMULATORE:-} "$binario" >> "$righe" 2>&1 < /dev/null)
}
esegui "$programma" "printf '2 3\n' > numeri.txt"
esegui "$programma" "printf '4 6 x 100\n' > numeri.txt"
esegui "$programma" ":"
esegui "$programma" ": > numeri.txt"
esegui "$programma" "mkdir numeri.txt"
esegui "$indefinito" ":"

for codice in 1 2 3; do
  grep -q "^Errore n. $codice " "$righe" || { echo "no run printed error $codice" >&2; exit 1; }
done

mancanti=0
for pagina in "$@"; do
  # The page as a reader sees it, without bold or underline, blanks collapsed.
  testo=$(mandoc -T ascii "$pagina" | sed 's/.\x08//g' | tr -s ' \n' '  ')
  while IFS= read -r riga; do
    if [[ "$testo" != *"$riga"* ]]; then
      echo "$pagina lacks: $riga" >&2
      mancanti=1
    fi
  done < <(sort -u "$righe")
done
exit "$mancanti"
