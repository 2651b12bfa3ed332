#include "explore_mode/view.h"

#include <algorithm>

namespace {

// The factors in: whole, about 1.5 apart beyond 2.
constexpr int FACTORS_IN[] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64};
constexpr int FACTORS_OUT[] = {2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512};

}  // namespace

std::string zoom_text(Zoom zoom) {
    if (zoom.out > 1) return "1/" + std::to_string(zoom.out);
    return "x" + std::to_string(zoom.in);
}

View::View(int board_width, int board_height, int view_width, int view_height)
    : board_w_(std::max(1, board_width)), board_h_(std::max(1, board_height)), view_w_(std::max(1, view_width)),
      view_h_(std::max(1, view_height)) {}

void View::resize(int view_width, int view_height) {
    view_w_ = std::max(1, view_width);
    view_h_ = std::max(1, view_height);
}

void View::fit() {
    Zoom best{};
    for (const int f : FACTORS_IN)
        if (static_cast<std::int64_t>(board_w_) * f <= view_w_ && static_cast<std::int64_t>(board_h_) * f <= view_h_)
            best = Zoom{f, 1};
    zoom_ = best;
    origin_x_ = 0;
    origin_y_ = 0;
}

std::int64_t View::wrap(std::int64_t value, std::int64_t period) {
    const std::int64_t r = value % period;
    return r < 0 ? r + period : r;
}

int View::cell_x(int u) const {
    return static_cast<int>(wrap((origin_x_ + static_cast<std::int64_t>(u) * zoom_.out) / zoom_.in, board_w_));
}

int View::cell_y(int v) const {
    return static_cast<int>(wrap((origin_y_ + static_cast<std::int64_t>(v) * zoom_.out) / zoom_.in, board_h_));
}

void View::pan(int du, int dv) {
    origin_x_ = wrap(origin_x_ - static_cast<std::int64_t>(du) * zoom_.out, static_cast<std::int64_t>(board_w_) * zoom_.in);
    origin_y_ = wrap(origin_y_ - static_cast<std::int64_t>(dv) * zoom_.out, static_cast<std::int64_t>(board_h_) * zoom_.in);
}

std::vector<Zoom> View::zoom_steps() const {
    std::vector<Zoom> steps;
    // Out only as far as the first factor that shows the whole board.
    std::vector<Zoom> out;
    if (board_w_ > view_w_ || board_h_ > view_h_)
        for (const int f : FACTORS_OUT) {
            out.push_back(Zoom{1, f});
            if ((board_w_ + f - 1) / f <= view_w_ && (board_h_ + f - 1) / f <= view_h_) break;
        }
    steps.assign(out.rbegin(), out.rend());
    for (const int f : FACTORS_IN) steps.push_back(Zoom{f, 1});
    return steps;
}

void View::set_zoom_at(int u, int v, Zoom zoom) {
    // The point under the pointer in the old units; with the floor taken once
    // in the new ones, the same cell stays under the pointer.
    const auto place = [](std::int64_t origin, int at, Zoom from, Zoom to) {
        const std::int64_t p = origin + static_cast<std::int64_t>(at) * from.out;  // origin and at are not negative
        return p * to.in / from.in - static_cast<std::int64_t>(at) * to.out;
    };
    u = std::clamp(u, 0, view_w_ - 1);
    v = std::clamp(v, 0, view_h_ - 1);
    origin_x_ = wrap(place(origin_x_, u, zoom_, zoom), static_cast<std::int64_t>(board_w_) * zoom.in);
    origin_y_ = wrap(place(origin_y_, v, zoom_, zoom), static_cast<std::int64_t>(board_h_) * zoom.in);
    zoom_ = zoom;
}

bool View::zoom_at(int u, int v, int steps) {
    const std::vector<Zoom> ladder = zoom_steps();
    // Where the current factor stands (a factor off the ladder, after a
    // resize, counts as the nearest one below it).
    int here = 0;
    for (std::size_t i = 0; i < ladder.size(); ++i) {
        const Zoom z = ladder[i];
        if (static_cast<std::int64_t>(z.in) * zoom_.out <= static_cast<std::int64_t>(zoom_.in) * z.out)
            here = static_cast<int>(i);
    }
    const int target = std::clamp(here + steps, 0, static_cast<int>(ladder.size()) - 1);
    if (ladder[static_cast<std::size_t>(target)] == zoom_) return false;
    set_zoom_at(u, v, ladder[static_cast<std::size_t>(target)]);
    return true;
}
