// The X11 pieces that the GLFW window shares with the freeglut one: the display
// made ready before a toolkit opens its own connection, and the window that the
// window-manager requests go to when no GL context names it.
#pragma once

struct _XDisplay;
using XWindowHandle = unsigned long;

// The display named by the -display option, or null.
const char *display_option(int argc, char **argv);

// Puts a window not yet shown at x, y as the user asked: a window manager
// takes the place as given, as freeglut's window's from -geometry.
void place_window_as_asked(_XDisplay *dpy, XWindowHandle win, int x, int y);

// The display a toolkit will open (-display in argv, else DISPLAY), with what a
// killed window manager left on it taken away; null when it cannot be opened.
// Kept open until the toolkit has its own connection: were it the server's only
// client, closing it first would reset a server run without -noreset.
_XDisplay *open_display_before_toolkit(int argc, char **argv);
void close_display_after_toolkit(_XDisplay *dpy);

// A window manager that ends while it places a new window (twm waiting for
// the click that places it) leaves the window unmapped for good, and the
// toolkit waiting for it to show for ever. Watched on a connection of its own
// from before the window is made (begun while `dpy`, the connection of
// open_display_before_toolkit, is open, so that a server with no other client
// does not reset) until window_shown: when the window manager that ran has
// ended and the window has not shown a few seconds later, one line says so and
// the process ends with a failure status.
void watch_window_placing(int argc, char **argv);

// The window of the requests of window_manager.h while no GL context is current.
void use_x_window(_XDisplay *dpy, XWindowHandle win);
