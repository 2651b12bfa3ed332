// The sweep polls the keyboard before every cell, but between two looks at
// which the platform runs (the look gate's service_look, the least look any
// of its clients asked for) nothing but the sweep itself can change anything:
// no key can enter the empty queue, nothing is shown. So while the queue is
// empty, the cells whose looks come before the next service look are counted
// off at once and computed together by the block kernel; the look at which
// something can happen, and every look while a key waits, goes through
// check_keyboard as before, with one exact cell. The readout corner while the
// matrix is on, and grids holding states the rule never writes, go cell by
// cell too.
//
// For small moduli the kernel reads byte copies of the states. The copy-back
// leaves next equal to current, and a sweep that starts so can take a cell's
// old next state from current and write every cell of next, and next's byte
// copy, as it goes. The copy-back after such a sweep copies nothing: it swaps
// the grids' storage and the byte copies. next_grid's storage then lags
// behind, and reads as current_grid until the next sweep has written it, or
// until something looks at a grid by hand, which settles it first. What is
// known about the grids is noted with their counts of writes by hand, so that
// a grid written through [x][y] (the start pattern, the colour cycling, a
// test) is looked at afresh.
#include "automaton/sweep.h"

#include "automaton/block_kernel.h"
#include "platform/console.h"
#include "readouts/state_matrix.h"
#include "run/keyboard_controls.h"
#include "run/shared_state.h"

namespace {

constexpr int STRIDE = StateGrid::STRIDE;

// Byte copies of the states (one of current_grid, one being written for
// next_grid), each row with copies of its wrap-around neighbours at x = -1
// and x = n; and the pixels of grid rows that lie off the screen.
alignas(64) std::uint8_t byte_copies[2][StateGrid::ROWS * STRIDE];
std::uint8_t* current_bytes = byte_copies[0] + StateGrid::FIRST;
std::uint8_t* next_bytes = byte_copies[1] + StateGrid::FIRST;
std::uint8_t off_screen_pixels[STRIDE];

// A fact about the grids that holds while neither has been written by hand
// since, for this side and modulus.
struct Note {
    bool made = false;
    std::uint32_t current_writes = 0, next_writes = 0;
    int n = 0, modulus = 0;

