// The fast kernel: the board as bit planes (see layout.h), advanced by a row
// step of the widest vectors the processor has, in bands of rows, one band a
// thread. Each pass takes a band through several generations while its rows
// are in the core's cache: every generation's row is made as soon as the
// three rows it reads exist, keeping only three rows of each generation
// between the old board and the new one. A band starts that many rows early
// and ends that many late on the old board (the generations need them), so
// bands never wait for each other within a pass, and between passes only
// for their two neighbours.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "explore/kernel.h"
#include "explore/layout.h"
#include "explore/row_kernel.h"
#include "explore/worker_pool.h"

namespace explore {
namespace {

// Words on 64-byte lines, for the vectors.
class Words {
public:
    Words() = default;
    explicit Words(std::size_t count) : count_(count) {
        data_ = static_cast<std::uint64_t*>(::operator new(count * 8 + 64, std::align_val_t{64}));
        std::fill(data_, data_ + count, std::uint64_t{0});
    }
    ~Words() {
        if (data_ != nullptr) ::operator delete(data_, std::align_val_t{64});
    }
    Words(Words&& other) noexcept : data_(other.data_), count_(other.count_) { other.data_ = nullptr; }
    Words& operator=(Words&& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(count_, other.count_);
        return *this;
    }
    std::uint64_t* data() const { return data_; }

private:
    std::uint64_t* data_ = nullptr;
    std::size_t count_ = 0;
};

// The generations a pass takes at most, and the cache its scratch rows may fill.
constexpr int MAX_DEPTH = 16;
constexpr std::size_t SCRATCH_BYTES = 256 * 1024;
// Every core, but no thread for fewer cells than this: waking one costs more
// than it saves on a small board.
constexpr std::size_t CELLS_A_THREAD = 1 << 16;

// Spins a little for ready(), then gives the core away between looks.
template <typename Ready>
void wait_until(Ready ready) {
    for (int i = 0; i < 2000; ++i) {
        if (ready()) return;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    while (!ready()) std::this_thread::yield();
}

// A board taller than it is wide is held on its side (the rule is the same
// seen either way): a row of planes then never spends a vector's room and its
// gap on a few cells, which made a 1 x N board a thousand bytes a cell.
BoardParams held_as(const BoardParams& params) {
    BoardParams held = params;
    if (params.height > params.width) std::swap(held.width, held.height);
    return held;
}

// One band of rows a thread, so never more threads than rows.
int threads_for(const BoardParams& params, int threads) {
    if (threads > 0) return std::min(threads, params.height);
    const std::size_t cells = static_cast<std::size_t>(params.width) * static_cast<std::size_t>(params.height);
    return static_cast<int>(std::clamp<std::size_t>(cells / CELLS_A_THREAD, 1, static_cast<std::size_t>(WorkerPool::cores())));
}

class BitslicedKernel final : public Kernel {
public:
    BitslicedKernel(const BoardParams& params, int threads, const RowKernel& row)
        : params_(held_as(params)), on_side_(params.height > params.width), layout_(plane_layout(params_.width, params_.states)),
          row_(row), pool_(threads_for(params_, threads)) {
        const std::size_t row_words = layout_.row_words();
        const std::size_t cells = row_words * params_.height + GAP;
        old_ = Words(cells);
        new_ = Words(cells);
        bytes_ = 2 * cells * 8;
        bands_ = std::min(pool_.size(), params_.height);
        const int band_rows = params_.height / bands_;
        const std::size_t by_cache = 1 + SCRATCH_BYTES / (3 * row_words * 8);
        depth_ = static_cast<int>(std::clamp<std::size_t>(std::min<std::size_t>(by_cache, band_rows / 8), 1, MAX_DEPTH));
        scratch_rows_ = 3 * static_cast<std::size_t>(depth_ - 1);
        passes_done_ = std::vector<std::atomic<std::uint64_t>>(static_cast<std::size_t>(bands_));
        for (int i = 0; i < bands_; ++i) {
            scratch_.emplace_back(scratch_rows_ * row_words + GAP);
            moved_.emplace_back(static_cast<std::size_t>(layout_.words));
            band_moved_.push_back(0);
            bytes_ += (scratch_rows_ * row_words + GAP + layout_.words) * 8;
        }
    }

    void put_rows(int y0, int rows, const std::uint8_t* states) override {
        if (on_side_) {
            put_columns(y0, rows, states);
            return;
        }
        each_row(rows, [&](int y) {
            states_to_planes(layout_, states + static_cast<std::size_t>(y) * params_.width, board_row(old_, y0 + y));
        });
    }

    void get_rows(int y0, int rows, std::uint8_t* out) const override {
        if (on_side_) {
            get_columns(y0, rows, out);
            return;
        }
        each_row(rows, [&](int y) {
            planes_to_states(layout_, board_row(old_, y0 + y), out + static_cast<std::size_t>(y) * params_.width);
        });
    }

    // Rows 0 to rows - 1 converted on the pool, a few rows a task.
    template <typename PerRow>
    void each_row(int rows, const PerRow& per_row) const {
        const int chunk = conversion_rows();
        auto convert = [&](int task) {
            const int to = std::min(rows, (task + 1) * chunk);
            for (int y = task * chunk; y < to; ++y) per_row(y);
        };
        pool_.run((rows + chunk - 1) / chunk, convert);
    }

    std::uint64_t step(std::uint64_t generations) override {
        if (bands_ == 1) {
            while (generations > 0) {
                const int depth = static_cast<int>(std::min<std::uint64_t>(generations, depth_));
                generations -= depth;
                band_pass(0, depth, generations == 0, old_, new_);
                std::swap(old_, new_);
            }
            return band_moved_[0];
        }
        // Each band goes through every pass on its own thread, a pass as soon
        // as its two neighbours have finished the one before (then they read
        // no more of what it overwrites, and have written what it reads): no
        // pass waits for the whole board, so a thread the machine holds back
        // delays its neighbours, not every band.
        const std::uint64_t passes = (generations + depth_ - 1) / depth_;
        for (std::atomic<std::uint64_t>& done : passes_done_) done.store(0, std::memory_order_relaxed);
        auto band = [&](int b) {
            const int before = (b + bands_ - 1) % bands_;
            const int after = (b + 1) % bands_;
            for (std::uint64_t p = 0; p < passes; ++p) {
                auto ready = [&] {
                    return passes_done_[before].load(std::memory_order_acquire) >= p &&
                           passes_done_[after].load(std::memory_order_acquire) >= p;
                };
                wait_until(ready);
                const std::uint64_t left = generations - p * depth_;
                const int depth = static_cast<int>(std::min<std::uint64_t>(left, depth_));
                const bool even = p % 2 == 0;
                band_pass(b, depth, p + 1 == passes, even ? old_ : new_, even ? new_ : old_);
                passes_done_[b].store(p + 1, std::memory_order_release);
            }
        };
        pool_.run(bands_, band);
        if (passes % 2 == 1) std::swap(old_, new_);
        std::uint64_t changed = 0;
        for (const std::uint64_t moved : band_moved_) changed += moved;
        return changed;
    }

    const char* name() const override { return row_.name; }
    int threads() const override { return pool_.size(); }
    std::size_t bytes() const override { return bytes_; }

private:
    // On its side, the rows y0 .. y0 + rows - 1 given are bits y0 .. of every
    // row held (row x holds the given column x). A task takes one word of
    // every held row: 64 rows given, its own bits.
    void put_columns(int y0, int rows, const std::uint8_t* states) {
        const int width = params_.height;  // the width given
        const int first = y0 / 64;
        const int last = (y0 + rows - 1) / 64;
        const int words = words_a_task();
        auto convert = [&](int task) {
            const int end = std::min(last + 1, first + (task + 1) * words);
            for (int word = first + task * words; word < end; ++word) {
                const int from = std::max(y0, 64 * word);
                const int to = std::min(y0 + rows, 64 * word + 64);
                const std::uint64_t mask =
                    (to - from == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << (to - from)) - 1)) << (from - 64 * word);
                std::uint8_t column[64] = {};
                for (int x = 0; x < width; ++x) {
                    for (int y = from; y < to; ++y) column[y - 64 * word] = states[static_cast<std::size_t>(y - y0) * width + x];
                    std::uint64_t* row = board_row(old_, x) + GAP + word;
                    for (int b = 0; b < layout_.planes; ++b) {
                        std::uint64_t& cells = row[b * layout_.stride];
                        cells = (cells & ~mask) | (pack_plane(column, b) & mask);
                    }
                }
            }
        };
        pool_.run((last - first + words) / words, convert);
        for (int x = 0; x < width; ++x) refresh_ghosts(layout_, board_row(old_, x));
    }

