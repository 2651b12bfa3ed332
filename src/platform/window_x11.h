// One X11 detail the window needs, kept apart: Xlib's names clash with ours.
#pragma once

// SDL wakes its own event wait by sending a message to the window over a
// second X connection. When the window is closed before the server gets to
// that message, the server answers BadWindow, and Xlib's default handler ends
// the program with status 1 as SDL shuts down. This lets that one answer pass;
// every other X error still goes to the default handler. Call it before SDL
// starts, so that SDL keeps this handler as the one it chains to and restores.
// Does nothing without libX11.
void tolerate_late_x11_wakeups();
