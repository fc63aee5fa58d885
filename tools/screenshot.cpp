// ondalix-screenshot: waits for the window titled "Ondalix" on the current X
// display, optionally types keys into it, and saves its pixels as a PNG file;
// or, with --film, records the README's moving picture as numbered PNG frames.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <png.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

namespace
{

const char *const kUsage =
    "usage: ondalix-screenshot [--wait SECONDS] [--pid PID] [--settle MS] [--keys KEYS] [--title NAME] OUT.png\n"
    "       ondalix-screenshot [--wait SECONDS] [--pid PID] [--settle MS] [--title NAME] --film DIR\n"
    "  Waits up to SECONDS (20) for the window, giving up early when process PID ends.\n"
    "  KEYS are typed in order once the window shows; a number repeats the character after it\n"
    "  (\"r30.\" is r, then . thirty times).\n"
    "  --film saves DIR/frame-000.png and on, ten a second, while it drags a ripple centre,\n"
    "  switches the rings on and twirls the grid.\n";

// Searches depth first: the window itself, then its children in turn, down to the first whose name
// equals `name` exactly. Gives 0 when no window in the tree has it.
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
        // XQueryTree allocates the list of children and leaves it to the caller to free; it stays
        // null for a window without any.
        if (children)
            XFree(children);
    }
    return found;
}

// Polls every 50 ms until the window is on the screen, the time is up or the process has ended; 0
// means it was not found. The loop tests its condition last, so even a wait of 0 seconds looks
// once. kill with signal 0 sends nothing and only tells whether the process exists; pid 0 turns
// that test off.
Window wait_viewable(Display *dpy, const char *title, double seconds, pid_t pid)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
        const Window w = find_named(dpy, DefaultRootWindow(dpy), title);
        XWindowAttributes attr;
        // A window can have its name before it is mapped, so the search goes on until it is
        // viewable and has pixels to read.
        if (w && XGetWindowAttributes(dpy, w, &attr) && attr.map_state == IsViewable)
            return w;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end && (pid == 0 || kill(pid, 0) == 0));
    return 0;
}

// Latin-1 characters are their own keysyms; those that need Shift get it.
void type_char(Display *dpy, char c)
{
    const KeySym sym = static_cast<unsigned char>(c);
    const KeyCode code = XKeysymToKeycode(dpy, sym);
    // Keycode 0 means that no key of the layout makes this character; it is skipped with a message
    // and the keys after it are still typed.
    if (!code) {
        std::fprintf(stderr, "ondalix-screenshot: no key for '%c'\n", c);
        return;
    }
    // Compares with what the key gives without modifiers: for 'R' that is 'r', so Shift is held
    // around the press.
    const bool shift = XkbKeycodeToKeysym(dpy, code, 0, 0) != sym;
    const KeyCode shift_code = XKeysymToKeycode(dpy, XK_Shift_L);
    if (shift)
        XTestFakeKeyEvent(dpy, shift_code, True, 0);
    XTestFakeKeyEvent(dpy, code, True, 0);
    XTestFakeKeyEvent(dpy, code, False, 0);
    if (shift)
        XTestFakeKeyEvent(dpy, shift_code, False, 0);
}

void type_keys(Display *dpy, Window w, const char *keys)
{
    // Without a window manager nobody gives the window the focus.
    XSetInputFocus(dpy, w, RevertToPointerRoot, CurrentTime);
    for (const char *k = keys; *k;) {
        char *after = nullptr;
        const long count = std::strtol(k, &after, 10);
        // "r30." starts with no number, so r is typed once; then strtol reads 30 and stops at the
        // point, which is typed thirty times. A number at the very end has no character to repeat
        // and is typed digit by digit.
        if (after != k && *after) {
            for (long i = 0; i < count; ++i)
                type_char(dpy, *after);
            k = after + 1;
        } else {
            type_char(dpy, *k++);
        }
    }
    // Waits until the server has handled the key events, so that the caller's settling time starts
    // after them.
    XSync(dpy, False);
}

// A window that closes while it is looked at is reported, not fatal.
int note_x_error(Display *, XErrorEvent *) { return 0; }

bool write_png(const char *path, int w, int h, const std::vector<unsigned char> &rgb)
{
    png_image image;
    // libpng's simplified interface wants the structure cleared and its version set before the
    // call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGB;
    // The row stride of 0 means rows packed without padding, so `rgb` must hold w * h * 3 bytes,
    // top row first.
    return png_image_write_to_file(&image, path, 0, rgb.data(), 0, nullptr) != 0;
}