    void get_columns(int y0, int rows, std::uint8_t* out) const {
        const int width = params_.height;
        const int first = y0 / 64;
        const int last = (y0 + rows - 1) / 64;
        const int words = words_a_task();
        auto convert = [&](int task) {
            const int end = std::min(last + 1, first + (task + 1) * words);
            for (int word = first + task * words; word < end; ++word) {
                const int from = std::max(y0, 64 * word);
                const int to = std::min(y0 + rows, 64 * word + 64);
                std::uint8_t column[64];
                for (int x = 0; x < width; ++x) {
                    unpack_word(layout_, board_row(old_, x), word, column);
                    for (int y = from; y < to; ++y) out[static_cast<std::size_t>(y - y0) * width + x] = column[y - 64 * word];
                }
            }
        };
        pool_.run((last - first + words) / words, convert);
    }

    // Rows a task converts: small pieces, taken by whichever thread is free,
    // so that a thread the machine holds back delays no one.
    int conversion_rows() const { return std::max(1, 32768 / params_.width); }
    // On its side, the words of every held row a task converts: as many cells.
    int words_a_task() const { return std::max(1, 32768 / (64 * params_.height)); }

    // Rows [from, to) of `rows` for share `task` of bands_.
    std::pair<int, int> share(int rows, int task) const {
        const int parts = std::min(bands_, rows);
        return {static_cast<int>(std::int64_t(rows) * task / parts),
                static_cast<int>(std::int64_t(rows) * (task + 1) / parts)};
    }

