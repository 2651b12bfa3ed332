/*
 * Keeps an SDL window surface in step with the screen's pixels by repainting only the rectangle
 * that differs from a kept copy of the last frame. present finds that rectangle, paint scales it
 * onto the surface, and the copy and the surface's size are recorded afterwards, so the next call
 * compares with what was painted. show_cursor goes through the same paint and then lays its ink on
 * the surface alone; cursor_drawn_ and cursor_cell_ tell present when a change runs into that ink.
 */
#include "display/window/window_surface.h"

#include <algorithm>
#include <cstring>

#include "display/window/window_paint.h"
#include "display/window/window_x11.h"
#include "machine/palette.h"

namespace {

// Ends are exclusive, so areas that only share an edge do not touch: x 0 to 8 beside x 8 to 16
// fails on 8 < 8.
bool touches(const PixelArea& a, const PixelArea& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

void unlock(SDL_Surface* surface) {
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

}  // namespace

WindowSurface::Presented WindowSurface::present(SDL_Window* window, bool whole) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);  // a new one after a resize
    if (surface == nullptr) return Presented::no_surface;
    const int rows = screen.graphics ? screen.height : 0;
    // shown_rows_ starts at -1, so the first call is whole even when there are no graphics rows.
    whole = whole || surface != shown_surface_ || surface->w != shown_w_ || surface->h != shown_h_ || rows != shown_rows_;
    // The rectangle of screen pixels that differ from the frame shown last.
    PixelArea changed{0, 0, SCREEN_WIDTH, rows};
    if (!whole) {
        changed = changed_area(&screen.pixels[0][0], &shown_[0][0], SCREEN_WIDTH, rows, SCREEN_WIDTH);
        if (changed.empty()) return Presented::nothing_changed;  // written again, but nothing looks different
        // A change that reaches into the underscore paints all of it over,
        // or what it leaves would stay on the window.
        if (cursor_drawn_ && touches(changed, cursor_cell_))
            changed = PixelArea{std::min(changed.x0, cursor_cell_.x0), std::min(changed.y0, cursor_cell_.y0),
                                std::max(changed.x1, cursor_cell_.x1), std::max(changed.y1, cursor_cell_.y1)};
    }
    // The kept copy is still untouched here, so after a failed lock the next call finds the same
    // difference again.
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return Presented::nothing_changed;
    if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_Rect area{0, 0, surface->w, surface->h};
    if (rows > 0) {
        const SDL_Rect painted = paint(surface, rows, changed);
        // Full rows are copied though only some columns changed: outside those columns both sides
        // are equal already.
        for (int y = changed.y0; y < changed.y1; ++y) std::memcpy(shown_[y], screen.pixels[y], SCREEN_WIDTH);
        if (!whole) area = painted;
        // The underscore is painted over: it shows again when due.
        if (whole || touches(changed, cursor_cell_)) cursor_drawn_ = false;
    }
    unlock(surface);
    shown_surface_ = surface;
    shown_w_ = surface->w;
    shown_h_ = surface->h;
    shown_rows_ = rows;
    SDL_UpdateWindowSurfaceRects(window, &area, 1);
    return Presented::handed_over;
}

SDL_Rect WindowSurface::paint(SDL_Surface* surface, int rows, PixelArea pixels) const {
    std::uint32_t colour[16];
    for (int i = 0; i < 16; ++i) colour[i] = SDL_MapRGB(surface->format, PALETTE[i].r, PALETTE[i].g, PALETTE[i].b);
    const Rect picture = picture_area(surface->w, surface->h, rows, scaling_);
    const PaintTarget target{static_cast<std::uint8_t*>(surface->pixels), surface->pitch, surface->format->BytesPerPixel};
    const Rect r = scaling_ == Scaling::sharp
                       ? paint_sharp(&screen.pixels[0][0], rows, pixels, picture, colour, target,
                                     PixelChannels{{surface->format->Rmask, surface->format->Gmask, surface->format->Bmask}})
                       : paint_scaled(&screen.pixels[0][0], rows, pixels, picture, colour, target);
    return SDL_Rect{r.x, r.y, r.w, r.h};
}

// Taking it off repaints the cell given here, not cursor_cell_, so row and column must be those it
// was drawn with.
void WindowSurface::show_cursor(SDL_Window* window, bool on, int row, int column) {
    if (on == cursor_drawn_ || window == nullptr || !screen.graphics || x11_window_gone()) return;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)) return;
    const int rows = screen.height;
    const int h = screen.cell_height;
    // The two bottom lines of the cursor's cell.
    const PixelArea cell{(column - 1) * CELL_WIDTH, row * h - 2, column * CELL_WIDTH, std::min(row * h, rows)};
    if (row < 1 || cell.y0 >= rows) return unlock(surface);
    SDL_Rect area = paint(surface, rows, cell);
    const Rgb ink = PALETTE[screen.text_color & 15];
    if (on) {
        // The cell's own pixels: what sharp scaling repainted around it stays blended.
        const Rect p = picture_area(surface->w, surface->h, rows, scaling_);
        const Span across = scaled_span(cell.x0, SCREEN_WIDTH, p.w), to = scaled_span(cell.x1 - 1, SCREEN_WIDTH, p.w);
        const Span down = scaled_span(cell.y0, rows, p.h), end = scaled_span(cell.y1 - 1, rows, p.h);
        SDL_Rect ink_area{p.x + across.first, p.y + down.first, to.end - across.first, end.end - down.first};
        SDL_FillRect(surface, &ink_area, SDL_MapRGB(surface->format, ink.r, ink.g, ink.b));
    }
    unlock(surface);
    cursor_cell_ = cell;
    cursor_drawn_ = on;
    SDL_UpdateWindowSurfaceRects(window, &area, 1);
}
