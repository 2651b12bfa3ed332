// The window's surface: what it shows of the screen. It paints only the
// area that changed since the frame shown last and hands over just that:
// without a GPU (a remote or virtual X server) a renderer would scale and
// send the whole window at every frame, which costs more than the run itself.
// The blinking underscore of the line being read is drawn here too, on the
// surface only, so the screen (and every screenshot) never holds it.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "display/scaling.h"
#include "machine/changed_area.h"
#include "machine/screen.h"

class WindowSurface {
public:
    explicit WindowSurface(Scaling scaling) : scaling_(scaling) {}

    enum class Presented { no_surface, nothing_changed, handed_over };

    // Shows the screen as it stands: what differs from the frame shown last,
    // or all of it (whole, or the surface is new or of another size).
    Presented present(SDL_Window* window, bool whole);

    // Draws the underscore at text cell (row, column), from 1, or takes it
    // off by painting the screen's own pixels back.
    void show_cursor(SDL_Window* window, bool on, int row, int column);
    // The cursor starts a blink afresh: not on the surface now.
    void forget_cursor() { cursor_drawn_ = false; }

private:
    // Paints the screen pixels of an area onto the surface (locked), scaled;
    // the window rectangle they cover.
    SDL_Rect paint(SDL_Surface* surface, int rows, PixelArea pixels) const;

    Scaling scaling_;
    // What the window shows now, to find what changed.
    std::uint8_t shown_[SCREEN_MAX_HEIGHT][SCREEN_WIDTH]{};
    const SDL_Surface* shown_surface_ = nullptr;
    int shown_w_ = 0;
    int shown_h_ = 0;
    int shown_rows_ = -1;
    bool cursor_drawn_ = false;
    PixelArea cursor_cell_{0, 0, 0, 0};  // the screen pixels it covers
};