    std::uint64_t* board_row(const Words& board, int y) const {
        return board.data() + static_cast<std::size_t>(y) * layout_.row_words();
    }

    int wrap(std::int64_t y) const {
        const std::int64_t h = params_.height;
        return static_cast<int>(((y % h) + h) % h);
    }

    // Takes the band's rows `depth` generations from one board into the other.
    void band_pass(int band, int depth, bool count, const Words& from, const Words& to) {
        const std::pair<int, int> rows_of_band = share(params_.height, band);
        const int y0 = rows_of_band.first;
        const int rows = rows_of_band.second - y0 + 2 * depth;  // the band with its margins, on the old board
        std::uint64_t* scratch = scratch_[band].data();
        const std::size_t row_words = layout_.row_words();
        // Row i of generation j of this pass: the old board, the scratch ring, the new board.
        auto row_of = [&](int j, int i) -> std::uint64_t* {
            const int y = wrap(std::int64_t(y0) - depth + i);
            if (j == 0) return board_row(from, y);
            if (j == depth) return board_row(to, y);
            return scratch + (static_cast<std::size_t>(j - 1) * 3 + i % 3) * row_words;
        };
        std::uint64_t moved = 0;
        RowStep a{};
        a.words = layout_.cell_words();
        a.stride = layout_.stride;
        a.planes = layout_.planes;
        a.states = params_.states;
        for (int t = 0; t < rows; ++t) {
            for (int j = 1; j <= depth; ++j) {
                const int i = t - j;
                if (i < j || i >= rows - j) continue;
                a.up = row_of(j - 1, i - 1) + GAP;
                a.mid = row_of(j - 1, i) + GAP;
                a.down = row_of(j - 1, i + 1) + GAP;
                std::uint64_t* out = row_of(j, i);
                a.out = out + GAP;
                const bool counting = count && j == depth;
                a.moved = counting ? moved_[band].data() : nullptr;
                row_.step(a);
                refresh_ghosts(layout_, out);
                if (counting) moved += count_moved(moved_[band].data());
            }
        }
        if (count) band_moved_[band] = moved;
    }

    std::uint64_t count_moved(const std::uint64_t* moved) const {
        const int full = params_.width / 64;
        std::uint64_t n = 0;
        for (int w = 0; w < full; ++w) n += static_cast<std::uint64_t>(__builtin_popcountll(moved[w]));
        if (const int rest = params_.width % 64; rest != 0) {
            n += static_cast<std::uint64_t>(__builtin_popcountll(moved[full] & ((std::uint64_t{1} << rest) - 1)));
        }
        return n;
    }

    BoardParams params_;  // as held: on its side when taller than wide
    bool on_side_ = false;
    PlaneLayout layout_;
    const RowKernel& row_;
    mutable WorkerPool pool_;
    Words old_;
    Words new_;
    int bands_ = 1;
    int depth_ = 1;
    std::size_t scratch_rows_ = 0;
    std::vector<Words> scratch_;
    std::vector<Words> moved_;
    std::vector<std::uint64_t> band_moved_;
    std::vector<std::atomic<std::uint64_t>> passes_done_;  // a band's, in the step under way
    std::size_t bytes_ = 0;
};

}  // namespace

std::unique_ptr<Kernel> make_bitsliced_kernel(const BoardParams& params, int threads, const RowKernel& row) {
    return std::make_unique<BitslicedKernel>(params, threads, row);
}

}  // namespace explore
