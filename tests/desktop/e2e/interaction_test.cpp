// The real program driven by real X input: the keys, the help overlay, full
// screen with and without a window manager, and dragging the ripple centres.
#include "tests/desktop/support/each_api.h"
#include "tests/desktop/support/shell.h"
#include "tests/desktop/support/x_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>
#include <vector>

namespace
{

// Without a window manager the window hangs one pixel off the screen's top-left
// corner: its row 0 and column 0 are never seen, so no check reads them.
constexpr int kSeen = 1;

bool is_background(const unsigned char *c) { return c[0] == 76 && c[1] == 102 && c[2] == 128; }
bool is_text(const unsigned char *c) { return c[0] == 51 && c[1] == 255 && c[2] == 51; }

struct Rect {
    int x0, y0, x1, y1; // window pixels from the top left, x1 and y1 excluded
};
constexpr Rect kHelpBlock = {kSeen, kSeen, 240, 170};
constexpr Rect kPreview = {272, 52, 528, 308};

template <typename Pred> int count(const ScreenRgb &g, Rect r, Pred pred)
{
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x)
            n += pred(g.at(x, y)) ? 1 : 0;
    return n;
}

std::vector<bool> text_mask(const ScreenRgb &g)
{
    std::vector<bool> mask;
    for (int y = kHelpBlock.y0; y < kHelpBlock.y1; ++y)
        for (int x = kHelpBlock.x0; x < kHelpBlock.x1; ++x)
            mask.push_back(is_text(g.at(x, y)));
    return mask;
}

// The mesh's highest and lowest rows in a column beside the preview, or -1.
struct Span {
    int top = -1, bottom = -1;
};
Span mesh_rows(const ScreenRgb &g, int x = 560)
{
    Span s;
    for (int y = kSeen; y < g.height; ++y)
        if (!is_background(g.at(x, y))) {
            if (s.top < 0)
                s.top = y;
            s.bottom = y;
        }
    return s;
}

// Presses a few milliseconds apart, as a hand or the server's key repeat makes
// them: GLFW takes a second press of a key at the same server time as the
// first for its input method's copy and drops it.
void keys(Program &p, XKeySym sym, int times)
{
    for (int i = 0; i < times; ++i) {
        p.key(sym);
        p.settle(std::chrono::milliseconds(3));
    }
}

// Grabs the window until `ready` holds for its picture, or for some seconds:
// frames follow the input with a delay on a loaded machine. Returns the last grab.
template <typename Ready> ScreenRgb picture_when(Program &p, Ready ready)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    ScreenRgb g = p.grab();
    while (!ready(g) && std::chrono::steady_clock::now() < end) {
        p.settle(std::chrono::milliseconds(50));
        g = p.grab();
    }
    return g;
}

// Starts the program, puts the pointer over its window (with no window manager
// the keyboard follows the pointer) and waits for its first frame: until then
// the window may show black, which passes for the mesh everywhere.
void start(Program &p)
{
    ASSERT_TRUE(p.wait_window());
    p.move(100, 400);
    const ScreenRgb g = picture_when(p, [](const ScreenRgb &g) { return is_background(g.at(g.width - 2, kSeen)); });
    ASSERT_TRUE(is_background(g.at(g.width - 2, kSeen))) << "no frame drawn";
}

