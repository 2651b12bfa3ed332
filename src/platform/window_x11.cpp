#include "platform/window_x11.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace {

XErrorHandler default_handler = nullptr;

int on_x_error(::Display* x_display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return default_handler != nullptr ? default_handler(x_display, error) : 0;
}

}  // namespace

void tolerate_late_x11_wakeups() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // The libX11 that SDL itself loads; looked up at run time so that the
    // program does not need it where there is no X server.
    void* x11 = SDL_LoadObject("libX11.so.6");
    if (x11 == nullptr) return;
    auto* set_handler = reinterpret_cast<XErrorHandler (*)(XErrorHandler)>(SDL_LoadFunction(x11, "XSetErrorHandler"));
    if (set_handler != nullptr) default_handler = set_handler(on_x_error);
}
