#include "settle/cycle_stats.h"

#include <algorithm>
#include <cstring>

namespace {

// Rows kept for a settled grid's repeats: periods up to this many generations.
constexpr std::size_t KEPT_ROWS = 1024;

// No step between two cells is this large: it marks a half turn.
constexpr int HALF_TURN = 0x4000;

// The step from state a to state b, as the nearest way round, in (-m/2, m/2),
// or HALF_TURN. States outside 0 to m - 1 give nonsense steps, never a fault.
inline int step(int a, int b, int m) {
    int d = b - a;
    if (d < 0) d += m;
    if (2 * d == m) return HALF_TURN;
    return 2 * d > m ? d - m : d;
}

// The same in 16 bits, twice the cells a vector: for moduli up to SHORT_MODULUS,
// where no step nor a square's sum of four comes near HALF_TURN.
constexpr int SHORT_MODULUS = 8191;
inline std::int16_t short_step(std::int16_t a, std::int16_t b, std::int16_t m) {
    auto d = static_cast<std::int16_t>(b - a);
    d = static_cast<std::int16_t>(d < 0 ? d + m : d);
    const auto twice = static_cast<std::int16_t>(d + d);
    const auto near = static_cast<std::int16_t>(twice > m ? d - m : d);
    return twice == m ? static_cast<std::int16_t>(HALF_TURN) : near;
}

}  // namespace

CycleStats::CycleStats(int width, int height, int modulus)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0), modulus_(modulus > 0 ? modulus : 1) {
    row_.counts.assign(static_cast<std::size_t>(modulus_), 0);
    steps_.resize(3 * static_cast<std::size_t>(width_));
}

namespace {

// Each cell's step to its right-hand neighbour (wrapping), HALF_TURN marked.
void steps_right(const std::int16_t* row, std::int16_t* out, int w, int m) {
    if (m <= SHORT_MODULUS) {
        const auto sm = static_cast<std::int16_t>(m);
        for (int x = 0; x + 1 < w; ++x) out[x] = short_step(row[x], row[x + 1], sm);
    } else {
        for (int x = 0; x + 1 < w; ++x) out[x] = static_cast<std::int16_t>(step(row[x], row[x + 1], m));
    }
    if (w > 0) out[w - 1] = static_cast<std::int16_t>(step(row[w - 1], row[0], m));
}

void steps_down(const std::int16_t* top, const std::int16_t* bottom, std::int16_t* out, int w, int m) {
    if (m <= SHORT_MODULUS) {
        const auto sm = static_cast<std::int16_t>(m);
        for (int x = 0; x < w; ++x) out[x] = short_step(top[x], bottom[x], sm);
        return;
    }
    for (int x = 0; x < w; ++x) out[x] = static_cast<std::int16_t>(step(top[x], bottom[x], m));
}

}  // namespace

