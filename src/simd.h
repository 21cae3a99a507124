// SPDX-License-Identifier: MIT
// Whether this build has vector instructions: the switch that the windows'
// files and the blanks' fast path go by.
#ifndef SIMD_H
#define SIMD_H

// SSE2 is in every x86-64; MEDIA_SENZA_SIMD builds the portable paths alone,
// so that they can be tested on such a machine too.
#if defined(__SSE2__) && !defined(MEDIA_SENZA_SIMD)
#define MEDIA_SSE2 1
#endif

#endif
