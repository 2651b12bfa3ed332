#include "output/gif/gif_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/scaling.h"
#include "machine/capture.h"
#include "machine/colour_cycling.h"
#include "machine/look_gate.h"
#include "machine/program_exit.h"
#include "machine/run_settings.h"
#include "machine/screen.h"
#include "output/output_files.h"
#include "output/gif/gif_clock.h"
#include "output/gif/gif_encoder.h"
#include "machine/message_text.h"

namespace {

struct Writer {
    std::string path;
    GifArea area = GifArea::screen;
    int scale = 1;
    int fps = 25;
    int speed = 0;
    int client = -1;
    OutputFile file;  // renamed over the path only when whole
    std::unique_ptr<GifEncoder> encoder;
    std::optional<GifClock> clock;
    bool begun = false;
    bool failed = false;
    bool ended = false;
    int x0 = 0, y0 = 0;  // the area's top-left pixel
    // A frame is the area enlarged: output row v shows area row row_of[v],
    // output column u area column u / scale.
    int width = 0;
    bool plain = true;  // the area as it is: no copy needed
    std::vector<int> row_of;
    std::vector<std::uint8_t> frame;
    std::uint64_t sweep_start_look = 0;  // looks made before the sweep under way
    std::int64_t cells = 0;
    int passes = 0;  // colour-cycling passes drawn
    CycleCells grid{};    // as it stood last: its place and side
    CycleCells finish{};  // the cells whose colours the finish cycles, once it has begun
};

Writer w;

// The lines of the 350-line screen when shown at 4:3, as 640 x 480.
constexpr int FOUR_THREE_LINES = 480;

// The finish's missing passes, and the cells alone, are drawn here, never on the screen.
std::uint8_t picture[SCREEN_MAX_HEIGHT][SCREEN_WIDTH];
constexpr int MAX_SIDE = 200;  // the largest grid a run holds
std::int16_t states[MAX_SIDE][MAX_SIDE];  // [y][x]
std::int16_t before[MAX_SIDE][MAX_SIDE];  // [y][x]: --gif-area=cells, the grid as the sweep under way found it

void fail(const std::string& reason) {
    if (w.failed) return;
    w.failed = true;
    std::fprintf(stderr, "vorlix: cannot write GIF %s: %s\n", message_safe(w.path).c_str(), reason.c_str());
    note_output_failure();
}

// The first picture fixes the area: the run has its mode (and, when it got
// that far, its grid) by then.
bool begin() {
    if (w.begun) return !w.failed;
    if (!screen.graphics) return false;
    w.begun = true;
    int width = SCREEN_WIDTH, height = screen.height;
    if (w.area != GifArea::screen && w.grid.side > 0) {
        w.x0 = w.grid.left;
        w.y0 = w.grid.top;
        width = height = std::min(w.grid.side, MAX_SIDE);
    } else if (w.area != GifArea::screen) {
        std::fprintf(stderr, "vorlix: the grid holds no cells; the GIF shows the whole screen\n");
        w.area = GifArea::screen;
    }
    // The 350-line screen is written at 4:3, its lines repeated as the window
    // stretches them: browsers ignore the header's pixel aspect. The cells
    // alone are the grid's square, square.
    const bool stretched = screen.height == 350 && w.area != GifArea::cells;
    const int full = w.scale * (stretched ? FOUR_THREE_LINES : screen.height);
    const int v0 = scaled_edge(w.y0, screen.height, full);
    const int v1 = scaled_edge(w.y0 + height, screen.height, full);
    w.row_of.clear();
    for (int v = v0; v < v1; ++v) w.row_of.push_back(static_cast<int>(static_cast<long long>(v) * screen.height / full) - w.y0);
    w.width = width * w.scale;
    w.plain = w.scale == 1 && !stretched;
    w.frame.assign(static_cast<std::size_t>(w.width) * w.row_of.size(), 0);
    if (const int reason = w.file.open(w.path); reason != 0) {
        fail(std::strerror(reason));
        return false;
    }
    w.encoder = std::make_unique<GifEncoder>();
    if (!w.encoder->begin(w.file.file(), w.width, static_cast<int>(w.row_of.size()))) {
        fail(w.encoder->error());
        return false;
    }
    return true;
}

// The area of a screen-sized picture as a frame starting at start_cs.
void take_at(const std::uint8_t (*pixels)[SCREEN_WIDTH], std::uint64_t start_cs) {
    if (!begin()) return;
    if (w.plain) {
        // Nothing enlarged: the encoder reads the screen where it stands.
        w.encoder->picture(&pixels[w.y0][w.x0], SCREEN_WIDTH, start_cs);
        return;
    }
    const auto width = static_cast<std::size_t>(w.width);
    const auto scale = static_cast<std::size_t>(w.scale);
    for (std::size_t v = 0; v < w.row_of.size(); ++v) {
        std::uint8_t* out = &w.frame[v * width];
        if (v > 0 && w.row_of[v] == w.row_of[v - 1]) {
            std::memcpy(out, out - width, width);
            continue;
        }
        const std::uint8_t* in = &pixels[w.y0 + w.row_of[v]][w.x0];
        for (std::size_t x = 0; x < width / scale; ++x) std::memset(out + x * scale, in[x], scale);
    }
    w.encoder->picture(w.frame.data(), w.width, start_cs);
}

// --gif-area=cells in a sweep that has visited `done` cells, row by row: the
// cells alone, none of the text written over them. The sweep draws only the
// cells that change, so the screen does not hold them all: the visited ones
// take the rule's next state from the grid the sweep found, the rest that one.
void draw_cells_in_sweep(std::int64_t done) {
    const int side = std::min(w.grid.side, MAX_SIDE);
    const int m = std::max(w.grid.modulus, 1);
    for (int y = 0; y < side; ++y) {
        const int up = y == 0 ? side - 1 : y - 1, down = y == side - 1 ? 0 : y + 1;
        for (int x = 0; x < side; ++x) {
            std::int16_t v = before[y][x];
            if (static_cast<std::int64_t>(y) * side + x < done) {
                const int next = v + 1;
                const auto target = static_cast<std::int16_t>(next >= 0 && next <= m ? (next == m ? 0 : next) : next % m);
                const int left = x == 0 ? side - 1 : x - 1, right = x == side - 1 ? 0 : x + 1;
                if (before[up][x] == target || before[y][left] == target || before[y][right] == target ||
                    before[down][x] == target)
                    v = target;
            }
            picture[w.grid.top + y][w.grid.left + x] = static_cast<std::uint8_t>(cell_colour(v));
        }
    }
}

// The run's picture at a tick of a sweep that has visited `done` cells.
void take_screen(std::uint64_t tick, std::int64_t done) {
    if (!begin()) return;
    if (w.area != GifArea::cells) return take_at(screen.pixels, w.clock->tick_cs(tick));
    draw_cells_in_sweep(done);
    take_at(picture, w.clock->tick_cs(tick));
}

// The cells the sweep under way has visited: the looks before this one.
std::int64_t cells_done() {
    const std::uint64_t looks = look_count - w.sweep_start_look;
    return looks == 0 ? 0 : std::min(static_cast<std::int64_t>(looks - 1), w.cells);
}

void end(std::uint64_t end_cs) {
    if (w.ended) return;
    w.ended = true;
    look_gate_ask(w.client, LOOK_NEVER);
    if (!w.begun || w.failed) {
        w.file.abandon();  // what was at the path stays
        return;
    }
    if (!w.encoder->finish(end_cs)) {
        fail(w.encoder->error());
        w.file.abandon();
        return;
    }
    if (const int reason = w.file.commit(); reason != 0) fail(std::strerror(reason));
}

// The run stops here (Esc or F10 in a sweep, a closed window): the screen as
// it stands is the last frame, lasting one tick.
void end_here() {
    if (w.ended) return;
    const std::uint64_t tick = w.clock->next_tick();
    take_screen(tick, cells_done());
    end(w.clock->tick_cs(tick + 1));
}

bool in_sweep() { return w.clock->sweeps_begun() > 0 && w.passes == 0 && w.cells > 0 && look_count - w.sweep_start_look <= static_cast<std::uint64_t>(w.cells); }

// The finish looks only after the last sweep's cells (or with no sweep at all).
bool in_finish() { return w.passes > 0 || look_count - w.sweep_start_look > static_cast<std::uint64_t>(w.cells); }

// Asks the look gate for the look of the next tick in this sweep.
void ask_next() {
    const std::int64_t at = w.clock->next_capture_cells();
    if (at < 0) return;
    if (w.cells <= 0) {  // no looks in this sweep: its ticks show its start
        take_screen(w.clock->take_in_sweep(0), 0);
        return;
    }
    look_gate_ask(w.client, w.sweep_start_look + 1 + static_cast<std::uint64_t>(at));
}

// At a look where a tick falls: the cells before it are done, this one not yet.
void at_look(void* /*context*/) {
    if (w.ended || !in_sweep()) return;
    const std::int64_t done = cells_done();
    take_screen(w.clock->take_in_sweep(done), done);
    ask_next();
}

// The finish always shows one full loop of the colours, each pass a frame of
// its own. A pass the program drew has just drawn every cell, over any text
// too: the screen is its frame, in every area. The passes that did not run
// are drawn as the program draws them, on a copy.
void take_pass(int pass) {
    std::uint64_t start_cs = 0;
    if (!w.clock->take_pass(pass, &start_cs)) return;
    if (pass <= w.passes) return take_at(screen.pixels, start_cs);
    const CycleCells& f = w.finish;
    const auto side = static_cast<std::int16_t>(f.cells != nullptr && f.side > 0 ? std::min(f.side, MAX_SIDE) : 0);
    if (pass == w.passes + 1) {
        std::memcpy(picture, screen.pixels, sizeof picture);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) states[y][x] = f.cells[y * f.stride + x];
    }
    colour_pass(
        side, [](std::int16_t x, std::int16_t y) -> std::int16_t& { return states[y][x]; },
        [top = f.top, left = f.left](std::int16_t v, std::int16_t x, std::int16_t y) {
            picture[top + y][left + x] = static_cast<std::uint8_t>(cell_colour(v));
        });
    take_at(picture, start_cs);
}

