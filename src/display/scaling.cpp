/*
 * Fits a 4:3 picture into a space by integer arithmetic. picture_area tries the largest whole
 * factor first and falls back to letterbox; window_scale runs the same search on the usable area
 * less the frame.
 */
#include "display/scaling.h"

#include <algorithm>

// Adding 1 before dividing by 3 rounds to nearest: 350 gives 1401 / 3 = 467.
int picture_width(int height) { return static_cast<int>((4LL * height + 1) / 3); }

int picture_unit(int lines) { return std::max(lines, 480); }

int whole_factor(int lines, int width, int height) {
    if (lines <= 0 || width <= 0 || height <= 0) return 0;
    const int unit = picture_unit(lines);
    // Height gives the first guess, width lowers it: 480 lines in 1000 x 1000 start at 2, but 1280
    // is too wide, leaving 1.
    int k = height / unit;
    while (k > 0 && picture_width(k * unit) > width) --k;
    return k;
}

Rect letterbox(int output_width, int output_height) {
    if (output_width <= 0 || output_height <= 0) return {0, 0, 0, 0};
    // Width limited by height, or height by width, whichever is tighter; integer maths throughout.
    int w = output_width;
    int h = static_cast<int>(static_cast<long long>(w) * 3 / 4);
    if (h > output_height) {
        h = output_height;
        w = static_cast<int>(static_cast<long long>(h) * 4 / 3);
    }
    // An output 1 pixel wide makes h 0 above.
    w = std::max(w, 1);
    h = std::max(h, 1);
    return {(output_width - w) / 2, (output_height - h) / 2, w, h};
}

Rect picture_area(int output_width, int output_height, int lines, Scaling scaling) {
    const int k = scaling == Scaling::integer ? whole_factor(lines, output_width, output_height) : 0;
    // Fit and sharp arrive here with 0 as well.
    if (k == 0) return letterbox(output_width, output_height);
    const int h = k * picture_unit(lines);
    const int w = picture_width(h);
    return {(output_width - w) / 2, (output_height - h) / 2, w, h};
}

int window_scale(int lines, int usable_width, int usable_height, FrameExtents frame, int asked) {
    const int fit = std::max(1, whole_factor(lines, usable_width - frame.left - frame.right,
                                             usable_height - frame.top - frame.bottom));
    return asked > 0 ? std::min(asked, fit) : fit;
}

Point window_position(Rect usable, FrameExtents frame, int width, int height) {
    const int outer_w = width + frame.left + frame.right;
    const int outer_h = height + frame.top + frame.bottom;
    // An oversized window makes the difference negative; the clamp then pins its frame to the
    // usable corner.
    return {usable.x + frame.left + std::max(0, (usable.w - outer_w) / 2),
            usable.y + frame.top + std::max(0, (usable.h - outer_h) / 2)};
}

// The least u with u * count / length >= index: ceil(index * length / count).
int scaled_edge(int index, int count, int length) {
    if (count <= 0) return 0;
    const long long product = static_cast<long long>(index) * length;
    // Adding count - 1 rounds up: 3 pixels over 10 have edges 0, 4, 7, 10.
    return static_cast<int>((product + count - 1) / count);
}
