#pragma once

// TARNWELL_ALSO_FOR_AVX2 before a function that carries a hot loop: on ELF x86-64 the function
// is also compiled for AVX2 (without FMA, so every result is rounded as in the SSE2 build)
// and the loader picks the copy the processor can run; what it calls from the same file is
// inlined into each copy. Elsewhere (the Windows module) it is the one SSE2 build.
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && defined(__ELF__)
    #define TARNWELL_ALSO_FOR_AVX2 __attribute__ ((target_clones ("avx2", "default"), flatten))
#else
    #define TARNWELL_ALSO_FOR_AVX2
#endif