// The window's part of the screen: XGetImage on the GL window itself fails.
bool save_window(Display *dpy, Window w, const char *out)
{
    const Window root = DefaultRootWindow(dpy);
    XWindowAttributes attr, screen;
    if (!XGetWindowAttributes(dpy, w, &attr) || !XGetWindowAttributes(dpy, root, &screen)) {
        std::fprintf(stderr, "ondalix-screenshot: the window has gone\n");
        return false;
    }
    int x0 = 0, y0 = 0;
    Window child;
    // The attributes give a position relative to the parent, which may be a window manager's
    // frame; this gives the corner on the root window, where the pixels are read.
    XTranslateCoordinates(dpy, w, root, 0, 0, &x0, &y0, &child);
    int width = attr.width, height = attr.height;
    // XGetImage fails on a rectangle that leaves the screen, so the window is cut to its visible
    // part. A window 800 wide at x0 = -30 becomes 770 wide at 0. The picture may thus be smaller
    // than the window.
    if (x0 < 0) {
        width += x0;
        x0 = 0;
    }
    if (y0 < 0) {
        height += y0;
        y0 = 0;
    }
    if (x0 + width > screen.width)
        width = screen.width - x0;
    if (y0 + height > screen.height)
        height = screen.height - y0;
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "ondalix-screenshot: the window is off the screen\n");
        return false;
    }
    XImage *img =
        XGetImage(dpy, root, x0, y0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!img) {
        std::fprintf(stderr, "ondalix-screenshot: cannot read the window's pixels\n");
        return false;
    }
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long p = XGetPixel(img, x, y);
            unsigned char *d = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            // The mask picks the channel and its count of trailing zeros moves it down to bit 0:
            // with a red mask of 0xff0000, 0x336699 is shifted by 16 and gives 0x33.
            d[0] = static_cast<unsigned char>((p & img->red_mask) >> __builtin_ctzl(img->red_mask));
            d[1] = static_cast<unsigned char>((p & img->green_mask) >> __builtin_ctzl(img->green_mask));
            d[2] = static_cast<unsigned char>((p & img->blue_mask) >> __builtin_ctzl(img->blue_mask));
        }
    // Frees the pixels along with the structure; everything needed is in `rgb` by now, so a failed
    // write has nothing to release.
    XDestroyImage(img);
    if (!write_png(out, width, height, rgb)) {
        std::fprintf(stderr, "ondalix-screenshot: cannot write %s\n", out);
        return false;
    }
    return true;
}

// The film's frames come this far apart, and its player shows them so.
constexpr int kFilmFrameMs = 100;
// Nine seconds at 100 ms a frame. The last input comes at frame 84, so the film ends on five
// frames without any.
constexpr int kFilmFrames = 90;

// A point the pointer reaches at a given frame; film_step moves it in a straight line between
// neighbours. Frames must rise strictly along the path, because their difference is a divisor.
struct PointerAt {
    int frame, x, y;
};

// The pointer's path while it drags a ripple centre, in the window's pixels: from
// the middle of the preview square (272..527 by 52..307), where both centres
// start, out to one corner and across to the other.
constexpr PointerAt kDrag[] = {{14, 400, 180}, {22, 318, 104}, {36, 484, 262}, {40, 470, 248}};

// Takes window coordinates and turns them into the root's, which the fake motion event needs;
// screen -1 is the one the pointer is on.
void move_pointer(Display *dpy, Window w, int x, int y)
{
    int rx = 0, ry = 0;
    Window child;
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(dpy, -1, rx, ry, 0);
}

