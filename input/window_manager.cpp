// Window-manager check on the X display, through Xlib.
#include "input/window_manager.h"

#include <epoxy/glx.h>

#include <X11/Xatom.h>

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
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), supported, 0, 4096, False, XA_ATOM, &type, &format, &n,
                           &after, &data) != Success)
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
