// The real program's first window: its size and title, the background and the
// preview square, which stays in place relative to the window when it is resized.
#include "tests/desktop/support/each_api.h"
#include "tests/desktop/support/shell.h"
#include "tests/desktop/support/x_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

bool is_background(const unsigned char *p)
{
    // The clear colour 0.3, 0.4, 0.5 in 8 bits.
    return std::abs(p[0] - 77) <= 2 && std::abs(p[1] - 102) <= 2 && std::abs(p[2] - 128) <= 2;
}

// With the mesh and the help switched off, a w by h window (both even) shows the
// 256-pixel preview square centred at w/2 and 0.7 h from the bottom, and the
// background everywhere else. The square shows the field's x in red and y in
// green, so (0, 0) must be its bottom-left corner.
struct PreviewCheck {
    int width = 0, height = 0;
    int stray = 0, first_x = -1, first_y = -1; // pixels off the background outside the square
    int bad_edges = 0;                         // edge pixels of the wrong colour
    bool ok(int w, int h) const { return width == w && height == h && stray == 0 && bad_edges == 0; }
};

PreviewCheck check_preview(Program &p, int w, int h)
{
    PreviewCheck r;
    int ox, oy;
    p.geometry(ox, oy, r.width, r.height);
    if (r.width != w || r.height != h)
        return r;
    const ScreenRgb img = p.grab();

    const int left = w / 2 - 128, right = w / 2 + 128;          // columns [left, right)
    const int top = h - (h * 7 / 10 + 128), bottom = top + 256; // rows from the top [top, bottom)
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (ox + x < 0 || oy + y < 0) // off the screen without a window manager
                continue;
            const bool inside = x >= left && x < right && y >= top && y < bottom;
            if (!inside && !is_background(img.at(x, y)) && r.stray++ == 0) {
                r.first_x = x;
                r.first_y = y;
            }
        }
    for (int i = 0; i < 256; ++i) {
        r.bad_edges += img.at(left, top + i)[0] >= 40;        // left edge: x near 0
        r.bad_edges += img.at(right - 1, top + i)[0] <= 215;  // right edge: x near 1
        r.bad_edges += img.at(left + i, bottom - 1)[1] >= 40; // bottom edge: y near 0
        r.bad_edges += img.at(left + i, top)[1] <= 215;       // top edge: y near 1
    }
    return r;
}

// Frames may come slowly on a busy machine: looks again until the picture is
// right or ten seconds have passed.
void expect_only_preview(Program &p, int w, int h)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    PreviewCheck r = check_preview(p, w, h);
    while (!r.ok(w, h) && std::chrono::steady_clock::now() < deadline) {
        p.settle(std::chrono::milliseconds(200));
        r = check_preview(p, w, h);
    }
    EXPECT_EQ(r.width, w);
    EXPECT_EQ(r.height, h);
    EXPECT_EQ(r.stray, 0) << "pixels off the background outside the square, first at " << r.first_x << "," << r.first_y;
    EXPECT_EQ(r.bad_edges, 0) << "the square is not at its place for " << w << " by " << h;
}

// What the program printed after its capability report.
std::string after_report(const std::string &out)
{
    const std::string separator = "----------------------------------\n";
    const size_t second = out.find(separator, out.find(separator) + 1);
    return second == std::string::npos ? out : out.substr(second + separator.size());
}

// Starts the program and switches the mesh and the help off.
void start_bare(Program &p)
{
    ASSERT_TRUE(p.wait_window()) << p.output();
    p.key(XK_m);
    p.key(XK_h);
    p.settle();
}

} // namespace

class Window : public OnEachApi
{
};
ONDALIX_ON_EACH_API(Window);

TEST_P(Window, TitledOndalix800By600WithThePreviewOnTheBackground)
{
    Program p(env(), ONDALIX_PROGRAM, "", args());
    // wait_window finds the window by its title, "Ondalix".
    start_bare(p);
    expect_only_preview(p, 800, 600);
    EXPECT_TRUE(p.running());
}

