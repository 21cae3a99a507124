# SPDX-License-Identifier: MIT
# 64-bit ARM Linux, little-endian.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(MEDIA_TRIPLETTA aarch64-linux-gnu)
set(MEDIA_QEMU aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-incrociato.cmake)