// What the user does before frame `frame` is taken: the ripples as they start,
// raised higher so that they show beside the logo, the drag, the rings switched
// on, then a twirl one way and back.
void film_step(Display *dpy, Window w, int frame)
{
    // Two presses in each of six frames, twelve in all.
    if (frame >= 4 && frame < 10)
        for (int i = 0; i < 2; ++i)
            type_char(dpy, ']');
    constexpr int n = sizeof kDrag / sizeof kDrag[0];
    if (frame >= kDrag[0].frame && frame <= kDrag[n - 1].frame) {
        for (int i = 0; i + 1 < n; ++i)
            if (frame <= kDrag[i + 1].frame) {
                // Frame 18 lies between the points of frames 14 and 22, so t is 0.5 and the
                // pointer goes to 400 - 41 = 359, 180 - 38 = 142. A frame that ends one stretch
                // and starts the next takes the first with t = 1, which is the same place.
                const PointerAt a = kDrag[i], b = kDrag[i + 1];
                const double t = static_cast<double>(frame - a.frame) / (b.frame - a.frame);
                move_pointer(dpy, w, a.x + static_cast<int>(t * (b.x - a.x)), a.y + static_cast<int>(t * (b.y - a.y)));
                break;
            }
        // Pressed after the move, so that the button goes down at the path's first point and not
        // wherever the pointer was before.
        if (frame == kDrag[0].frame)
            XTestFakeButtonEvent(dpy, 1, True, 0);
    }
    // The button is released before the pointer leaves for the corner; the other way round, the
    // centre would be dragged along.
    if (frame == kDrag[n - 1].frame + 1) {
        XTestFakeButtonEvent(dpy, 1, False, 0);
        move_pointer(dpy, w, 780, 580);
    }
    if (frame == 44)
        type_char(dpy, 'r');
    // Fifteen frames of three presses make 45 one way; the ten frames after them make 30 the other
    // way, so the twirl does not return all the way.
    if (frame >= 60 && frame < 75)
        for (int i = 0; i < 3; ++i)
            type_char(dpy, '.');
    if (frame >= 75 && frame < 85)
        for (int i = 0; i < 3; ++i)
            type_char(dpy, ',');
    // The server has handled this frame's input before film goes on to read the screen.
    XSync(dpy, False);
}

// Runs film_step and then save_window for each frame, and stops at the first that cannot be saved,
// leaving the earlier ones in `dir`, which must exist already.
bool film(Display *dpy, Window w, const char *dir)
{
    XSetInputFocus(dpy, w, RevertToPointerRoot, CurrentTime);
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kFilmFrames; ++frame) {
        // Each frame is timed from the common start, so the time spent saving does not add up.
        // After a late frame the sleep returns at once until the film has caught up.
        std::this_thread::sleep_until(start + std::chrono::milliseconds(frame * kFilmFrameMs));
        film_step(dpy, w, frame);
        char path[4096];
        std::snprintf(path, sizeof path, "%s/frame-%03d.png", dir, frame);
        if (!save_window(dpy, w, path))
            return false;
    }
    return true;
}

// A whole number of milliseconds from 0 that fits an int, or -1: atoi would
// wrap a longer one into a wait that ends at once.
int whole_milliseconds(const char *text)
{
    char *end = nullptr;
    errno = 0;
    const long long ms = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || ms < 0 || ms > std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(ms);
}

} // namespace

int main(int argc, char **argv)
{
    const char *out = nullptr;
    const char *title = "Ondalix";
    const char *keys = "";
    const char *film_dir = nullptr;
    double wait_seconds = 20.0;
    pid_t pid = 0;
    int settle_ms = 1000;
    bool usage = false;
    for (int i = 1; i < argc && !usage; ++i) {
        const bool has_value = i + 1 < argc;
        if (std::strcmp(argv[i], "--wait") == 0 && has_value)
            wait_seconds = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--pid") == 0 && has_value)
            pid = static_cast<pid_t>(std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--settle") == 0 && has_value)
            usage = (settle_ms = whole_milliseconds(argv[++i])) < 0;
        else if (std::strcmp(argv[i], "--keys") == 0 && has_value)
            keys = argv[++i];
        else if (std::strcmp(argv[i], "--title") == 0 && has_value)
            title = argv[++i];
        else if (std::strcmp(argv[i], "--film") == 0 && has_value)
            film_dir = argv[++i];
        else if (argv[i][0] != '-' && !out)
            out = argv[i];
        else
            usage = true;
    }
    if (usage || !out == !film_dir || (film_dir && *keys)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "ondalix-screenshot: cannot open display\n");
        return 1;
    }
    XSetErrorHandler(note_x_error);
    const Window w = wait_viewable(dpy, title, wait_seconds, pid);
    if (!w) {
        std::fprintf(stderr, "ondalix-screenshot: no window titled %s appeared\n", title);
        XCloseDisplay(dpy);
        return 1;
    }
    // Let the first frames reach the screen, and again after the keys.
    std::this_thread::sleep_for(std::chrono::milliseconds(settle_ms));
    if (film_dir) {
        const bool filmed = film(dpy, w, film_dir);
        XCloseDisplay(dpy);
        return filmed ? 0 : 1;
    }
    if (*keys) {
        type_keys(dpy, w, keys);
        std::this_thread::sleep_for(std::chrono::milliseconds(settle_ms));
    }
    const bool saved = save_window(dpy, w, out);
    XCloseDisplay(dpy);
    return saved ? 0 : 1;
}
