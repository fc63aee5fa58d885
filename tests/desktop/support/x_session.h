// End-to-end helpers: the real program started on the test's private X display
// (DISPLAY, set by with-xvfb.sh), real input through XTest, and its window's pixels.
#pragma once

#include <X11/keysym.h> // XK_ key names only: Xlib's own macros clash with GoogleTest

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct _XDisplay;
using XWindowId = unsigned long;
using XKeySym = unsigned long;

struct ScreenRgb {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb; // top row first, 3 bytes a pixel
    const unsigned char *at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

class Program
{
  public:
    // Starts `exe` (default: the built program) with extra environment entries
    // and arguments; a Windows program (.exe) runs under wine.
    // With `keep_stderr` what it prints on stderr is kept apart for errors(),
    // else it goes to the test's own.
    explicit Program(std::vector<std::pair<std::string, std::string>> env = {}, std::string exe = ONDALIX_PROGRAM,
                     std::string cwd = "", std::vector<std::string> args = {}, bool keep_stderr = false);
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    // Waits for the process to end by itself; returns its exit status, or -1 on timeout.
    int wait_exit(std::chrono::milliseconds timeout);
    bool running();
    // Ends the process (SIGTERM) and returns everything it printed on stdout.
    std::string stop();
    std::string output(); // what it printed so far
    std::string errors(); // what it printed on stderr so far, when kept

    // Waits until the window titled "Ondalix" is mapped and has drawn frames.
    // Without a window manager wine draws the frame of a Windows program's window
    // itself: then window() is the child that holds the client area.
    bool wait_window(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    XWindowId window() const { return window_; }
    int pid() const { return pid_; }
    // Window's inner size and origin on the screen.
    void geometry(int &x, int &y, int &w, int &h);
    // Waits until a window manager has put the window in a frame of its own.
    bool wait_framed(std::chrono::milliseconds timeout = std::chrono::seconds(20));

    // Real X input through XTest, at window coordinates (origin top-left).
    void key(XKeySym sym);
    void move(int x, int y);
    void press(int button);
    void release(int button);

    // Resizes the window from outside, as a user dragging its border would; the
    // program learns the size through its reshape callback.
    void resize(int w, int h);
    // Asks the window manager to minimise the window, as the button on its frame
    // does, and to show it again; whether the window is minimised (WM_STATE).
    // Asks the window to close, as a window manager's close button does
    // (WM_DELETE_WINDOW).
    void close_window();
    void minimise();
    void show_again();
    bool minimised();

    // The window's pixels as seen on the screen (the part that is on the screen).
    ScreenRgb grab();
    // Grabs the window until `ready` holds for its picture or `timeout` has
    // passed: on a busy machine frames follow the input seconds late. Returns
    // the last grab.
    ScreenRgb grab_when(const std::function<bool(const ScreenRgb &)> &ready,
                        std::chrono::milliseconds timeout = std::chrono::seconds(15));
    // Lets frames pass; pumps nothing in the program itself.
    void settle(std::chrono::milliseconds ms = std::chrono::milliseconds(400));

    _XDisplay *display() const { return dpy_; }

  private:
    void read_available();
    int pid_ = -1;
    int out_fd_ = -1, err_fd_ = -1;
    std::string out_, err_;
    int status_ = -1;
    bool exited_ = false;
    _XDisplay *dpy_ = nullptr;
    XWindowId window_ = 0;
};

// A fresh Xvfb of the test's own, as users meet one (xinit, xvfb-run): without
// -noreset, so it resets when its last client leaves. The test does not connect
// to it, so a program started on display() is its first and only client.
class LoneXServer
{
  public:
    LoneXServer();
    ~LoneXServer();
    LoneXServer(const LoneXServer &) = delete;
    LoneXServer &operator=(const LoneXServer &) = delete;
    const std::string &display() const { return display_; } // ":N", empty if it did not start

  private:
    int pid_ = -1;
    std::string display_;
};

// The program's stdout without the lines Mesa prints there itself
// ("Warning: extension '...' cannot be disabled").
std::string without_mesa_lines(const std::string &out);

// Whole-screen grab of the current display.
ScreenRgb grab_screen(_XDisplay *dpy);

// Removes what a window manager that follows the extended hints leaves on the
// root window when it ends: freeglut's start-up dies on a check window that is gone.
void forget_window_manager(_XDisplay *dpy);

// Waits until a window manager that follows the extended hints runs on the display.
bool wait_window_manager(_XDisplay *dpy, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Waits until a window manager of any kind runs: a client redirects the root
// window's children (twm names no check window).
bool wait_redirecting_window_manager(_XDisplay *dpy, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// A window manager that asks where each new window goes (twm without
// RandomPlacement) shows its size window once it asks for one, after the new
// window is made. watch_new_windows, before the window is made, and
// wait_placement_asked see that on `dpy`.
void watch_new_windows(_XDisplay *dpy);
bool wait_placement_asked(_XDisplay *dpy, std::chrono::milliseconds timeout = std::chrono::seconds(30));
