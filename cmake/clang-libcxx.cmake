# SPDX-License-Identifier: MIT
# clang with libc++, the standard library of macOS and FreeBSD, on this
# machine. GoogleTest is built with it from /usr/src/googletest, since the
# installed one is built for libstdc++.
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-stdlib=libc++")
set(MEDIA_GTEST_DALLE_SORGENTI ON CACHE BOOL "GoogleTest built from its sources")
