// The window's X11 connection, for the window host's own wait for events
// (sdl_events.cpp). Apart because Xlib's headers define names (KeyPress, None, Status)
// that clash with the host's own.
#pragma once

struct SDL_Window;

namespace hosts {

// The descriptor of the X11 connection `window` is on, or -1 on another window system.
int x11Connection(SDL_Window* window);

}  // namespace hosts
