/*
 * Works out frame times in whole numbers from counts of sweeps and ticks. begin_sweep opens a
 * slot, next_capture_cells tells where the next tick falls in it, and take_in_sweep moves past
 * that tick; after the last sweep, take_pass places the finish's frames.
 */
#include "output/gif/gif_clock.h"

#include <algorithm>

namespace {

// round(100 num / den), halves up.
std::uint64_t centiseconds(std::uint64_t num, std::uint64_t den) { return (200 * num + den) / (2 * den); }

}  // namespace

GifClock::GifClock(int fps, int speed)
    : fps_(static_cast<std::uint64_t>(std::clamp(fps, 1, 50))),
      speed_(static_cast<std::uint64_t>(speed > 0 ? speed : GIF_UNPACED_SPEED)) {}

std::uint64_t GifClock::tick_cs(std::uint64_t tick) const { return centiseconds(tick, fps_); }

// Rounds up: at 50 fps, 7 sweeps at speed 60 end at (350 + 59) / 60 = tick 6.
std::uint64_t GifClock::first_tick_at(std::uint64_t num, std::uint64_t den) const {
    return (fps_ * num + den - 1) / den;
}

void GifClock::begin_sweep(std::int64_t cells) {
    ++sweeps_;
    cells_ = cells;
}

// The sweep under way is number sweeps_ - 1: tick k lies in its slot when
// (sweeps_ - 1) fps <= k speed < sweeps_ fps, at the fraction
// (k speed - (sweeps_ - 1) fps) / fps of it.
std::int64_t GifClock::cells_at(std::uint64_t tick) const {
    if (sweeps_ == 0) return -1;
    const auto start = static_cast<std::uint64_t>(sweeps_ - 1) * fps_;
    const auto at = tick * speed_;
    // Testing at < start first keeps the unsigned subtraction below from wrapping. At 25 fps and
    // speed 60, the third sweep starts at 50 and tick 1 lies at 60, so of 1000 cells 1000 * 10 /
    // 25 = 400 are done.
    if (at < start || at >= start + fps_) return -1;
    if (cells_ <= 0) return 0;
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(cells_) * (at - start) / fps_);
}

std::int64_t GifClock::next_capture_cells() const { return cells_at(next_tick_); }

std::uint64_t GifClock::take_in_sweep(std::int64_t cells_done) {
    const std::uint64_t taken = next_tick_;
    // Several ticks can share a cell count: 10 cells at 50 fps and speed 1 put ticks 0 to 4 at
    // cell 0, and one frame passes all five. The slot's end stops the loop too, through -1.
    for (;;) {
        const std::int64_t at = cells_at(next_tick_);
        if (at < 0 || at > cells_done) break;
        ++next_tick_;
    }
    return taken;
}

std::uint64_t GifClock::finish_start_cs() const {
    return tick_cs(first_tick_at(static_cast<std::uint64_t>(sweeps_), speed_));
}

bool GifClock::take_pass(int pass, std::uint64_t* start_cs) {
    if (pass < 1 || pass > GIF_FINISH_PASSES) return false;
    *start_cs = finish_start_cs() + static_cast<std::uint64_t>(pass - 1) * GIF_PASS_CS;
    // The maximum keeps the tick from moving back, and later passes leave it where the first put
    // it.
    next_tick_ = std::max(next_tick_, first_tick_at(static_cast<std::uint64_t>(sweeps_), speed_));
    return true;
}

std::uint64_t GifClock::finish_end_cs() const { return finish_start_cs() + GIF_FINISH_PASSES * GIF_PASS_CS; }
