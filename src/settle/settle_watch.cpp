#include "settle/settle_watch.h"

#include <algorithm>
#include <cstring>

namespace {

// Snapshots to recompute a candidate's grid from: at most this much memory.
constexpr std::size_t SNAPSHOT_BYTES = 64u << 20;
constexpr std::size_t MOST_SNAPSHOTS = 16;
// Cells summed in 32 bits before the sum is folded in: 64 x 32767 x 255 stays below 2^31.
constexpr int CHUNK = 64;

// (value) mod modulus with the truncating remainder, as the program's rule takes it.
inline int next_state(int state, int modulus) {
    const int value = state + 1;
    if (value >= 0 && value <= modulus) return value == modulus ? 0 : value;
    return value % modulus;
}

}  // namespace

namespace {

// One row, every state in -1 to modulus - 1 (the rule's own states and the
// start's): the next state without a division, in a loop the compiler can
// vectorise. left and right are the row's wrap-around ends.
void step_row(const std::int16_t* up, const std::int16_t* row, const std::int16_t* down, std::int16_t* out, int width,
              int modulus) {
    const auto m = static_cast<std::int16_t>(modulus);
    auto cell = [&](int x, std::int16_t left, std::int16_t right) {
        std::int16_t target = static_cast<std::int16_t>(row[x] + 1);
        target = target == m ? 0 : target;
        const bool moves = (up[x] == target) | (left == target) | (right == target) | (down[x] == target);
        out[x] = moves ? target : row[x];
    };
    if (width == 1) {
        cell(0, row[0], row[0]);
        return;
    }
    cell(0, row[width - 1], row[1]);
    for (int x = 1; x < width - 1; ++x) {
        std::int16_t target = static_cast<std::int16_t>(row[x] + 1);
        target = target == m ? 0 : target;
        const bool moves = (up[x] == target) | (row[x - 1] == target) | (row[x + 1] == target) | (down[x] == target);
        out[x] = moves ? target : row[x];
    }
    cell(width - 1, row[width - 2], row[0]);
}

bool row_in_range(const std::int16_t* row, int width, int modulus) {
    int low = 0, high = 0;
    for (int x = 0; x < width; ++x) {
        low = std::min<int>(low, row[x]);
        high = std::max<int>(high, row[x]);
    }
    return low >= -1 && high < modulus;
}

}  // namespace

void settle_step(const std::int16_t* from, std::int16_t* to, int width, int height, int modulus) {
    for (int y = 0; y < height; ++y) {
        const std::int16_t* row = from + static_cast<std::ptrdiff_t>(y) * width;
        const std::int16_t* up = from + static_cast<std::ptrdiff_t>(y == 0 ? height - 1 : y - 1) * width;
        const std::int16_t* down = from + static_cast<std::ptrdiff_t>(y == height - 1 ? 0 : y + 1) * width;
        std::int16_t* out = to + static_cast<std::ptrdiff_t>(y) * width;
        if (modulus <= INT16_MAX && row_in_range(row, width, modulus)) {
            step_row(up, row, down, out, width, modulus);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const int left = x == 0 ? width - 1 : x - 1;
            const int right = x == width - 1 ? 0 : x + 1;
            const auto target = static_cast<std::int16_t>(next_state(row[x], modulus));
            const bool moves = up[x] == target || row[left] == target || row[right] == target || down[x] == target;
            out[x] = moves ? target : row[x];
        }
    }
}

SettleWatch::SettleWatch(int width, int height, int modulus)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0), modulus_(modulus > 0 ? modulus : 1) {
    // Fixed weights, so that a board always hashes the same.
    std::uint64_t seed = 0x9E3779B97F4A7C15u;
    for (auto& weights : weights_) {
        weights.resize(static_cast<std::size_t>(width_));
        for (auto& w : weights) {
            seed ^= seed << 13;
            seed ^= seed >> 7;
            seed ^= seed << 17;
            w = static_cast<std::int16_t>(1 + seed % 255);
        }
    }
    const std::size_t bytes = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * sizeof(std::int16_t);
    max_snapshots_ = bytes == 0 ? MOST_SNAPSHOTS : std::clamp<std::size_t>(SNAPSHOT_BYTES / bytes, 2, MOST_SNAPSHOTS);
}

