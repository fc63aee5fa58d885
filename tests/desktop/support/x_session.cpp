// End-to-end helpers.
#include "tests/desktop/support/x_session.h"

#include <X11/Xlib.h>

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

// Runs a program as a child process and drives its X window from the test process. Output comes
// back through non-blocking pipes, while input, window queries and screen grabs go over a separate
// Xlib connection. wait_window finds the window and stores it in window_, which the input,
// geometry and grab methods then use, so it has to succeed before them. Waiting is done by polling
// against a steady-clock deadline, and the exit status is collected once and remembered. The free
// functions at the end serve tests that deal with the root window or a window manager themselves.
Window find_named(Display *dpy, Window w, const char *name)
{
    char *wname = nullptr;
    // Xlib allocates the name, so it is freed before either way out. A window is tested before its
    // children, so an outer window wins over a descendant with the same title.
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

// Xlib's default handler ends the process on a protocol error, and a window may vanish between
// being found and being queried. With this handler such calls simply fail through their return
// values.
int ignore_x_errors(Display *, XErrorEvent *) { return 0; }

// The window itself, or the one child in which wine shows the client area of a
// window whose frame it draws.
Window client_area(Display *dpy, Window w)
{
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    Window client = w;
    // Only a single child counts as the client area; with none or several the window itself is
    // returned.
    if (XQueryTree(dpy, w, &root, &parent, &children, &n) && n == 1)
        client = children[0];
    if (children)
        XFree(children);
    return client;
}

// Whether any pixel shows the background colour, as every frame clears to it.
bool shows_background(const ScreenRgb &g)
{
    // One exact match in all three channels is enough, so a frame mostly covered by drawing still
    // counts. An empty picture gives false.
    for (size_t i = 0; i + 2 < g.rgb.size(); i += 3)
        if (g.rgb[i] == 76 && g.rgb[i + 1] == 102 && g.rgb[i + 2] == 128)
            return true;
    return false;
}

} // namespace

Program::Program(std::vector<std::pair<std::string, std::string>> env, std::string exe, std::string cwd,
                 std::vector<std::string> args, bool keep_stderr)
{
    // The program's own name has to come first in its argument list: "a.exe" with {"x"} becomes
    // wine a.exe x.
    if (exe.ends_with(".exe"))
        args.insert(args.begin(), {"wine", exe});
    else
        args.insert(args.begin(), exe);
    std::vector<char *> argv;
    // The pointers refer to the strings inside args, so args must not change from here until
    // execvp.
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2], err_fds[2] = {-1, -1};
    if (pipe(fds) != 0 || (keep_stderr && pipe(err_fds) != 0))
        throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
        // Only the child runs this block. Once the pipe ends are duplicated onto 1 and 2 the
        // original descriptors are closed, so the program does not inherit them.
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        if (keep_stderr) {
            dup2(err_fds[1], 2);
            close(err_fds[0]);
            close(err_fds[1]);
        }
        for (auto &[k, v] : env)
            setenv(k.c_str(), v.c_str(), 1);
        // _exit skips the exit handlers and unflushed stdio buffers copied from the test process.
        // The codes 126 and 127 reach the test as the program's exit status.
        if (!cwd.empty() && chdir(cwd.c_str()) != 0)
            _exit(126);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    out_fd_ = fds[0];
    // Non-blocking, so that read_available can take what is there and return while the program is
    // still running.
    fcntl(out_fd_, F_SETFL, O_NONBLOCK);
    if (keep_stderr) {
        close(err_fds[1]);
        err_fd_ = err_fds[0];
        fcntl(err_fd_, F_SETFL, O_NONBLOCK);
    }
    // The handler applies to the whole test process. The connection is opened after the fork, so
    // the child does not share its socket, and it uses the test's own DISPLAY, even if env gives
    // the child another.
    XSetErrorHandler(ignore_x_errors);
    dpy_ = XOpenDisplay(nullptr);
}

LoneXServer::LoneXServer()
{
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        // Descriptors from pipe() stay open across exec, so Xvfb can be told the write end by
        // number.
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "800x600x24",
               static_cast<char *>(nullptr));
        _exit(127);
    }
    // With the parent's copy closed, an Xvfb that fails to start yields end of file below instead
    // of a read that waits forever.
    close(fds[1]);
    // Xvfb writes its display number when it accepts clients.
    std::string number;
    char c;
    // "99" and a newline give ":99"; end of file before any digit leaves display_ empty.
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (!number.empty())
        display_ = ":" + number;
}

