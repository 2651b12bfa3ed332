// The window display as a module of its own: the program loads it, and SDL
// and the libraries SDL needs with it, only when a run asks for a window.
#include "display/window/window_display.h"

extern "C" __attribute__((visibility("default"))) Display* vorlix_open_window_display(const ViewSettings& settings) {
    return make_window_display(settings).release();
}
