// Explore mode on a web page (page/explore.html, page/explore_page.js): the
// page's script owns the frame loop, the canvas and the browser's events, and
// calls these each frame; the Explorer holds the controls, as in the window.
// One thread: the page's memory is not shared with workers. A GIF (g) is
// recorded into memory and handed to the page to save.
#include <emscripten.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/explore_settle.h"
#include "display/web/web_keys.h"
#include "explore/board.h"
#include "explore_mode/explore_settings.h"
#include "explore_mode/explorer.h"
#include "explore_mode/overlay.h"
#include "output/gif/gif_encoder.h"
#include "machine/palette.h"

namespace {

// Step back's checkpoints: less than the desktop's, in a tab's memory.
constexpr std::size_t PAGE_CHECKPOINT_BYTES = std::size_t{64} << 20;

std::unique_ptr<Explorer> explorer;
std::vector<std::uint32_t> pixels;
std::uint32_t colours[256];
std::string text;  // the last string handed to the page

// The GIF being recorded into memory (g), and the last one finished for the page to save.
struct PageGif {
    std::FILE* file = nullptr;
    char* data = nullptr;
    std::size_t size = 0;
    GifEncoder encoder;
    double start_ms = 0;
    std::string name;
};
std::unique_ptr<PageGif> gif;
std::unique_ptr<PageGif> finished_gif;
double last_ms = 0;

std::uint64_t gif_cs(double now_ms) {
    return static_cast<std::uint64_t>(std::max(0.0, now_ms - gif->start_ms) / 10);
}

void start_gif() {
    gif = std::make_unique<PageGif>();
    gif->file = open_memstream(&gif->data, &gif->size);
    const int w = explorer->view().width(), h = explorer->view().height();
    if (gif->file == nullptr || !gif->encoder.begin(gif->file, w, h)) {
        if (gif->file != nullptr) std::fclose(gif->file);
        std::free(gif->data);
        gif.reset();
        explorer->note("cannot record a GIF");
        return;
    }
    gif->start_ms = last_ms;
    const explore::BoardParams& s = explorer->board().params();
    gif->name = "vorlix-explore-" + std::to_string(s.width) + "x" + std::to_string(s.height) + "-s" +
                std::to_string(s.seed) + "-g" + std::to_string(explorer->generation()) + ".gif";
    explorer->note("recording a GIF (g stops)");
}

void stop_gif() {
    const bool ok = gif->encoder.finish(gif_cs(last_ms) + 1);
    std::fclose(gif->file);
    gif->file = nullptr;
    if (ok) {
        explorer->note("saved " + gif->name);
        if (finished_gif != nullptr) std::free(finished_gif->data);
        finished_gif = std::move(gif);
    } else {
        explorer->note("cannot write the GIF: " + gif->encoder.error());
        std::free(gif->data);
    }
    gif.reset();
}

// A canvas's ImageData holds R, G, B, A in that order: little-endian words.
std::uint32_t rgba(Rgb c) { return 0xFF000000u | (std::uint32_t{c.b} << 16) | (std::uint32_t{c.g} << 8) | c.r; }

int action_code(ExploreAction action) {
    switch (action) {
        case ExploreAction::none: return 0;
        case ExploreAction::quit: return 1;
        case ExploreAction::save_picture: return 2;
        case ExploreAction::toggle_gif:
            if (gif != nullptr) {
                stop_gif();
                return finished_gif != nullptr ? 3 : 0;
            }
            start_gif();
            return 0;
    }
    return 0;
}

}  // namespace

