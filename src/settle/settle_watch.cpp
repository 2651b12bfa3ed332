#include "settle/settle_watch.h"

#include <algorithm>
#include <cstring>

namespace {

// Kept grids, over the whole course and the last few: at most this much memory each.
constexpr std::size_t SNAPSHOT_BYTES = 32u << 20;
constexpr std::size_t MOST_SNAPSHOTS = 8;
constexpr std::size_t MOST_RECENT = 8;
constexpr std::int64_t RECENT_SPACING = 8;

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
    const std::size_t bytes = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * sizeof(std::int16_t);
    max_snapshots_ = bytes == 0 ? MOST_SNAPSHOTS : std::clamp<std::size_t>(SNAPSHOT_BYTES / bytes, 2, MOST_SNAPSHOTS);
    const std::size_t recent = bytes == 0 ? MOST_RECENT : std::min(SNAPSHOT_BYTES / bytes, MOST_RECENT);
    if (recent >= 4) recent_.resize(recent);
    probe_width_ = std::min(width_, PROBE);
}

void SettleWatch::keep(std::vector<std::int16_t>& into, const std::int16_t* cells, std::ptrdiff_t stride) const {
    into.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    for (int y = 0; y < height_; ++y)
        std::memcpy(into.data() + static_cast<std::ptrdiff_t>(y) * width_, cells + y * stride,
                    static_cast<std::size_t>(width_) * sizeof(std::int16_t));
}

void SettleWatch::take(Snapshot& into, const std::int16_t* cells, std::ptrdiff_t stride) const {
    into.generation = generation_;
    keep(into.cells, cells, stride);
    into.probe_y = into.probe_x = 0;
    std::copy_n(into.cells.data(), probe_width_, into.probe);
}

void SettleWatch::maybe_snapshot(const std::int16_t* cells, std::ptrdiff_t stride) {
    if (!recent_.empty() && (generation_ - 1) % RECENT_SPACING == 0) {
        take(recent_[recent_next_], cells, stride);
        recent_next_ = (recent_next_ + 1) % recent_.size();
    }
    if ((generation_ - 1) % spacing_ != 0) return;
    snapshots_.emplace_back();
    take(snapshots_.back(), cells, stride);
    if (snapshots_.size() <= max_snapshots_) return;
    // Full: every other one goes, generation 1 always stays.
    spacing_ *= 2;
    std::erase_if(snapshots_, [this](const Snapshot& s) { return (s.generation - 1) % spacing_ != 0; });
}

bool SettleWatch::same_grid(Snapshot& kept, const std::int16_t* cells, std::ptrdiff_t stride) const {
    const std::size_t probe_bytes = static_cast<std::size_t>(probe_width_) * sizeof(std::int16_t);
    if (std::memcmp(kept.probe, cells + kept.probe_y * stride + kept.probe_x, probe_bytes) != 0) return false;
    for (int y = 0; y < height_; ++y) {
        const std::int16_t* mine = kept.cells.data() + static_cast<std::ptrdiff_t>(y) * width_;
        const std::int16_t* theirs = cells + y * stride;
        if (std::memcmp(mine, theirs, static_cast<std::size_t>(width_) * sizeof(std::int16_t)) == 0) continue;
        int x = 0;
        while (mine[x] == theirs[x]) ++x;
        kept.probe_y = y;
        kept.probe_x = std::min(x, width_ - probe_width_);
        std::copy_n(mine + kept.probe_x, probe_width_, kept.probe);
        return false;
    }
    return true;
}

void SettleWatch::step(std::vector<std::int16_t>& grid) {
    scratch_[0].resize(grid.size());
    settle_step(grid.data(), scratch_[0].data(), width_, height_, modulus_);
    grid.swap(scratch_[0]);
}

// The period is known, and the repeat begins by generation `match` (kept,
// and met again one period later) and after the last grid kept before it.
// Grids a period apart, computed on from there, find the first generation
// that equals the one a period later.
void SettleWatch::settle_from(std::int64_t match, std::int64_t period) {
    const Snapshot* before = nullptr;  // the last kept before the match
    const Snapshot* later_from = nullptr;
    for (const auto* set : {&snapshots_, &recent_})
        for (const Snapshot& s : *set)
            if (s.generation >= 1 && s.generation < match && (before == nullptr || s.generation > before->generation))
                before = &s;
    if (before == nullptr) {  // the match is generation 1
        settling_ = {true, match, period};
        return;
    }
    const std::int64_t later_start = before->generation + period;
    for (const auto* set : {&snapshots_, &recent_})
        for (const Snapshot& s : *set)
            if (s.generation >= before->generation && s.generation <= later_start &&
                (later_from == nullptr || s.generation > later_from->generation))
                later_from = &s;
    std::vector<std::int16_t>& early = scratch_[1];
    early = before->cells;
    std::vector<std::int16_t> later = later_from->cells;
    for (std::int64_t g = later_from->generation; g < later_start; ++g) step(later);
    // The row where they differed last is read first: the part still
    // changing stays about where it is.
    const std::size_t row_bytes = static_cast<std::size_t>(width_) * sizeof(std::int16_t);
    int differing = 0;
    auto same = [&](int y) {
        return std::memcmp(early.data() + static_cast<std::ptrdiff_t>(y) * width_,
                           later.data() + static_cast<std::ptrdiff_t>(y) * width_, row_bytes) == 0;
    };
    auto equal = [&] {
        if (!same(differing)) return false;
        for (int y = 0; y < height_; ++y)
            if (!same(y)) {
                differing = y;
                return false;
            }
        return true;
    };
    for (std::int64_t g = before->generation + 1; g <= match; ++g) {
        step(early);
        step(later);
        if (equal()) {
            settling_ = {true, g, period};
            orbit_ = std::move(early);
            return;
        }
    }
    settling_ = {true, match, period};  // never: the match itself is in the repeat
}

void SettleWatch::observe(const std::int16_t* cells, std::ptrdiff_t stride) {
    ++generation_;
    last_ = cells;
    last_stride_ = stride;
    if (settling_.found) return;
    // A kept grid's first equal comes one least period after it, if it lies in
    // the repeat; one kept earlier in the repeat would have met its own equal
    // sooner. So the first equal of any is the least period after a kept grid
    // in the repeat, and every grid kept before that one lies before the repeat.
    for (auto* set : {&snapshots_, &recent_})
        for (Snapshot& s : *set) {
            if (s.generation < 1 || !same_grid(s, cells, stride)) continue;
            settle_from(s.generation, generation_ - s.generation);
            if (orbit_.empty()) keep(orbit_, cells, stride);
            snapshots_.clear();
            recent_.clear();
            return;
        }
    maybe_snapshot(cells, stride);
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
