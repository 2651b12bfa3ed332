// The block kernel's vectors: VORLIX_LANES 16-bit lanes, and byte vectors of
// twice as many cells, with their loads and stores. The primitives that
// differ by instruction set (widening, narrowing, selecting, a byte sum, the
// colour table) are one file each, chosen here; another instruction set is
// one more such file. Internal linkage throughout, as block_kernel_body.h needs.
#pragma once

#include <cstdint>

#ifndef VORLIX_LANES
#error "define VORLIX_LANES before including block_vectors.h"
#endif

namespace {

constexpr int W = VORLIX_LANES;

typedef std::uint16_t Lanes __attribute__((vector_size(2 * W)));
typedef std::int16_t SignedLanes __attribute__((vector_size(2 * W)));
typedef std::uint8_t Bytes __attribute__((vector_size(W)));
typedef std::int8_t SignedBytes __attribute__((vector_size(W)));
// The byte kernel's vectors: twice the cells, each half widening to Lanes.
constexpr int B = 2 * W;
typedef std::uint8_t Cells8 __attribute__((vector_size(B)));
typedef std::int8_t SignedCells8 __attribute__((vector_size(B)));

inline Lanes load(const std::int16_t* p) {
    Lanes v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}
inline void store(std::int16_t* p, Lanes v) { __builtin_memcpy(p, &v, sizeof v); }
inline Bytes load_bytes(const std::uint8_t* p) {
    Bytes v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}
inline void store_bytes(std::uint8_t* p, Bytes v) { __builtin_memcpy(p, &v, sizeof v); }
inline Cells8 load8(const std::uint8_t* p) {
    Cells8 v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}
inline void store8(std::uint8_t* p, Cells8 v) { __builtin_memcpy(p, &v, sizeof v); }

}  // namespace

#if defined(__AVX2__) && VORLIX_LANES == 16
#include "automaton/block_vectors_avx2.h"
#elif defined(__SSE2__) && VORLIX_LANES == 8
#include "automaton/block_vectors_sse2.h"
#elif defined(__wasm_simd128__) && VORLIX_LANES == 8
#include "automaton/block_vectors_wasm.h"
#else
#include "automaton/block_vectors_generic.h"
#endif
