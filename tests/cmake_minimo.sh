#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The plain configure, build and test that a distribution runs, with the
# oldest CMake the project asks for (Debian 11's 3.18, the minimum of
# cmake_minimum_required) and the oldest GCC (11), warnings as errors; then,
# with the same CMake, GoogleTest built from its sources and the
# distribution's flags configured. Debian 11's root is made here, in a
# temporary folder removed at the end, with debootstrap (which needs root)
# from the archive that apt uses. Its cmake and ctest run on this machine
# through the root's own dynamic loader and libraries; they compile with this
# machine's g++-11 (its g++ where the suite packages no GCC 11, as Debian 13
# does not), since Debian 11's GCC 10 lacks the C++20 the code needs.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

((EUID == 0)) || { echo "debootstrap needs root" >&2; exit 1; }
costruzione=build/cmake-minimo
rm -rf "$costruzione" "$costruzione-gtest"
mkdir -p "$costruzione"
radice=$(mktemp -d)
trap 'rm -rf --one-file-system "$radice"' EXIT
uri=$(tests/archivio.sh)
debootstrap --variant=minbase --include=cmake bullseye "$radice" "$uri" \
  > "$costruzione/debootstrap.txt" 2>&1 || { cat "$costruzione/debootstrap.txt" >&2; exit 1; }

# CMake takes its own folder from the name it was started by, and runs
# "cmake" and "ctest" from there again (the build's rules, the tests'
# discovery): each program is renamed, and a script of its name starts it
# through the root's loader.
collegamento=$(readlink "$radice/lib64/ld-linux-x86-64.so.2")
caricatore=$radice$collegamento
[[ $collegamento == /* ]] || caricatore=$radice/lib64/$collegamento
librerie=$radice/lib/x86_64-linux-gnu:$radice/usr/lib/x86_64-linux-gnu
for programma in cmake ctest cpack; do
  mv "$radice/usr/bin/$programma" "$radice/usr/bin/$programma.debian11"
  printf '#!/bin/sh\nexec %q --library-path %q %q "$@"\n' "$caricatore" "$librerie" \
    "$radice/usr/bin/$programma.debian11" > "$radice/usr/bin/$programma"
  chmod +x "$radice/usr/bin/$programma"
done
cmake=$radice/usr/bin/cmake

# That CMake is the minimum that CMakeLists.txt states.
minimo=$(sed -n 's/^cmake_minimum_required(VERSION \([0-9]*\.[0-9]*\).*/\1/p' CMakeLists.txt)
versione=$("$cmake" --version | sed -n 's/^cmake version //p')
if [[ $versione != "$minimo".* ]]; then
  echo "Debian 11's CMake is $versione, cmake_minimum_required asks for $minimo" >&2
  exit 1
fi
cc=gcc-11 cxx=g++-11
command -v "$cxx" > /dev/null || cc=gcc cxx=g++
echo "CMake $versione (Debian 11), $("$cxx" --version | head -n 1)"

# CMAKE_COMPILE_WARNING_AS_ERROR is 3.24's: -Werror in the flags instead.
opzioni=(-DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx"
  -DCMAKE_C_FLAGS=-Werror -DCMAKE_CXX_FLAGS=-Werror -DMEDIA_TEST_OBBLIGATORI=ON)
"$cmake" -S . -B "$costruzione" "${opzioni[@]}"
"$cmake" --build "$costruzione" -j 6
(cd "$costruzione" && "$radice/usr/bin/ctest" -j 6 --output-on-failure -LE slow)

# The CMake code of the other options: GoogleTest from its sources, as the
# cross builds take it (built), the distribution's flags and the static
# program, as the packages take them, and coverage (configured).
"$cmake" -S . -B "$costruzione-gtest" "${opzioni[@]}" -DMEDIA_GTEST_DALLE_SORGENTI=ON \
  -DMEDIA_OPZIONI_DISTRIBUZIONE=ON -DMEDIA_STATICO=ON -DMEDIA_COPERTURA=ON > /dev/null
"$cmake" --build "$costruzione-gtest" -j 6 --target gtest_main > /dev/null
echo "CMake $versione: GoogleTest built from its sources; the distribution's flags and coverage configured"
