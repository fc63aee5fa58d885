// The window on Windows, through Win32: full screen is the window's own style
// and size, set at once, so several quick requests end in the last; no hints
// for a window manager.
#include "desktop/platform/window_manager.h"

#include <GL/freeglut.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace
{

// The window's framed style and outer rectangle from before full screen, kept
// while it covers the screen.
bool covering = false;
LONG_PTR framed_style = 0;
RECT framed_rect{};

HWND current_window() { return WindowFromDC(wglGetCurrentDC()); }

// The outer rectangle of a window of the current style whose client area is `client`.
RECT outer_rect(HWND win, RECT client)
{
    AdjustWindowRectEx(&client, static_cast<DWORD>(GetWindowLongPtrW(win, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(win, GWL_EXSTYLE)));
    return client;
}

} // namespace

void init_window_system(int *argc, char **argv)
{
    if (std::getenv("ONDALIX_RUN_SECONDS"))
        std::printf("ONDALIX_RUN_SECONDS and the picture taken without a display are for make run on Linux only: "
                    "here the window stays until it is closed\n");
    // freeglut takes DISPLAY, as on X, for the name of a display device to
    // measure the screen on; set for X programs (as under wine), it names none
    // and freeglut warns of a bad -display at every start.
    _putenv("DISPLAY=");
    glutInit(argc, argv);
}

void place_unplaced_window() {}

void window_shown() {}

// Windows puts any window in full screen: no window manager to ask.
bool window_manager_fullscreen() { return current_window() != nullptr; }

void ask_window_manager_fullscreen(bool on)
{
    const HWND win = current_window();
    if (!win || on == covering)
        return;
    if (on) {
        framed_style = GetWindowLongPtrW(win, GWL_STYLE);
        GetWindowRect(win, &framed_rect);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(win, MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT &r = monitor.rcMonitor;
        SetWindowLongPtrW(win, GWL_STYLE, (framed_style & ~static_cast<LONG_PTR>(WS_OVERLAPPEDWINDOW)) | WS_POPUP);
        SetWindowPos(win, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    } else {
        SetWindowLongPtrW(win, GWL_STYLE, framed_style);
        const RECT &r = framed_rect;
        SetWindowPos(win, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOOWNERZORDER);
    }
    covering = on;
}

bool window_origin(int &x, int &y)
{
    const HWND win = current_window();
    POINT origin{0, 0};
    if (!win || !ClientToScreen(win, &origin))
        return false;
    x = origin.x;
    y = origin.y;
    return true;
}

void ask_window_place(int x, int y, int w, int h)
{
    const HWND win = current_window();
    if (!win)
        return;
    const RECT r = outer_rect(win, RECT{x, y, x + w, y + h});
    SetWindowPos(win, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOOWNERZORDER);
}

void ask_window_size(int w, int h)
{
    const HWND win = current_window();
    if (!win)
        return;
    const RECT r = outer_rect(win, RECT{0, 0, w, h});
    SetWindowPos(win, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOOWNERZORDER);
}

// The task bar knows the window by its executable: there is nothing to name.
void name_window_for_desktops() {}

void screen_size(int &w, int &h)
{
    w = glutGet(GLUT_SCREEN_WIDTH);
    h = glutGet(GLUT_SCREEN_HEIGHT);
}
