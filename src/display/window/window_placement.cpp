#include "display/window/window_placement.h"

#include <algorithm>
#include <cstdio>

#include "display/window/app_icon.h"

namespace {

// How long a window manager may take to tell the frame it will give the window
// (a few milliseconds as a rule; much longer on a loaded machine).
constexpr Uint32 FRAME_EXTENTS_WAIT_MS = 500;

// The 1x picture, the window's least size: every column and line shows in it.
int unit_height(int lines) { return picture_unit(lines); }
int unit_width(int lines) { return picture_width(picture_unit(lines)); }

}  // namespace

bool WindowPlacement::open(int lines, const ViewSettings& settings) {
    lines_ = lines;
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.refresh_rate > 0)
        frame_ = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / desktop.refresh_rate;
    window_ = SDL_CreateWindow("Vorlix", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, unit_width(lines_),
                               unit_height(lines_), SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) return no_window();
    // Before the window is placed: SDL moves the window again as it sets
    // the minimum, and the manager would then take the place for the inside's.
    SDL_SetWindowMinimumSize(window_, unit_width(lines_), unit_height(lines_));
    x11_watch_window(window_);
    manager_ = x11_window_manager(window_);
    const FrameExtents frame = frame_extents();
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 && SDL_GetDisplayBounds(0, &usable) != 0)
        usable = SDL_Rect{0, 0, desktop.w, desktop.h};
    usable_ = Rect{usable.x, usable.y, usable.w, usable.h};
    const int scale = window_scale(lines_, usable.w, usable.h, frame, settings.scale);
    if (settings.scale > scale)
        std::fprintf(stderr, "vorlix: note: --scale=%d does not fit the desktop; using %d\n", settings.scale, scale);
    const int h = unit_height(lines_) * scale;
    const int w = picture_width(h);
    SDL_SetWindowSize(window_, w, h);
    place(frame, w, h);
    set_icon();
    if (settings.fullscreen) set_fullscreen(true);
    SDL_ShowWindow(window_);
    if (SDL_GetWindowSurface(window_) == nullptr) return no_window();
    SDL_ShowCursor(fullscreen_ ? SDL_DISABLE : SDL_ENABLE);
    SDL_StartTextInput();
    return true;
}

void WindowPlacement::close() {
    if (window_ != nullptr && !x11_window_gone()) SDL_DestroyWindow(window_);
    window_ = nullptr;
}

bool WindowPlacement::no_window() {
    std::fprintf(stderr, "vorlix: no window: %s\n", SDL_GetError());
    close();
    return false;
}

void WindowPlacement::set_lines(int lines) {
    if (lines == lines_) return;
    lines_ = lines;
    SDL_SetWindowMinimumSize(window_, unit_width(lines_), unit_height(lines_));
}

// The frame a window manager will give the window, asked before it is
// mapped (so that it can be placed with its frame on the screen); none
// without a manager, which would never answer.
FrameExtents WindowPlacement::frame_extents() {
    FrameExtents frame{0, 0, 0, 0};
    frames_known_ = true;
    if (!manager_.present || !x11_request_frame_extents(window_)) return frame;
    const Uint32 start = SDL_GetTicks();
    while (SDL_GetTicks() - start < FRAME_EXTENTS_WAIT_MS) {
        SDL_PumpEvents();
        if (borders(frame)) return frame;
        SDL_Delay(2);
    }
    frames_known_ = false;  // placed once more when the frame shows
    return frame;
}

bool WindowPlacement::borders(FrameExtents& frame) const {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0 || (top | left | bottom | right) == 0)
        return false;
    frame = FrameExtents{top, left, bottom, right};
    return true;
}

void WindowPlacement::place(FrameExtents frame, int w, int h) {
    const Point at = window_position(usable_, frame, w, h);
    SDL_SetWindowPosition(window_, at.x, at.y);
}

void WindowPlacement::set_icon() {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(APP_ICON_RGBA), APP_ICON_SIZE,
                                                           APP_ICON_SIZE, 32, APP_ICON_SIZE * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

// SDL's full screen only asks the window manager for it; with none (or one
// that does not do it) the window is made borderless and placed over the
// whole screen by hand, or SDL would draw for a size the window never got.
bool WindowPlacement::set_fullscreen(bool on) {
    if (window_ == nullptr || on == fullscreen_) return false;
    if (manager_.does_fullscreen) {
        SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    } else if (on) {
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        SDL_Rect bounds{0, 0, windowed_.w, windowed_.h};
        SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowMinimumSize(window_, 1, 1);  // a screen may be smaller than the picture
        SDL_SetWindowPosition(window_, bounds.x, bounds.y);
        SDL_SetWindowSize(window_, bounds.w, bounds.h);
        SDL_RaiseWindow(window_);
    } else {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowMinimumSize(window_, unit_width(lines_), unit_height(lines_));
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
    fullscreen_ = on;
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
    return true;
}

void WindowPlacement::size_changed(int width, int height) {
    // Nothing holds a window to its minimum size without a manager.
    if (!fullscreen_ && !manager_.present && (width < unit_width(lines_) || height < unit_height(lines_)))
        SDL_SetWindowSize(window_, std::max(width, unit_width(lines_)), std::max(height, unit_height(lines_)));
}

// A manager that told its frame only once the window showed (a slow or busy
// one): the scale was picked without the frame, so fitted and placed once more.
void WindowPlacement::shown(int asked_scale) {
    if (frames_known_ || fullscreen_) return;
    FrameExtents frame{};
    if (!borders(frame)) return;
    frames_known_ = true;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const int fitted = unit_height(lines_) * window_scale(lines_, usable_.w, usable_.h, frame, asked_scale);
    if (fitted < h) {
        h = fitted;
        w = picture_width(h);
        SDL_SetWindowSize(window_, w, h);
    }
    place(frame, w, h);
}
