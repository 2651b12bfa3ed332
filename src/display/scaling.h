// Where the screen goes in a window or on a page, how big a window is, and
// which output pixels each screen pixel covers: pure arithmetic, no display
// library.
#pragma once

struct Rect {
    int x, y, w, h;
};

// The screen is always shown 4:3 (the 350-line mode stretched as a monitor
// showed it). The picture's width for a height, rounded to the nearest pixel.
int picture_width(int height);

// The height of the 1x picture of a screen of `lines` lines: the lines
// themselves, but never less than 480, so that at 4:3 the picture is at
// least 640 pixels wide and shows every column (the 350-line mode at 1x is
// 640 x 480, its lines stretched). Whole factors are multiples of it.
int picture_unit(int lines);

// How a picture is fitted into an output of any size: the largest whole
// multiple of the screen's lines (even strokes), or the whole height, its
// pixels scaled by nearest neighbour (fit) or blended only at their edges
// (sharp).
enum class Scaling { integer, fit, sharp };

// The largest whole factor k whose picture (k x picture_unit(lines) high,
// 4:3) fits the output; 0 when not even the 1x picture fits.
int whole_factor(int lines, int width, int height);

// The largest 4:3 rectangle that fits the output, centred (letterbox or pillarbox).
Rect letterbox(int output_width, int output_height);

// Where the picture of a screen of `lines` lines goes in an output: centred,
// at the largest whole factor of picture_unit(lines) (integer; an output
// smaller than the 1x picture gets the largest 4:3 rectangle instead) or
// filling the height (fit, sharp).
Rect picture_area(int output_width, int output_height, int lines, Scaling scaling);

// What a window manager adds around the window: title bar and borders.
struct FrameExtents {
    int top, left, bottom, right;
};

// The window's scale: the largest whole factor whose window and frame fit
// the usable area, at least 1; an asked scale (above 0) is lowered to it.
int window_scale(int lines, int usable_width, int usable_height, FrameExtents frame, int asked);

// Where the inside of a window of the given size goes: its frame centred in
// the usable area, and never above or left of it, so that the title bar
// stays on the screen.
struct Point {
    int x, y;
};
Point window_position(Rect usable, FrameExtents frame, int width, int height);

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