LoneXServer::~LoneXServer()
{
    // kill with -1 would signal every process the test may signal, hence the check. The wait
    // afterwards reaps the server.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

Program::~Program()
{
    // The program is ended while the pipes are still open, because stop() goes on reading them as
    // it waits.
    if (!exited_)
        stop();
    if (out_fd_ >= 0)
        close(out_fd_);
    if (err_fd_ >= 0)
        close(err_fd_);
    if (dpy_)
        XCloseDisplay(dpy_);
}

void Program::read_available()
{
    char buf[4096];
    for (auto [fd, text] : {std::pair{out_fd_, &out_}, std::pair{err_fd_, &err_}}) {
        // A descriptor of -1, as for stderr that is not kept, skips the loop. Both end of file and
        // an empty pipe end it.
        while (fd >= 0) {
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0)
                break;
            text->append(buf, static_cast<size_t>(n));
        }
    }
}

bool Program::running()
{
    if (exited_)
        return false;
    int st = 0;
    // A process can be reaped only once, so exited_ and status_ keep the result for later calls.
    if (waitpid(pid_, &st, WNOHANG) == pid_) {
        exited_ = true;
        // Death by a signal is reported as a shell does: SIGTERM, number 15, gives 143.
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        // What the program wrote just before it ended is still in the pipe.
        read_available();
        return false;
    }
    return true;
}

