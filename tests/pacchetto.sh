#!/usr/bin/env bash
# Builds the packages and checks the .deb as a user would receive it: lintian
# (no errors, no warnings), its file list, then, unpacked into a temporary
# folder and not installed, the program run on a small numeri.txt and both
# manual pages formatted by man.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

cmake --workflow --preset package
deb=$(ls build/package/media_*.deb)
lintian --fail-on error,warning "$deb"
dpkg-deb -c "$deb"

cartella=$(mktemp -d)
trap 'rm -rf "$cartella"' EXIT
dpkg-deb -x "$deb" "$cartella/radice"
mkdir "$cartella/lavoro"
printf '2 3\n' > "$cartella/lavoro/numeri.txt"
uscita=$(cd "$cartella/lavoro" && "$cartella/radice/usr/bin/media" 2>&1)
atteso=$'Operazione andata a buon fine: Media dei numeri = 2.5\nFine esecuzione'
if [[ "$uscita" != "$atteso" ]]; then
  printf 'the unpacked media printed:\n%s\n' "$uscita" >&2
  exit 1
fi
echo "unpacked media: $uscita"

for pagina in usr/share/man/man1/media.1.gz usr/share/man/it/man1/media.1.gz; do
  MANWIDTH=80 man -l "$cartella/radice/$pagina" > "$cartella/pagina.txt" 2> "$cartella/avvisi.txt"
  if [[ -s "$cartella/avvisi.txt" ]] || ! grep -q 'Fine esecuzione' "$cartella/pagina.txt"; then
    echo "man -l $pagina:" >&2
    cat "$cartella/avvisi.txt" >&2
    exit 1
  fi
  echo "man -l $pagina: $(wc -l < "$cartella/pagina.txt") lines"
done
