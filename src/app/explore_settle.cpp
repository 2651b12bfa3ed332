/*
 * Watches an explore board generation by generation until its grids repeat, and makes the
 * statistics, the report and the loop GIF from what it saw. follow_explore_board makes and opens a
 * follower, generation feeds it, wants_generations tells whether it still needs feeding, and
 * finish closes the outputs, stepping the board further if the outcome is still open. The search
 * does the same watching on a board of its own, until an outcome, a limit or its stop flag. Both
 * hand the watch grids from two buffers that take turns.
 */
#include "app/explore_settle.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "explore/board.h"
#include "machine/stop_signal.h"
#include "output/output_files.h"
#include "settle/cycle_stats.h"
#include "settle/loop_gif.h"
#include "settle/settle_report.h"
#include "settle/settle_watch.h"

namespace {

// Computing on past the run stops at SETTLE_LIMIT generations, or sooner on a
// large board: after about this many cells read (minutes, not hours).
constexpr std::uint64_t COMPUTE_ON_CELLS = std::uint64_t{1} << 36;

std::string num(std::int64_t v) { return std::to_string(v); }

// The window's search follows boards up to 4096 x 4096.
constexpr std::size_t SEARCH_CELLS_MAX = std::size_t{1} << 24;

// How far computing on goes from a generation on a board of that many cells.
std::int64_t compute_limit(std::int64_t from, std::uint64_t cells) {
    // The allowance is 2^36 divided by the board's cells, but at least 1000 generations. A
    // 1920x1080 board has 2073600 cells and gets 33140 more; a 65536x65536 one would get 16 and is
    // raised to 1000. A count of 0 cells is divided as 1.
    return std::min<std::int64_t>(
        SETTLE_LIMIT, from + static_cast<std::int64_t>(std::max<std::uint64_t>(1000, COMPUTE_ON_CELLS / std::max<std::uint64_t>(cells, 1))));
}


class SettleFollower final : public ExploreFollower {
public:
    SettleFollower(const ExploreFollowing& following, int width, int height, int states, std::uint32_t seed)
        : f_(following), width_(width), height_(height), states_(states), seed_(seed) {
        const std::size_t cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        for (auto& c : cells_) c.resize(cells);
        // A null watch_ or stats_ marks work that no output asked for. The report and the loop GIF
        // share one watch.
        if (!f_.report.empty() || !f_.loop_gif.empty()) watch_ = std::make_unique<SettleWatch>(width, height, states);
        if (!f_.stats.empty()) stats_ = std::make_unique<CycleStats>(width, height, states);
    }

    // Its files opened (the report's and the GIF's at the end); false with the reason.
    bool open(std::string& error) {
        // The statistics file alone is opened before the run, because its rows are written while
        // the run goes on. A path that cannot be opened is thus reported before the first
        // generation.
        if (stats_ == nullptr) return true;
        stats_file_ = open_output(f_.stats, stats_output_);
        if (stats_file_ == nullptr) {
            error = "cannot write statistics " + f_.stats + ": " + std::strerror(errno);
            return false;
        }
        std::fputs("generation", stats_file_);
        // With 3 states the header reads generation,state_0,state_1,state_2,changed and then the
        // two core columns. It has to agree with the order in which write_stats_row puts its
        // values.
        for (int s = 0; s < states_; ++s) std::fprintf(stats_file_, ",state_%d", s);
        std::fputs(",changed,cores_clockwise,cores_anticlockwise\n", stats_file_);
        return true;
    }

    // Statistics need the generations to the end of the run; the watch needs them just until it
    // has found the outcome.
    bool wants_generations() const override { return stats_ != nullptr || (watch_ != nullptr && !found()); }

    void generation(std::uint64_t generation, const std::uint8_t* states) override {
        observe(generation, states, true);
        if (stats_ != nullptr) {
            StatsRow row = stats_->row();
            // The row's own number is overwritten, so that the CSV counts generations as the board
            // does.
            row.generation = static_cast<std::int64_t>(generation);
            write_stats_row(stats_file_, row);
        }
    }

