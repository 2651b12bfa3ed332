// Test double, preloaded into the program: SDL's wakeup message to its own
// window goes to a window that does not exist, as it does when the window has
// been closed before the X server gets to the message. The server answers
// BadWindow, which must not end the program with an error.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstring>

extern "C" Status XSendEvent(Display* display, Window window, Bool propagate, long mask, XEvent* event) {
    using Real = Status (*)(Display*, Window, Bool, long, XEvent*);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "XSendEvent"));
    if (event->type == ClientMessage) {
        char* name = XGetAtomName(display, event->xclient.message_type);
        if (name != nullptr && std::strcmp(name, "_SDL_WAKEUP") == 0) window = 0x1FFFFF;  // no client owns it
        if (name != nullptr) XFree(name);
    }
    return real(display, window, propagate, mask, event);
}