int Program::wait_exit(std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        // Drained in every round: a full pipe would block the program in its write, and it would
        // never get to exit.
        read_available();
        if (!running())
            return status_;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

std::string Program::stop()
{
    if (!exited_) {
        kill(pid_, SIGTERM);
        // The program has five seconds to end on SIGTERM; SIGKILL cannot be caught, and the second
        // wait then reaps it.
        if (wait_exit(std::chrono::seconds(5)) < 0) {
            kill(pid_, SIGKILL);
            wait_exit(std::chrono::seconds(5));
        }
    }
    read_available();
    return out_;
}

std::string Program::output()
{
    read_available();
    return out_;
}

std::string Program::errors()
{
    read_available();
    return err_;
}

bool Program::wait_window(std::chrono::milliseconds timeout)
{
    if (!dpy_)
        return false;
    const auto end = std::chrono::steady_clock::now() + timeout;
    // running() in the condition ends the wait early when the program dies.
    while (std::chrono::steady_clock::now() < end && running()) {
        window_ = find_named(dpy_, DefaultRootWindow(dpy_), "Ondalix");
        if (window_) {
            XWindowAttributes attr;
            // IsViewable also requires that all ancestors are mapped, so a window inside an
            // unmapped frame does not pass yet.
            if (XGetWindowAttributes(dpy_, window_, &attr) && attr.map_state == IsViewable) {
                settle(std::chrono::milliseconds(600));
                // Looked up after the pause, so that a child made shortly after the window was
                // mapped is found too. From here on window_ may be that child.
                window_ = client_area(dpy_, window_);
                // Until its first frame, which on a busy machine may come seconds
                // later, the window shows black; every frame clears to the background.
                while (!shows_background(grab()) && std::chrono::steady_clock::now() < end && running())
                    settle(std::chrono::milliseconds(50));
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void Program::geometry(int &x, int &y, int &w, int &h)
{
    XWindowAttributes attr;
    XGetWindowAttributes(dpy_, window_, &attr);
    Window child;
    // The position in attr is relative to the parent, which may be a window manager's frame.
    // Translating the window's (0, 0) to the root gives the place on the screen.
    XTranslateCoordinates(dpy_, window_, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child);
    w = attr.width;
    h = attr.height;
}

bool Program::wait_framed(std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end && running()) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        const bool known = XQueryTree(dpy_, window_, &root, &parent, &children, &n);
        if (children)
            XFree(children);
        // An unframed top-level window has the root as its parent; a window manager that frames it
        // makes the frame the parent. A failed query does not count.
        if (known && parent != root)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void Program::key(XKeySym sym)
{
    const KeyCode code = XKeysymToKeycode(dpy_, sym);
    // Characters that need Shift on the default layout get it.
    bool shift = false;
    if (code) {
        int per = 0;
        KeySym *syms = XGetKeyboardMapping(dpy_, code, 1, &per);
        // Entry 0 is the key's plain symbol and entry 1 the one with Shift. On a US layout XK_plus
        // finds XK_equal first and itself second, so Shift is held.
        shift = per > 1 && syms[0] != sym && syms[1] == sym;
        XFree(syms);
    }
    const KeyCode shift_code = XKeysymToKeycode(dpy_, XK_Shift_L);
    if (shift)
        XTestFakeKeyEvent(dpy_, shift_code, True, 0);
    // The server sends key events according to the input focus; window_ plays no part here. Shift
    // is let go afterwards so that it does not affect later input.
    XTestFakeKeyEvent(dpy_, code, True, 0);
    XTestFakeKeyEvent(dpy_, code, False, 0);
    if (shift)
        XTestFakeKeyEvent(dpy_, shift_code, False, 0);
    // Waits until the server has handled the events, not until the program has reacted to them;
    // grab_when is there for that.
    XSync(dpy_, False);
}

void Program::move(int x, int y)
{
    int ox, oy, w, h;
    geometry(ox, oy, w, h);
    // XTest takes screen coordinates: with the window at (100, 50), the point (10, 20) becomes
    // (110, 70). The origin is asked for anew each time, as the window may have moved.
    XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), ox + x, oy + y, 0);
    XSync(dpy_, False);
}

void Program::press(int button)
{
    // The press lands wherever the pointer is, so move() comes first. The button stays down until
    // release(), which makes a drag possible with moves in between.
    XTestFakeButtonEvent(dpy_, static_cast<unsigned>(button), True, 0);
    XSync(dpy_, False);
}

void Program::release(int button)
{
    XTestFakeButtonEvent(dpy_, static_cast<unsigned>(button), False, 0);
    XSync(dpy_, False);
}

void Program::close_window()
{
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window_;
    ev.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the message to the client that created the
    // window, which then decides itself how to close.
    XSendEvent(dpy_, window_, False, NoEventMask, &ev);
    XSync(dpy_, False);
}

void Program::minimise()
{
    // This only sends a request to the root window, so it takes a window manager to act on it;
    // minimised() tells when it has.
    XIconifyWindow(dpy_, window_, DefaultScreen(dpy_));
    XSync(dpy_, False);
}

void Program::show_again()
{
    XMapRaised(dpy_, window_);
    XSync(dpy_, False);
}

bool Program::minimised()
{
    const Atom wm_state = XInternAtom(dpy_, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char *data = nullptr;
    bool iconic = false;
    // Type, format and count are checked before the data is read. Xlib returns 32-bit items as an
    // array of long, even where long has 64 bits. A window without the property counts as not
    // minimised.
    if (XGetWindowProperty(dpy_, window_, wm_state, 0, 1, False, wm_state, &type, &format, &n, &after, &data) ==
            Success &&
        type == wm_state && format == 32 && n == 1)
        iconic = *reinterpret_cast<const long *>(data) == IconicState;
    if (data)
        XFree(data);
    return iconic;
}

void Program::resize(int w, int h)
{
    XResizeWindow(dpy_, window_, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XSync(dpy_, False);
}

std::string without_mesa_lines(const std::string &out)
{
    std::string kept;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        // The end lies past the newline, so kept lines retain theirs; a last line without one runs
        // to the end of the text.
        end = end == std::string::npos ? out.size() : end + 1;
        const std::string_view line(out.data() + start, end - start);
        const bool mesa = line.starts_with("Warning: extension '") && line.find("' cannot be disabled") != line.npos;
        if (!mesa)
            kept.append(line);
        start = end;
    }
    return kept;
}

ScreenRgb grab_screen(Display *dpy)
{
    XWindowAttributes attr;
    XGetWindowAttributes(dpy, DefaultRootWindow(dpy), &attr);
    ScreenRgb out;
    XImage *img = XGetImage(dpy, DefaultRootWindow(dpy), 0, 0, static_cast<unsigned>(attr.width),
                            static_cast<unsigned>(attr.height), AllPlanes, ZPixmap);
    if (!img)
        return out;
    out.width = attr.width;
    out.height = attr.height;
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const unsigned long p = XGetPixel(img, x, y);
            unsigned char *d = &out.rgb[(static_cast<size_t>(y) * out.width + x) * 3];
            // Each mask picks its channel and the count of its trailing zeros shifts it down: with
            // masks of 8 bits in red, green, blue order, 0x4C6680 gives 76, 102, 128.
            d[0] = static_cast<unsigned char>((p & img->red_mask) >> __builtin_ctzl(img->red_mask));
            d[1] = static_cast<unsigned char>((p & img->green_mask) >> __builtin_ctzl(img->green_mask));
            d[2] = static_cast<unsigned char>((p & img->blue_mask) >> __builtin_ctzl(img->blue_mask));
        }
    XDestroyImage(img);
    return out;
}

ScreenRgb Program::grab_when(const std::function<bool(const ScreenRgb &)> &ready, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    // The first grab comes before any look at the clock, so even a zero timeout returns a picture.
    ScreenRgb g = grab();
    while (!ready(g) && std::chrono::steady_clock::now() < end) {
        settle(std::chrono::milliseconds(50));
        g = grab();
    }
    return g;
}

ScreenRgb Program::grab()
{
    // The window as it lies on the screen: its own visual may refuse XGetImage,
    // and without a window manager it may hang a pixel off the screen's edge.
    int ox, oy, w, h;
    geometry(ox, oy, w, h);
    const ScreenRgb screen = grab_screen(dpy_);
    ScreenRgb out;
    out.width = w;
    out.height = h;
    // Starts black, and pixels off the screen stay so. With ox at -1, column 0 is skipped and
    // column 1 takes screen column 0. A failed screen grab has width 0 and leaves the whole
    // picture black.
    out.rgb.assign(static_cast<size_t>(w) * h * 3, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = ox + x, sy = oy + y;
            if (sx < 0 || sy < 0 || sx >= screen.width || sy >= screen.height)
                continue;
            std::memcpy(&out.rgb[(static_cast<size_t>(y) * w + x) * 3], screen.at(sx, sy), 3);
        }
    return out;
}

void Program::settle(std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); }

void forget_window_manager(Display *dpy)
{
    XDeleteProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False));
    XDeleteProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_SUPPORTED", False));
    XSync(dpy, False);
}