    // Returns 0, or 4 when an output failed; a failure does not keep the following outputs from
    // being tried. The statistics are closed first, since the generations computed on below get no
    // rows.
    int finish(explore::Board& board, bool stopped) override {
        int status = 0;
        if (stats_file_ != nullptr && !close_output(stats_file_, stats_output_)) {
            std::fprintf(stderr, "vorlix: cannot write statistics %s: %s\n", f_.stats.c_str(), std::strerror(errno));
            status = 4;
        }
        if (watch_ == nullptr) return status;
        // The run's last generation (a watch that found the outcome read no more).
        const auto last = static_cast<std::int64_t>(board.generation());
        // last was read before the loop below steps the board, so the report can tell what lay
        // within the run from what was computed afterwards.
        std::int64_t limit = last;
        if (!found() && !stopped) {
            // On without drawing, from the run's last generation.
            const std::uint64_t cells = static_cast<std::uint64_t>(width_) * static_cast<std::uint64_t>(height_);
            limit = compute_limit(last, cells);
            std::vector<std::uint8_t> states(cells);
            // Ends at an outcome, at the limit or on a stop signal. After a 1920x1080 run that
            // ended at generation 1000, the limit is 34140, unless SETTLE_LIMIT is lower.
            while (!found() && seen_ < limit && !stop_signal_noted()) {
                board.step(1);
                board.read_states(states.data());
                // False keeps these generations out of the statistics, whose file is already
                // closed.
                observe(board.generation(), states.data(), false);
            }
            // Without an outcome the report names the generation last looked at.
            if (!found()) limit = seen_;
        }
        if (!f_.report.empty() && !write_report(last, limit, stopped)) status = 4;
        if (!f_.loop_gif.empty() && !write_gif(stopped)) status = 4;
        return status;
    }

private:
    // Needs a watch: the callers test watch_ first, or run after finish has returned early without
    // one.
    bool found() const { return watch_->settling().found; }

    void observe(std::uint64_t generation, const std::uint8_t* states, bool with_stats) {
        // The watch keeps the grid before: the two buffers take turns.
        std::vector<std::int16_t>& cells = cells_[which_];
        // The index flips once the buffer is chosen, so the next call writes into the other one.
        // Writing into the same buffer twice running would overwrite the grid the watch still
        // compares with.
        which_ ^= 1;
        std::copy(states, states + cells.size(), cells.begin());
        // Once the outcome is found the watch is fed no more, even if statistics keep the
        // generations coming.
        if (watch_ != nullptr && !found()) watch_->observe(cells.data(), width_);
        if (with_stats && stats_ != nullptr) stats_->observe(cells.data(), width_);
        seen_ = static_cast<std::int64_t>(generation);
    }

    // The watch counts from 1 at the start; the board from 0.
    std::int64_t settle_generation() const { return watch_->settling().settle - 1; }

    std::string settled_words() const {
        const Settling& s = watch_->settling();
        // A period of 1 means that the grid repeats at every step, hence the separate word. A
        // watch count of 1 is printed as generation 0.
        if (s.period == 1) return "frozen at generation " + num(settle_generation());
        return "settled at generation " + num(settle_generation()) + " into period " + num(s.period);
    }

    std::string settled_json() const {
        const Settling& s = watch_->settling();
        return std::string("\"outcome\":\"") + (s.period == 1 ? "frozen" : "settled") +
               "\",\"settle_generation\":" + num(settle_generation()) + ",\"period\":" + num(s.period);
    }

    bool write_report(std::int64_t last, std::int64_t limit, bool stopped) const {
        // What counts is where the cycle began, not when it was noticed. If a run ends at
        // generation 1000 and the board repeats from 990 with period 16, the first repeat shows at
        // 1006, during the computing on, yet the outcome is reported as within the run.
        const bool in_run = found() && settle_generation() <= last;
        std::string out;
        if (f_.report_json) {
            out = "{\"board\":\"" + num(width_) + "x" + num(height_) + "\",\"width\":" + num(width_) +
                  ",\"height\":" + num(height_) + ",\"states\":" + num(states_) + ",\"seed\":" + num(seed_) + ",";
            if (in_run) {
                out += settled_json();
            } else {
                // computed takes one of three forms: an object with the outcome found after the
                // run, null when a signal ended the run and nothing was computed, or an object
                // with the generation reached without an outcome.
                out += "\"outcome\":\"still changing\",\"computed\":";
                if (found()) out += "{" + settled_json() + "}";
                else if (stopped) out += "null";
                else out += "{\"outcome\":\"still changing\",\"limit\":" + num(limit) + "}";
            }
            out += ",\"last_generation\":" + num(last) + ",\"ended\":\"" + (stopped ? "signal" : "finished") + "\"}\n";
        } else {
            out = "Vorlix explore settle report: board " + num(width_) + "x" + num(height_) + ", " + num(states_) +
                  " states, seed " + num(seed_) + "\n";
            if (in_run) {
                out += "Outcome: " + settled_words() + "\n";
            } else {
                out += "Outcome: still changing at generation " + num(last) + ", the last\n";
                if (found()) out += "Computed on without drawing: " + settled_words() + "\n";
                else if (stopped) out += "Computed on without drawing: no, the run was stopped\n";
                else out += "Computed on without drawing: still changing at generation " + num(limit) + ", the limit of the computing\n";
            }
            out += std::string("Ended: ") + (stopped ? "a signal" : "finished") + "\n";
        }
        OutputFile output;
        std::FILE* file = open_output(f_.report, output);
        // The chain stops at the first failure, so a report written short is not committed to its
        // path.
        const bool ok = file != nullptr && std::fwrite(out.data(), 1, out.size(), file) == out.size() &&
                        close_output(file, output);
        if (!ok) std::fprintf(stderr, "vorlix: cannot write report %s: %s\n", f_.report.c_str(), std::strerror(errno));
        return ok;
    }

