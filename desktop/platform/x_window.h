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

// The window of the requests of window_manager.h while no GL context is current.
void use_x_window(_XDisplay *dpy, XWindowHandle win);
