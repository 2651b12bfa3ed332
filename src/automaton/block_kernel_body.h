// The block kernel, written once over vectors of VORLIX_LANES 16-bit lanes
// (and byte vectors of twice as many), and compiled once per instruction set
// by the file that includes it. All of it has internal linkage: nothing built
// for one processor can stand in for another file's code at link time. It
// calls no library function for the same reason.
#include <cstdint>
#include <utility>

#include "automaton/block_kernel.h"
#include "automaton/block_vectors.h"
#include "automaton/state_grid.h"

#ifndef VORLIX_LANES
#error "define VORLIX_LANES before including block_kernel_body.h"
#endif

// A browser runs a function first as quickly compiled code and compiles it
// well only once it is seen to be hot, a larger function later: there each
// row's variant is a function of its own, so that a page's first cycles
// soon run the well compiled one. Natively they stay inlined.
#if defined(__wasm__)
#define ROW_FUNCTION [[gnu::noinline]]
#else
#define ROW_FUNCTION
#endif

namespace {

constexpr int STRIDE = StateGrid::STRIDE;

static_assert(StateGrid::FIRST % W == 0 && StateGrid::FIRST >= 1, "a stored row's x = 0 starts a vector");
static_assert(StateGrid::FIRST % B == 0, "a stored row's x = 0 starts a byte vector");
static_assert(StateGrid::STRIDE - StateGrid::FIRST >= 224 && 224 % B == 0, "vectors up to x = 223 stay in the row");

inline Lanes splat(int v) {
    Lanes r{};
    return r + static_cast<std::uint16_t>(v);
}

inline Cells8 splat8(int v) {
    Cells8 r{};
    return r + static_cast<std::uint8_t>(v);
}

// 0, 1, 2, ... as a constant: a vector filled lane by lane in a loop can go
// through memory a lane at a time (WebAssembly's did, at every call).
inline Lanes lane_numbers() {
    return []<std::size_t... I>(std::index_sequence<I...>) {
        return Lanes{static_cast<std::uint16_t>(I)...};
    }(std::make_index_sequence<W>{});
}

// All ones in the lanes whose column x + lane lies in [begin, end).
inline Lanes lanes_within(int x, int begin, int end) {
    const SignedLanes column = reinterpret_cast<SignedLanes>(splat(x) + lane_numbers());
    const SignedLanes b = reinterpret_cast<SignedLanes>(splat(begin));
    const SignedLanes e = reinterpret_cast<SignedLanes>(splat(end));
    return reinterpret_cast<Lanes>((column >= b) & (column < e));
}

inline Cells8 byte_numbers() {
    return []<std::size_t... I>(std::index_sequence<I...>) {
        return Cells8{static_cast<std::uint8_t>(I)...};
    }(std::make_index_sequence<B>{});
}

// All ones in the bytes whose column x + byte lies in [begin, end); x is
// at most 223, so columns fit a byte.
inline Cells8 bytes_within(int x, int begin, int end) {
    const Cells8 column = splat8(x) + byte_numbers();
    const Cells8 b = splat8(begin);
    const Cells8 e = splat8(end);
    return reinterpret_cast<Cells8>((column >= b) & (column < e));
}

inline bool any_lane(Lanes v) {
    std::uint64_t parts[sizeof v / 8];
    __builtin_memcpy(parts, &v, sizeof v);
    std::uint64_t all = 0;
    for (const std::uint64_t p : parts) all |= p;
    return all != 0;
}

// One vector of cells of a row from column x: left and right are the
// neighbours beside them, keep the lanes to compute (all ones, or zero
// outside the block). Adds minus each lane's number of matches to minus_draws.
inline void vector_of_cells(const std::int16_t* cur, const std::int16_t* up, const std::int16_t* down, std::int16_t* next,
                            std::uint8_t* pixels, int x, Lanes left, Lanes right, Lanes modulus, Lanes keep,
                            Lanes& minus_draws) {
    // Unsigned lanes: a state of 32767 goes on to 32768, the largest modulus,
    // and becomes 0 there, as the original's int arithmetic has it.
    Lanes target = load(cur + x) + 1;
    target &= ~reinterpret_cast<Lanes>(target == modulus);
    // A match is all ones: minus the number of matches, per lane.
    Lanes hits = (reinterpret_cast<Lanes>(load(up + x) == target) + reinterpret_cast<Lanes>(left == target)) +
                 (reinterpret_cast<Lanes>(right == target) + reinterpret_cast<Lanes>(load(down + x) == target));
    hits &= keep;
    minus_draws += hits;
    const auto stays = hits == 0;

    store(next + x, stays ? load(next + x) : target);

    // draw_cell's colour, (3 x state) mod 16; unchanged pixels are written back as they were.
    const Lanes colour = (target * 3) & 15;
    store_narrowed(pixels + x, stays ? widen_bytes(pixels + x) : colour);
}

// The same over byte copies of the states, twice the cells a vector, for
// moduli up to BYTE_MODULUS_MAX; each row of a byte copy holds copies of its
// wrap-around neighbours at x = -1 and x = n. With Mirror, next equals current
// where the block has not been yet: a cell that stays keeps its current
// state, and next's states go to next_bytes as well.
enum class Keep {
    all,      // every lane is a cell of the block
    recount,  // the lanes outside `keep` were computed by the vector just before: same again, counted once
    within,   // only the lanes in `keep` are cells of the block; the others are left alone
};

template <bool Mirror, Keep K>
inline void vector_of_byte_cells(const std::uint8_t* cur, const std::uint8_t* up, const std::uint8_t* down,
                                 std::int16_t* next, std::uint8_t* next_bytes, std::uint8_t* pixels, int x,
                                 Cells8 modulus, Cells8 keep, Cells8& minus_draws) {
    const Cells8 state = load8(cur + x);
    Cells8 target = state + 1;
    target &= ~reinterpret_cast<Cells8>(target == modulus);
    Cells8 hits = (reinterpret_cast<Cells8>(load8(up + x) == target) + reinterpret_cast<Cells8>(load8(cur + x - 1) == target)) +
                  (reinterpret_cast<Cells8>(load8(cur + x + 1) == target) + reinterpret_cast<Cells8>(load8(down + x) == target));
    if constexpr (K == Keep::within) hits &= keep;
    minus_draws += K == Keep::recount ? hits & keep : hits;
    const SignedCells8 stays = hits == 0;

    // draw_cell's colour, (3 x state) mod 16; unchanged pixels are written back as they were.
    store8(pixels + x, select8(stays, load8(pixels + x), colour_of(target)));

    if constexpr (Mirror && K != Keep::within) {
        const Cells8 after = select8(stays, state, target);
        store8(next_bytes + x, after);
        store(next + x, widen_signed_low(after));
        store(next + x + W, widen_signed_high(after));
    } else if constexpr (Mirror) {
        const auto inside = reinterpret_cast<SignedCells8>(keep);
        const Cells8 after = select8(stays, state, target);
        store8(next_bytes + x, select8(inside, after, load8(next_bytes + x)));
        store(next + x, select(widen_mask_low(inside), widen_signed_low(after), load(next + x)));
        store(next + x + W, select(widen_mask_high(inside), widen_signed_high(after), load(next + x + W)));
    } else {
        store(next + x, select(widen_mask_low(stays), load(next + x), widen_low(target)));
        store(next + x + W, select(widen_mask_high(stays), load(next + x + W), widen_high(target)));
    }
}

// Each lane holds minus its count, modulo 2^16.
std::uint32_t lane_counts(Lanes minus) {
    std::uint32_t sum = 0;
    for (int i = 0; i < W; ++i) sum += static_cast<std::uint16_t>(0u - minus[i]);
    return sum;
}

template <typename State>
struct RowPointers {
    const State* cur;
    const State* up;
    const State* down;
};

template <typename State>
RowPointers<State> rows_of(const State* grid, int n, int y) {
    return {grid + y * STRIDE, grid + (y == 0 ? n - 1 : y - 1) * STRIDE, grid + (y == n - 1 ? 0 : y + 1) * STRIDE};
}

std::uint8_t* pixel_row(const BlockField& f, int y) {
    const auto row = static_cast<std::int16_t>(f.top + y);
    return static_cast<unsigned>(row) < static_cast<unsigned>(f.height) ? f.pixels + row * f.pitch : f.off_screen;
}

// Cells [begin, end) of row y, 16-bit states; true when one was drawn.
ROW_FUNCTION bool row_of_cells(const BlockField& f, int y, int begin, int end, std::uint32_t& draws) {
    const int n = f.n;
    const auto r = rows_of(f.current, n, y);
    std::int16_t* next = f.next + y * STRIDE;
    std::uint8_t* pixels = pixel_row(f, y);
    const Lanes modulus = splat(f.modulus);  // 32768 is 0x8000 in a lane
    const Lanes all = splat(0xFFFF);
    Lanes minus_draws{};
    // Vectors wholly inside the block whose lanes have their side neighbours
    // beside them, without the wrap at either end of the row.
    const int plain_end = end < n - 1 ? end : n - 1;
    int v = begin - begin % W;
    while (v < end) {
        if (v >= begin && v > 0 && v + W <= plain_end) {
            for (; v + W <= plain_end; v += W)
                vector_of_cells(r.cur, r.up, r.down, next, pixels, v, load(r.cur + v - 1), load(r.cur + v + 1), modulus,
                                all, minus_draws);
            continue;
        }
        Lanes left = load(r.cur + v - 1);
        Lanes right = load(r.cur + v + 1);
        const Lanes lane = lane_numbers();
        if (v == 0) left = lane == 0 ? splat(r.cur[n - 1]) : left;
        if (v + W >= n) right = lane == splat(n - 1 - v) ? splat(r.cur[0]) : right;
        vector_of_cells(r.cur, r.up, r.down, next, pixels, v, left, right, modulus, lanes_within(v, begin, end),
                        minus_draws);
        v += W;
    }
    // A row adds at most 4 x 224 / W to a lane, far below 2^16.
    const std::uint32_t row_draws = lane_counts(minus_draws);
    draws += row_draws;
    return row_draws != 0;
}

// The same from the byte copy.
template <bool Mirror>
ROW_FUNCTION bool row_of_byte_cells(const BlockField& f, int y, int begin, int end, std::uint32_t& draws) {
    const int n = f.n;
    const auto r = rows_of(f.current_bytes, n, y);
    std::int16_t* next = f.next + y * STRIDE;
    std::uint8_t* next_bytes = Mirror ? f.next_bytes + y * STRIDE : nullptr;
    std::uint8_t* pixels = pixel_row(f, y);
    const Cells8 modulus = splat8(f.modulus);
    Cells8 minus_draws{};
    if (begin == 0 && end == n && n >= B) {
        // A whole row: whole vectors, the last one ending at the row's end.
        int v = 0;
        for (; v + B <= n; v += B)
            vector_of_byte_cells<Mirror, Keep::all>(r.cur, r.up, r.down, next, next_bytes, pixels, v, modulus, Cells8{},
                                                     minus_draws);
        if (v < n)
            vector_of_byte_cells<Mirror, Keep::recount>(r.cur, r.up, r.down, next, next_bytes, pixels, n - B, modulus,
                                                         bytes_within(n - B, v, n), minus_draws);
    } else {
        for (int v = begin - begin % B; v < end; v += B)
            vector_of_byte_cells<Mirror, Keep::within>(r.cur, r.up, r.down, next, next_bytes, pixels, v, modulus,
                                                        bytes_within(v, begin, end), minus_draws);
    }
    // A row adds at most 4 x 224 / B to a byte, below 2^8.
    const std::uint32_t row_draws = byte_sum(splat8(0) - minus_draws);
    draws += row_draws;
    return row_draws != 0;
}

// Whether cell x of a row moves on: the rule's test alone, for states in range.
bool advances(const BlockField& f, int x, int y) {
    const int n = f.n;
    const auto r = rows_of(f.current, n, y);
    const int value = static_cast<std::uint16_t>(r.cur[x]) + 1;
    const auto target = static_cast<std::int16_t>(value == f.modulus ? 0 : value);
    return r.up[x] == target || r.cur[x == 0 ? n - 1 : x - 1] == target || r.cur[x == n - 1 ? 0 : x + 1] == target ||
           r.down[x] == target;
}

BlockTally run_block(const BlockField& f, int x, int y, int count) {
    const int n = f.n;
    const bool bytes = f.current_bytes != nullptr;
    const bool mirror = f.next_bytes != nullptr;
    BlockTally tally;
    int last_begin = 0, last_end = 0;  // the cells of row last_y in this block
    while (count > 0) {
        const int end = count < n - x ? x + count : n;
        count -= end - x;
        const bool drew = !bytes   ? row_of_cells(f, y, x, end, tally.draws)
                          : mirror ? row_of_byte_cells<true>(f, y, x, end, tally.draws)
                                   : row_of_byte_cells<false>(f, y, x, end, tally.draws);
        if (drew) {
            tally.last_y = y;
            last_begin = x;
            last_end = end;
        }
        x = 0;
        ++y;
    }
    if (tally.last_y >= 0) {
        int last = last_end - 1;
        while (last > last_begin && !advances(f, last, tally.last_y)) --last;
        tally.last_x = last;
    }
    return tally;
}

// Each row's wrap-around neighbours beside its ends.
inline void wrap_byte_rows(std::uint8_t* bytes, int n) {
    for (int y = 0; y < n; ++y) {
        std::uint8_t* row = bytes + y * STRIDE;
        row[-1] = row[n - 1];
        row[n] = row[0];
    }
}

// The largest of each lane, unsigned.
inline Lanes larger(Lanes a, Lanes b) { return a > b ? a : b; }

// Copies the used square of row `from` to `to` (unless null) and to the byte
// copy `bytes` (unless WithBytes is false). Returns, per lane, the largest
// state + 1 read (unsigned: -1 reads as 0); the row is in range when none
// exceeds the modulus.
template <bool WithBytes>
Lanes take_row(const std::int16_t* from, std::int16_t* to, std::uint8_t* bytes, int n) {
    Lanes top{};
    int x = 0;
    for (; x + B <= n; x += B) {
        const Lanes a = load(from + x);
        const Lanes b = load(from + x + W);
        top = larger(top, larger(a + 1, b + 1));
        if (to != nullptr) {
            store(to + x, a);
            store(to + x + W, b);
        }
        if constexpr (WithBytes) store8(bytes + x, narrow_pair(a & 0xFF, b & 0xFF));
    }
    for (; x < n; x += W) {
        // Cells past the used square keep what they hold.
        const Lanes keep = lanes_within(x, x, n);
        const Lanes states = load(from + x);
        top = larger(top, (states + 1) & keep);
        if (to != nullptr) store(to + x, keep != 0 ? states : load(to + x));
        if constexpr (WithBytes) store_narrowed(bytes + x, states & 0xFF);
    }
    return top;
}

template <bool WithBytes>
bool take_rows(const std::int16_t* from, std::int16_t* to, std::uint8_t* bytes, int n, int modulus) {
    Lanes top{};
    for (int y = 0; y < n; ++y)
        top = larger(top, take_row<WithBytes>(from + y * STRIDE, to != nullptr ? to + y * STRIDE : nullptr,
                                              WithBytes ? bytes + y * STRIDE : nullptr, n));
    if constexpr (WithBytes) wrap_byte_rows(bytes, n);
    const Lanes outside = top > static_cast<std::uint16_t>(modulus);
    return !any_lane(outside);
}

bool take_states(const std::int16_t* current, std::uint8_t* bytes, int n, int modulus) {
    return bytes != nullptr ? take_rows<true>(current, nullptr, bytes, n, modulus)
                            : take_rows<false>(current, nullptr, nullptr, n, modulus);
}

bool copy_rows(const std::int16_t* next, std::int16_t* current, std::uint8_t* bytes, int n, int modulus) {
    return bytes != nullptr ? take_rows<true>(next, current, bytes, n, modulus)
                            : take_rows<false>(next, current, nullptr, n, modulus);
}

}  // namespace

#undef ROW_FUNCTION