bool wait_window_manager(Display *dpy, std::chrono::milliseconds timeout)
{
    const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        Atom type = None;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char *data = nullptr;
        // Success alone does not show that the property exists, as a missing one also returns it
        // with no items; hence the test of n.
        const bool found = XGetWindowProperty(dpy, DefaultRootWindow(dpy), check, 0, 1, False, AnyPropertyType, &type,
                                              &format, &n, &after, &data) == Success &&
                           n > 0;
        if (data)
            XFree(data);
        if (found)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool wait_redirecting_window_manager(Display *dpy, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        XWindowAttributes a{};
        // all_event_masks joins what all clients have selected on the root, so another client's
        // redirect shows up here.
        if (XGetWindowAttributes(dpy, DefaultRootWindow(dpy), &a) && (a.all_event_masks & SubstructureRedirectMask))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void watch_new_windows(Display *dpy)
{
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    // The selection has reached the server when this returns, so a window made afterwards is sure
    // to be reported.
    XSync(dpy, False);
}

bool wait_placement_asked(Display *dpy, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    std::vector<Window> made;
    while (std::chrono::steady_clock::now() < end) {
        // Events still come while the window manager holds the server.
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            // Remembers ordinary new windows. If window 5 is created, a later map of 5 is ignored,
            // but a map of 7, not in the list, is taken as the size window. Override-redirect
            // windows are left out of the list, so mapping one counts.
            if (e.type == CreateNotify && !e.xcreatewindow.override_redirect)
                made.push_back(e.xcreatewindow.window);
            else if (e.type == MapNotify && !made.empty() &&
                     std::find(made.begin(), made.end(), e.xmap.window) == made.end())
                return true;
        }
        // Sleeps until the connection has data, at most 50 ms, so the deadline is checked
        // regularly. Xlib's queue is emptied first because poll sees only the socket.
        pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
        poll(&fd, 1, 50);
    }
    return false;
}
