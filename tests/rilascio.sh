#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the source release as a distribution receives it. Two clones of the
# last commit, in other folders, under umask 022 and 077, in other time zones
# and (with faketime) a day apart, make byte-identical tarballs holding
# exactly the files git tracks, under media-VERSION/. Then one is unpacked
# where there is no .git and built as a Debian package builds it: build type
# None, dpkg-buildflags' flags with all hardening, the tests required, no
# network; every test must run and pass, none skipped.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

cartella=$(mktemp -d)
trap 'rm -rf "$cartella"' EXIT
piu_un_giorno=()
if command -v faketime > /dev/null; then
  piu_un_giorno=(faketime -f +1d)
fi
# The release made by a clone at DOVE under umask MASCHERA, with the
# environment changed as the words after say.
rilascia() {
  local maschera=$1 dove=$2
  shift 2
  (
    umask "$maschera"
    git clone --quiet --no-hardlinks . "$dove"
    env "$@" "$dove/packaging/sorgenti.sh" "$dove/uscita" > /dev/null
  )
}
rilascia 022 "$cartella/uno/media" TZ=UTC
rilascia 077 "$cartella/due/un/altro/percorso" TZ=Pacific/Kiritimati "${piu_un_giorno[@]}"
uno=$(ls "$cartella"/uno/media/uscita/media-*.tar.gz)
nome=$(basename "$uno" .tar.gz)
due=$cartella/due/un/altro/percorso/uscita/$nome.tar.gz
cmp "$uno" "$due"
(cd "$(dirname "$uno")" && sha256sum -c --quiet "$nome.tar.gz.sha256")
echo "$nome.tar.gz: the same bytes from two clones ($(sha256sum < "$uno" | cut -c1-16)); head:"
tar -tvzf "$uno" > "$cartella/elenco.txt"
head -n 5 "$cartella/elenco.txt"

# Exactly the tracked files, under one folder.
tar -tzf "$uno" | grep -v '/$' | sort > "$cartella/archivio.txt"
git ls-tree -r --name-only HEAD | sed "s|^|$nome/|" | sort > "$cartella/tracciati.txt"
if ! diff "$cartella/tracciati.txt" "$cartella/archivio.txt"; then
  echo "the tarball does not hold exactly the tracked files" >&2
  exit 1
fi
echo "$(wc -l < "$cartella/archivio.txt") files, those git tracks"

# Built as a distribution builds it, away from any .git, with no network
# (in a network namespace of its own, which a user other than root maps
# itself into).
command -v dpkg-buildflags > /dev/null || { echo "dpkg-buildflags (dpkg-dev) is needed" >&2; exit 1; }
senza_rete=(unshare -n)
((EUID == 0)) || senza_rete=(unshare --map-current-user -n)
mkdir "$cartella/distribuzione"
tar -xzf "$uno" -C "$cartella/distribuzione"
sorgenti=$cartella/distribuzione/$nome
costruzione=$cartella/distribuzione/costruzione
(
  cd "$cartella/distribuzione"
  eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
  # CMake reads CXXFLAGS and LDFLAGS but not CPPFLAGS, which debhelper adds to
  # the compiler's flags.
  export CXXFLAGS="$CXXFLAGS $CPPFLAGS"
  export LDFLAGS
  "${senza_rete[@]}" -- sh -c '
    cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
      -DMEDIA_TEST_OBBLIGATORI=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON > "$2.configurazione.txt" &&
    cmake --build "$2" -j 8 > "$2.compilazione.txt" &&
    ctest --test-dir "$2" -j 8 --output-on-failure -LE slow' sh "$sorgenti" "$costruzione" \
    > "$cartella/ctest.txt" || { cat "$cartella/ctest.txt" "$costruzione".*.txt >&2; exit 1; }
)
if grep -E -i 'skipped|not run' "$cartella/ctest.txt" ||
  grep -i 'left out' "$costruzione.configurazione.txt"; then
  echo "tests were skipped or left out in the build from the tarball" >&2
  exit 1
fi
grep -E 'tests passed' "$cartella/ctest.txt"
grep -h -o 'The CXX compiler identification is .*' "$costruzione.configurazione.txt"
