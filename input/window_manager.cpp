// Window-manager check on the X display, through Xlib.
#include "input/window_manager.h"

#include <epoxy/glx.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <unistd.h>

// Talks to the X server about the program's window, on the display of the current GLX context.
// Without a current context the query answers false and the naming does nothing, so both need one
// first.
bool window_manager_fullscreen()
{
    Display *dpy = glXGetCurrentDisplay();
    if (!dpy)
        return false;
    // A window manager that follows the extended hints lists them on the root window.
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char *data = nullptr;
    const Atom supported = XInternAtom(dpy, "_NET_SUPPORTED", False);
    // A missing property still returns Success, with type None and format 0, which the check below
    // turns into "not found".
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), supported, 0, 4096, False, XA_ATOM, &type, &format, &n,
                           &after, &data) != Success)
        return false;
    const Atom wanted = XInternAtom(dpy, "_NET_WM_STATE_FULLSCREEN", False);
    bool found = false;
    if (type == XA_ATOM && format == 32) {
        // Xlib hands back format 32 items as longs, the size of an Atom, so the cast steps
        // correctly on 64-bit systems too.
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
    Display *dpy = glXGetCurrentDisplay();
    const Window win = glXGetCurrentDrawable();
    if (!dpy || !win)
        return;
    char name[] = "ondalix", klass[] = "Ondalix";
    XClassHint hint{name, klass};
    XSetClassHint(dpy, win, &hint);
    // Zero filled and passed one byte short, so the name stays terminated even when cut.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
        XTextProperty text{};
        char *hosts[] = {host};
        if (XStringListToTextProperty(hosts, 1, &text)) {
            XSetWMClientMachine(dpy, win, &text);
            XFree(text.value);
        }
    }
    // A long, since Xlib reads format 32 data as longs.
    const unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(dpy, win, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&pid), 1);
    XFlush(dpy);
}
