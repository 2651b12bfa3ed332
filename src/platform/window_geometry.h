// Where the screen goes in the window: pure arithmetic, no SDL.
#pragma once

struct Rect {
    int x, y, w, h;
};

// The screen is always shown 4:3 (the 350-line mode stretched as a monitor
// showed it): window size for a whole-number scale.
constexpr int WINDOW_BASE_WIDTH = 640;
constexpr int WINDOW_BASE_HEIGHT = 480;

// The largest scale, 1 to 3, whose window fits the desktop; 1 when none does.
int pick_window_scale(int desktop_width, int desktop_height);

// The largest 4:3 rectangle that fits the output, centred (letterbox or pillarbox).
Rect letterbox(int output_width, int output_height);