// Waits for the window to take a place and size on the screen.
void expect_geometry(Program &p, int want_x, int want_y, int want_w, int want_h)
{
    int x = 0, y = 0, w = 0, h = 0;
    for (int i = 0; i < 150; ++i) {
        p.geometry(x, y, w, h);
        if (x == want_x && y == want_y && w == want_w && h == want_h)
            break;
        p.settle(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(x, want_x);
    EXPECT_EQ(y, want_y);
    EXPECT_EQ(w, want_w);
    EXPECT_EQ(h, want_h);
}

class Keys : public OnEachApi
{
};
ONDALIX_ON_EACH_API(Keys);

class FullScreen : public OnEachApi
{
};
ONDALIX_ON_EACH_API(FullScreen);

class Drag : public OnEachApi
{
};
ONDALIX_ON_EACH_API(Drag);

TEST_P(Keys, HelpKeyHidesAndShowsTheList)
{
    Program p(env(), ONDALIX_PROGRAM, "", args());
    start(p);
    const std::vector<bool> shown =
        text_mask(picture_when(p, [](const ScreenRgb &g) { return count(g, kHelpBlock, is_text) > 2000; }));
    EXPECT_GT(std::count(shown.begin(), shown.end(), true), 2000);
    p.key(XK_h);
    EXPECT_EQ(count(picture_when(p, [](const ScreenRgb &g) { return count(g, kHelpBlock, is_text) == 0; }), kHelpBlock,
                    is_text),
              0);
    p.key(XK_H);
    EXPECT_EQ(text_mask(picture_when(p, [&](const ScreenRgb &g) { return text_mask(g) == shown; })), shown);
}

// The list's last two lines tell V and T: text in each line's band, from its
// second cell to the end of its words, and none below them.
TEST_P(Keys, TheKeyListEndsWithTheVTDAndGLines)
{
    Program p(env(), ONDALIX_PROGRAM, "", args());
    start(p);
    const ScreenRgb g = picture_when(p, [](const ScreenRgb &g) { return count(g, kHelpBlock, is_text) > 2000; });
    for (const auto &[n, text] : {std::pair{12, " V cycles vertex paths"}, std::pair{13, " T toggles status line"},
                                  std::pair{14, " D toggles data path"}, std::pair{15, " G toggles times graph"}}) {
        SCOPED_TRACE(text);
        // Line n's glyphs reach 10 rows above its baseline, row 9 + 13 (n - 1), and 2 below.
        const int baseline = 9 + 13 * (n - 1);
        int first = g.width, last = -1;
        for (int y = baseline - 10; y <= baseline + 2; ++y)
            for (int x = kSeen; x < 400; ++x)
                if (is_text(g.at(x, y))) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        const int cells = static_cast<int>(std::strlen(text));
        EXPECT_GE(first, 10 + 8);
        EXPECT_LT(first, 10 + 16);
        EXPECT_GE(last, 10 + 8 * (cells - 1));
        EXPECT_LT(last, 10 + 8 * cells);
    }
    EXPECT_EQ(count(g, {kSeen, 9 + 13 * 14 + 3, 240, 260}, is_text), 0);
}

TEST_P(Keys, MeshKeyHidesAndShowsTheMesh)
{
    Program p(env(), ONDALIX_PROGRAM, "", args());
    start(p);
    const Rect below_preview = {kSeen, 320, 800, 600};
    const int area = (below_preview.x1 - below_preview.x0) * (below_preview.y1 - below_preview.y0);
    const auto free_area = [&](const ScreenRgb &g) { return count(g, below_preview, is_background); };
    EXPECT_LT(free_area(picture_when(p, [&](const ScreenRgb &g) { return free_area(g) < area / 2; })), area / 2);
    p.key(XK_m);
    EXPECT_EQ(free_area(picture_when(p, [&](const ScreenRgb &g) { return free_area(g) == area; })), area);
    p.key(XK_M);
    EXPECT_LT(free_area(picture_when(p, [&](const ScreenRgb &g) { return free_area(g) < area / 2; })), area / 2);
}

TEST_P(Keys, WireframeKeyDrawsLinesAndBack)
{
    Program p(env(), ONDALIX_PROGRAM, "", args());
    start(p);
    // The near part of the mesh, where its grid cells are largest.
    const auto free_near = [](const ScreenRgb &g) { return count(g, {300, 450, 500, 600}, is_background); };
    EXPECT_EQ(free_near(picture_when(p, [&](const ScreenRgb &g) { return free_near(g) == 0; })), 0);
    p.key(XK_w);
    EXPECT_GT(free_near(picture_when(p, [&](const ScreenRgb &g) { return free_near(g) > 1000; })), 1000)
        << "the background shows between the lines";
    p.key(XK_W);
    EXPECT_EQ(free_near(picture_when(p, [&](const ScreenRgb &g) { return free_near(g) == 0; })), 0);
}

TEST_P(Keys, ArrowsTiltTheMesh)
{
    Program p(env(), ONDALIX_PROGRAM, "", args());
    start(p);
    // At -60 degrees the mesh reaches the bottom of the window and rises to about row 300.
    const Span start_rows = mesh_rows(picture_when(p, [](const ScreenRgb &g) { return mesh_rows(g).bottom == 599; }));
    EXPECT_EQ(start_rows.bottom, 599);
    keys(p, XK_Up, 20); // to -90, the last five at the bound
    const Span flat = mesh_rows(picture_when(p, [&](const ScreenRgb &g) {
        const Span s = mesh_rows(g);
        return s.top > start_rows.top + 20 && s.bottom < 550;
    }));
    EXPECT_GT(flat.top, start_rows.top + 20) << "at -90 the mesh is seen from its edge";
    EXPECT_LT(flat.bottom, 550);
    keys(p, XK_Down, 30); // to -40
    const Span steep = mesh_rows(picture_when(p, [&](const ScreenRgb &g) {
        const Span s = mesh_rows(g);
        return s.top < start_rows.top - 20 && s.bottom == 599;
    }));
    EXPECT_LT(steep.top, start_rows.top - 20) << "at -40 the far edge rises";
    EXPECT_EQ(steep.bottom, 599);
}

int bright_blue(const ScreenRgb &g)
{
    return count(g, kPreview, [](const unsigned char *c) { return c[2] > 40; });
}

TEST_P(Keys, RingsKeyStampsRingsIntoThePreview)
{
    Program p(env(), ONDALIX_PROGRAM, "", args());
    start(p);
    // Without the logo the ripples alone stay below a blue of 0.1.
    keys(p, XK_semicolon, 10);
    p.key(XK_m);
    EXPECT_EQ(bright_blue(picture_when(p, [](const ScreenRgb &g) { return bright_blue(g) == 0; })), 0);
    p.key(XK_r);
    EXPECT_GT(bright_blue(picture_when(p, [](const ScreenRgb &g) { return bright_blue(g) > 1000; })), 1000);
    p.key(XK_R);
    EXPECT_EQ(bright_blue(picture_when(p, [](const ScreenRgb &g) { return bright_blue(g) == 0; })), 0);
}

TEST_P(Keys, UnlistedKeysChangeNothingAndEndNothing)
{
    Program p(env(), ONDALIX_PROGRAM, "", args());
    start(p);
    const Rect near = {300, 450, 500, 600};
    const ScreenRgb before = picture_when(p, [&](const ScreenRgb &g) {
        return count(g, kHelpBlock, is_text) > 2000 && count(g, near, is_background) == 0;
    });
    const std::vector<bool> text = text_mask(before);
    const std::vector<XKeySym> unlisted = {XK_Escape, XK_space, XK_Return, XK_Tab,    XK_BackSpace, XK_0,    XK_1,
                                           XK_5,      XK_9,     XK_a,      XK_e,      XK_b,         XK_q,    XK_x,
                                           XK_z,      XK_Q,     XK_Left,   XK_Right,  XK_F1,        XK_F10,  XK_Home,
                                           XK_End,    XK_Prior, XK_Next,   XK_Insert, XK_minus,     XK_plus, XK_slash};
    for (XKeySym k : unlisted)
        p.key(k);
    p.settle(std::chrono::milliseconds(1500));
    ASSERT_TRUE(p.running());
    const ScreenRgb after = p.grab();
    EXPECT_EQ(after.width, 800);
    EXPECT_EQ(after.height, 600);
    EXPECT_EQ(text_mask(after), text) << "the help is unchanged";
    EXPECT_EQ(count(after, near, is_background), 0) << "the mesh is still shown and filled";
    EXPECT_NEAR(mesh_rows(after).top, mesh_rows(before).top, 5) << "the tilt is unchanged";
}

// F and F again; `restored_x` and `restored_y` are where the window comes back,
// at the size it opened at.
void expect_full_screen_and_back(Program &p, int restored_x, int restored_y, int opened_w = 800, int opened_h = 600)
{
    const ScreenRgb screen_before = grab_screen(p.display());
    const int sw = screen_before.width, sh = screen_before.height;
    p.key(XK_f);
    expect_geometry(p, 0, 0, sw, sh);
    // The program's own picture reaches every corner of the screen: the help in the
    // top-left one, the background in the others.
    const std::vector<std::pair<int, int>> corners = {{0, 0}, {sw - 1, 0}, {0, sh - 1}, {sw - 1, sh - 1}};
    const auto covered = [&](const ScreenRgb &screen) {
        bool all = count(screen, {0, 0, 240, 160}, is_text) > 2000;
        for (const auto &[x, y] : corners)
            all = all && is_background(screen.at(x, y));
        return all;
    };
    ScreenRgb screen = grab_screen(p.display());
    for (int i = 0; i < 300 && !covered(screen); ++i) {
        p.settle(std::chrono::milliseconds(50));
        screen = grab_screen(p.display());
    }
    EXPECT_GT(count(screen, {0, 0, 240, 160}, is_text), 2000);
    for (const auto &[x, y] : corners)
        EXPECT_TRUE(is_background(screen.at(x, y))) << x << ", " << y;
    p.key(XK_F);
    expect_geometry(p, restored_x, restored_y, opened_w, opened_h);
}

TEST_P(FullScreen, WithoutAWindowManagerTheWindowCoversTheScreenItself)
{
    Program p(env(), ONDALIX_PROGRAM, "", args());
    start(p);
    int x, y, w, h;
    p.geometry(x, y, w, h);
    expect_full_screen_and_back(p, x, y);
    // A window resized before going full screen comes back at 800 by 600 too.
    p.resize(500, 400);
    expect_geometry(p, x, y, 500, 400);
    p.move(100, 300);
    expect_full_screen_and_back(p, x, y);
    ASSERT_TRUE(p.running());
}

// A window opened at another size by -geometry comes back at that size.
TEST_P(FullScreen, AfterGeometryTheWindowComesBackAtItsSize)
{
    Program p(env(), ONDALIX_PROGRAM, "", args({"-geometry", "640x480+40+30"}));
    start(p);
    expect_geometry(p, 40, 30, 640, 480);
    expect_full_screen_and_back(p, 40, 30, 640, 480);
    ASSERT_TRUE(p.running());
}

// openbox on the test's display, which is left as found when it ends.
struct Openbox {
    Program wm{{}, "/usr/bin/openbox"};
    ~Openbox()
    {
        wm.stop();
        forget_window_manager(wm.display());
    }
};

TEST_P(FullScreen, WithAWindowManagerAndBackAt800By600)
{
    Openbox openbox;
    ASSERT_TRUE(wait_window_manager(openbox.wm.display())) << "openbox (tools/install-deps.sh --test)";
    Program p(env(), ONDALIX_PROGRAM, "", args());
    start(p);
    int x, y, w, h;
    p.geometry(x, y, w, h);
    expect_full_screen_and_back(p, x, y);
    p.resize(500, 400);
    expect_geometry(p, x, y, 500, 400);
    expect_full_screen_and_back(p, x, y);
    ASSERT_TRUE(p.running());
}

// A window manager ended by a signal leaves the root window naming its check
// window, which is gone; the program starts all the same, as if none ran.
TEST_P(FullScreen, AfterAWindowManagerWasKilledTheProgramStartsAndFillsTheScreen)
{
    {
        Program wm{{}, "/usr/bin/openbox"};
        ASSERT_TRUE(wait_window_manager(wm.display())) << "openbox (tools/install-deps.sh --test)";
        wm.stop();
    }
    Program p(env(), ONDALIX_PROGRAM, "", args());
    start(p);
    int x, y, w, h;
    p.geometry(x, y, w, h);
    expect_full_screen_and_back(p, x, y);
    ASSERT_TRUE(p.running());
    forget_window_manager(p.display());
}

TEST_P(FullScreen, WithoutTheExtendedHintsTheWholeScreenAndNoTitleBar)
{
    // twm places a new window itself instead of asking for a click, from the
    // configuration in $HOME.
    TempDir home;
    std::ofstream(home.path() + "/.twmrc") << "RandomPlacement\nTitleFont \"fixed\"\nMenuFont \"fixed\"\n"
                                           << "IconFont \"fixed\"\nResizeFont \"fixed\"\nIconManagerFont \"fixed\"\n";
    Program wm({{"HOME", home.path()}}, "/usr/bin/twm");
    Program p(env(), ONDALIX_PROGRAM, "", args());
    ASSERT_TRUE(p.wait_window());
    ASSERT_TRUE(p.wait_framed()) << "twm (tools/install-deps.sh --test)";
    int x, y, w, h;
    p.geometry(x, y, w, h);
    p.move(100, 400);
    expect_full_screen_and_back(p, x, y);
    ASSERT_TRUE(p.running());
}

// Minimised, the window waits without drawing (on Vulkan it presents nothing
// while it has no place on the screen); shown again, the ripples move on.
TEST_P(FullScreen, MinimisedTheProgramWaitsAndShownAgainDrawsOn)
{
    Openbox openbox;
    ASSERT_TRUE(wait_window_manager(openbox.wm.display())) << "openbox (tools/install-deps.sh --test)";
    Program p(env(), ONDALIX_PROGRAM, "", args());
    start(p);
    p.minimise();
    for (int i = 0; i < 100 && !p.minimised(); ++i)
        p.settle(std::chrono::milliseconds(100));
    ASSERT_TRUE(p.minimised());
    p.settle(std::chrono::milliseconds(1000));
    ASSERT_TRUE(p.running()) << p.output();
    p.show_again();
    for (int i = 0; i < 100 && p.minimised(); ++i)
        p.settle(std::chrono::milliseconds(100));
    ASSERT_FALSE(p.minimised());
    const ScreenRgb shown = picture_when(p, [](const ScreenRgb &g) { return is_background(g.at(g.width - 2, kSeen)); });
    EXPECT_TRUE(is_background(shown.at(shown.width - 2, kSeen)));
    const ScreenRgb later = picture_when(p, [&](const ScreenRgb &g) { return g.rgb != shown.rgb; });
    EXPECT_NE(later.rgb, shown.rgb) << "the picture stood still";
    EXPECT_TRUE(p.running());
}

// The preview lies where the window's size puts it: its green top-left and
// yellow top-right corners just inside its place, the background just outside.
bool preview_in_place(const ScreenRgb &g)
{
    if (g.width < 300 || g.height < 300)
        return false;
    const int x0 = g.width / 2 - 128, x1 = x0 + 256, y0 = static_cast<int>(g.height * 0.3) - 128;
    const unsigned char *green = g.at(x0 + 3, y0 + 3), *yellow = g.at(x1 - 4, y0 + 3);
    return green[0] < 60 && green[1] > 190 && yellow[0] > 190 && yellow[1] > 190 &&
           is_background(g.at(x0 - 4, y0 + 3)) && is_background(g.at(x1 + 3, y0 + 3));
}

TEST_P(FullScreen, QuickPressesEndWhereThePictureAgrees)
{
    Openbox openbox;
    ASSERT_TRUE(wait_window_manager(openbox.wm.display())) << "openbox (tools/install-deps.sh --test)";
    Program p(env(), ONDALIX_PROGRAM, "", args());
    start(p);
    int x, y, w, h;
    p.geometry(x, y, w, h);
    const ScreenRgb screen = grab_screen(p.display());
    int x1, y1, w1, h1;
    for (int round = 0; round < 3; ++round) {
        // Three presses that the program reads in one go: full screen, back, full screen.
        for (int i = 0; i < 3; ++i) {
            p.key(XK_f);
            p.settle(std::chrono::milliseconds(5));
        }
        expect_geometry(p, 0, 0, screen.width, screen.height);
        EXPECT_TRUE(preview_in_place(picture_when(p, preview_in_place))) << "round " << round;
        // Nothing undoes it afterwards.
        p.settle(std::chrono::milliseconds(1000));
        p.geometry(x1, y1, w1, h1);
        EXPECT_EQ(w1, screen.width) << "round " << round;
        EXPECT_EQ(h1, screen.height) << "round " << round;
        p.key(XK_f);
        expect_geometry(p, x, y, 800, 600);
        EXPECT_TRUE(preview_in_place(picture_when(p, preview_in_place))) << "round " << round;
    }
    ASSERT_TRUE(p.running());
}

// With no window manager the program sizes the window itself, at once: three
// presses in a row end in full screen, three more back at 800 by 600.
TEST_P(FullScreen, QuickPressesWithoutAWindowManagerEndInTheLast)
{
    Program p(env(), ONDALIX_PROGRAM, "", args());
    start(p);
    int x, y, w, h;
    p.geometry(x, y, w, h);
    const ScreenRgb screen = grab_screen(p.display());
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 3; ++i) {
            p.key(XK_f);
            p.settle(std::chrono::milliseconds(5));
        }
        expect_geometry(p, 0, 0, screen.width, screen.height);
        EXPECT_TRUE(preview_in_place(picture_when(p, preview_in_place))) << "round " << round;
        p.settle(std::chrono::milliseconds(1000));
        int x1, y1, w1, h1;
        p.geometry(x1, y1, w1, h1);
        EXPECT_EQ(w1, screen.width) << "round " << round;
        EXPECT_EQ(h1, screen.height) << "round " << round;
        for (int i = 0; i < 3; ++i) {
            p.key(XK_f);
            p.settle(std::chrono::milliseconds(5));
        }
        expect_geometry(p, x, y, 800, 600);
        EXPECT_TRUE(preview_in_place(picture_when(p, preview_in_place))) << "round " << round;
    }
    ASSERT_TRUE(p.running());
}

