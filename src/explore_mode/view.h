// Which cell of the torus each pixel of a view shows: whole zoom factors in
// (a cell as a block of pixels) and out (every n-th cell), a pan that wraps.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A zoom factor: `in` pixels a cell, or one pixel every `out` cells; one of
// the two is always 1.
struct Zoom {
    int in = 1;
    int out = 1;
    bool operator==(const Zoom&) const = default;
};

// "x3", "1/2" or "x1".
std::string zoom_text(Zoom zoom);

class View {
public:
    View(int board_width, int board_height, int view_width, int view_height);

    int board_width() const { return board_w_; }
    int board_height() const { return board_h_; }
    int width() const { return view_w_; }
    int height() const { return view_h_; }
    Zoom zoom() const { return zoom_; }

    // The window changed size: the top left corner stays where it is.
    void resize(int view_width, int view_height);
    // The largest zoom in at which the whole board fits the view (1 when it does not fit at 1).
    void fit();

    // The cell a view pixel shows.
    int cell_x(int u) const;
    int cell_y(int v) const;

    // The picture follows a pointer dragged by (du, dv) pixels.
    void pan(int du, int dv);
    // Zooms steps factors in (positive) or out (negative), keeping the cell
    // under view pixel (u, v) there; false when already at the limit.
    bool zoom_at(int u, int v, int steps);
    void set_zoom_at(int u, int v, Zoom zoom);

    // The factors on offer, out to the first at which the whole board fits.
    std::vector<Zoom> zoom_steps() const;

private:
    static std::int64_t wrap(std::int64_t value, std::int64_t period);

    int board_w_, board_h_;
    int view_w_, view_h_;
    Zoom zoom_;
    // The view's left and top edges on the board, in 1/zoom.in of a cell,
    // from 0 to below the board's side times zoom.in.
    std::int64_t origin_x_ = 0;
    std::int64_t origin_y_ = 0;
};

// The colour of a state: the original's, (state x 3) mod 16.
constexpr std::uint8_t state_colour(int state) { return static_cast<std::uint8_t>((state * 3) % 16); }

// Paints the view of a board's states (row by row, board_width to a row) as
// one Pixel a view pixel, colours[state] for each; rows `stride` Pixels apart.
template <class Pixel>
void render_view(const View& view, const std::uint8_t* states, const Pixel (&colours)[256], Pixel* out,
                 std::ptrdiff_t stride) {
    std::vector<int> columns(static_cast<std::size_t>(view.width()));
    for (int u = 0; u < view.width(); ++u) columns[static_cast<std::size_t>(u)] = view.cell_x(u);
    // One pixel a cell: each row is at most two runs of the board's row (the pan wraps once).
    const bool cell_a_pixel = view.zoom() == Zoom{1, 1};
    const int first_column = view.cell_x(0);
    for (int v = 0; v < view.height(); ++v) {
        const std::uint8_t* row = states + static_cast<std::ptrdiff_t>(view.cell_y(v)) * view.board_width();
        Pixel* line = out + v * stride;
        // A row repeated by the zoom is copied, not looked up again.
        if (v > 0 && view.cell_y(v) == view.cell_y(v - 1)) {
            std::copy(line - stride, line - stride + view.width(), line);
            continue;
        }
        if (cell_a_pixel) {
            for (int u = 0, x = first_column; u < view.width(); x = 0) {
                const int run = std::min(view.width() - u, view.board_width() - x);
                for (int i = 0; i < run; ++i) line[u + i] = colours[row[x + i]];
                u += run;
            }
            continue;
        }
        for (int u = 0; u < view.width(); ++u) line[u] = colours[row[columns[static_cast<std::size_t>(u)]]];
    }
}
