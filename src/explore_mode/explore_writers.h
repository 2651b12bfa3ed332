// The files explore mode writes, through writers the program links beside
// the core (the PNG and GIF libraries are known only by their own folders).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "machine/screen_image.h"

// An animated GIF being written: pictures in force from a time on, in centiseconds.
class ExploreGif {
public:
    virtual ~ExploreGif() = default;
    virtual void picture(const std::uint8_t* pixels, int stride, std::uint64_t start_cs) = 0;
    // False with the reason when the file could not be written whole.
    virtual bool finish(std::uint64_t end_cs, std::string& error) = 0;
};

namespace explore {
class Board;
}

// What a run asks of the board's readers: the settle report, the statistics
// a generation, the GIF of one period.
struct ExploreFollowing {
    std::string report;  // a file, "-" for standard output; empty for none
    bool report_json = false;
    std::string stats;  // CSV; "-" for standard output; empty for none
    std::string loop_gif;
    int gif_fps = 25;
    bool any() const { return !report.empty() || !stats.empty() || !loop_gif.empty(); }
};

// A reader of the board's course: each generation from 0 in order while it
// wants them, then the end, where it may run the board on past the run.
class ExploreFollower {
public:
    virtual ~ExploreFollower() = default;
    virtual bool wants_generations() const = 0;
    virtual void generation(std::uint64_t generation, const std::uint8_t* states) = 0;
    // The run ended at the board's generation (stopped: by a signal); the
    // exit status of its outputs: 0, or 4 when one could not be written (said).
    virtual int finish(explore::Board& board, bool stopped) = 0;
};

// The settle outcome of a board's course, worked out on a board of its own
// apart from the run (a thread of the window's): true with the words
// ("settled at generation 402, period 18") once known, or at the limit of
// the computing ("still changing at generation 33000, the limit"); false when
// stopped, or for a board too large to follow.
using ExploreSettleSearch = bool (*)(int width, int height, int states, std::uint32_t seed,
                                     const std::atomic<bool>& stop, std::string& words);

struct ExploreWriters {
    // 0 when written, else the errno of what failed.
    int (*write_png)(const char* path, const IndexedImage& image) = nullptr;
    // Null with the reason when the file cannot be opened.
    std::unique_ptr<ExploreGif> (*open_gif)(const char* path, int width, int height, std::string& error) = nullptr;
    // Null with the reason when an output cannot be opened.
    std::unique_ptr<ExploreFollower> (*follow)(const ExploreFollowing& following, int width, int height, int states,
                                               std::uint32_t seed, std::string& error) = nullptr;
    ExploreSettleSearch settle_search = nullptr;
};
