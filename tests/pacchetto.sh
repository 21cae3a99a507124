#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the packages and checks the .deb as a user would receive it: lintian
# (no errors, no warnings; pedantic and informational tags shown),
# hardening-check on its program, its file list, then, unpacked into a
# temporary folder and not installed, the program run on a small numeri.txt
# and both manual pages formatted by man; and the .tar.gz's static program,
# alone in an empty root. Last, that the packages are
# reproducible: two clones of the last commit, in other folders, built under
# umask 022 and 002, in other time zones and locales and (with faketime) a
# day apart, give byte-identical .deb and .tar.gz, whose directories and
# programs are 0755 and other files 0644, owned by 0, dated by the changelog;
# a third, under umask 077, gives them too.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

cmake --workflow --preset package
deb=$(ls build/package/media_*.deb)
tgz=$(ls build/package/media-*.tar.gz)
lintian -EvIL +pedantic --fail-on error,warning "$deb"
dpkg-deb -c "$deb"

# The clones are built on the file system of this build: CPack counts the
# sizes that the file system gives directories into the .deb's Installed-Size
# (4 KiB each on ext4, a few bytes on tmpfs, Debian 13's /tmp), so the same
# sources built on two file systems give two .deb.
mkdir -p build
cartella=$(mktemp -d "$PWD/build/pacchetto.XXXXXX")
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

# The distribution's hardening: PIE, stack protector, RELRO, immediate
# binding. Fortify is judged on the compile line instead: the program's
# memcpy and memset calls either have a length the compiler proves in bounds
# (left plain) or a destination of unknown size, so hardening-check finds no
# protected call and says no.
opzioni=$(grep -h '^CXX_FLAGS' build/package/src/CMakeFiles/programma.dir/flags.make)
for opzione in -D_FORTIFY_SOURCE=2 -fstack-protector-strong; do
  [[ "$opzioni" == *"$opzione"* ]] || { echo "the package was built without $opzione" >&2; exit 1; }
done
esenzioni=(--nofortify)
# Control-flow protection (x86's -fcf-protection, which the distribution's
# flags ask for from Debian 13 on) is judged on the objects: each must carry
# its note (IBT, SHSTK). The program cannot: the linker marks it only if
# every object linked in is marked, and the C library's start files are not,
# so hardening-check's test of the program cannot hold.
esenzioni+=(--nocfprotection)
if [[ "$opzioni" == *-fcf-protection* ]]; then
  oggetti=0
  while IFS= read -r oggetto; do
    readelf -n "$oggetto" | grep -E 'x86 feature: IBT, SHSTK' > /dev/null ||
      { echo "$oggetto: built without -fcf-protection's note" >&2; exit 1; }
    oggetti=$((oggetti + 1))
  done < <(find build/package/src -name '*.o')
  ((oggetti > 0)) || { echo "no object found in build/package/src" >&2; exit 1; }
  echo "control-flow protection: the note of -fcf-protection in each of the $oggetti objects"
fi
# Branch protection is arm64's (-mbranch-protection, pointer authentication
# and BTI): newer hardening-check tests it on every architecture, and
# elsewhere it cannot hold.
# (Its --help ends with a failing status.)
aiuto=$(hardening-check --help 2>&1 || true)
if [[ "$(dpkg --print-architecture)" != arm64 && "$aiuto" == *--nobranchprotection* ]]; then
  esenzioni+=(--nobranchprotection)
fi
hardening-check "${esenzioni[@]}" "$cartella/radice/usr/bin/media"

