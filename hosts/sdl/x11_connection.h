// The window's X11 connection, for the window host's own wait for events
// (sdl_events.cpp), and whether a window manager there makes windows fullscreen.
// Apart because Xlib's headers define names (KeyPress, None, Status)
// that clash with the host's own.
#pragma once

struct SDL_Window;

namespace hosts {

// The descriptor of the X11 connection `window` is on, or -1 on another window system.
int x11Connection(SDL_Window* window);

// False when `window` is on X11 and no window manager there offers the fullscreen state
// (_NET_WM_STATE_FULLSCREEN in the root window's _NET_SUPPORTED): plain X, or a manager
// without it, where SDL's fullscreen leaves the window its size and draws cropped. True
// on every other window system, whose own fullscreen SDL uses.
bool windowManagerFullscreens(SDL_Window* window);

}  // namespace hosts
