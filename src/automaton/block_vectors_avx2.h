// The block kernel's primitives for AVX2: sixteen 16-bit lanes, 32 bytes.
// Included by block_vectors.h only, in the file built with -mavx2.
#pragma once

#include <cstdint>
#include <immintrin.h>

#include "automaton/block_vectors.h"

namespace {

// The two halves of a byte vector as 16-bit lanes: values, and masks (all
// ones stays all ones); and one lane or the other by a mask.
inline Lanes widen_low(Cells8 v) {
    return reinterpret_cast<Lanes>(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(reinterpret_cast<__m256i>(v))));
}
inline Lanes widen_high(Cells8 v) {
    return reinterpret_cast<Lanes>(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(reinterpret_cast<__m256i>(v), 1)));
}
inline Lanes widen_mask_low(SignedCells8 v) {
    return reinterpret_cast<Lanes>(_mm256_cvtepi8_epi16(_mm256_castsi256_si128(reinterpret_cast<__m256i>(v))));
}
inline Lanes widen_mask_high(SignedCells8 v) {
    return reinterpret_cast<Lanes>(_mm256_cvtepi8_epi16(_mm256_extracti128_si256(reinterpret_cast<__m256i>(v), 1)));
}
inline Lanes select(Lanes mask, Lanes if_set, Lanes if_clear) {
    return reinterpret_cast<Lanes>(_mm256_blendv_epi8(reinterpret_cast<__m256i>(if_clear), reinterpret_cast<__m256i>(if_set),
                                                      reinterpret_cast<__m256i>(mask)));
}
inline Cells8 select8(SignedCells8 mask, Cells8 if_set, Cells8 if_clear) {
    return reinterpret_cast<Cells8>(_mm256_blendv_epi8(reinterpret_cast<__m256i>(if_clear),
                                                       reinterpret_cast<__m256i>(if_set), reinterpret_cast<__m256i>(mask)));
}
inline Lanes widen_signed_low(Cells8 v) { return widen_mask_low(reinterpret_cast<SignedCells8>(v)); }
inline Lanes widen_signed_high(Cells8 v) { return widen_mask_high(reinterpret_cast<SignedCells8>(v)); }
// draw_cell's colour of byte states below 128, from a table of the sixteen.
inline Cells8 colour_of(Cells8 target) {
    const __m256i colours = _mm256_setr_epi8(0, 3, 6, 9, 12, 15, 2, 5, 8, 11, 14, 1, 4, 7, 10, 13, 0, 3, 6, 9, 12, 15, 2, 5, 8,
                                             11, 14, 1, 4, 7, 10, 13);
    return reinterpret_cast<Cells8>(_mm256_shuffle_epi8(colours, reinterpret_cast<__m256i>(target)));
}

// The sum of the bytes.
inline std::uint32_t byte_sum(Cells8 v) {
    const __m256i sums = _mm256_sad_epu8(reinterpret_cast<__m256i>(v), _mm256_setzero_si256());
    const __m128i both = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_add_epi64(both, _mm_unpackhi_epi64(both, both))));
}

// Pixels to lanes and back; every value fits a byte.
inline Lanes widen_bytes(const std::uint8_t* p) {
    return reinterpret_cast<Lanes>(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
}
inline void store_narrowed(std::uint8_t* p, Lanes v) {
    const auto w = reinterpret_cast<__m256i>(v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                     _mm_packus_epi16(_mm256_castsi256_si128(w), _mm256_extracti128_si256(w, 1)));
}
inline Cells8 narrow_pair(Lanes a, Lanes b) {
    return reinterpret_cast<Cells8>(_mm256_permute4x64_epi64(
        _mm256_packus_epi16(reinterpret_cast<__m256i>(a), reinterpret_cast<__m256i>(b)), 0xD8));
}

}  // namespace
