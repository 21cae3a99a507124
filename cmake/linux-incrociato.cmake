# SPDX-License-Identifier: MIT
# What every cross build for Linux here shares: Debian's cross compiler for
# MEDIA_TRIPLETTA, its libraries under /usr/MEDIA_TRIPLETTA, and qemu-user
# (qemu-MEDIA_QEMU) to run what is built: ctest runs each test through it, and
# the tests run the program through it too. GoogleTest is built for the
# target from the sources in /usr/src/googletest.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${MEDIA_TRIPLETTA}-gcc)
set(CMAKE_CXX_COMPILER ${MEDIA_TRIPLETTA}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${MEDIA_TRIPLETTA})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${MEDIA_QEMU} -L /usr/${MEDIA_TRIPLETTA})
