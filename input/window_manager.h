// The one question the keyboard asks the X display: is there a window manager
// that can put a window in full screen.
#pragma once

// True when a running window manager lists _NET_WM_STATE_FULLSCREEN among the
// states it supports. Asked on the display of the current rendering context.
bool window_manager_fullscreen();