    bool holds(int side, int m) const {
        return made && current_writes == current_grid.writes_by_hand && next_writes == next_grid.writes_by_hand &&
               n == side && modulus == m;
    }
    void make(int side, int m) { *this = {true, current_grid.writes_by_hand, next_grid.writes_by_hand, side, m}; }
};

// current_grid's states all lie in the kernel's range, and current_bytes
// holds them when byte copies serve the modulus.
Note current_note;
Note next_bytes_note;     // next_bytes holds next_grid's states, all in range
Note mirror_note;         // next_grid equals current_grid on the used square
Note outside_note;        // both grids hold the same states outside the used square

// The side of the used square while next_grid lags.
int lag_side = 0;

inline bool in_readout_corner(int x, int y) { return x < 10 && y < 10; }

// Cells [from, n * n) of next's used square, in row order, take current's states.
void fill_next_from_current(int n, int from) {
    for (int cell = from; cell < n * n;) {
        const int y = cell / n;
        const int x = cell % n;
        const std::int16_t* cur = current_grid.origin() + y * STRIDE;
        std::int16_t* next = next_grid.origin() + y * STRIDE;
        for (int i = x; i < n; ++i) next[i] = cur[i];
        cell += n - x;
    }
}

bool outside_the_same(int n) {
    const std::int16_t* a = current_grid.origin();
    const std::int16_t* b = next_grid.origin();
    for (int y = 0; y < MAX_GRID; ++y) {
        for (int x = y < n ? n : 0; x < MAX_GRID; ++x)
            if (a[y * STRIDE + x] != b[y * STRIDE + x]) return false;
    }
    return true;
}

// One cell as the original computed it: all four tests run, each match
// writing and drawing again. The grids are used through their storage, so
// the notes stay; in a sweep that writes all of next and its byte copy, the
// cell's old next state is taken from current, and its next state goes to
// the byte copy too.
void exact_cell(int x, int y, int modulus, bool next_copy) {
    const int n = grid_size;
    const std::int16_t* cur = current_grid.origin() + y * STRIDE;
    const std::int16_t* up = current_grid.origin() + (y == 0 ? n - 1 : y - 1) * STRIDE;
    const std::int16_t* down = current_grid.origin() + (y == n - 1 ? 0 : y + 1) * STRIDE;
    std::int16_t& next = next_grid.origin()[y * STRIDE + x];
    if (next_copy) next = cur[x];
    const std::int16_t target = remainder_by(cur[x] + 1, modulus);
    const std::int16_t neighbours[4] = {up[x], cur[x == 0 ? n - 1 : x - 1], cur[x == n - 1 ? 0 : x + 1], down[x]};
    const auto cx = static_cast<std::int16_t>(x);
    const auto cy = static_cast<std::int16_t>(y);
    for (const std::int16_t neighbour : neighbours) {
        if (neighbour != target) continue;
        next = neighbour;
        draw_cell(target, cx, cy);
        if (in_readout_corner(x, y) && matrix_on == 1) print_matrix_value(cx, cy, next);
    }
    if (next_copy) next_bytes[y * STRIDE + x] = static_cast<std::uint8_t>(next);
}

// What the cells of a block leave that draw_cell would have: the calls, and
// the colour of the last one.
void take_tally(const BlockTally& t) {
    draw_cell_calls += t.draws;
    if (t.last_y >= 0) set_color(cell_colour(next_grid.origin()[t.last_y * STRIDE + t.last_x]));
}

// The rule for `count` cells in row order from (x, y), their looks already
// counted; field is null when the kernel cannot take the grid's states.
void compute_block(int x, int y, int count, const BlockField* field, int modulus) {
    const int n = grid_size;
    const bool next_copy = field != nullptr && field->next_bytes != nullptr;
    while (count > 0) {
        const bool corner_by_cell = matrix_on == 1 && y < 10;
        if (field != nullptr && !corner_by_cell) {
            take_tally(block_kernel().run(*field, x, y, count));
            return;
        }
        // One row, its corner cell by cell when the readout shows it.
        const int end = count < n - x ? x + count : n;
        const int by_cell = field == nullptr ? end : (end < 10 ? end : 10);
        count -= end - x;
        for (; x < by_cell; ++x) exact_cell(x, y, modulus, next_copy);
        if (x < end) take_tally(block_kernel().run(*field, x, y, end - x));
        x = 0;
        ++y;
    }
}

// Looks from the next one on at which nothing can happen: no client is
// called, and no key can enter the empty queue.
inline std::uint64_t quiet_looks() { return key_queue.count != 0 ? 0 : look_gate_quiet_looks(); }

bool byte_copies_serve(int modulus) { return modulus <= BYTE_MODULUS_MAX; }

// Whether the block kernel can take current_grid's states; writes their byte
// copy when the modulus allows one.
bool kernel_takes_states(int n, int modulus) {
    if (current_note.holds(n, modulus)) return true;
    std::uint8_t* bytes = byte_copies_serve(modulus) ? current_bytes : nullptr;
    if (!block_kernel().take_states(current_grid.origin(), bytes, n, modulus)) return false;
    current_note.make(n, modulus);
    return true;
}

}  // namespace

bool next_grid_lags = false;

void settle_next_grid() {
    if (!next_grid_lags) return;
    next_grid_lags = false;
    fill_next_from_current(lag_side, 0);
}

