// When the GIF's frames are taken, on the run's own clock, never the wall's:
// time runs only in the sweeps (each one slot of 1/speed s, 1/60 s unpaced)
// and in the colour-cycling passes of the finish (0.1 s each, a frame each); the initial
// pattern, the dialogue and freezes take none. Tick k is at k/fps s. Pure
// arithmetic on whole numbers, so every machine and display takes the same
// frames at the same points of the run.
#pragma once

#include <cstdint>

// The finish shows this many passes (one loop of the colours), however it ended.
constexpr int GIF_FINISH_PASSES = 16;
constexpr int GIF_UNPACED_SPEED = 60;
constexpr std::uint64_t GIF_PASS_CS = 10;

class GifClock {
public:
    // fps 1 to 50; speed in cycles per second, 0 for unpaced.
    GifClock(int fps, int speed);

    // The start of tick k in centiseconds, rounded to the nearest (so the
    // delays between ticks carry their rounding and add up exactly).
    std::uint64_t tick_cs(std::uint64_t tick) const;
    // The first tick not yet taken.
    std::uint64_t next_tick() const { return next_tick_; }

    // A sweep begins, visiting `cells` cells; its slot follows the last one.
    void begin_sweep(std::int64_t cells);
    // Where the next tick falls in the sweep under way: the number of cells
    // done before it (0 to cells - 1; 0 for a sweep of no cells), or -1 when
    // no further tick falls in its slot.
    std::int64_t next_capture_cells() const;
    // The frame at `cells_done` cells into the sweep is taken: its tick, and
    // every later tick that falls at the same point is passed.
    std::uint64_t take_in_sweep(std::int64_t cells_done);

    // Pass `pass` (from 1) of the finish has been drawn; the sweeps are over.
    // True for the passes the GIF shows (1 to GIF_FINISH_PASSES), each with a
    // frame of its own lasting GIF_PASS_CS, whatever the frame rate: from the
    // first tick at or after the sweeps' end, so that every frame before keeps
    // its whole tick. *start_cs is where its frame begins.
    bool take_pass(int pass, std::uint64_t* start_cs);
    // The end of the finish's passes, in centiseconds: where the GIF ends.
    std::uint64_t finish_end_cs() const;

    std::int64_t sweeps_begun() const { return sweeps_; }

private:
    // Time as a fraction of a second: the first tick at or after num / den s.
    std::uint64_t first_tick_at(std::uint64_t num, std::uint64_t den) const;
    std::int64_t cells_at(std::uint64_t tick) const;
    std::uint64_t finish_start_cs() const;

    std::uint64_t fps_;
    std::uint64_t speed_;
    std::int64_t sweeps_ = 0;  // begun so far; sweep i (from 0) has the slot [i/speed, (i+1)/speed)
    std::int64_t cells_ = 0;
    std::uint64_t next_tick_ = 0;
};
