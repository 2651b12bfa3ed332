/*
 * Runs a board to a set generation without a window and feeds its outputs on the way. The main
 * loop hands the current generation to the follower and the GIF, then advances to the nearest
 * generation that either of them or the end of the run needs. Long advances are cut into pieces so
 * that a stop signal is noticed between them. After the loop the GIF is closed, the screenshot is
 * taken, and the follower finishes last. An output that fails sets the exit status but does not
 * end the run.
 */
#include "explore_mode/batch.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "explore/board.h"
#include "explore_mode/view.h"
#include "machine/stop_signal.h"
#include "machine/message_text.h"

namespace {

// About this many cell updates between looks for a stop signal.
constexpr std::uint64_t CELLS_PER_PIECE = std::uint64_t{1} << 26;
// As the largest value it drops out of the std::min that picks the next target, so an absent
// output sets no limit.
constexpr std::uint64_t NONE = std::numeric_limits<std::uint64_t>::max();

// On to a generation in pieces, so that a stop signal ends the run soon; false once one came.
bool run_to(explore::Board& board, std::uint64_t target) {
    const std::uint64_t cells = static_cast<std::uint64_t>(board.params().width) * static_cast<std::uint64_t>(board.params().height);
    // A 1920 x 1080 board has 2073600 cells, which gives pieces of 32 generations. The floor of 1
    // keeps a board larger than CELLS_PER_PIECE moving.
    const std::uint64_t piece = std::max<std::uint64_t>(1, CELLS_PER_PIECE / cells);
    while (board.generation() < target) {
        if (stop_signal_noted()) return false;
        board.step(std::min(piece, target - board.generation()));
    }
    // Checked once more, so a signal during the final piece counts as a stop even though the
    // target was reached.
    return !stop_signal_noted();
}

void colour_states(const std::vector<std::uint8_t>& states, std::vector<std::uint8_t>& pixels) {
    pixels.resize(states.size());
    for (std::size_t i = 0; i < states.size(); ++i) pixels[i] = state_colour(states[i]);
}

}  // namespace

int run_explore_batch(const ExploreBatch& batch, const ExploreWriters& writers) {
    const ExploreSettings& s = batch.settings;
    explore::BoardParams params;
    params.width = s.width > 0 ? s.width : HEADLESS_BOARD_WIDTH;
    params.height = s.height > 0 ? s.height : HEADLESS_BOARD_HEIGHT;
    params.states = s.states;
    params.seed = s.seed;
    explore::Board board(params, s.threads);
    const std::uint64_t last = s.generations;
    std::vector<std::uint8_t> states(static_cast<std::size_t>(params.width) * static_cast<std::size_t>(params.height));
    std::vector<std::uint8_t> pixels;
    int status = 0;

    std::unique_ptr<ExploreGif> gif;
    if (!batch.gif.empty()) {
        std::string error;
        gif = writers.open_gif != nullptr ? writers.open_gif(batch.gif.c_str(), params.width, params.height, error) : nullptr;
        if (gif == nullptr) {
            std::fprintf(stderr, "vorlix: cannot write GIF %s: %s\n", message_safe(batch.gif).c_str(), error.c_str());
            status = 4;
        }
    }
    std::unique_ptr<ExploreFollower> follower;
    if (batch.following.any()) {
        // This text stands when there is no follow writer; otherwise the writer gets the string to
        // fill in its own reason.
        std::string error = "this program has no settle outputs";
        if (writers.follow != nullptr)
            follower = writers.follow(batch.following, params.width, params.height, params.states, params.seed, error);
        if (follower == nullptr) {
            std::fprintf(stderr, "vorlix: %s\n", error.c_str());
            status = 4;
        }
    }

    // The GIF's clock: a generation lasts 1/speed s, a frame 1/fps s, and
    // each frame shows the generation its tick falls in.
    const auto fps = static_cast<std::uint64_t>(batch.gif_fps);
    // At the maximum speed pace equals fps, so frame n shows generation n.
    const std::uint64_t pace = batch.speed > 0 ? static_cast<std::uint64_t>(batch.speed)
                               : batch.speed == EXPLORE_SPEED_MAX ? fps
                                                                  : 60;
    std::uint64_t frame = 0;
    // With a pace of 60 at 25 frames a second, frames 0 to 3 show generations 0, 2, 4 and 7. With
    // a pace of 10, frames 0 to 2 all show generation 0.
    const auto frame_generation = [&] { return gif != nullptr ? frame * pace / fps : NONE; };
    bool stopped = false;
    for (;;) {
        const std::uint64_t g = board.generation();
        const bool follow = follower != nullptr && follower->wants_generations();
        const bool picture = frame_generation() == g;
        // One read serves both outputs; generations that neither wants are never unpacked here.
        if (follow || picture) board.read_states(states.data());
        if (follow) follower->generation(g, states.data());
        if (picture) colour_states(states, pixels);
        // Writes every frame that falls in this generation and leaves frame at the first later
        // one. Times come from the frame number, so rounding does not build up: 30 frames a second
        // start at 0, 3, 6 and 10 centiseconds.
        for (; frame_generation() == g; ++frame) gif->picture(pixels.data(), params.width, frame * 100 / fps);
        // Tested after the outputs, so the last generation reaches them too, even in a run of 0
        // generations.
        if (g >= last) break;
        // Each candidate lies beyond g, so the loop moves on, and the minimum never skips a
        // generation that an output needs.
        const std::uint64_t target = std::min({last, follow ? g + 1 : NONE, frame_generation()});
        if (!run_to(board, target)) {
            stopped = true;
            break;
        }
    }
    if (gif != nullptr) {
        std::string error;
        // The end is the tick of the first frame not shown, which gives the last picture its full
        // time.
        if (!gif->finish(frame * 100 / fps, error)) {
            std::fprintf(stderr, "vorlix: cannot write GIF %s: %s\n", message_safe(batch.gif).c_str(), error.c_str());
            status = 4;
        }
    }
    // A stop signal ends the run where it stands, its outputs written, as it ends the original's.
    if (stopped)
        std::fprintf(stderr, "vorlix: stopped by a signal at generation %llu of %llu\n",
                     static_cast<unsigned long long>(board.generation()), static_cast<unsigned long long>(last));

    if (!batch.screenshot.empty()) {
        // Read again because states may hold an earlier generation, or none, when the loop ended.
        board.read_states(states.data());
        IndexedImage image;
        image.width = params.width;
        image.height = params.height;
        colour_states(states, image.pixels);
        const int reason = writers.write_png != nullptr ? writers.write_png(batch.screenshot.c_str(), image) : ENOSYS;
        if (reason != 0) {
            std::fprintf(stderr, "vorlix: cannot write screenshot %s: %s\n", message_safe(batch.screenshot).c_str(), std::strerror(reason));
            status = 4;
        }
    }
    // Last: it may run the board on past the run.
    if (follower != nullptr && follower->finish(board, stopped) != 0) status = 4;
    return status;
}