std::uint64_t SettleWatch::hash(const std::int16_t* cells, std::ptrdiff_t stride) const {
    std::uint64_t h1 = 0x243F6A8885A308D3u, h2 = 0x13198A2E03707344u;
    const std::int16_t* w1 = weights_[0].data();
    const std::int16_t* w2 = weights_[1].data();
    for (int y = 0; y < height_; ++y) {
        const std::int16_t* row = cells + y * stride;
        for (int x0 = 0; x0 < width_; x0 += CHUNK) {
            const int end = std::min(width_, x0 + CHUNK);
            std::int32_t s1 = 0, s2 = 0;
            for (int x = x0; x < end; ++x) {
                s1 += static_cast<std::int32_t>(row[x]) * w1[x];
                s2 += static_cast<std::int32_t>(row[x]) * w2[x];
            }
            h1 = (h1 ^ static_cast<std::uint32_t>(s1)) * 0x100000001B3u;
            h2 = (h2 + static_cast<std::uint32_t>(s2)) * 0xC2B2AE3D27D4EB4Fu;
        }
    }
    return h1 ^ (h2 >> 29) ^ (h2 << 35);
}

void SettleWatch::keep(std::vector<std::int16_t>& into, const std::int16_t* cells, std::ptrdiff_t stride) const {
    into.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    for (int y = 0; y < height_; ++y)
        std::memcpy(into.data() + static_cast<std::ptrdiff_t>(y) * width_, cells + y * stride,
                    static_cast<std::size_t>(width_) * sizeof(std::int16_t));
}

void SettleWatch::maybe_snapshot(const std::int16_t* cells, std::ptrdiff_t stride) {
    if ((generation_ - 1) % spacing_ != 0) return;
    snapshots_.push_back({generation_, {}});
    keep(snapshots_.back().cells, cells, stride);
    if (snapshots_.size() <= max_snapshots_) return;
    // Full: every other one goes, generation 1 always stays.
    spacing_ *= 2;
    std::erase_if(snapshots_, [this](const Snapshot& s) { return (s.generation - 1) % spacing_ != 0; });
}

bool SettleWatch::equals_generation(std::int64_t generation, const std::int16_t* cells, std::ptrdiff_t stride) {
    const Snapshot* from = nullptr;
    for (const Snapshot& s : snapshots_)
        if (s.generation <= generation) from = &s;
    if (from == nullptr) return false;  // never: generation 1 is always kept
    scratch_[0] = from->cells;
    scratch_[1].resize(scratch_[0].size());
    int at = 0;
    for (std::int64_t g = from->generation; g < generation; ++g) {
        settle_step(scratch_[at].data(), scratch_[1 - at].data(), width_, height_, modulus_);
        at = 1 - at;
    }
    const std::int16_t* grid = scratch_[at].data();
    for (int y = 0; y < height_; ++y)
        if (std::memcmp(grid + static_cast<std::ptrdiff_t>(y) * width_, cells + y * stride,
                        static_cast<std::size_t>(width_) * sizeof(std::int16_t)) != 0)
            return false;
    return true;
}

void SettleWatch::observe(const std::int16_t* cells, std::ptrdiff_t stride) {
    ++generation_;
    last_ = cells;
    last_stride_ = stride;
    if (settling_.found) return;
    maybe_snapshot(cells, stride);
    const std::uint64_t h = hash(cells, stride);
    // Every generation before this one differs from all before it, so the
    // first that equals one of them is where the repeat begins.
    const auto [first, last] = seen_.equal_range(h);
    for (auto it = first; it != last; ++it) {
        if (!equals_generation(it->second, cells, stride)) continue;
        settling_ = {true, it->second, generation_ - it->second};
        keep(orbit_, cells, stride);
        seen_.clear();
        snapshots_.clear();
        return;
    }
    seen_.emplace(h, generation_);
}

void SettleWatch::hold_last() {
    if (last_ == nullptr || last_ == tail_.data()) return;
    keep(tail_, last_, last_stride_);
    last_ = tail_.data();
    last_stride_ = width_;
}

bool SettleWatch::compute_on(std::int64_t limit, bool (*stop)()) {
    if (settling_.found || last_ == nullptr) return true;
    std::vector<std::int16_t> grids[2];
    keep(grids[0], last_, last_stride_);
    grids[1].resize(grids[0].size());
    int at = 0;
    bool stopped = false;
    const std::int64_t every = 1 + (std::int64_t{1} << 20) / (1 + std::int64_t{width_} * height_);
    for (std::int64_t steps = 0; !settling_.found && generation_ < limit; ++steps) {
        // Asked first, then between pieces of about a million cell updates.
        if (stop != nullptr && steps % every == 0 && stop()) {
            stopped = true;
            break;
        }
        settle_step(grids[at].data(), grids[1 - at].data(), width_, height_, modulus_);
        at = 1 - at;
        observe(grids[at].data(), width_);
    }
    // The last grid stays readable after its buffers go.
    keep(tail_, grids[at].data(), width_);
    last_ = tail_.data();
    last_stride_ = width_;
    return !stopped;
}
