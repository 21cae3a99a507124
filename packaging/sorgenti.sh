#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The source release: every file that git tracks in the commit checked out,
# under media-VERSION/, in media-VERSION.tar.gz, and its SHA-256 sum in
# media-VERSION.tar.gz.sha256, both written to FOLDER (build/ by default).
# The version and the date are those of packaging/changelog's first entry, so
# the same commit gives the same bytes from any clone, folder, umask, time
# zone or day: names sorted, owner and group 0, every entry dated by the
# changelog, directories and programs 0755, other files 0644, gzip -n.
#   packaging/sorgenti.sh [FOLDER]
set -euo pipefail
radice=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
uscita=${1:-$radice/build}

if ! git -C "$radice" rev-parse --verify --quiet HEAD > /dev/null; then
  echo "$radice is not a git checkout: the source release is made from one" >&2
  exit 1
fi
# What the tarball takes is the commit, not the working tree.
if [[ -n "$(git -C "$radice" status --porcelain --untracked-files=no)" ]]; then
  echo "note: the tarball holds the last commit; uncommitted changes are left out" >&2
fi

# The version and date of the commit archived, not of the working tree.
registro=$(git -C "$radice" show HEAD:packaging/changelog)
versione=$(sed -n '1s/^media (\([^)]*\)).*/\1/p' <<< "$registro")
firma=$(sed -n '/^ -- .*>  /{s///p;q}' <<< "$registro")
data=$(date -u -d "$firma" +%s)
progetto=$(git -C "$radice" show HEAD:CMakeLists.txt |
  sed -n 's/^project(media VERSION \([0-9.]*\) .*/\1/p')
if [[ -z "$versione" || "$versione" != "$progetto" ]]; then
  echo "packaging/changelog's first entry is for \"$versione\", project() gives \"$progetto\"" >&2
  exit 1
fi

nome=media-$versione
lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT
git -C "$radice" archive --format=tar --prefix="$nome/" HEAD | tar -x -C "$lavoro"
mkdir -p "$uscita"
tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$data" \
  --mode=u+rwX,go+rX,go-w --format=gnu -C "$lavoro" -cf - "$nome" |
  gzip -9 -n > "$uscita/$nome.tar.gz"
(cd "$uscita" && sha256sum "$nome.tar.gz" > "$nome.tar.gz.sha256")
echo "$uscita/$nome.tar.gz: $(cut -d' ' -f1 < "$uscita/$nome.tar.gz.sha256")"
