// Window-manager check on the X display, through Xlib: for the freeglut window
// that of the current GL context, for the GLFW window the one it was given.
#include "desktop/platform/window_manager.h"
#include "desktop/platform/x_window.h"

#include <epoxy/glx.h>

#include <GL/freeglut.h>
#include <X11/Xproto.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>

namespace
{

bool x_read_failed = false;

// The window without a GL context that the requests go to.
Display *given_display = nullptr;
Window given_window = None;

int note_failed_read(Display *, XErrorEvent *e)
{
    x_read_failed = x_read_failed || (e->error_code == BadWindow && e->request_code == X_GetProperty);
    return 0;
}

// The window a window manager names on the root window to show that it runs,
// or None.
Window supporting_window(Display *dpy, Window of, Atom check)
{
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char *data = nullptr;
    Window w = None;
    if (XGetWindowProperty(dpy, of, check, 0, 1, False, XA_WINDOW, &type, &format, &n, &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && n == 1)
        w = *reinterpret_cast<const Window *>(data);
    if (data)
        XFree(data);
    return w;
}

// A window manager that was killed leaves the root window naming a check window
// that is gone. glutInit reads that window and gives up when it cannot, so the
// stale names are taken away first, as the next window manager would.
void forget_vanished_window_manager(Display *dpy)
{
    const Window root = DefaultRootWindow(dpy);
    const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
    const Window w = supporting_window(dpy, root, check);
    if (w != None) {
        XSync(dpy, False);
        x_read_failed = false;
        const XErrorHandler before = XSetErrorHandler(note_failed_read);
        supporting_window(dpy, w, check);
        XSync(dpy, False);
        XSetErrorHandler(before);
        if (x_read_failed) {
            XDeleteProperty(dpy, root, check);
            XDeleteProperty(dpy, root, XInternAtom(dpy, "_NET_SUPPORTED", False));
            XSync(dpy, False); // done before glutInit reads them on a connection of its own
        }
    }
}

// The watch of watch_window_placing, on a connection of its own. Never
// destroyed: a failure that ends the process during the watch (the toolkit's,
// the watch's own) must not meet a joinable thread on its way out.
struct PlacingWatch {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    bool shown = false;
};
PlacingWatch &placing = *new PlacingWatch;

// Whether a client redirects the root window's children: a window manager runs.
bool window_manager_runs(Display *dpy)
{
    XWindowAttributes a{};
    return XGetWindowAttributes(dpy, DefaultRootWindow(dpy), &a) && (a.all_event_masks & SubstructureRedirectMask);
}

void watch_placing(Display *dpy)
{
    using namespace std::chrono_literals;
    // Time for a request to map that went out after the window manager ended,
    // and so straight through, to show the window.
    constexpr auto kShowAfterEnd = 3s;
    std::unique_lock lock(placing.mutex);
    std::optional<std::chrono::steady_clock::time_point> ended;
    while (!placing.shown) {
        // Blocks while the window manager holds the server, as twm does while it places.
        lock.unlock();
        const bool runs = window_manager_runs(dpy);
        lock.lock();
        if (!runs && !ended)
            ended = std::chrono::steady_clock::now();
        if (ended && !placing.shown && std::chrono::steady_clock::now() - *ended > kShowAfterEnd) {
            std::puts("The window manager ended while it was placing the window, which it never showed");
            std::fflush(stdout);
            // The main thread is stuck in the toolkit: nothing to unwind.
            std::_Exit(EXIT_FAILURE);
        }
        placing.wake.wait_for(lock, 100ms);
    }
    lock.unlock();
    XCloseDisplay(dpy);
}

bool current_window(Display *&dpy, Window &win)
{
    dpy = glXGetCurrentDisplay();
    win = glXGetCurrentDrawable();
    if (!dpy || !win) {
        dpy = given_display;
        win = given_window;
    }
    return dpy && win;
}

} // namespace

const char *display_option(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-display") == 0)
            return argv[i + 1];
    return nullptr;
}

void place_window_as_asked(Display *dpy, XWindowHandle win, int x, int y)
{
    XSizeHints *hints = XAllocSizeHints();
    long supplied = 0;
    if (hints) {
        XGetWMNormalHints(dpy, win, hints, &supplied);
        hints->flags |= USPosition;
        hints->x = x;
        hints->y = y;
        XSetWMNormalHints(dpy, win, hints);
        XFree(hints);
    }
    XMoveWindow(dpy, win, x, y);
    XFlush(dpy);
}

Display *open_display_before_toolkit(int argc, char **argv)
{
    Display *dpy = XOpenDisplay(display_option(argc, argv));
    if (dpy) // else the toolkit says why
        forget_vanished_window_manager(dpy);
    return dpy;
}

void close_display_after_toolkit(Display *dpy)
{
    if (dpy)
        XCloseDisplay(dpy);
}

void use_x_window(Display *dpy, XWindowHandle win)
{
    given_display = dpy;
    given_window = win;
}

void init_window_system(int *argc, char **argv)
{
    // This connection stays open until glutInit has its own: were it the server's
    // only client, closing it would reset a server run without -noreset (as
    // under xinit or xvfb-run), and glutInit's connection would land in the reset.
    Display *dpy = open_display_before_toolkit(*argc, argv);
    watch_window_placing(*argc, argv);
    glutInit(argc, argv);
    close_display_after_toolkit(dpy);
}

void watch_window_placing(int argc, char **argv)
{
    Display *dpy = XOpenDisplay(display_option(argc, argv));
    if (!dpy)
        return; // the toolkit says why
    if (!window_manager_runs(dpy)) {
        XCloseDisplay(dpy);
        return;
    }
    placing.shown = false;
    placing.thread = std::thread(watch_placing, dpy);
}

void window_shown()
{
    if (!placing.thread.joinable())
        return;
    {
        const std::lock_guard lock(placing.mutex);
        placing.shown = true;
    }
    placing.wake.notify_one();
    placing.thread.join();
}

void place_unplaced_window()
{
    Display *dpy;
    Window win, root, parent, *children = nullptr;
    unsigned n = 0;
    if (!current_window(dpy, win) || !XQueryTree(dpy, win, &root, &parent, &children, &n))
        return;
    if (children)
        XFree(children);
    XWindowAttributes a{};
    if (parent == root && XGetWindowAttributes(dpy, win, &a) && a.x == -1 && a.y == -1) {
        XMoveWindow(dpy, win, 0, 0);
        XFlush(dpy);
    }
}

bool window_manager_fullscreen()
{
    Display *dpy;
    Window win;
    if (!current_window(dpy, win))
        return false;
    // A window manager that follows the extended hints lists them on the root window.
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char *data = nullptr;
    const Atom supported = XInternAtom(dpy, "_NET_SUPPORTED", False);
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), supported, 0, 4096, False, XA_ATOM, &type, &format, &n, &after,
                           &data) != Success)
        return false;
    const Atom wanted = XInternAtom(dpy, "_NET_WM_STATE_FULLSCREEN", False);
    bool found = false;
    if (type == XA_ATOM && format == 32) {
        const Atom *atoms = reinterpret_cast<const Atom *>(data);
        for (unsigned long i = 0; i < n && !found; ++i)
            found = atoms[i] == wanted;
    }
    if (data)
        XFree(data);
    return found;
}