extern "C" {

// A board (0 x 0: the view's size) and the view, the pace to start at (0 the
// default, EXPLORE_SPEED_MAX the fastest); "" or why the board cannot be.
EMSCRIPTEN_KEEPALIVE const char* explore_page_start(int width, int height, int states, double seed, int view_width,
                                                    int view_height, int refresh_hz, int speed) {
    explore::BoardParams params;
    params.width = width > 0 ? width : view_width;
    params.height = height > 0 ? height : view_height;
    params.states = states;
    params.seed = static_cast<std::uint32_t>(seed);
    text = explore::check_params(params);
    if (!text.empty()) {
        text = "a board of " + std::to_string(params.width) + "x" + std::to_string(params.height) + ": " + text;
        return text.c_str();
    }
    for (int s = 0; s < 256; ++s) colours[s] = rgba(PALETTE[state_colour(s)]);
    explorer = std::make_unique<Explorer>(params, 1, view_width, view_height, refresh_hz, PAGE_CHECKPOINT_BYTES);
    if (speed > 0) explorer->set_pace_near(speed);
    if (speed == EXPLORE_SPEED_MAX) explorer->set_pace_near(std::numeric_limits<int>::max());
    return text.c_str();
}

// A keydown: 0 nothing more to do, 1 quit, 2 save the view, 3 save the GIF just finished.
EMSCRIPTEN_KEEPALIVE int explore_page_key(const char* code, const char* key, int shift, int ctrl, int alt, int u, int v) {
    if (!explorer) return 0;
    const BrowserKey k{code, key, shift != 0, ctrl != 0, alt != 0};
    if (web_key_ends_program(k)) return 1;
    return action_code(explorer->key(web_key_word(k), u, v));
}

EMSCRIPTEN_KEEPALIVE int explore_page_command(int command, int u, int v) {
    if (!explorer) return 0;
    return action_code(explorer->command(static_cast<ExploreCommand>(command), u, v));
}

EMSCRIPTEN_KEEPALIVE void explore_page_wheel(int u, int v, int clicks) {
    if (explorer) explorer->wheel(u, v, clicks);
}

EMSCRIPTEN_KEEPALIVE void explore_page_drag(int du, int dv) {
    if (explorer) explorer->drag(du, dv);
}

EMSCRIPTEN_KEEPALIVE int explore_page_resize(int width, int height) {
    if (!explorer) return 0;
    const bool changed = width != explorer->view().width() || height != explorer->view().height();
    if (changed && gif != nullptr) {
        stop_gif();
        explorer->resize(width, height);
        return finished_gif != nullptr ? 3 : 0;
    }
    explorer->resize(width, height);
    return 0;
}

EMSCRIPTEN_KEEPALIVE void explore_page_advance(double now_ms) {
    last_ms = now_ms;
    if (explorer) explorer->advance(static_cast<std::int64_t>(now_ms * 1e6));
}

// The view as RGBA, the view's width x height, with the overlay line and the keys.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* explore_page_render(double now_ms) {
    if (!explorer) return nullptr;
    const int w = explorer->view().width(), h = explorer->view().height();
    pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    if (gif != nullptr) {
        const IndexedImage frame = explorer->picture();
        gif->encoder.picture(frame.pixels.data(), frame.width, gif_cs(now_ms));
    }
    explorer->render(colours, pixels.data(), w);
    const std::uint32_t ink = rgba(PALETTE[15]), paper = rgba(PALETTE[0]);
    draw_status_line(pixels.data(), w, w, h,
                     explorer->status_line(static_cast<std::int64_t>(now_ms * 1e6)) + (gif != nullptr ? "  GIF" : ""), ink,
                     paper);
    if (explorer->help_shown()) draw_overlay_box(pixels.data(), w, w, h, EXPLORE_KEY_HELP, EXPLORE_KEY_HELP_LINES, ink, paper);
    return pixels.data();
}

// The view a board smaller than the stage needs at the zoom it starts at.
EMSCRIPTEN_KEEPALIVE int explore_page_fit_width() {
    if (!explorer) return 0;
    const View& v = explorer->view();
    return static_cast<int>(std::min<long long>(v.width(), static_cast<long long>(v.board_width()) * v.zoom().in));
}
EMSCRIPTEN_KEEPALIVE int explore_page_fit_height() {
    if (!explorer) return 0;
    const View& v = explorer->view();
    return static_cast<int>(std::min<long long>(v.height(), static_cast<long long>(v.board_height()) * v.zoom().in));
}

