# SPDX-License-Identifier: MIT
# IBM Z Linux: 64-bit, big-endian.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(MEDIA_TRIPLETTA s390x-linux-gnu)
set(MEDIA_QEMU s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-incrociato.cmake)
