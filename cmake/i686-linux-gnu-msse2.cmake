# SPDX-License-Identifier: MIT
# 32-bit x86 Linux with SSE2 instructions but x87 arithmetic (-msse2 alone, as
# -march=native gives on a 32-bit system): doubles still rounded in 80-bit
# registers.
include(${CMAKE_CURRENT_LIST_DIR}/i686-linux-gnu.cmake)
set(CMAKE_C_FLAGS_INIT "-msse2")
set(CMAKE_CXX_FLAGS_INIT "-msse2")
