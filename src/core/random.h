// The one random generator of the game. Peers reseed it alike, so its sequence is part of the protocol.
#pragma once

#include <cstdint>

constexpr int KV_RAND_MAX = 0x7FFF;

inline uint32_t kv_rand_seed = 0;

inline void kv_srand(uint32_t seed) { kv_rand_seed = seed; }

// 0..KV_RAND_MAX; as a fix, 0 to just under 0.5. Never draw twice in one expression: the order would be the compiler's.
inline int kv_rand() {
    kv_rand_seed = kv_rand_seed * 1103515245u + 12345u;
    return static_cast<int>(kv_rand_seed >> 16) & KV_RAND_MAX;
}

constexpr int KV_RAND_HALF = 0x4000;

// One draw, scaled to 0..count - 1.
inline int kv_rand_below(int count) { return (kv_rand() * count) >> 15; }

// One draw, centred on zero; as a fix, -0.25 to just under 0.25.
inline int kv_rand_signed() { return kv_rand() - KV_RAND_HALF; }
