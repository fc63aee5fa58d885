// What the program tells the X display about its window, and how it asks for
// the window's place and size: is there a window manager that can put a window
// in full screen, and the requests for full screen, place and size. The requests
// go straight to the display, in the order they are made, so that a later one
// always wins over an earlier one.
#pragma once

// glutInit with the command line, on a display that a killed window manager may
// have left naming a window that is gone.
void init_window_system(int *argc, char **argv);

// True when a running window manager lists _NET_WM_STATE_FULLSCREEN among the
// states it supports. Asked on the display of the current rendering context.
bool window_manager_fullscreen();

// Asks the window manager to put the current window in full screen or take it
// out: an absolute request, so that several quick ones end in the last.
void ask_window_manager_fullscreen(bool on);

// The current window's origin on the screen (inside any frame), or false.
bool window_origin(int &x, int &y);

// Puts the current window's own origin (not its frame's) at x, y with size w by h.
void ask_window_place(int x, int y, int w, int h);

// Resizes the current window, in order with the requests above.
void ask_window_size(int w, int h);

// Names the current window for docks and task bars, so that they can match it
// with the installed launcher and its icon: WM_CLASS "ondalix", "Ondalix" (the
// launcher's StartupWMClass), and _NET_WM_PID with WM_CLIENT_MACHINE, which a
// window manager otherwise adds only when there is one.
void name_window_for_desktops();
