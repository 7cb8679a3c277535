#pragma once

// TARNWELL_ALSO_FOR_AVX2 before a function that carries a hot loop: on ELF x86-64 the function
// is also compiled for AVX2 (without FMA, so every result is rounded as in the SSE2 build)
// and the loader picks the copy the processor can run; what it calls from the same file is
// inlined into each copy. Elsewhere (the Windows module) it is the one SSE2 build.
// TARNWELL_NO_AVX2_COPIES keeps only the baseline copy, as a machine without AVX2 runs it, so
// that the tests can check that copy on any machine.
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && defined(__ELF__)
    #if defined(TARNWELL_NO_AVX2_COPIES)
        #define TARNWELL_ALSO_FOR_AVX2 __attribute__ ((flatten))
    #else
        #define TARNWELL_ALSO_FOR_AVX2 __attribute__ ((target_clones ("avx2", "default"), flatten))
    #endif
#else
    #define TARNWELL_ALSO_FOR_AVX2
#endif