// Mean difference of the blue (height) channel of the preview between mirror
// images about the point (cx, cy) of the window: the ripples are round about
// their centre, so this is small only about the centre of the ripples.
double asymmetry(const ScreenRgb &g, int cx, int cy)
{
    double sum = 0.0;
    int n = 0;
    for (int y = kPreview.y0; y < kPreview.y1; ++y)
        for (int x = kPreview.x0; x < kPreview.x1; ++x) {
            const int mx = 2 * cx - 1 - x, my = 2 * cy - 1 - y;
            const int b = g.at(x, y)[2];
            if (mx >= kPreview.x0 && mx < kPreview.x1) {
                sum += std::abs(b - g.at(mx, y)[2]);
                ++n;
            }
            if (my >= kPreview.y0 && my < kPreview.y1) {
                sum += std::abs(b - g.at(x, my)[2]);
                ++n;
            }
        }
    return n ? sum / n : 0.0;
}

void drag(Program &p, int button, int x0, int y0, int x1, int y1)
{
    p.move(x0, y0);
    p.settle(std::chrono::milliseconds(100));
    p.press(button);
    for (int i = 1; i <= 8; ++i) {
        p.move(x0 + (x1 - x0) * i / 8, y0 + (y1 - y0) * i / 8);
        p.settle(std::chrono::milliseconds(30));
    }
    p.release(button);
}

TEST_P(Drag, RipplesFollowTheDraggedCentres)
{
    Program p(env(), ONDALIX_PROGRAM, "", args());
    start(p);
    keys(p, XK_semicolon, 10);    // no logo relief
    keys(p, XK_bracketright, 33); // the tallest ripples
    p.key(XK_m);                  // the preview alone
    const ScreenRgb before = picture_when(p, [](const ScreenRgb &g) { return asymmetry(g, 400, 180) < 2.0; });
    EXPECT_LT(asymmetry(before, 400, 180), 2.0);
    EXPECT_GT(asymmetry(before, 336, 244), 10.0);
    // Both centres start at the middle: the first drag takes centre 1, the
    // second finds centre 2 there; field point (0.25, 0.25) is at (336, 244).
    drag(p, 1, 400, 180, 336, 244);
    drag(p, 3, 400, 180, 336, 244);
    const ScreenRgb after = picture_when(p, [](const ScreenRgb &g) { return asymmetry(g, 336, 244) < 2.0; });
    EXPECT_LT(asymmetry(after, 336, 244), 2.0);
    EXPECT_GT(asymmetry(after, 400, 180), 10.0);
}

} // namespace
