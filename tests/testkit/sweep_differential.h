// The block sweep against a straightforward one: the sweep and the copy-back
// as the original program made them, cell by cell, each cell polling the
// keyboard first. A scenario (grids, parameters, key presses at given looks,
// further looks at which the platform runs, writes by hand between cycles)
// runs once each way in this process, from the same start, and the two
// records must be equal: both grids whole, the whole screen, the drawing
// state, the look count, draw_cell's count, the keyboard's state, and what
// the platform saw at every look it ran at. Shared by the differential test
// and the fuzz target.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "automaton/block_kernel.h"
#include "automaton/sweep.h"
#include "platform/console.h"
#include "display/display.h"
#include "platform/graphics.h"
#include "machine/key_queue.h"
#include "machine/key_script.h"
#include "machine/look_gate.h"
#include "app/run_start.h"
#include "readouts/state_matrix.h"
#include "run/keyboard_controls.h"
#include "run/shared_state.h"

namespace sweep_reference {

inline bool in_readout_corner(std::int16_t x, std::int16_t y) { return x < 10 && y < 10; }

inline void advance(std::int16_t neighbour, std::int16_t target, std::int16_t x, std::int16_t y) {
    if (neighbour != target) return;
    next_grid[x][y] = neighbour;
    draw_cell(target, x, y);
    if (matrix_on == 1 && in_readout_corner(x, y)) print_matrix_value(x, y, next_grid[x][y]);
}

inline bool sweep_grid() {
    const std::int16_t n = grid_size;
    const int modulus = state_modulus();
    for (std::int16_t y = 0; y < n; ++y) {
        const std::int16_t up = y == 0 ? n - 1 : y - 1;
        const std::int16_t down = y == n - 1 ? 0 : y + 1;
        for (std::int16_t x = 0; x < n; ++x) {
            if (check_keyboard()) return true;
            const std::int16_t left = x == 0 ? n - 1 : x - 1;
            const std::int16_t right = x == n - 1 ? 0 : x + 1;
            const std::int16_t target = remainder_by(current_grid[x][y] + 1, modulus);
            advance(current_grid[x][up], target, x, y);
            advance(current_grid[left][y], target, x, y);
            advance(current_grid[right][y], target, x, y);
            advance(current_grid[x][down], target, x, y);
        }
    }
    return false;
}

inline void copy_back() {
    const std::int16_t n = grid_size;
    for (std::int16_t y = 0; y < n; ++y) {
        for (std::int16_t x = 0; x < n; ++x) {
            if (matrix_on == 1 && cycle_count == matrix_cycle && in_readout_corner(x, y))
                print_matrix_value(x, y, next_grid[x][y]);
            current_grid[x][y] = next_grid[x][y];
        }
    }
}

}  // namespace sweep_reference

// A cell written by hand (a grid of 0: current, 1: next) before the sweep of a cycle.
struct HandWrite {
    int cycle;
    int grid;
    int x, y;
    std::int16_t value;
};

struct SweepScenario {
    int kernel = 0;  // index into usable_block_kernels()
    std::int16_t num_states = 8;
    std::int16_t grid_size = 10;
    bool mode16 = false;  // the 640 x 350 mode, else 640 x 480
    std::int16_t matrix_on = 0, matrix_cycle = 0, cycle_count = 0;
    int cycles = 1;
    std::uint32_t seed = 1;  // the grids, the screen and the drawing colours at the start
    // States are drawn from [lowest, highest]; with next_apart, next_grid's
    // differ from current_grid's in some cells.
    int lowest = 0, highest = 7;
    bool next_apart = false;
    std::vector<ScriptedPress> presses;
    std::vector<std::uint64_t> service_looks;
    std::vector<HandWrite> writes;
    unsigned no_copy_back = 0;    // bit c: the sweep of cycle c is not followed by its copy-back
    unsigned copy_back_twice = 0;  // bit c: the copy-back of cycle c runs twice
};

inline std::string describe(const SweepScenario& s) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "kernel %s, states %d, size %d, mode %d, matrix %d/%d at cycle %d, %d cycles, seed %u, states %d..%d%s, "
                  "%zu presses, %zu service looks, %zu writes, no copy-back %x, twice %x",
                  usable_block_kernels()[s.kernel]->name, s.num_states, s.grid_size, s.mode16 ? 16 : 18, s.matrix_on,
                  s.matrix_cycle, s.cycle_count, s.cycles, s.seed, s.lowest, s.highest, s.next_apart ? ", next apart" : "",
                  s.presses.size(), s.service_looks.size(), s.writes.size(), s.no_copy_back, s.copy_back_twice);
    std::string out = text;
    for (const auto& p : s.presses) out += " " + std::to_string(p.look) + ":" + std::to_string(p.code);
    return out;
}

// What the platform sees when it runs.
struct Seen {
    std::uint64_t look;
    std::uint32_t draws;
    std::uint64_t screen_hash;
    std::int16_t color;
    bool operator==(const Seen&) const = default;
};

