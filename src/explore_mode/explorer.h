// Explore mode's controls, apart from any display: the board and its run,
// the pace, stepping back through kept checkpoints, the view's zoom and pan,
// and what the overlay says. The window and the page feed it key words,
// pointer moves and the time, and paint what it renders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "explore/board.h"
#include "explore_mode/pace_ladder.h"
#include "explore_mode/view.h"
#include "machine/key_codes.h"
#include "machine/screen_image.h"

enum class ExploreCommand {
    none,
    run_pause,
    step,
    step_back,
    faster,
    slower,
    zoom_in,
    zoom_out,
    new_seed,
    restart,
    save_picture,
    gif,
    help,
    quit,
};

// The command of a key word (as the window and the page make them); none for other keys.
ExploreCommand explore_command_of_key(KeyCode code);

// What the display itself must do after a command.
enum class ExploreAction { none, quit, save_picture, toggle_gif };

// Lines of the key overlay (F1).
extern const char* const EXPLORE_KEY_HELP[];
extern const int EXPLORE_KEY_HELP_LINES;

class Explorer {
public:
    // A checkpoint every this many generations, at most CHECKPOINT_BYTES of
    // states kept (the older ever sparser once that is reached).
    static constexpr std::uint64_t CHECKPOINT_INTERVAL = 128;
    static constexpr std::size_t CHECKPOINT_BYTES = std::size_t{256} << 20;

    Explorer(const explore::BoardParams& params, int threads, int view_width, int view_height, int refresh_hz,
             std::size_t checkpoint_bytes = CHECKPOINT_BYTES);

    // A command at a pointer (where the zoom keys zoom; outside the view: its centre).
    ExploreAction command(ExploreCommand command, int u = -1, int v = -1);
    ExploreAction key(KeyCode code, int u = -1, int v = -1) { return command(explore_command_of_key(code), u, v); }
    void wheel(int u, int v, int clicks);  // clicks away from the user (up) zoom in
    void drag(int du, int dv);
    void resize(int view_width, int view_height);
    // The pace on offer nearest below a rate of generations a second (the slowest when none is).
    void set_pace_near(int per_second);

    // Runs the generations due by now (nanoseconds of a steady clock); once a frame.
    void advance(std::int64_t now_ns);

    // Exact moves in the course: the start, a generation back, any generation.
    void go_to(std::uint64_t generation);
    bool step_back();

    // The board's states as they stand, width x height, row by row.
    const std::vector<std::uint8_t>& states();
    // The view as the display shows it, without the overlays: colours[state] for each pixel.
    template <class Pixel>
    void render(const Pixel (&colours)[256], Pixel* out, std::ptrdiff_t stride) {
        render_view(view_, states().data(), colours, out, stride);
    }
    // The view in the 16 colours, for a saved picture or a GIF frame.
    IndexedImage picture();
    // The board alone, one pixel a cell.
    IndexedImage board_picture();

    // The overlay line: the generation, the pace, the zoom, a passing note.
    std::string status_line(std::int64_t now_ns) const;
    void note(std::string text);  // shown on the overlay line for a few seconds
    // The settle outcome of the course, once a display knows it ("" while not).
    void set_outcome(std::string text) { outcome_ = std::move(text); }
    const std::string& outcome() const { return outcome_; }
    bool help_shown() const { return help_; }

    bool paused() const { return paused_; }
    ExplorePace pace() const { return ladder_[pace_index_]; }
    std::uint64_t generation() const { return board_->generation(); }
    const explore::Board& board() const { return *board_; }
    const View& view() const { return view_; }
    int refresh_hz() const { return refresh_hz_; }
    std::size_t checkpoints_kept() const { return checkpoints_.size(); }
    std::size_t checkpoint_limit() const { return checkpoint_limit_; }
    // The generations of the kept checkpoints, oldest first.
    std::vector<std::uint64_t> checkpoint_generations() const;
    // The generations a second of the last few seconds while running; 0 when unknown.
    double measured_rate() const { return measured_rate_; }

private:
    struct Checkpoint {
        std::uint64_t generation;
        std::vector<std::uint8_t> states;
    };

    // Forward by n, keeping a checkpoint at every multiple of the interval passed.
    void forward(std::uint64_t n);
    void keep_checkpoint();
    void restart_clock();

    std::unique_ptr<explore::Board> board_;
    View view_;
    int refresh_hz_;
    std::vector<ExplorePace> ladder_;
    std::size_t pace_index_ = 0;
    bool paused_ = false;
    bool help_ = false;
    std::vector<Checkpoint> checkpoints_;  // oldest first, by generation
    std::size_t checkpoint_limit_ = 0;
    std::vector<std::uint8_t> states_;
    std::uint64_t states_generation_ = 0;
    bool states_valid_ = false;
    // The pace a second: generations run since the clock's anchor.
    bool clock_started_ = false;
    std::int64_t anchor_ns_ = 0;
    std::uint64_t run_since_anchor_ = 0;
    std::int64_t now_ns_ = 0;
    // The measured rate: a sample of the course every half second or so.
    std::int64_t sample_ns_ = 0;
    std::uint64_t sample_generation_ = 0;
    double measured_rate_ = 0;
    std::string note_;
    std::string outcome_;
    std::int64_t note_until_ns_ = 0;
};

// A new file in the current folder for a saved view or GIF:
// vorlix-explore-WxH-sSEED-gGENERATION.EXT, with -2, -3, ... when taken.
std::string explore_file_name(const explore::BoardParams& params, std::uint64_t generation, const char* extension);