// The view alone, without the overlays, as RGBA (Save PNG).
EMSCRIPTEN_KEEPALIVE const std::uint32_t* explore_page_render_plain() {
    if (!explorer) return nullptr;
    static std::vector<std::uint32_t> plain;
    plain.resize(static_cast<std::size_t>(explorer->view().width()) * static_cast<std::size_t>(explorer->view().height()));
    explorer->render(colours, plain.data(), explorer->view().width());
    return plain.data();
}

EMSCRIPTEN_KEEPALIVE int explore_page_view_width() { return explorer ? explorer->view().width() : 0; }
EMSCRIPTEN_KEEPALIVE int explore_page_view_height() { return explorer ? explorer->view().height() : 0; }
EMSCRIPTEN_KEEPALIVE double explore_page_generation() { return explorer ? static_cast<double>(explorer->generation()) : -1; }
EMSCRIPTEN_KEEPALIVE int explore_page_paused() { return explorer && explorer->paused() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE const char* explore_page_status(double now_ms) {
    text = explorer ? explorer->status_line(static_cast<std::int64_t>(now_ms * 1e6)) + (gif != nullptr ? "  GIF" : "") : "";
    return text.c_str();
}

// The GIF just finished: its bytes, its size and its name; null when there is none.
EMSCRIPTEN_KEEPALIVE const char* explore_page_gif_data() { return finished_gif ? finished_gif->data : nullptr; }
EMSCRIPTEN_KEEPALIVE int explore_page_gif_size() { return finished_gif ? static_cast<int>(finished_gif->size) : 0; }
EMSCRIPTEN_KEEPALIVE const char* explore_page_gif_name() { return finished_gif ? finished_gif->name.c_str() : ""; }
// A recording stops when the view changes size.
EMSCRIPTEN_KEEPALIVE int explore_page_gif_recording() { return gif != nullptr ? 1 : 0; }

// A file name for the saved view.
EMSCRIPTEN_KEEPALIVE const char* explore_page_file_name() {
    if (!explorer) return "";
    const explore::BoardParams& s = explorer->board().params();
    text = "vorlix-explore-" + std::to_string(s.width) + "x" + std::to_string(s.height) + "-s" + std::to_string(s.seed) +
           "-g" + std::to_string(explorer->generation()) + ".png";
    return text.c_str();
}

// The board's course as "WIDTH HEIGHT STATES SEED", for the page to follow
// its settle outcome: a new seed is another course.
EMSCRIPTEN_KEEPALIVE const char* explore_page_course() {
    if (!explorer) return "";
    const explore::BoardParams& s = explorer->board().params();
    text = std::to_string(s.width) + " " + std::to_string(s.height) + " " + std::to_string(s.states) + " " +
           std::to_string(s.seed);
    return text.c_str();
}

// The settle outcome of a course, computed to the end on a board of this
// instance's own: the page runs it in a worker, as the window in a thread.
// "" for a board too large to follow.
EMSCRIPTEN_KEEPALIVE const char* explore_page_settle_search(int width, int height, int states, double seed) {
    static const std::atomic<bool> never{false};  // a search the page no longer wants ends with its worker
    if (!search_explore_settling(width, height, states, static_cast<std::uint32_t>(seed), never, text)) text.clear();
    return text.c_str();
}

// The outcome of the course the board now runs ("" for none yet).
EMSCRIPTEN_KEEPALIVE void explore_page_set_outcome(const char* words) {
    if (explorer) explorer->set_outcome(words);
}

// The board's states as they stand, width x height (for the page's tests).
EMSCRIPTEN_KEEPALIVE const std::uint8_t* explore_page_states() {
    return explorer ? explorer->states().data() : nullptr;
}

}  // extern "C"
