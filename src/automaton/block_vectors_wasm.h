// The block kernel's primitives for WebAssembly's 128-bit vectors: eight
// 16-bit lanes, 16 bytes (the web page). Included by block_vectors.h only.
// WebAssembly has no byte multiply: the plain vector code's colour, 3 x the
// state, came out as sixteen scalar multiplies a vector; here it is a table.
#pragma once

#include <wasm_simd128.h>

#include <cstdint>

#include "automaton/block_vectors.h"

namespace {

inline v128_t raw(Cells8 v) { return reinterpret_cast<v128_t>(v); }

// The two halves of a byte vector as 16-bit lanes: values, and masks (all
// ones stays all ones); and one lane or the other by a mask.
inline Lanes widen_low(Cells8 v) { return reinterpret_cast<Lanes>(wasm_u16x8_extend_low_u8x16(raw(v))); }
inline Lanes widen_high(Cells8 v) { return reinterpret_cast<Lanes>(wasm_u16x8_extend_high_u8x16(raw(v))); }
inline Lanes widen_mask_low(SignedCells8 v) {
    return reinterpret_cast<Lanes>(wasm_i16x8_extend_low_i8x16(reinterpret_cast<v128_t>(v)));
}
inline Lanes widen_mask_high(SignedCells8 v) {
    return reinterpret_cast<Lanes>(wasm_i16x8_extend_high_i8x16(reinterpret_cast<v128_t>(v)));
}
inline Lanes select(Lanes mask, Lanes if_set, Lanes if_clear) {
    return reinterpret_cast<Lanes>(wasm_v128_bitselect(reinterpret_cast<v128_t>(if_set), reinterpret_cast<v128_t>(if_clear),
                                                       reinterpret_cast<v128_t>(mask)));
}
inline Cells8 select8(SignedCells8 mask, Cells8 if_set, Cells8 if_clear) {
    return reinterpret_cast<Cells8>(wasm_v128_bitselect(raw(if_set), raw(if_clear), reinterpret_cast<v128_t>(mask)));
}
inline Lanes widen_signed_low(Cells8 v) { return reinterpret_cast<Lanes>(wasm_i16x8_extend_low_i8x16(raw(v))); }
inline Lanes widen_signed_high(Cells8 v) { return reinterpret_cast<Lanes>(wasm_i16x8_extend_high_i8x16(raw(v))); }
// (3 x target) mod 16 depends on target mod 16 alone.
inline Cells8 colour_of(Cells8 target) {
    const v128_t table = wasm_i8x16_make(0, 3, 6, 9, 12, 15, 2, 5, 8, 11, 14, 1, 4, 7, 10, 13);
    return reinterpret_cast<Cells8>(wasm_i8x16_swizzle(table, wasm_v128_and(raw(target), wasm_i8x16_splat(15))));
}

// The sum of the bytes.
inline std::uint32_t byte_sum(Cells8 v) {
    const v128_t quads = wasm_u32x4_extadd_pairwise_u16x8(wasm_u16x8_extadd_pairwise_u8x16(raw(v)));
    const v128_t pairs = wasm_i32x4_add(quads, wasm_i32x4_shuffle(quads, quads, 2, 3, 0, 1));
    return wasm_u32x4_extract_lane(wasm_i32x4_add(pairs, wasm_i32x4_shuffle(pairs, pairs, 1, 0, 3, 2)), 0);
}

// Pixels to lanes and back; every value fits a byte.
inline Lanes widen_bytes(const std::uint8_t* p) { return reinterpret_cast<Lanes>(wasm_u16x8_load8x8(p)); }
inline void store_narrowed(std::uint8_t* p, Lanes v) {
    const auto w = reinterpret_cast<v128_t>(v);
    wasm_v128_store64_lane(p, wasm_u8x16_narrow_i16x8(w, w), 0);
}
inline Cells8 narrow_pair(Lanes a, Lanes b) {
    return reinterpret_cast<Cells8>(wasm_u8x16_narrow_i16x8(reinterpret_cast<v128_t>(a), reinterpret_cast<v128_t>(b)));
}

}  // namespace
