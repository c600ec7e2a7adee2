// What the processor that runs the program can do beyond what the program was compiled for.
#pragma once

#ifdef __SSE2__
// Whether it has AVX2, for which some inner loops also have a way of their own, chosen at start-up.
inline bool has_avx2() {
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2");
    }();
    return avx2;
}
#endif
