#include "machine/screen_image.h"

#include "machine/screen.h"

IndexedImage screen_image() {
    IndexedImage image;
    image.width = SCREEN_WIDTH;
    image.height = screen.height;
    image.pixels.assign(&screen.pixels[0][0], &screen.pixels[0][0] + static_cast<std::size_t>(SCREEN_WIDTH) * screen.height);
    return image;
}
