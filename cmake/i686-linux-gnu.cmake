# SPDX-License-Identifier: MIT
# 32-bit x86 Linux with the compiler's default arithmetic, x87: intermediate
# results in 80-bit registers. What is built runs on the x86-64 machine
# itself, through the target's dynamic loader (qemu-i386 7.2 hangs in forked
# children).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MEDIA_TRIPLETTA i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-incrociato.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR
    /usr/i686-linux-gnu/lib/ld-linux.so.2 --library-path /usr/i686-linux-gnu/lib)