# The .tar.gz's program, for any Linux: a static PIE with no interpreter and
# no library needed, built with the .deb's flags (hardening-check reads the
# dynamic symbols and loader, which it has none of: its parts are read
# here), which runs in an empty root holding only itself and numeri.txt.
mkdir "$cartella/generico"
tar -xzf "$tgz" -C "$cartella/generico"
statico=$(ls "$cartella"/generico/*/bin/media)
readelf -h -l -d "$statico" > "$cartella/elf.txt"
grep -E 'Type:|INTERP|GNU_RELRO|NEEDED|FLAGS' "$cartella/elf.txt"
if grep -q -E 'INTERP|NEEDED' "$cartella/elf.txt" ||
  ! grep -q -E 'Type: +DYN' "$cartella/elf.txt" || ! grep -q GNU_RELRO "$cartella/elf.txt" ||
  ! grep -q -E 'FLAGS.*BIND_NOW' "$cartella/elf.txt"; then
  echo "the .tar.gz's media is not a static PIE with read-only relocations bound at start" >&2
  exit 1
fi
opzioni_statico=$(grep -h '^CXX_FLAGS' build/package/src/CMakeFiles/programma_statico.dir/flags.make)
[[ "$opzioni_statico" == "$opzioni" ]] || { echo "the static program has other flags" >&2; exit 1; }
mkdir "$cartella/vuota"
cp "$statico" "$cartella/vuota/media"
printf '2 3\n' > "$cartella/vuota/numeri.txt"
dentro=(chroot)
((EUID == 0)) || dentro=(unshare --map-root-user chroot)
uscita=$(cd / && "${dentro[@]}" "$cartella/vuota" /media 2>&1)
if [[ "$uscita" != "$atteso" ]]; then
  printf 'the static media in an empty root printed:\n%s\n' "$uscita" >&2
  exit 1
fi
echo "static media, alone in an empty root: $uscita"

# Modes as a user receives them, whatever the builder's umask.
modi_fissi() {
  local elenco=$1
  if grep -v -E '^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x) (root/root|0/0) ' "$elenco" |
    grep -v -E '/bin/media$' | grep .; then
    echo "entries with other modes or owners than 0755 and 0644, owned by 0" >&2
    return 1
  fi
  if grep -E '^-rwx' "$elenco" | grep -v -E '/bin/media$'; then
    echo "executable entries other than the program" >&2
    return 1
  fi
}

# Two builds that differ in everything but the sources; SOURCE_DATE_EPOCH
# is not set, so the time stamps come from the changelog.
lingua=C.UTF-8
locale -a | grep -qix 'it_IT.utf8' && lingua=it_IT.UTF-8
piu_un_giorno=()
if command -v faketime > /dev/null; then
  piu_un_giorno=(faketime -f +1d)
else
  echo "faketime not installed: the second build runs at the same time as the first"
fi
# Builds the packages in a clone at DOVE under umask MASCHERA, with the
# environment changed as the words after say (a command may follow them).
costruisci() {
  local maschera=$1 dove=$2
  shift 2
  (
    umask "$maschera"
    git clone --quiet --no-hardlinks . "$dove"
    cd "$dove"
    env -u SOURCE_DATE_EPOCH "$@" cmake --workflow --preset package > "$dove.costruzione.txt"
  )
}
costruisci 022 "$cartella/uno/media" TZ=UTC LC_ALL=C
costruisci 002 "$cartella/due/un/altro/percorso" TZ=Pacific/Kiritimati LC_ALL="$lingua" \
  "${piu_un_giorno[@]}"
costruisci 077 "$cartella/tre"
uno=$cartella/uno/media/build/package
due=$cartella/due/un/altro/percorso/build/package
tre=$cartella/tre/build/package
data=$(dpkg-parsechangelog -l packaging/changelog -S Timestamp)
for pacchetto in "${deb#build/package/}" "${tgz#build/package/}"; do
  cmp "$uno/$pacchetto" "$due/$pacchetto"
  cmp "$uno/$pacchetto" "$tre/$pacchetto"
  echo "$pacchetto: the same bytes from the three builds ($(sha256sum < "$uno/$pacchetto" | cut -c1-16))"
done
dpkg-deb -c "$due/${deb#build/package/}" > "$cartella/elenco_deb.txt"
tar --numeric-owner -tvzf "$due/${tgz#build/package/}" > "$cartella/elenco_tgz.txt"
modi_fissi "$cartella/elenco_deb.txt"
modi_fissi "$cartella/elenco_tgz.txt"
giorno=$(date -u -d "@$data" '+%Y-%m-%d %H:%M')
if grep -v -F " $giorno " "$cartella/elenco_deb.txt" "$cartella/elenco_tgz.txt"; then
  echo "entries not dated $giorno, the changelog's date" >&2
  exit 1
fi
echo "built under umask 002: directories and the program 0755, other files 0644, owner 0, dated $giorno"
if [[ -z "$(git status --porcelain)" ]]; then
  cmp "$deb" "$uno/${deb#build/package/}"
  cmp "$tgz" "$uno/${tgz#build/package/}"
  echo "and the same bytes as the packages built here"
fi
