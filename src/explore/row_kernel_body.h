// The bit-sliced row step written once over vectors of VORLIX_WORDS 64-bit
// words and compiled once per instruction set by the file that includes it,
// all with internal linkage (nothing built for one processor may stand in for
// another file's code at link time).
//
// A cell in state s moves to t = (s + 1) mod states when a side neighbour
// holds t: t is formed plane by plane as a ripple increment (cleared where s
// is the last state), each neighbour is compared with t across the planes,
// and the cell takes t where any comparison held.
#include <cstdint>
#include <cstring>

#include "explore/row_kernel.h"

#ifndef VORLIX_WORDS
#error "define VORLIX_WORDS before including row_kernel_body.h"
#endif

namespace {

using explore::RowStep;

// The loops over the planes, opened out: their values then stay in registers.
#if defined(__clang__)
#define VORLIX_PLANES _Pragma("unroll")
#else
#define VORLIX_PLANES _Pragma("GCC unroll 8")
#endif
constexpr int VW = VORLIX_WORDS;
typedef std::uint64_t V __attribute__((vector_size(8 * VW)));

inline V load(const std::uint64_t* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store(std::uint64_t* p, V v) { std::memcpy(p, &v, sizeof v); }

template <int PLANES, bool WRAPS>
void step_planes(const RowStep& a) {
    // Held apart from `a`, which the stores could otherwise be writing.
    const std::uint64_t* const up = a.up;
    const std::uint64_t* const mid = a.mid;
    const std::uint64_t* const down = a.down;
    std::uint64_t* const out = a.out;
    std::uint64_t* const moved = a.moved;
    const int words = a.words;
    const int stride = a.stride;
    // Where a state's plane bit is set in the last state (states - 1).
    V last[PLANES];
    VORLIX_PLANES for (int b = 0; b < PLANES; ++b) last[b] = ((a.states - 1) >> b) & 1 ? ~V{} : V{};
    for (int w = 0; w < words; w += VW) {
        V s[PLANES];
        V t[PLANES];
        V carry = ~V{};
        V at_last = ~V{};
        VORLIX_PLANES for (int b = 0; b < PLANES; ++b) {
            s[b] = load(mid + b * stride + w);
            t[b] = s[b] ^ carry;
            carry &= s[b];
            if (WRAPS) at_last &= ~(s[b] ^ last[b]);
        }
        if (WRAPS) {
            VORLIX_PLANES for (int b = 0; b < PLANES; ++b) t[b] &= ~at_last;
        }
        V differ_up = V{};
        V differ_down = V{};
        V differ_left = V{};
        V differ_right = V{};
        VORLIX_PLANES for (int b = 0; b < PLANES; ++b) {
            const std::uint64_t* row = mid + b * stride + w;
            const V left = (s[b] << 1) | (load(row - 1) >> 63);
            const V right = (s[b] >> 1) | (load(row + 1) << 63);
            differ_up |= load(up + b * stride + w) ^ t[b];
            differ_down |= load(down + b * stride + w) ^ t[b];
            differ_left |= left ^ t[b];
            differ_right |= right ^ t[b];
        }
        const V moves = ~(differ_up & differ_down & differ_left & differ_right);
        VORLIX_PLANES for (int b = 0; b < PLANES; ++b) store(out + b * stride + w, (t[b] & moves) | (s[b] & ~moves));
        if (moved != nullptr) store(moved + w, moves);
    }
}

template <int PLANES>
void step_planes(const RowStep& a) {
    // With a power of two of states the increment wraps by itself.
    if ((a.states & (a.states - 1)) == 0) {
        step_planes<PLANES, false>(a);
    } else {
        step_planes<PLANES, true>(a);
    }
}

void step_row(const RowStep& a) {
    switch (a.planes) {
        case 1: step_planes<1>(a); break;
        case 2: step_planes<2>(a); break;
        case 3: step_planes<3>(a); break;
        case 4: step_planes<4>(a); break;
        case 5: step_planes<5>(a); break;
        case 6: step_planes<6>(a); break;
        case 7: step_planes<7>(a); break;
        default: step_planes<8>(a); break;
    }
}

}  // namespace
