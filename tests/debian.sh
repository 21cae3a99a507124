#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The checks on a newer Debian (trixie; sid on demand), as root:
#   tests/debian.sh SUITE
# Makes a minimal root of SUITE with debootstrap from this machine's own
# archive (read from its apt sources), runs .ci/prepara there, as on a new
# machine, then, in a clone of the last commit: the format check and
# clang-tidy, the source release built as a distribution builds it with GCC
# and with clang (warnings are errors, every test run and passed, none
# skipped), tests/pacchetto.sh, the asan and copertura workflows, reuse lint
# and tests/licenze.sh. Each part's time is printed. The root lives in
# build/debian-SUITE for this run only: it is removed at the end, and its
# mounts live in a mount namespace of their own, taken down with it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# Runs inside the mount namespace: mounts what apt and the tests need, runs
# the parts, unmounts.
if [[ "${1:-}" == --dentro ]]; then
  suite=$2 radice=$3
  esiti=("$(printf '%-22s %5d s  passed' debootstrap "$4")")
  smonta() {
    local punto
    for punto in tmp dev/shm dev/pts dev proc; do
      mountpoint -q "$radice/$punto" && umount "$radice/$punto"
    done
    return 0
  }
  trap smonta EXIT
  mount -t proc proc "$radice/proc"
  mount --bind /dev "$radice/dev"
  mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$radice/dev/pts"
  mount -t tmpfs -o mode=1777 tmpfs "$radice/dev/shm"
  mount -t tmpfs -o mode=1777 tmpfs "$radice/tmp"

  # A command in the root, in the clone, with a clean environment.
  dentro() {
    chroot "$radice" /usr/bin/env -i -C /srv/media HOME=/root LANG=C.UTF-8 CI=true \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
  }
  fallite=0
  # Runs the part NAME (the command after it) and records its time and outcome.
  parte() {
    local nome=$1 inizio=$SECONDS esito=0
    shift
    echo "=== $suite: $nome"
    "$@" || esito=$?
    local durata=$((SECONDS - inizio))
    if ((esito == 0)); then
      esiti+=("$(printf '%-22s %5d s  passed' "$nome" "$durata")")
    else
      esiti+=("$(printf '%-22s %5d s  FAILED (%d)' "$nome" "$durata" "$esito")")
      fallite=1
    fi
    echo "=== $suite: $nome: $durata s, exit status $esito"
    return "$esito"
  }
  prepara() {
    # What a machine that cloned the repository has, and no service started.
    printf '#!/bin/sh\nexit 101\n' > "$radice/usr/sbin/policy-rc.d"
    chmod 0755 "$radice/usr/sbin/policy-rc.d"
    dentro apt-get update -q > /dev/null
    dentro env DEBIAN_FRONTEND=noninteractive apt-get install -y -q git > /dev/null
    dentro bash .ci/prepara > "$radice/root/prepara.txt" 2>&1 ||
      { tail -n 40 "$radice/root/prepara.txt"; return 1; }
    tail -n 1 "$radice/root/prepara.txt"
  }
  formato() {
    dentro bash -c "git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror"
  }
  tidy() {
    dentro cmake --preset tidy > /dev/null && dentro run-clang-tidy -p build/tidy -quiet src/
  }
  lint() {
    dentro bash -c 'reuse lint > build/reuse.txt || { cat build/reuse.txt; exit 1; }
      tail -n 1 build/reuse.txt'
  }
  parte prepara prepara || exit 1
  # shellcheck disable=SC2016
  dentro bash -c 'echo "versions: $(g++ --version | head -n 1); $(clang++ --version | head -n 1);" \
    "$(cmake --version | head -n 1); $(gcovr --version | head -n 1); $(reuse --version | head -n 1);" \
    "$(clang-tidy --version | grep -i "llvm version"); clang-format $(clang-format --version)"'
  parte formato formato || true
  parte clang-tidy tidy || true
  parte rilascio-gcc dentro tests/rilascio.sh || true
  parte rilascio-clang dentro env CXX=clang++ tests/rilascio.sh || true
  parte pacchetto dentro tests/pacchetto.sh || true
  parte asan dentro cmake --workflow --preset asan || true
  parte copertura dentro cmake --workflow --preset copertura || true
  parte reuse lint || true
  parte licenze dentro tests/licenze.sh || true
  echo "=== $suite, each part:"
  printf '  %s\n' "${esiti[@]}"
  echo "  all, from debootstrap on: $(($4 + SECONDS)) s"
  exit "$fallite"
fi

suite=${1:?usage: tests/debian.sh SUITE (trixie, sid)}
[[ "$suite" =~ ^[a-z]+$ ]] || { echo "a suite is a name in lower-case letters" >&2; exit 2; }
((EUID == 0)) || { echo "debootstrap, chroot and mount need root" >&2; exit 1; }

uri=$(tests/archivio.sh)
command -v debootstrap > /dev/null || { echo "debootstrap is needed (.ci/prepara installs it)" >&2; exit 1; }

radice=$PWD/build/debian-$suite
# Removes the root, once nothing is mounted under it.
rimuovi() {
  [[ -e "$radice" ]] || return 0
  if findmnt -rn -o TARGET | grep -F "$radice/" > /dev/null; then
    echo "something is still mounted under $radice: left in place" >&2
    return 1
  fi
  rm -rf --one-file-system "$radice"
}
rimuovi
trap rimuovi EXIT
mkdir -p build

inizio=$SECONDS
echo "=== $suite: debootstrap --variant=minbase $suite from $uri"
debootstrap --variant=minbase "$suite" "$radice" "$uri" > build/debootstrap-"$suite".txt 2>&1 ||
  { tail -n 30 build/debootstrap-"$suite".txt; exit 1; }
secondi=$((SECONDS - inizio))
echo "=== $suite: debootstrap: $secondi s"
if [[ "$suite" == sid ]]; then
  # Unstable's Release files may be past their Valid-Until on a snapshot.
  echo 'Acquire::Check-Valid-Until "false";' > "$radice/etc/apt/apt.conf.d/99valid-until"
fi
git clone --quiet --no-hardlinks . "$radice/srv/media"
echo "=== $suite: commit $(git -C "$radice/srv/media" log -1 --format='%h %s')"
unshare --mount --propagation private -- tests/debian.sh --dentro "$suite" "$radice" "$secondi"