    bool write_gif(bool stopped) const {
        // A loop needs a known period, so a board without one counts as a failed output and finish
        // returns 4.
        if (!found()) {
            std::fprintf(stderr, "vorlix: no loop GIF %s: %s\n", f_.loop_gif.c_str(),
                         stopped ? "the run was stopped before it settled" : "the board had not settled within the limit");
            return false;
        }
        OutputFile output;
        std::FILE* file = open_output(f_.loop_gif, output);
        std::string error;
        bool ok = file != nullptr;
        if (!ok) error = std::strerror(errno);
        if (ok) {
            LoopGifLook look;
            look.fps = f_.gif_fps;
            ok = write_loop_gif(file, watch_->orbit_grid(), width_, height_, states_, watch_->settling().period, look, error);
            // A GIF that failed part way is given up instead of being renamed over the path.
            if (!ok) output.abandon();
            else if (!close_output(file, output)) {
                ok = false;
                error = std::strerror(errno);
            }
        }
        if (!ok) std::fprintf(stderr, "vorlix: cannot write loop GIF %s: %s\n", f_.loop_gif.c_str(), error.c_str());
        return ok;
    }

    // Standard output for "-", else a file renamed over the path when whole; null with errno set.
    static std::FILE* open_output(const std::string& path, OutputFile& output) {
        if (path == "-") return stdout;
        if (const int reason = output.open(path); reason != 0) {
            errno = reason;
            return nullptr;
        }
        return output.file();
    }

    static bool close_output(std::FILE* file, OutputFile& output) {
        // The writes to the stream are not all checked as they happen, so its error mark is asked
        // here too: a flush can succeed after an earlier write was lost. Standard output is left
        // open.
        if (file == stdout) return std::fflush(file) == 0 && !std::ferror(file);
        if (const int reason = output.commit(); reason != 0) {
            // The callers build their messages from errno, so the reason is put there.
            errno = reason;
            return false;
        }
        return true;
    }

    // A copy, so the follower does not depend on the caller's settings staying alive.
    ExploreFollowing f_;
    int width_, height_, states_;
    std::uint32_t seed_;
    std::unique_ptr<SettleWatch> watch_;
    std::unique_ptr<CycleStats> stats_;
    std::FILE* stats_file_ = nullptr;
    OutputFile stats_output_;
    std::vector<std::int16_t> cells_[2];
    int which_ = 0;
    // The generation last observed; -1 lies below the board's first, 0.
    std::int64_t seen_ = -1;
};

}  // namespace

bool search_explore_settling(int width, int height, int states, std::uint32_t seed, const std::atomic<bool>& stop,
                             std::string& words) {
    // Widened before multiplying, because 65536 x 65536 does not fit an int.
    const std::size_t cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The watch keeps several copies of the grid: past this, they would cost more than the board.
    if (cells > SEARCH_CELLS_MAX) return false;
    explore::BoardParams params;
    params.width = width;
    params.height = height;
    params.states = states;
    params.seed = seed;
    explore::Board board(params, 1);
    SettleWatch watch(width, height, states);
    std::vector<std::uint8_t> states_now(cells);
    std::vector<std::int16_t> grids[2] = {std::vector<std::int16_t>(cells), std::vector<std::int16_t>(cells)};
    const std::int64_t limit = compute_limit(0, cells);
    for (int which = 0;; which ^= 1) {
        // Asked once a generation, so a stop waits for at most one round of reading and stepping.
        // Relaxed order is enough, as nothing else read here depends on the flag.
        if (stop.load(std::memory_order_relaxed)) return false;
        // Read before the first step, so the starting grid is watched too and a board that never
        // changes is frozen at generation 0.
        board.read_states(states_now.data());
        std::copy(states_now.begin(), states_now.end(), grids[which].begin());
        watch.observe(grids[which].data(), width);  // the grid before stays in the other buffer
        const Settling& s = watch.settling();
        if (s.found) {
            // The watch counts from 1 at the start; the board from 0.
            words = s.period == 1 ? "frozen at generation " + num(s.settle - 1)
                                  : "settled at generation " + num(s.settle - 1) + ", period " + num(s.period);
            return true;
        }
        // Reaching the limit is an answer as well and returns true. False is left for a board that
        // is too large or a search that was stopped, and words is then untouched. A 4096x4096
        // board gets 4096 generations, unless SETTLE_LIMIT is lower.
        if (static_cast<std::int64_t>(board.generation()) >= limit) {
            words = "still changing at generation " + num(limit) + ", the limit";
            return true;
        }
        board.step(1);
    }
}

std::unique_ptr<ExploreFollower> follow_explore_board(const ExploreFollowing& following, int width, int height,
                                                      int states, std::uint32_t seed, std::string& error) {
    auto follower = std::make_unique<SettleFollower>(following, width, height, states, seed);
    // Null goes back with the reason in error, and the follower is destroyed on the way out.
    if (!follower->open(error)) return nullptr;
    return follower;
}
