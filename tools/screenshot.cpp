// ondalix-screenshot: saves the pixels of the window titled "Ondalix" (or of the
// whole screen with --root) on the current X display as a PNG file.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

Window find_named(Display *dpy, Window w, const char *name)
{
    char *wname = nullptr;
    if (XFetchName(dpy, w, &wname) && wname) {
        const bool match = std::strcmp(wname, name) == 0;
        XFree(wname);
        if (match)
            return w;
    }
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (XQueryTree(dpy, w, &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n && !found; ++i)
            found = find_named(dpy, children[i], name);
        if (children)
            XFree(children);
    }
    return found;
}

bool write_png(const char *path, int w, int h, const std::vector<unsigned char> &rgb)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path, 0, rgb.data(), 0, nullptr) != 0;
}

} // namespace

int main(int argc, char **argv)
{
    bool root = false;
    const char *out = nullptr;
    const char *title = "Ondalix";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--root") == 0)
            root = true;
        else if (std::strcmp(argv[i], "--title") == 0 && i + 1 < argc)
            title = argv[++i];
        else
            out = argv[i];
    }
    if (!out) {
        std::fprintf(stderr, "usage: ondalix-screenshot [--root] [--title NAME] OUT.png\n");
        return 2;
    }
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "ondalix-screenshot: cannot open display\n");
        return 1;
    }
    Window w = root ? DefaultRootWindow(dpy) : find_named(dpy, DefaultRootWindow(dpy), title);
    if (!w) {
        std::fprintf(stderr, "ondalix-screenshot: no window titled %s\n", title);
        return 1;
    }
    // Read the window's area of the screen: the GL window's own visual may not
    // allow XGetImage on it directly.
    XWindowAttributes attr;
    XGetWindowAttributes(dpy, w, &attr);
    int x0 = 0, y0 = 0;
    Window child;
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, &x0, &y0, &child);
    XWindowAttributes screen;
    XGetWindowAttributes(dpy, DefaultRootWindow(dpy), &screen);
    if (x0 < 0) { attr.width += x0; x0 = 0; }
    if (y0 < 0) { attr.height += y0; y0 = 0; }
    if (x0 + attr.width > screen.width) attr.width = screen.width - x0;
    if (y0 + attr.height > screen.height) attr.height = screen.height - y0;
    if (attr.width <= 0 || attr.height <= 0) {
        std::fprintf(stderr, "ondalix-screenshot: the window is off the screen\n");
        return 1;
    }
    XImage *img = XGetImage(dpy, DefaultRootWindow(dpy), x0, y0, static_cast<unsigned>(attr.width),
                            static_cast<unsigned>(attr.height), AllPlanes, ZPixmap);
    if (!img) {
        std::fprintf(stderr, "ondalix-screenshot: cannot read the window's pixels\n");
        return 1;
    }
    std::vector<unsigned char> rgb(static_cast<size_t>(attr.width) * attr.height * 3);
    for (int y = 0; y < attr.height; ++y)
        for (int x = 0; x < attr.width; ++x) {
            const unsigned long p = XGetPixel(img, x, y);
            unsigned char *d = &rgb[(static_cast<size_t>(y) * attr.width + x) * 3];
            d[0] = static_cast<unsigned char>((p & img->red_mask) >> __builtin_ctzl(img->red_mask));
            d[1] = static_cast<unsigned char>((p & img->green_mask) >> __builtin_ctzl(img->green_mask));
            d[2] = static_cast<unsigned char>((p & img->blue_mask) >> __builtin_ctzl(img->blue_mask));
        }
    XDestroyImage(img);
    XCloseDisplay(dpy);
    if (!write_png(out, attr.width, attr.height, rgb)) {
        std::fprintf(stderr, "ondalix-screenshot: cannot write %s\n", out);
        return 1;
    }
    return 0;
}
