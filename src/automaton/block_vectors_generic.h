// The block kernel's primitives in plain vector code, for any lane count
// and any processor: what the compiler makes of them. Included by
// block_vectors.h only.
#pragma once

#include <cstdint>

#include "automaton/block_vectors.h"

namespace {

// The two halves of a byte vector as 16-bit lanes: values, and masks (all
// ones stays all ones); and one lane or the other by a mask.
inline Lanes widen_low(Cells8 v) {
    Bytes half;
    __builtin_memcpy(&half, &v, sizeof half);
    return __builtin_convertvector(half, Lanes);
}
inline Lanes widen_high(Cells8 v) {
    Bytes half;
    __builtin_memcpy(&half, reinterpret_cast<const char*>(&v) + sizeof half, sizeof half);
    return __builtin_convertvector(half, Lanes);
}
inline Lanes widen_mask_low(SignedCells8 v) {
    SignedBytes half;
    __builtin_memcpy(&half, &v, sizeof half);
    return reinterpret_cast<Lanes>(__builtin_convertvector(half, SignedLanes));
}
inline Lanes widen_mask_high(SignedCells8 v) {
    SignedBytes half;
    __builtin_memcpy(&half, reinterpret_cast<const char*>(&v) + sizeof half, sizeof half);
    return reinterpret_cast<Lanes>(__builtin_convertvector(half, SignedLanes));
}
inline Lanes select(Lanes mask, Lanes if_set, Lanes if_clear) { return if_clear ^ ((if_clear ^ if_set) & mask); }
inline Cells8 select8(SignedCells8 mask, Cells8 if_set, Cells8 if_clear) {
    return if_clear ^ ((if_clear ^ if_set) & reinterpret_cast<Cells8>(mask));
}
inline Lanes widen_signed_low(Cells8 v) { return widen_mask_low(reinterpret_cast<SignedCells8>(v)); }
inline Lanes widen_signed_high(Cells8 v) { return widen_mask_high(reinterpret_cast<SignedCells8>(v)); }
inline Cells8 colour_of(Cells8 target) { return (target + target + target) & 15; }

// The sum of the bytes.
inline std::uint32_t byte_sum(Cells8 v) {
    std::uint32_t sum = 0;
    for (int i = 0; i < B; ++i) sum += v[i];
    return sum;
}

// Pixels to lanes and back; every value fits a byte.
inline Lanes widen_bytes(const std::uint8_t* p) { return __builtin_convertvector(load_bytes(p), Lanes); }
inline Cells8 narrow_pair(Lanes a, Lanes b) {
    Cells8 r;
    for (int i = 0; i < W; ++i) {
        r[i] = static_cast<std::uint8_t>(a[i]);
        r[i + W] = static_cast<std::uint8_t>(b[i]);
    }
    return r;
}
inline void store_narrowed(std::uint8_t* p, Lanes v) { store_bytes(p, __builtin_convertvector(v, Bytes)); }

}  // namespace