void name_window_for_desktops()
{
    Display *dpy;
    Window win;
    if (!current_window(dpy, win))
        return;
    char name[] = "ondalix", klass[] = "Ondalix";
    XClassHint hint{name, klass};
    XSetClassHint(dpy, win, &hint);
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
        XTextProperty text{};
        char *hosts[] = {host};
        if (XStringListToTextProperty(hosts, 1, &text)) {
            XSetWMClientMachine(dpy, win, &text);
            XFree(text.value);
        }
    }
    const unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(dpy, win, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&pid), 1);
    XFlush(dpy);
}

void ask_window_manager_fullscreen(bool on)
{
    Display *dpy;
    Window win;
    if (!current_window(dpy, win))
        return;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = win;
    ev.xclient.message_type = XInternAtom(dpy, "_NET_WM_STATE", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = on ? 1 : 0; // _NET_WM_STATE_ADD, _NET_WM_STATE_REMOVE
    ev.xclient.data.l[1] = static_cast<long>(XInternAtom(dpy, "_NET_WM_STATE_FULLSCREEN", False));
    ev.xclient.data.l[3] = 1; // from an application
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(dpy);
}

bool window_origin(int &x, int &y)
{
    Display *dpy;
    Window win, child;
    return current_window(dpy, win) && XTranslateCoordinates(dpy, win, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
}

void ask_window_place(int x, int y, int w, int h)
{
    Display *dpy;
    Window win;
    if (!current_window(dpy, win))
        return;
    // With static gravity a window manager puts the window itself where asked and
    // its frame (a title bar) around it; the default puts the frame there instead.
    XSizeHints *hints = XAllocSizeHints();
    long supplied = 0;
    if (hints) {
        XGetWMNormalHints(dpy, win, hints, &supplied);
        hints->flags |= PWinGravity;
        hints->win_gravity = StaticGravity;
        XSetWMNormalHints(dpy, win, hints);
        XFree(hints);
    }
    XMoveResizeWindow(dpy, win, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XFlush(dpy);
}

void ask_window_size(int w, int h)
{
    Display *dpy;
    Window win;
    if (!current_window(dpy, win))
        return;
    XResizeWindow(dpy, win, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XFlush(dpy);
}

void screen_size(int &w, int &h)
{
    Display *dpy;
    Window win;
    w = h = 0;
    if (!current_window(dpy, win))
        return;
    w = DisplayWidth(dpy, DefaultScreen(dpy));
    h = DisplayHeight(dpy, DefaultScreen(dpy));
}