void finish_loop() {
    for (int pass = w.passes + 1; pass <= GIF_FINISH_PASSES; ++pass) take_pass(pass);
    end(w.clock->finish_end_cs());
}

void on_capture(const Capture& capture, void* /*context*/) {
    if (w.ended) return;
    switch (capture.moment) {
        case CaptureMoment::cycle_stands:
            w.grid = *capture.cells;
            if (w.area == GifArea::cells && w.grid.cells != nullptr) {
                const int side = std::min(w.grid.side, MAX_SIDE);
                for (int y = 0; y < side; ++y)
                    for (int x = 0; x < side; ++x) before[y][x] = w.grid.cells[y * w.grid.stride + x];
            }
            break;
        case CaptureMoment::finish_begins:
            w.finish = *capture.cells;
            break;
        case CaptureMoment::sweep_begins:  // a sweep with no looks shows its status lines all its slot
            begin();
            w.cells = capture.sweep_cells;
            w.sweep_start_look = capture.look;
            w.clock->begin_sweep(w.cells);
            ask_next();
            break;
        case CaptureMoment::colour_pass_done:
            ++w.passes;
            take_pass(w.passes);
            break;
        case CaptureMoment::before_final_clear:
            if (in_sweep()) end_here();  // Esc or F10
            else finish_loop();
            break;
        case CaptureMoment::abrupt_end:
            // Cut off in the finish (a closed window, a signal, a session's end):
            // its loop of colours is shown all the same.
            if (in_finish()) {
                finish_loop();
                break;
            }
            // A client before this one may have ended the run at a look where a tick falls.
            if (in_sweep()) {
                const std::int64_t at = w.clock->next_capture_cells();
                if (at >= 0 && w.sweep_start_look + 1 + static_cast<std::uint64_t>(at) == look_count) at_look(nullptr);
            }
            end_here();
            break;
        case CaptureMoment::run_over:
            end(w.clock->tick_cs(w.clock->next_tick()));
            break;
        default:
            break;
    }
}

}  // namespace

void gif_writer(const OutputSettings& settings) {
    if (settings.gif.empty()) return;
    w.path = settings.gif;
    w.area = settings.gif_area;
    w.scale = settings.gif_scale;
    w.clock.emplace(settings.gif_fps, run_clock_speed());
    w.encoder.reset();
    w.file.abandon();
    w.begun = w.failed = w.ended = false;
    w.x0 = w.y0 = 0;
    w.sweep_start_look = 0;
    w.cells = 0;
    w.passes = 0;
    w.grid = w.finish = CycleCells{};
    w.client = look_gate_join(at_look, nullptr);
    capture_subscribe(on_capture, nullptr);
}