inline std::uint64_t screen_hash() {
    std::uint64_t h = 1469598103934665603u;
    const std::uint8_t* p = &screen.pixels[0][0];
    for (std::size_t i = 0; i < sizeof screen.pixels; i += 8) {
        std::uint64_t word;
        __builtin_memcpy(&word, p + i, sizeof word);
        h = (h ^ word) * 1099511628211u;
    }
    return h;
}

// Presses placed by the key script, a client of the look gate that notes
// what the platform would see at the presses' looks and at further looks, and
// a blocking read given the next press (F6 when none is left, so that a
// freeze always ends).
class DifferentialDisplay final : public Display {
public:
    DifferentialDisplay(std::vector<ScriptedPress> presses, std::vector<std::uint64_t> looks)
        : presses_(std::move(presses)), looks_(std::move(looks)) {
        std::stable_sort(presses_.begin(), presses_.end(), [](const auto& a, const auto& b) { return a.look < b.look; });
        for (const auto& p : presses_) looks_.push_back(p.look);
        std::sort(looks_.begin(), looks_.end());
    }

    std::vector<Seen> seen;

    // Played by the run's start.
    const std::vector<ScriptedPress>& presses() const { return presses_; }

    void start_run() override {
        client_ = look_gate_join([](void* self) { static_cast<DifferentialDisplay*>(self)->look(); }, this);
        ask();
    }
    bool open_mode(int /*height*/) override { return true; }
    void close_mode() override {}
    bool wait_for_key() override {
        key_queue_push(KEY_F6);
        return true;
    }
    int read_console_line(char* /*buffer*/, int /*capacity*/) override { return 0; }
    void sleep_until(Clock::time_point /*when*/) override {}

private:
    void look() {
        seen.push_back({look_count, draw_cell_calls, screen_hash(), screen.color});
        ask();
    }
    void ask() {
        while (next_ < looks_.size() && looks_[next_] <= look_count) ++next_;
        look_gate_ask(client_, next_ < looks_.size() ? looks_[next_] : LOOK_NEVER);
    }

    std::vector<ScriptedPress> presses_;
    std::vector<std::uint64_t> looks_;
    std::size_t next_ = 0;
    int client_ = -1;
};

struct SweepRecord {
    std::vector<std::int16_t> current, next;  // every cell, [x][y] as x * MAX_GRID + y
    std::vector<std::uint8_t> pixels;
    std::int16_t color = 0, text_color = 0;
    std::uint16_t line_style = 0;
    int cursor_row = 0, cursor_column = 0;
    bool dirty = false;
    std::uint64_t looks = 0;
    std::uint32_t draws = 0;
    KeyCode last_key = 0;
    std::int16_t matrix_on = 0, matrix_cycle = 0, cycle_count = 0;
    std::vector<KeyCode> queue;
    std::vector<int> ended;  // per sweep, whether it ended the run
    std::vector<Seen> seen;
};

// "" when equal, else the first difference found.
inline std::string difference(const SweepRecord& block, const SweepRecord& reference) {
    const auto cells = [](const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b, const char* name) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i])
                return std::string(name) + " cell (" + std::to_string(i / MAX_GRID) + ", " + std::to_string(i % MAX_GRID) +
                       ") is " + std::to_string(a[i]) + ", not " + std::to_string(b[i]);
        return std::string();
    };
    if (auto d = cells(block.current, reference.current, "current_grid"); !d.empty()) return d;
    if (auto d = cells(block.next, reference.next, "next_grid"); !d.empty()) return d;
    for (std::size_t i = 0; i < block.pixels.size(); ++i)
        if (block.pixels[i] != reference.pixels[i])
            return "pixel (" + std::to_string(i % SCREEN_WIDTH) + ", " + std::to_string(i / SCREEN_WIDTH) + ") is " +
                   std::to_string(block.pixels[i]) + ", not " + std::to_string(reference.pixels[i]);
    const auto field = [](const char* name, long long a, long long b) {
        return a == b ? std::string() : std::string(name) + " is " + std::to_string(a) + ", not " + std::to_string(b);
    };
    for (const std::string& d :
         {field("the drawing colour", block.color, reference.color), field("the text colour", block.text_color, reference.text_color),
          field("the line style", block.line_style, reference.line_style),
          field("the text row", block.cursor_row, reference.cursor_row),
          field("the text column", block.cursor_column, reference.cursor_column),
          field("the changed mark", block.dirty, reference.dirty), field("the look count", static_cast<long long>(block.looks), static_cast<long long>(reference.looks)),
          field("draw_cell's count", block.draws, reference.draws), field("last_key", block.last_key, reference.last_key),
          field("matrix_on", block.matrix_on, reference.matrix_on), field("matrix_cycle", block.matrix_cycle, reference.matrix_cycle),
          field("cycle_count", block.cycle_count, reference.cycle_count),
          field("the keys waiting", static_cast<long long>(block.queue.size()), static_cast<long long>(reference.queue.size())),
          field("the sweeps run", static_cast<long long>(block.ended.size()), static_cast<long long>(reference.ended.size())),
          field("the looks the platform ran at", static_cast<long long>(block.seen.size()), static_cast<long long>(reference.seen.size()))})
        if (!d.empty()) return d;
    if (block.queue != reference.queue) return "the keys waiting differ";
    if (block.ended != reference.ended) return "a sweep ended the run in one and not in the other";
    for (std::size_t i = 0; i < block.seen.size(); ++i)
        if (!(block.seen[i] == reference.seen[i]))
            return "at the platform's run " + std::to_string(i) + " (look " + std::to_string(reference.seen[i].look) +
                   ") it saw look " + std::to_string(block.seen[i].look) + ", " + std::to_string(block.seen[i].draws) +
                   " draws, " + (block.seen[i].screen_hash == reference.seen[i].screen_hash ? "the same" : "another") +
                   " screen, colour " + std::to_string(block.seen[i].color) + ", not " +
                   std::to_string(reference.seen[i].draws) + " draws, colour " + std::to_string(reference.seen[i].color);
    return {};
}

