// SPDX-License-Identifier: MIT
// Whether this build has vector instructions: the switch that the windows'
// files and the blanks' fast path go by.
#ifndef SIMD_H
#define SIMD_H

#include <cfloat>

// SSE2 is in every x86-64; MEDIA_SENZA_SIMD builds the portable paths alone,
// so that they can be tested on such a machine too. The windows round with
// plain double operations, so they need double arithmetic without excess
// precision: 32-bit x86 with SSE2 but x87 arithmetic (-msse2 alone) would
// round a quotient twice, and reads with the portable paths.
#if defined(__SSE2__) && FLT_EVAL_METHOD == 0 && !defined(MEDIA_SENZA_SIMD)
#define MEDIA_SSE2 1
#endif

#endif
