// What the program asks of the window system about its window: whether full
// screen can be had from it, the requests for full screen, place and size, and
// the window's names. On X11 they go to the display (a window manager, when one
// runs, does full screen); on Windows to the window itself. Either way they go
// out at once, in the order they are made, so that a later one always wins over
// an earlier one.
#pragma once

// glutInit with the command line: on X11 on a display that a killed window
// manager may have left naming a window that is gone, with the watch of
// watch_window_placing begun; on Windows after one line when
// ONDALIX_RUN_SECONDS asks for what only make run on Linux does.
void init_window_system(int *argc, char **argv);

// The end of the watch that init_window_system begins on X11 (x_window.h's
// watch_window_placing), once the new window shows. Nothing on Windows.
void window_shown();

// Without a window manager freeglut's X window with no place asked sits at
// (-1, -1), its top row and left column off the screen: this puts it at the
// screen's corner, as GLFW's opens. Nothing where a window manager placed it,
// nor on Windows, whose windows the system places.
void place_unplaced_window();

// True when full screen is asked for with ask_window_manager_fullscreen: on X11
// when a running window manager lists _NET_WM_STATE_FULLSCREEN among the states
// it supports (asked on the display of the current rendering context), always on
// Windows.
bool window_manager_fullscreen();

// Puts the current window in full screen or takes it out: an absolute request,
// so that several quick ones end in the last.
void ask_window_manager_fullscreen(bool on);

// The current window's origin on the screen (inside any frame), or false.
bool window_origin(int &x, int &y);

// Puts the current window's own origin (not its frame's) at x, y with size w by h.
void ask_window_place(int x, int y, int w, int h);

// The size of the screen the current window is on, in pixels.
void screen_size(int &w, int &h);

// Resizes the current window, in order with the requests above.
void ask_window_size(int w, int h);

// Names the current window for docks and task bars on X11, so that they can
// match it with the installed launcher and its icon: WM_CLASS "ondalix",
// "Ondalix" (the launcher's StartupWMClass), and _NET_WM_PID with
// WM_CLIENT_MACHINE, which a window manager otherwise adds only when there is
// one. Nothing on Windows, whose task bar knows the window by its executable.
void name_window_for_desktops();
