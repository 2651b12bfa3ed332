// Where the window goes and how big it is: opened hidden, sized to the
// largest whole scale whose window and frame fit the desktop's usable area,
// centred in it with the title bar on the screen; full screen and back, by
// the window manager or by hand where there is none.
#pragma once

#include <SDL.h>

#include <chrono>

#include "display/display.h"
#include "display/scaling.h"
#include "display/window/window_x11.h"

class WindowPlacement {
public:
    // Opens the window for a screen of `lines` lines and shows it; false,
    // with SDL's reason on standard error, when it cannot (closed again).
    bool open(int lines, const ViewSettings& settings);
    void close();
    SDL_Window* window() const { return window_; }

    // The screen's lines changed with its mode: the smallest window follows.
    void set_lines(int lines);
    // False when nothing changed.
    bool set_fullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }

    // What the window manager did to the window.
    void size_changed(int width, int height);
    void shown(int asked_scale);

    // The desktop's refresh: a frame's time.
    Clock::duration frame() const { return frame_; }

private:
    FrameExtents frame_extents();
    bool borders(FrameExtents& frame) const;
    void place(FrameExtents frame, int w, int h);
    void set_icon();
    bool no_window();

    SDL_Window* window_ = nullptr;
    int lines_ = 480;  // the screen's lines in the window's mode
    WindowManagerInfo manager_{false, false};
    bool frames_known_ = true;
    Rect usable_{0, 0, 0, 0};
    bool fullscreen_ = false;
    SDL_Rect windowed_{0, 0, 0, 0};  // the window before a full screen made by hand
    Clock::duration frame_ = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / 60;
};
