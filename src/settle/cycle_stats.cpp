#include "settle/cycle_stats.h"

#include <algorithm>
#include <cstring>

namespace {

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

}  // namespace

CycleStats::CycleStats(int width, int height, int modulus)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0), modulus_(modulus > 0 ? modulus : 1) {
    row_.counts.assign(static_cast<std::size_t>(modulus_), 0);
}

const StatsRow& CycleStats::observe(const std::int16_t* cells, std::ptrdiff_t stride) {
    const int w = width_, h = height_, m = modulus_;
    ++row_.generation;
    std::fill(row_.counts.begin(), row_.counts.end(), 0);
    row_.changed = row_.clockwise = row_.anticlockwise = 0;
    const bool first = before_.empty();
    if (first) before_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        const std::int16_t* row = cells + y * stride;
        std::int16_t* old = before_.data() + static_cast<std::ptrdiff_t>(y) * w;
        std::int64_t changed = 0;
        for (int x = 0; x < w; ++x) {
            changed += row[x] != old[x];
            const int s = row[x];
            if (s >= 0 && s < m) ++row_.counts[static_cast<std::size_t>(s)];
        }
        if (!first) row_.changed += changed;
        std::memcpy(old, row, static_cast<std::size_t>(w) * sizeof(std::int16_t));
    }
    // Each square (x, y) .. (x + 1, y + 1), wrapping round the torus: right
    // along the top, down the right side, left along the bottom, up the left.
    for (int y = 0; y < h; ++y) {
        const std::int16_t* top = cells + y * stride;
        const std::int16_t* bottom = cells + (y == h - 1 ? 0 : y + 1) * stride;
        for (int x = 0; x < w; ++x) {
            const int r = x == w - 1 ? 0 : x + 1;
            const int a = top[x], b = top[r], c = bottom[r], d = bottom[x];
            const int s1 = step(a, b, m), s2 = step(b, c, m), s3 = step(c, d, m), s4 = step(d, a, m);
            if (s1 == HALF_TURN || s2 == HALF_TURN || s3 == HALF_TURN || s4 == HALF_TURN) continue;
            const int turn = s1 + s2 + s3 + s4;
            row_.clockwise += turn == m;
            row_.anticlockwise += turn == -m;
        }
    }
    return row_;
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