const StatsRow& CycleStats::observe(const std::int16_t* cells, std::ptrdiff_t stride) {
    const int w = width_, h = height_, m = modulus_;
    ++row_.generation;
    std::fill(row_.counts.begin(), row_.counts.end(), 0);
    row_.changed = row_.clockwise = row_.anticlockwise = 0;
    const bool first = before_.empty();
    if (first) before_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    std::int64_t* counts = row_.counts.data();
    for (int y = 0; y < h; ++y) {
        const std::int16_t* row = cells + y * stride;
        std::int16_t* old = before_.data() + static_cast<std::ptrdiff_t>(y) * w;
        int changed = 0;
        for (int x = 0; x < w; ++x) changed += row[x] != old[x];
        for (int x = 0; x < w; ++x) {
            const int s = row[x];
            if (s >= 0 && s < m) ++counts[s];
        }
        if (!first) row_.changed += changed;
        std::memcpy(old, row, static_cast<std::size_t>(w) * sizeof(std::int16_t));
    }
    // Square (x, y) .. (x + 1, y + 1), wrapping round the torus, gone round
    // right along the top, down the right side, left along the bottom and up
    // the left: its top's step, its right side's, minus its bottom's and its
    // left side's taken the other way (a step back is the step forth negated).
    std::int16_t* top_steps = steps_.data();
    std::int16_t* bottom_steps = top_steps + w;
    std::int16_t* down_steps = bottom_steps + w;
    if (h > 0) steps_right(cells, top_steps, w, m);
    std::int64_t clockwise = 0, anticlockwise = 0;
    for (int y = 0; y < h; ++y) {
        const std::int16_t* top = cells + y * stride;
        const std::int16_t* bottom = cells + (y == h - 1 ? 0 : y + 1) * stride;
        steps_right(bottom, bottom_steps, w, m);
        steps_down(top, bottom, down_steps, w, m);
        int cw = 0, acw = 0;
        auto square = [&](int x, int r) {
            const int a = top_steps[x], b = down_steps[r], c = bottom_steps[x], d = down_steps[x];
            const bool half = (a == HALF_TURN) | (b == HALF_TURN) | (c == HALF_TURN) | (d == HALF_TURN);
            const int turn = a + b - c - d;
            cw += !half & (turn == m);
            acw += !half & (turn == -m);
        };
        if (m <= SHORT_MODULUS) {
            // The same in 16 bits.
            const auto sm = static_cast<std::int16_t>(m);
            const auto minus = static_cast<std::int16_t>(-m);
            for (int x = 0; x + 1 < w; ++x) {
                const std::int16_t a = top_steps[x], b = down_steps[x + 1], c = bottom_steps[x], d = down_steps[x];
                const auto turn = static_cast<std::int16_t>(a + b - c - d);
                const bool half = (a == HALF_TURN) | (b == HALF_TURN) | (c == HALF_TURN) | (d == HALF_TURN);
                cw += (turn == sm) & !half;
                acw += (turn == minus) & !half;
            }
        } else {
            for (int x = 0; x + 1 < w; ++x) square(x, x + 1);
        }
        if (w > 0) square(w - 1, 0);
        clockwise += cw;
        anticlockwise += acw;
        std::swap(top_steps, bottom_steps);
    }
    row_.clockwise = clockwise;
    row_.anticlockwise = anticlockwise;
    keep_row();
    return row_;
}

void CycleStats::keep_row() {
    if (kept_.empty()) kept_.resize(KEPT_ROWS);
    kept_[static_cast<std::size_t>(row_.generation) % KEPT_ROWS] = row_;
}

bool CycleStats::repeat(std::int64_t period) {
    const std::int64_t generation = row_.generation + 1;
    if (period <= 0 || static_cast<std::size_t>(period) >= KEPT_ROWS || generation - period < 2 || kept_.empty())
        return false;
    const StatsRow& then = kept_[static_cast<std::size_t>(generation - period) % KEPT_ROWS];
    if (then.generation != generation - period) return false;
    row_ = then;
    row_.generation = generation;
    keep_row();
    return true;
}

void write_stats_header(std::FILE* file, int modulus) {
    std::fputs("cycle", file);
    for (int s = 0; s < modulus; ++s) std::fprintf(file, ",state_%d", s);
    std::fputs(",changed,cores_clockwise,cores_anticlockwise\n", file);
}

void write_stats_row(std::FILE* file, const StatsRow& row) {
    char line[64];
    int n = std::snprintf(line, sizeof line, "%lld", static_cast<long long>(row.generation));
    std::fwrite(line, 1, static_cast<std::size_t>(n), file);
    for (const std::int64_t count : row.counts) {
        n = std::snprintf(line, sizeof line, ",%lld", static_cast<long long>(count));
        std::fwrite(line, 1, static_cast<std::size_t>(n), file);
    }
    n = std::snprintf(line, sizeof line, ",%lld,%lld,%lld\n", static_cast<long long>(row.changed),
                      static_cast<long long>(row.clockwise), static_cast<long long>(row.anticlockwise));
    std::fwrite(line, 1, static_cast<std::size_t>(n), file);
}
