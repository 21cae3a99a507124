// SPDX-License-Identifier: MIT
// Whether this build has vector instructions, one switch an architecture:
// the windows' files and the blanks' fast path go by them.
#ifndef SIMD_H
#define SIMD_H

#include <cfloat>

// SSE2 is in every x86-64, NEON (Advanced SIMD) in every aarch64 processor.
// MEDIA_SENZA_SIMD builds the portable paths alone, so that they can be
// tested on such a machine too. The windows round with plain double
// operations, so they need double arithmetic without excess precision:
// 32-bit x86 with SSE2 but x87 arithmetic (-msse2 alone) would round a
// quotient twice, and reads with the portable paths. NEON's files read a
// vector's lanes as little-endian integers, so big-endian aarch64 reads with
// the portable paths too.
#if FLT_EVAL_METHOD == 0 && !defined(MEDIA_SENZA_SIMD)
#if defined(__SSE2__)
#define MEDIA_SSE2 1
#elif defined(__aarch64__) && defined(__ARM_NEON) && !defined(__ARM_BIG_ENDIAN)
#define MEDIA_NEON 1
#endif
#endif

#endif
