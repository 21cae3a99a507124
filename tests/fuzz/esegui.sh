#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer harness with clang and runs it for a bounded time
# (seconds, default 60). Exits non-zero on any finding; the input that made
# it is left in build/fuzz/ as crash-*.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
secondi="${1:-60}"

cmake --preset fuzz > /dev/null
cmake --build --preset fuzz

corpus=build/fuzz/corpus
mkdir -p "$corpus"
cd build/fuzz
./tests/fuzz/lettore_fuzz -max_total_time="$secondi" -print_final_stats=1 \
  -dict=../../tests/fuzz/lettore.dict corpus ../../tests/fuzz/semi