// The tests' X has no window manager: there the window opens at the screen's
// corner, all of it on the screen, or where and as big as -geometry asks, a
// place alone keeping the 800 by 600 and an offset after '-' counting from the
// far edge.
TEST_P(Window, OpensWhereGeometryAsksElseAtTheScreensCorner)
{
    const struct {
        std::vector<std::string> geometry;
        int x, y, w, h;
        bool from_far_edges = false;
    } cases[] = {
        {{}, 0, 0, 800, 600},
        {{"-geometry", "640x480+30+40"}, 30, 40, 640, 480},
        {{"-geometry", "+70+20"}, 70, 20, 800, 600},
        {{"-geometry", "300x200-10-0"}, 10, 0, 300, 200, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.geometry.empty() ? "no -geometry" : c.geometry[1]);
        Program p(env(), ONDALIX_PROGRAM, "", args(c.geometry));
        ASSERT_TRUE(p.wait_window()) << p.output();
        int want_x = c.x, want_y = c.y;
        if (c.from_far_edges) {
            const ScreenRgb screen = grab_screen(p.display());
            want_x = screen.width - c.w - c.x;
            want_y = screen.height - c.h - c.y;
        }
        int x, y, w, h;
        p.geometry(x, y, w, h);
        EXPECT_EQ(x, want_x);
        EXPECT_EQ(y, want_y);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

// twm asks for a click to place a new window and holds the server meanwhile;
// killed then, it leaves the window unmapped for good, and the toolkit would
// wait for it to show for ever. The start ends instead, within seconds, with
// one line and status 1.
TEST_P(Window, AWindowManagerThatEndsWhilePlacingItEndsTheStartWithOneLine)
{
    TempDir home;
    std::ofstream(home.path() + "/.twmrc") << "TitleFont \"fixed\"\nMenuFont \"fixed\"\nIconFont \"fixed\"\n"
                                           << "ResizeFont \"fixed\"\nIconManagerFont \"fixed\"\n";
    Program wm({{"HOME", home.path()}}, "/usr/bin/twm");
    ASSERT_TRUE(wait_redirecting_window_manager(wm.display())) << "twm (tools/install-deps.sh --test)";
    watch_new_windows(wm.display());
    Program p(env(), ONDALIX_PROGRAM, "", args());
    ASSERT_TRUE(wait_placement_asked(wm.display())) << p.output();
    kill(wm.pid(), SIGKILL);
    wm.wait_exit(std::chrono::seconds(10));
    EXPECT_EQ(p.wait_exit(std::chrono::seconds(20)), 1);
    EXPECT_EQ(without_mesa_lines(p.output()),
              "The window manager ended while it was placing the window, which it never showed\n");
}

TEST_P(Window, ResizeMovesThePreviewWithTheWindow)
{
    Program p(env(), ONDALIX_PROGRAM, "", args());
    start_bare(p);
    p.resize(1000, 500);
    p.settle();
    expect_only_preview(p, 1000, 500);
    p.resize(640, 800);
    p.settle();
    expect_only_preview(p, 640, 800);
}

TEST_P(Window, ClosedItEndsTheProgramWithStatusZero)
{
    Program p(env(), ONDALIX_PROGRAM, "", args());
    ASSERT_TRUE(p.wait_window()) << p.output();
    p.settle();
    p.close_window();
    EXPECT_EQ(p.wait_exit(std::chrono::seconds(20)), 0) << p.output();
}

TEST(ResourceDirectory, NoneFoundLeavesTheStartingDirectory)
{
    namespace fs = std::filesystem;
    // The program alone: no resources/ beside it, no ../share/ondalix above it.
    TempDir dir;
    const fs::path root = dir.path(), exe = root / "bin" / fs::path(ONDALIX_PROGRAM).filename();
    fs::create_directories(exe.parent_path());
    fs::copy_file(ONDALIX_PROGRAM, exe);
    fs::create_directories(root / "with-logo");
    fs::create_directories(root / "empty");
    fs::copy_file(fs::path(ONDALIX_SOURCE_DIR) / "resources" / "logo.png", root / "with-logo" / "logo.png");

    std::string printed[2];
    const fs::path starts[2] = {root / "with-logo", root / "empty"};
    for (int i = 0; i < 2; ++i) {
        Program p({}, exe.string(), starts[i].string());
        ASSERT_TRUE(p.wait_window()) << p.output();
        EXPECT_TRUE(p.running());
        printed[i] = after_report(p.stop());
    }
    EXPECT_EQ(printed[0], "") << "logo.png is opened in the starting directory";
    EXPECT_NE(printed[1], "") << "a missing logo.png is reported";
}

// Under xinit, startx or xvfb-run the server resets when its last client leaves,
// and the program is often its first and only one: nothing it does before its
// window may leave the server without a client, or the window's own connection
// lands in the reset ("failed to open display", exit 1). Such a reset is a race,
// so the program starts many times, on fresh servers and again on each after it
// has ended.
class LoneServer : public OnEachApi
{
};
ONDALIX_ON_EACH_API(LoneServer);

TEST_P(LoneServer, TheProgramStartsWhenItIsTheOnlyClient)
{
    // Fewer on Vulkan, whose start on lavapipe under the validation layers is slower.
    const int servers = GetParam() == TestApi::vulkan ? 3 : 8, runs = GetParam() == TestApi::vulkan ? 3 : 5;
    int failed = 0;
    std::string first_failure;
    for (int s = 0; s < servers; ++s) {
        const LoneXServer x;
        ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
        for (int r = 0; r < runs; ++r) {
            std::vector<std::pair<std::string, std::string>> on_x = env();
            on_x.emplace_back("DISPLAY", x.display());
            Program p(on_x, ONDALIX_PROGRAM, "", args());
            // The report's closing line comes once the window and its context are made.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (p.running() && after_report(p.output()) == p.output() && std::chrono::steady_clock::now() < deadline)
                p.settle(std::chrono::milliseconds(20));
            if (!p.running() || after_report(p.output()) == p.output()) {
                if (failed++ == 0)
                    first_failure = "server " + std::to_string(s) + ", run " + std::to_string(r) + ": " + p.stop();
                continue;
            }
            p.stop();
        }
    }
    EXPECT_EQ(failed, 0) << "of " << servers * runs << " starts; the first: " << first_failure;
}