namespace {

// While next lags, the cells a sweep has not written yet take current's
// states when it ends, however it ends.
class LagGuard {
public:
    LagGuard(int n, const int& cell) : n_(n), cell_(cell) {}
    ~LagGuard() {
        if (!next_grid_lags) return;
        next_grid_lags = false;
        fill_next_from_current(n_, cell_);
    }
    LagGuard(const LagGuard&) = delete;
    LagGuard& operator=(const LagGuard&) = delete;

private:
    int n_;
    const int& cell_;
};

// The cells from `cell` on, counting it on as they are done; true when a key
// ended the sweep. Apart from sweep_grid, whose guard would make every call
// here one the exception runtime can unwind (in the web build a trip
// through JavaScript each).
[[gnu::noinline]] bool sweep_cells(int& cell, const BlockField* vectors, int modulus, bool next_copy) {
    const int n = grid_size;
    const int cells = n * n;
    while (cell < cells) {
        if (const std::uint64_t quiet = quiet_looks(); quiet > 0) {
            const int count = quiet < static_cast<std::uint64_t>(cells - cell) ? static_cast<int>(quiet) : cells - cell;
            look_gate_skip(static_cast<std::uint64_t>(count));
            last_key = 0;  // what check_keyboard leaves after a look with no key
            compute_block(cell % n, cell / n, count, vectors, modulus);
            cell += count;
            continue;
        }
        if (check_keyboard()) return true;
        exact_cell(cell % n, cell / n, modulus, next_copy);
        ++cell;
    }
    return false;
}

}  // namespace

bool sweep_grid() {
    const int n = grid_size;
    if (n <= 0) return false;
    const int modulus = state_modulus();  // num_states never changes during a run
    const bool mirror = mirror_note.holds(n, modulus);
    // From here on next differs from current, and its byte copy is being rewritten.
    mirror_note = {};
    next_bytes_note = {};
    BlockField field{};
    const BlockField* vectors = nullptr;
    if (kernel_takes_states(n, modulus)) {
        const bool bytes = byte_copies_serve(modulus);
        field = {current_grid.origin(),  bytes ? current_bytes : nullptr, next_grid.origin(),
                 bytes && mirror ? next_bytes : nullptr, n, modulus, &screen.pixels[0][GRID_LEFT],
                 SCREEN_WIDTH, GRID_TOP + y_offset, screen.height, off_screen_pixels};
        vectors = &field;
    }
    // This sweep writes every cell of next, its byte copy too, or needs next as it stands.
    const bool next_copy = vectors != nullptr && field.next_bytes != nullptr;
    if (!next_copy || lag_side != n) settle_next_grid();

    int cell = 0;
    const LagGuard guard(n, cell);
    if (sweep_cells(cell, vectors, modulus, next_copy)) return true;
    next_grid_lags = false;  // every cell written
    if (next_copy) next_bytes_note.make(n, modulus);
    return false;
}

void copy_back() {
    const int n = grid_size;
    if (n <= 0) return;
    settle_next_grid();
    if (matrix_on == 1 && cycle_count == matrix_cycle) {
        const StateGrid& next = next_grid;
        for (std::int16_t y = 0; y < n && y < 10; ++y)
            for (std::int16_t x = 0; x < n && x < 10; ++x) print_matrix_value(x, y, next[x][y]);
    }
    const int modulus = state_modulus();
    if (byte_copies_serve(modulus) && next_bytes_note.holds(n, modulus)) {
        if (!outside_note.holds(n, modulus) && outside_the_same(n)) outside_note.make(n, modulus);
        if (outside_note.holds(n, modulus)) {
            // The grids trade storage: current gets next's states, and next
            // reads as current until the next sweep has written it.
            std::int16_t* const cells = current_grid.cells;
            current_grid.cells = next_grid.cells;
            next_grid.cells = cells;
            next_grid_lags = true;
            lag_side = n;
        } else {
            for (int y = 0; y < n; ++y) {
                const std::int16_t* from = next_grid.origin() + y * STRIDE;
                std::int16_t* to = current_grid.origin() + y * STRIDE;
                for (int x = 0; x < n; ++x) to[x] = from[x];
            }
        }
        // Next's byte copy is whole: it becomes current's.
        std::uint8_t* const swap = current_bytes;
        current_bytes = next_bytes;
        next_bytes = swap;
        for (int y = 0; y < n; ++y) {
            std::uint8_t* row = current_bytes + y * STRIDE;
            row[-1] = row[n - 1];
            row[n] = row[0];
        }
        current_note.make(n, modulus);
    } else {
        std::uint8_t* bytes = byte_copies_serve(modulus) ? current_bytes : nullptr;
        const bool in_range = block_kernel().copy_rows(next_grid.origin(), current_grid.origin(), bytes, n, modulus);
        current_note = {};
        if (in_range) current_note.make(n, modulus);
    }
    next_bytes_note = {};
    mirror_note.make(n, modulus);
}
