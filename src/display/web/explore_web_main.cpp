// Explore mode on a web page (page/explore.html, page/explore_page.js): the
// page's script owns the frame loop, the canvas and the browser's events, and
// calls these each frame; the Explorer holds the controls, as in the window.
// One thread: the page's memory is not shared with workers.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "display/web/web_keys.h"
#include "explore/board.h"
#include "explore_mode/explorer.h"
#include "explore_mode/overlay.h"
#include "machine/palette.h"

namespace {

// Step back's checkpoints: less than the desktop's, in a tab's memory.
constexpr std::size_t PAGE_CHECKPOINT_BYTES = std::size_t{64} << 20;

std::unique_ptr<Explorer> explorer;
std::vector<std::uint32_t> pixels;
std::uint32_t colours[256];
std::string text;  // the last string handed to the page

// A canvas's ImageData holds R, G, B, A in that order: little-endian words.
std::uint32_t rgba(Rgb c) { return 0xFF000000u | (std::uint32_t{c.b} << 16) | (std::uint32_t{c.g} << 8) | c.r; }

int action_code(ExploreAction action) {
    switch (action) {
        case ExploreAction::none: return 0;
        case ExploreAction::quit: return 1;
        case ExploreAction::save_picture: return 2;
        case ExploreAction::toggle_gif:
            explorer->note("no GIF on the page (the desktop program writes one)");
            return 3;
    }
    return 0;
}

}  // namespace

extern "C" {

// A board (0 x 0: the view's size) and the view; "" or why the board cannot be.
EMSCRIPTEN_KEEPALIVE const char* explore_page_start(int width, int height, int states, double seed, int view_width,
                                                    int view_height, int refresh_hz, int speed) {
    explore::BoardSpec spec;
    spec.width = width > 0 ? width : view_width;
    spec.height = height > 0 ? height : view_height;
    spec.states = states;
    spec.seed = static_cast<std::uint32_t>(seed);
    text = explore::check_spec(spec);
    if (!text.empty()) {
        text = "a board of " + std::to_string(spec.width) + "x" + std::to_string(spec.height) + ": " + text;
        return text.c_str();
    }
    for (int s = 0; s < 256; ++s) colours[s] = rgba(PALETTE[state_colour(s)]);
    explorer = std::make_unique<Explorer>(spec, 1, view_width, view_height, refresh_hz, PAGE_CHECKPOINT_BYTES);
    if (speed > 0) explorer->set_pace_near(speed);
    return text.c_str();
}

// A keydown: 0 nothing more to do, 1 quit, 2 save the view, 3 a GIF (none here).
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

EMSCRIPTEN_KEEPALIVE void explore_page_resize(int width, int height) {
    if (explorer) explorer->resize(width, height);
}

EMSCRIPTEN_KEEPALIVE void explore_page_advance(double now_ms) {
    if (explorer) explorer->advance(static_cast<std::int64_t>(now_ms * 1e6));
}

// The view as RGBA, the view's width x height, with the overlay line and the keys.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* explore_page_render(double now_ms) {
    if (!explorer) return nullptr;
    const int w = explorer->view().width(), h = explorer->view().height();
    pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    explorer->render(colours, pixels.data(), w);
    const std::uint32_t ink = rgba(PALETTE[15]), paper = rgba(PALETTE[0]);
    draw_status_line(pixels.data(), w, w, h, explorer->status_line(static_cast<std::int64_t>(now_ms * 1e6)), ink, paper);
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

EMSCRIPTEN_KEEPALIVE int explore_page_view_width() { return explorer ? explorer->view().width() : 0; }
EMSCRIPTEN_KEEPALIVE int explore_page_view_height() { return explorer ? explorer->view().height() : 0; }
EMSCRIPTEN_KEEPALIVE double explore_page_generation() { return explorer ? static_cast<double>(explorer->generation()) : -1; }
EMSCRIPTEN_KEEPALIVE int explore_page_paused() { return explorer && explorer->paused() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE const char* explore_page_status(double now_ms) {
    text = explorer ? explorer->status_line(static_cast<std::int64_t>(now_ms * 1e6)) : "";
    return text.c_str();
}

// A file name for the saved view.
EMSCRIPTEN_KEEPALIVE const char* explore_page_file_name() {
    if (!explorer) return "";
    const explore::BoardSpec& s = explorer->board().spec();
    text = "vorlix-explore-" + std::to_string(s.width) + "x" + std::to_string(s.height) + "-s" + std::to_string(s.seed) +
           "-g" + std::to_string(explorer->generation()) + ".png";
    return text.c_str();
}

// The board's states as they stand, width x height (for the page's tests).
EMSCRIPTEN_KEEPALIVE const std::uint8_t* explore_page_states() {
    return explorer ? explorer->states().data() : nullptr;
}

}  // extern "C"
