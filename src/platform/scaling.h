// Where the screen goes in a window or on a page, and which output pixels
// each screen pixel covers: pure arithmetic, no display library.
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

// Nearest-neighbour scaling of `count` screen pixels onto `length` output
// pixels: output pixel u shows screen pixel u * count / length. So screen
// pixel i covers the output pixels [scaled_edge(i), scaled_edge(i + 1)),
// none when the output is smaller and it is left out.
struct Span {
    int first, end;
};
int scaled_edge(int index, int count, int length);
inline Span scaled_span(int index, int count, int length) {
    return {scaled_edge(index, count, length), scaled_edge(index + 1, count, length)};
}