// Runs the scenario with the program's sweep (block true) or the reference.
inline SweepRecord run_scenario(const SweepScenario& s, bool block) {
    DifferentialDisplay display(s.presses, s.service_looks);
    start_run(MachineSettings{}, &display, display.presses());
    set_video_mode(s.mode16 ? 16 : 18);
    y_offset = s.mode16 ? 0 : 80;

    std::mt19937 rng(s.seed);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    num_states = s.num_states;
    grid_size = s.grid_size;
    const int n = std::max<int>(0, s.grid_size);
    for (int x = 0; x < MAX_GRID; ++x) {
        for (int y = 0; y < MAX_GRID; ++y) {
            // Outside the used square, something now and then: it must stay.
            const bool used = x < n && y < n;
            const auto v = static_cast<std::int16_t>(used ? pick(s.lowest, s.highest) : (pick(0, 99) == 0 ? pick(-9, 9) : 0));
            current_grid[x][y] = v;
            next_grid[x][y] = s.next_apart && pick(0, 9) == 0 ? static_cast<std::int16_t>(pick(s.lowest, s.highest)) : v;
        }
    }
    // Every pixel some colour, so that a draw too many or too few shows.
    std::uint64_t noise = s.seed * 0x9E3779B97F4A7C15u + 1;
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            noise = noise * 6364136223846793005u + 1442695040888963407u;
            screen.pixels[y][x] = static_cast<std::uint8_t>(noise >> 60);
        }
    }
    screen.color = static_cast<std::int16_t>(pick(0, 15));
    screen.text_color = static_cast<std::int16_t>(pick(1, 15));
    matrix_on = s.matrix_on;
    matrix_cycle = s.matrix_cycle;
    last_key = pick(0, 1) == 0 ? 0 : KEY_ESC;  // as a sweep that ended the run leaves it
    cycle_count = s.cycle_count;

    if (block) use_block_kernel(*usable_block_kernels()[s.kernel]);
    SweepRecord r;
    for (int c = 0; c < s.cycles; ++c) {
        for (const HandWrite& w : s.writes)
            if (w.cycle == c) (w.grid == 0 ? current_grid : next_grid)[w.x][w.y] = w.value;
        ++cycle_count;
        const bool ended = block ? sweep_grid() : sweep_reference::sweep_grid();
        r.ended.push_back(ended ? 1 : 0);
        if (ended) break;
        if ((s.no_copy_back >> c) & 1u) continue;
        for (int k = (s.copy_back_twice >> c) & 1u ? 2 : 1; k > 0; --k) {
            if (block) copy_back();
            else sweep_reference::copy_back();
        }
    }
    if (block) use_block_kernel(fastest_block_kernel());

    const StateGrid& current = current_grid;
    const StateGrid& next = next_grid;
    for (int x = 0; x < MAX_GRID; ++x) {
        for (int y = 0; y < MAX_GRID; ++y) {
            r.current.push_back(current[x][y]);
            r.next.push_back(next[x][y]);
        }
    }
    r.pixels.assign(&screen.pixels[0][0], &screen.pixels[0][0] + sizeof screen.pixels);
    r.color = screen.color;
    r.text_color = screen.text_color;
    r.line_style = screen.line_style;
    r.cursor_row = screen.cursor_row;
    r.cursor_column = screen.cursor_column;
    r.dirty = screen.dirty;
    r.looks = look_count;
    r.draws = draw_cell_calls;
    r.last_key = last_key;
    r.matrix_on = matrix_on;
    r.matrix_cycle = matrix_cycle;
    r.cycle_count = cycle_count;
    while (key_queue.count > 0) r.queue.push_back(key_queue_pop());
    r.seen = display.seen;
    set_video_mode(-1);
    stop_run();
    return r;
}

// The first difference of the program's sweep with each usable kernel from
// the reference, naming the kernel; "" when there is none.
inline std::string compare_with_reference(SweepScenario s) {
    const SweepRecord reference = run_scenario(s, false);
    for (int k = 0; usable_block_kernels()[k] != nullptr; ++k) {
        s.kernel = k;
        if (const std::string d = difference(run_scenario(s, true), reference); !d.empty())
            return describe(s) + ": " + d;
    }
    return {};
}
