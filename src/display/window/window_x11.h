// What the window needs of X11 itself, kept apart: Xlib's names clash with
// ours. Xlib is the one SDL loads; its functions are looked up at run time,
// so that the program needs no libX11 where there is no X server. Off X11
// (another SDL video driver, or no libX11) each of these does nothing.
#pragma once

#include <SDL.h>

// Installs Xlib's error handlers. Call it before SDL starts, so that SDL keeps
// the error handler as the one it chains to.
// - SDL wakes its own event wait by sending a message to the window over a
//   second connection; when the window is closed before the server gets to
//   it, the server answers BadWindow, which would end the program with status
//   1 as SDL shuts down. That one answer passes.
// - An error about the watched window once it is gone marks it gone (see
//   x11_window_gone) instead of ending the program with an error dump.
// - The connection lost (the display server went away): on_lost_connection
//   is called with the display's name, and must end the process without
//   returning; no X or SDL call may be made from there.
// Every other error goes to the handler found before.
void x11_install_handlers(void (*on_lost_connection)(const char* display_name));

// The window the error handler and x11_window_gone watch.
void x11_watch_window(SDL_Window* window);

// An SDL_SYSWMEVENT (enabled by the window) that tells the watched window's destruction.
void x11_note_event(const SDL_Event& event);

// The watched window was destroyed from outside (xkill, a tool, a window
// manager gone wrong). SDL must then neither destroy it nor quit: both wait
// for the window's answer, which never comes.
bool x11_window_gone();

struct WindowManagerInfo {
    bool present;          // an EWMH window manager runs: frames, usable area, extents on request
    bool does_fullscreen;  // it acts on _NET_WM_STATE_FULLSCREEN, which SDL's full screen relies on
};

// Which window manager the window's screen has. Off X11: SDL's own means do it all.
WindowManagerInfo x11_window_manager(SDL_Window* window);

// Asks the window manager for the frame it will give the window while it is
// still unmapped; its answer reaches SDL's border sizes a few milliseconds
// later. False when there was no one to ask (off X11).
bool x11_request_frame_extents(SDL_Window* window);
