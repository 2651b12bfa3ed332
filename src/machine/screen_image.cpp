/*
 * Copies the screen's lines into an image that owns its pixels, so later drawing leaves it
 * unchanged.
 */
#include "machine/screen_image.h"

#include "machine/screen.h"

IndexedImage screen_image() {
    IndexedImage image;
    image.width = SCREEN_WIDTH;
    image.height = screen.height;
    if (screen.height == 350) {
        image.aspect_width = 35;
        image.aspect_height = 48;
    }
    // Rows lie end to end, so one range covers them; at height 0 it is empty.
    image.pixels.assign(&screen.pixels[0][0], &screen.pixels[0][0] + static_cast<std::size_t>(SCREEN_WIDTH) * screen.height);
    return image;
}
