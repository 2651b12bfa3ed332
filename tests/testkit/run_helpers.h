// Helpers of the automaton and run tests: the state a finished in-process
// run leaves behind, and a plain model of the rule to check it against.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/display.h"
#include "machine/screen_image.h"
#include "run/shared_state.h"
#include "testkit/headless_run.h"
#include "testkit/screen_text.h"

// Cell states of the used square, [y * n + x].
using Cells = std::vector<int>;

inline Cells cells_of(const StateGrid& grid, int n) {
    Cells c;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) c.push_back(grid[x][y]);
    return c;
}

// One cycle by the rule alone: a cell takes the next state when a side
// neighbour on the torus holds it. matches: how many neighbours did, per cell.
inline Cells model_cycle(const Cells& c, int n, int states, std::vector<int>* matches = nullptr) {
    const int m = states < 0 ? -states : states;
    Cells next = c;
    if (matches != nullptr) matches->assign(c.size(), 0);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const int target = (c[y * n + x] + 1) % m;
            const int around[4] = {c[((y + n - 1) % n) * n + x], c[y * n + (x + n - 1) % n], c[y * n + (x + 1) % n],
                                   c[((y + 1) % n) * n + x]};
            int k = 0;
            for (int s : around) k += s == target;
            if (k > 0) next[y * n + x] = target;
            if (matches != nullptr) (*matches)[y * n + x] = k;
        }
    }
    return next;
}

// The colour a cell of this state is drawn in.
inline int colour_of(int state) { return (3 * state) % 16; }

// The pixel of grid cell (x, y) on a screen image.
inline int cell_pixel(const IndexedImage& image, int x, int y) {
    const int top = image.height == 480 ? 120 : 40;
    return pixel(image, 350 + x, top + y);
}

inline std::string look(long long n, const char* key) { return std::to_string(n) + ":" + key; }

// A whole headless run and the state it leaves behind in this process.
struct FinishedRun {
    HeadlessRun run;
    Cells current;  // current_grid at the end
    Cells next;     // next_grid at the end (the colour cycling rewrites it)
    std::uint64_t looks = 0;
    int cycle_count = 0;
};

inline FinishedRun finished_run(const std::vector<std::string>& words) {
    FinishedRun f;
    f.run = run_headless(words);
    const int n = grid_size > 0 ? grid_size : 0;
    f.current = cells_of(current_grid, n);
    f.next = cells_of(next_grid, n);
    f.looks = look_count;
    f.cycle_count = ::cycle_count;
    return f;
}

inline const char* const KEY_LEGEND = "F1,F2:help on,off  F3,F4:matrix on,stop  F5,F6:freeze,restart  F10 or Esc:Quit";
inline const char* const FINISHING_LINE = "Finished; Colors (not cell states) will cycle; press any key to exit";
