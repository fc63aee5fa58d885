// What the program tells the X display about its window, and the one question
// the keyboard asks it: is there a window manager that can put a window in full
// screen.
#pragma once

// True when a running window manager lists _NET_WM_STATE_FULLSCREEN among the
// states it supports. Asked on the display of the current rendering context.
bool window_manager_fullscreen();

// Names the current window for docks and task bars, so that they can match it
// with the installed launcher and its icon: WM_CLASS "ondalix", "Ondalix" (the
// launcher's StartupWMClass), and _NET_WM_PID with WM_CLIENT_MACHINE, which a
// window manager otherwise adds only when there is one.
void name_window_for_desktops();
