#include "platform/scaling.h"

#include <algorithm>

int pick_window_scale(int desktop_width, int desktop_height) {
    for (int scale = 3; scale > 1; --scale)
        if (WINDOW_BASE_WIDTH * scale <= desktop_width && WINDOW_BASE_HEIGHT * scale <= desktop_height) return scale;
    return 1;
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
    w = std::max(w, 1);
    h = std::max(h, 1);
    return {(output_width - w) / 2, (output_height - h) / 2, w, h};
}

// The least u with u * count / length >= index: ceil(index * length / count).
int scaled_edge(int index, int count, int length) {
    if (count <= 0) return 0;
    const long long product = static_cast<long long>(index) * length;
    // Adding count - 1 rounds up: index 1 of 3 onto 8 gives (8 + 2) / 3 = 3.
    return static_cast<int>((product + count - 1) / count);
}
