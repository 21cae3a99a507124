# SPDX-License-Identifier: MIT
# 32-bit x86 Linux with SSE2 arithmetic, as double is on x86-64.
include(${CMAKE_CURRENT_LIST_DIR}/i686-linux-gnu.cmake)
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
