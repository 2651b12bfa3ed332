#include "output/gif/gif_writer.h"

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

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
    bool grid_area = false;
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
    std::uint64_t sweep_start_look = 0;  // looks made before the sweep under way
    std::int64_t cells = 0;
    int passes = 0;  // colour-cycling passes drawn
    CycleCells grid{};    // as it stood last: its place and side
    CycleCells finish{};  // the cells whose colours the finish cycles, once it has begun
};

Writer w;

// The finish's missing passes are drawn here, never on the screen.
std::uint8_t picture[SCREEN_MAX_HEIGHT][SCREEN_WIDTH];
constexpr int MAX_SIDE = 200;  // the largest grid a run holds
std::int16_t states[MAX_SIDE][MAX_SIDE];  // [y][x]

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
    if (w.grid_area && w.grid.side > 0) {
        w.x0 = w.grid.left;
        w.y0 = w.grid.top;
        width = height = w.grid.side;
    } else if (w.grid_area) {
        std::fprintf(stderr, "vorlix: the grid holds no cells; the GIF shows the whole screen\n");
    }
    if (const int reason = w.file.open(w.path); reason != 0) {
        fail(std::strerror(reason));
        return false;
    }
    w.encoder = std::make_unique<GifEncoder>();
    // The 350-line mode fills the same 4:3 picture: its pixels are 35/48 as wide as high.
    const bool tall = screen.height == 350;
    if (!w.encoder->begin(w.file.file(), width, height, tall ? 35 : 1, tall ? 48 : 1)) {
        fail(w.encoder->error());
        return false;
    }
    return true;
}

void take(const std::uint8_t (*pixels)[SCREEN_WIDTH], std::uint64_t tick) {
    if (!begin()) return;
    w.encoder->picture(&pixels[w.y0][w.x0], SCREEN_WIDTH, w.clock->tick_cs(tick));
}

void take_screen(std::uint64_t tick) { take(screen.pixels, tick); }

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
    take_screen(tick);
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
        take_screen(w.clock->take_in_sweep(0));
        return;
    }
    look_gate_ask(w.client, w.sweep_start_look + 1 + static_cast<std::uint64_t>(at));
}

// At a look where a tick falls: the cells before it are done, this one not yet.
void at_look(void* /*context*/) {
    if (w.ended || !in_sweep()) return;
    take_screen(w.clock->take_in_sweep(static_cast<std::int64_t>(look_count - w.sweep_start_look - 1)));
    ask_next();
}

// The finish always shows one full loop of the colours: the passes that did
// not run are drawn as the program draws them, on a copy.
void finish_loop() {
    if (w.passes < GIF_FINISH_PASSES) {
        std::memcpy(picture, screen.pixels, sizeof picture);
        const CycleCells& f = w.finish;
        const auto side = static_cast<std::int16_t>(f.cells != nullptr && f.side > 0 ? std::min(f.side, MAX_SIDE) : 0);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) states[y][x] = f.cells[y * f.stride + x];
        for (int pass = w.passes + 1; pass <= GIF_FINISH_PASSES; ++pass) {
            colour_pass(
                side, [](std::int16_t x, std::int16_t y) -> std::int16_t& { return states[y][x]; },
                [&f](std::int16_t v, std::int16_t x, std::int16_t y) {
                    picture[f.top + y][f.left + x] = static_cast<std::uint8_t>(cell_colour(v));
                });
            std::uint64_t tick = 0;
            if (w.clock->take_pass(pass, &tick)) take(picture, tick);
        }
    }
    end(w.clock->finish_end_cs());
}

void on_capture(const Capture& capture, void* /*context*/) {
    if (w.ended) return;
    switch (capture.moment) {
        case CaptureMoment::cycle_stands:
            w.grid = *capture.cells;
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
        case CaptureMoment::colour_pass_done: {
            ++w.passes;
            std::uint64_t tick = 0;
            if (w.clock->take_pass(w.passes, &tick)) take_screen(tick);
            break;
        }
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
    w.grid_area = settings.gif_grid_area;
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
