/*
 * Loads a handful of Xlib functions at run time and uses them to filter X errors, notice when one
 * window is destroyed, and ask the window manager what it can do. The error handlers get no
 * context argument, so they share file-level state with the public calls. x11_watch_window stores
 * an id; an error on that id, or a DestroyNotify handed to x11_note_event, raises the flag that
 * x11_window_gone returns. The calls that need a display go through x_window, which loads Xlib
 * first and fails off X11.
 */
#include "display/window/window_x11.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace {

// The few Xlib functions the window calls itself.
struct Xlib {
    XErrorHandler (*set_error_handler)(XErrorHandler) = nullptr;
    XIOErrorHandler (*set_io_error_handler)(XIOErrorHandler) = nullptr;
    Atom (*intern_atom)(::Display*, const char*, Bool) = nullptr;
    int (*get_window_property)(::Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                               unsigned long*, unsigned char**) = nullptr;
    int (*free)(void*) = nullptr;
    Status (*send_event)(::Display*, Window, Bool, long, XEvent*) = nullptr;
    int (*flush)(::Display*) = nullptr;
    int (*sync)(::Display*, Bool) = nullptr;
    bool loaded = false;
};

Xlib x;
XErrorHandler previous_handler = nullptr;
void (*lost_connection)(const char*) = nullptr;
// Zero means no window is watched. Both users test for it, as an error can carry the id 0 and
// would otherwise match.
Window watched = 0;
volatile bool gone = false;
volatile bool trapping = false;  // errors expected by the caller: all pass

template <typename F>
void load(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(SDL_LoadFunction(library, name));
}

bool load_xlib() {
    static bool tried = false;
    // A failed load is remembered too, so later calls don't search again.
    if (tried) return x.loaded;
    tried = true;
    void* library = SDL_LoadObject("libX11.so.6");
    if (library == nullptr) return false;
    load(library, "XSetErrorHandler", x.set_error_handler);
    load(library, "XSetIOErrorHandler", x.set_io_error_handler);
    load(library, "XInternAtom", x.intern_atom);
    load(library, "XGetWindowProperty", x.get_window_property);
    load(library, "XFree", x.free);
    load(library, "XSendEvent", x.send_event);
    load(library, "XFlush", x.flush);
    load(library, "XSync", x.sync);
    // All eight or nothing: callers test only this flag, then call the pointers without null
    // checks.
    x.loaded = x.set_error_handler && x.set_io_error_handler && x.intern_atom && x.get_window_property && x.free &&
               x.send_event && x.flush && x.sync;
    return x.loaded;
}

int on_x_error(::Display* display, XErrorEvent* error) {
    if (trapping) return 0;
    // Seen once the window is gone: BadWindow from the input extension's and
    // the core's requests on it, BadDrawable from a frame still on its way.
    if (watched != 0 && error->resourceid == watched &&
        (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        gone = true;
        return 0;
    }
    // Goes by the request code, not the id, so it also covers a send to a window no longer
    // watched. Returning is enough: Xlib ignores the value, and its default handler, which exits,
    // is not reached.
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return previous_handler != nullptr ? previous_handler(display, error) : 0;
}

int on_x_io_error(::Display* display) {
    if (lost_connection != nullptr) lost_connection(DisplayString(display));
    return 0;  // Xlib ends the process
}

// The X display and window of an SDL window; false off X11.
bool x_window(SDL_Window* window, ::Display*& display, Window& id) {
    if (window == nullptr || !load_xlib()) return false;
    SDL_SysWMinfo info;
    // SDL compares this version with its own before it fills the struct, so it must be set first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    id = info.info.x11.window;
    return true;
}

// A property of 32-bit items (windows or atoms) of a window; false when it has none.
bool read_property(::Display* display, Window window, const char* name, Atom type, unsigned long most,
                   unsigned char** data, unsigned long* count) {
    // Xlib hands 32-bit items over as an array of C longs, 8 bytes each on 64-bit Linux, so
    // callers may cast data to Window or Atom pointers. After true the caller must release data
    // with x.free; after false it is null.
    Atom actual = None;
    int format = 0;
    unsigned long after = 0;
    *data = nullptr;
    *count = 0;
    const Atom property = x.intern_atom(display, name, False);
    if (x.get_window_property(display, window, property, 0, static_cast<long>(most), False, type, &actual, &format,
                              count, &after, data) != Success ||
        actual != type || format != 32 || *count == 0) {
        // Xlib allocates a byte even for an empty property, so there can be data to free with a
        // count of 0.
        if (*data != nullptr) x.free(*data);
        *data = nullptr;
        return false;
    }
    return true;
}

Window supporting_window(::Display* display, Window of) {
    unsigned char* data = nullptr;
    unsigned long count = 0;
    if (!read_property(display, of, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1, &data, &count)) return 0;
    const Window w = *reinterpret_cast<Window*>(data);
    x.free(data);
    return w;
}

}  // namespace

void x11_install_handlers(void (*on_lost_connection)(const char* display_name)) {
    static bool installed = false;
    // A second installation would record on_x_error as its own previous handler, and passing an
    // error on would recurse without end.
    if (installed || !load_xlib()) return;
    installed = true;
    lost_connection = on_lost_connection;
    previous_handler = x.set_error_handler(on_x_error);
    x.set_io_error_handler(on_x_io_error);
}

void x11_watch_window(SDL_Window* window) {
    ::Display* display = nullptr;
    Window id = 0;
    gone = false;
    watched = x_window(window, display, id) ? id : 0;
}

void x11_note_event(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& e = event.syswm.msg->msg.x11.event;
    // The window field names what was destroyed; the event field may be a parent that was
    // notified.
    if (e.type == DestroyNotify && watched != 0 && e.xdestroywindow.window == watched) gone = true;
}

bool x11_window_gone() { return gone; }

WindowManagerInfo x11_window_manager(SDL_Window* window) {
    ::Display* display = nullptr;
    Window id = 0;
    if (!x_window(window, display, id)) return {true, true};
    WindowManagerInfo info{false, false};
    const Window root = DefaultRootWindow(display);
    // A manager names a check window on the root, which names itself the same
    // way; a manager that has gone leaves the root's property naming a window
    // that no longer exists (its BadWindow is expected).
    const Window check = supporting_window(display, root);
    if (check == 0) return info;
    // Delivers errors of earlier requests to the normal rules before the trap goes up. The second
    // sync collects those of the check before it comes down.
    x.sync(display, False);
    trapping = true;
    // A stale check window reads as 0, which cannot equal check, already known to be nonzero.
    info.present = supporting_window(display, check) == check;
    x.sync(display, False);
    trapping = false;
    if (!info.present) return info;
    unsigned char* data = nullptr;
    unsigned long count = 0;
    if (read_property(display, root, "_NET_SUPPORTED", XA_ATOM, 4096, &data, &count)) {
        const Atom fullscreen = x.intern_atom(display, "_NET_WM_STATE_FULLSCREEN", False);
        for (unsigned long i = 0; i < count; ++i) info.does_fullscreen |= reinterpret_cast<Atom*>(data)[i] == fullscreen;
        x.free(data);
    }
    return info;
}

bool x11_request_frame_extents(SDL_Window* window) {
    ::Display* display = nullptr;
    Window id = 0;
    if (!x_window(window, display, id)) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = id;
    e.xclient.message_type = x.intern_atom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    e.xclient.format = 32;
    // A window manager selects these events on the root window, so the message is sent there with
    // both masks, while the client window stays named inside it.
    x.send_event(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    // No reply is awaited, so without a flush the request could sit in Xlib's buffer.
    x.flush(display);
    return true;
}
