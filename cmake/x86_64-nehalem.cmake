# SPDX-License-Identifier: MIT
# x86-64 Linux as a processor without AVX meets it: built by the machine's own
# compiler, run under qemu-x86_64 with a Nehalem's instructions (SSE4.2 and
# POPCNT, no AVX), so that the percorso picked at run time is SSE2's and the
# tests of AVX2 say they are skipped. The system name set makes it a cross
# build for CMake, which then runs every test through the emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-x86_64 -cpu Nehalem)
