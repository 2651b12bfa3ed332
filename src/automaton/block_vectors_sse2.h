// The block kernel's primitives for SSE2: eight 16-bit lanes, 16 bytes.
// Included by block_vectors.h only.
#pragma once

#include <cstdint>
#include <immintrin.h>

#include "automaton/block_vectors.h"

namespace {

// The two halves of a byte vector as 16-bit lanes: values, and masks (all
// ones stays all ones); and one lane or the other by a mask.
inline Lanes widen_low(Cells8 v) {
    return reinterpret_cast<Lanes>(_mm_unpacklo_epi8(reinterpret_cast<__m128i>(v), _mm_setzero_si128()));
}
inline Lanes widen_high(Cells8 v) {
    return reinterpret_cast<Lanes>(_mm_unpackhi_epi8(reinterpret_cast<__m128i>(v), _mm_setzero_si128()));
}
inline Lanes widen_mask_low(SignedCells8 v) {
    return reinterpret_cast<Lanes>(_mm_unpacklo_epi8(reinterpret_cast<__m128i>(v), reinterpret_cast<__m128i>(v)));
}
inline Lanes widen_mask_high(SignedCells8 v) {
    return reinterpret_cast<Lanes>(_mm_unpackhi_epi8(reinterpret_cast<__m128i>(v), reinterpret_cast<__m128i>(v)));
}
inline Lanes select(Lanes mask, Lanes if_set, Lanes if_clear) { return if_clear ^ ((if_clear ^ if_set) & mask); }
inline Cells8 select8(SignedCells8 mask, Cells8 if_set, Cells8 if_clear) {
    return if_clear ^ ((if_clear ^ if_set) & reinterpret_cast<Cells8>(mask));
}
inline Lanes widen_signed_low(Cells8 v) {
    const auto b = reinterpret_cast<__m128i>(v);
    return reinterpret_cast<Lanes>(_mm_unpacklo_epi8(b, _mm_cmpgt_epi8(_mm_setzero_si128(), b)));
}
inline Lanes widen_signed_high(Cells8 v) {
    const auto b = reinterpret_cast<__m128i>(v);
    return reinterpret_cast<Lanes>(_mm_unpackhi_epi8(b, _mm_cmpgt_epi8(_mm_setzero_si128(), b)));
}
inline Cells8 colour_of(Cells8 target) { return (target + target + target) & 15; }

// The sum of the bytes.
inline std::uint32_t byte_sum(Cells8 v) {
    const __m128i sums = _mm_sad_epu8(reinterpret_cast<__m128i>(v), _mm_setzero_si128());
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_add_epi64(sums, _mm_unpackhi_epi64(sums, sums))));
}

// Pixels to lanes and back; every value fits a byte.
inline Lanes widen_bytes(const std::uint8_t* p) {
    return reinterpret_cast<Lanes>(
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128()));
}
inline void store_narrowed(std::uint8_t* p, Lanes v) {
    const auto w = reinterpret_cast<__m128i>(v);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(w, w));
}
inline Cells8 narrow_pair(Lanes a, Lanes b) {
    return reinterpret_cast<Cells8>(_mm_packus_epi16(reinterpret_cast<__m128i>(a), reinterpret_cast<__m128i>(b)));
}

}  // namespace
