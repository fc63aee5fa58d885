// Storm: the real program under a seeded burst of real X input and window resizes,
// from 1 by 1 up to the whole screen and full screen in and out. It stays up, its
// picture keeps moving, and it still obeys M and H afterwards.
#include "tests/desktop/support/each_api.h"
#include "tests/desktop/support/x_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <vector>

namespace
{

constexpr unsigned kSeed = 4242;
constexpr int kEvents = 1500;

bool is_background(const unsigned char *c) { return c[0] == 76 && c[1] == 102 && c[2] == 128; }
bool is_text(const unsigned char *c) { return c[0] == 51 && c[1] == 255 && c[2] == 51; }

// Pixels of an 800 by 600 window (from its top-left, the unseen row and column 1
// left out) that satisfy `pred`, in the help's corner or below the preview square.
template <typename Pred> int count(const ScreenRgb &g, int x0, int y0, int x1, int y1, Pred pred)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += pred(g.at(x, y)) ? 1 : 0;
    return n;
}
int help_pixels(const ScreenRgb &g) { return count(g, 1, 1, 240, 160, is_text); }
int mesh_pixels(const ScreenRgb &g)
{
    return count(g, 1, 320, 800, 600, [](const unsigned char *c) { return !is_background(c); });
}

// Grabs until `ready` holds or some seconds pass; frames follow input with a delay.
template <typename Ready> bool picture_when(Program &p, Ready ready)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        const ScreenRgb g = p.grab();
        if (g.width == 800 && g.height == 600 && ready(g))
            return true;
        p.settle(std::chrono::milliseconds(50));
    }
    return false;
}

const std::vector<XKeySym> kListedKeys = {XK_braceleft,  XK_braceright, XK_bracketleft, XK_bracketright,
                                          XK_apostrophe, XK_semicolon,  XK_comma,       XK_period,
                                          XK_h,          XK_H,          XK_m,           XK_M,
                                          XK_r,          XK_R,          XK_w,           XK_W,
                                          XK_Up,         XK_Down};
const std::vector<XKeySym> kUnlistedKeys = {XK_Escape, XK_q,         XK_Q,      XK_x,     XK_space, XK_Return,
                                            XK_Tab,    XK_BackSpace, XK_Delete, XK_Left,  XK_Right, XK_Home,
                                            XK_End,    XK_Prior,     XK_Next,   XK_F1,    XK_F4,    XK_F11,
                                            XK_1,      XK_minus,     XK_equal,  XK_slash, XK_a,     XK_z};

class InputStorm
{
  public:
    explicit InputStorm(Program &p) : p_(p), rng_(kSeed) {}

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    void pointer_inside()
    {
        int x, y, w, h;
        p_.geometry(x, y, w, h);
        p_.move(uniform(1, std::max(1, w - 1)), uniform(1, std::max(1, h - 1)));
    }

    void event()
    {
        const int kind = uniform(0, 99);
        if (kind < 35) {
            p_.key(kListedKeys[static_cast<size_t>(uniform(0, static_cast<int>(kListedKeys.size()) - 1))]);
        } else if (kind < 45) {
            p_.key(kUnlistedKeys[static_cast<size_t>(uniform(0, static_cast<int>(kUnlistedKeys.size()) - 1))]);
        } else if (kind < 60) {
            int x, y, w, h;
            p_.geometry(x, y, w, h);
            p_.move(uniform(-200, w + 200), uniform(-200, h + 200));
        } else if (kind < 85) {
            const int button = uniform(1, 5);
            if (uniform(0, 1))
                p_.press(button);
            else
                p_.release(button);
        } else if (kind < 96) {
            pointer_inside();
        } else {
            const int w = uniform(0, 3) == 0 ? 1 : uniform(1, 1280);
            const int h = uniform(0, 3) == 0 ? 1 : uniform(1, 1024);
            p_.resize(w, h);
        }
    }

    // Full screen in, a run of other events, and out again: the F keys are sent
    // with the pointer over a window big enough to be found.
    void full_screen_round()
    {
        p_.resize(uniform(200, 900), uniform(200, 700));
        p_.settle(std::chrono::milliseconds(100));
        pointer_inside();
        p_.key(XK_f);
        for (int i = uniform(5, 40); i > 0; --i)
            event();
        p_.resize(uniform(200, 900), uniform(200, 700));
        p_.settle(std::chrono::milliseconds(100));
        pointer_inside();
        p_.key(XK_F);
    }

  private:
    Program &p_;
    std::mt19937 rng_;
};

} // namespace

class Storm : public OnEachApi
{
};
ONDALIX_ON_EACH_API(Storm);

TEST_P(Storm, SurvivesABurstOfInputAndResizesThenStillObeys)
{
    Program p(env(), ONDALIX_PROGRAM, "", args());
    ASSERT_TRUE(p.wait_window());
    InputStorm storm(p);
    for (int i = 0; i < kEvents; ++i) {
        if (i % 250 == 100)
            storm.full_screen_round();
        storm.event();
        if (i % 50 == 49) {
            p.settle(std::chrono::milliseconds(30)); // frames in between
            ASSERT_TRUE(p.running()) << "ended after event " << i << ":\n" << p.output();
        }
    }
    for (int i = 0; i < 5; ++i)
        p.release(i + 1);

    // Back to a known window with the pointer over it.
    p.resize(800, 600);
    p.settle(std::chrono::milliseconds(500));
    ASSERT_TRUE(p.running()) << p.output();
    p.move(400, 300);
    // The storm may have left the ripples flat: raised again, they keep moving.
    for (int i = 0; i < 8; ++i)
        p.key(XK_bracketright);
    // And the tilt back at its start, where the mesh fills the bottom of the window.
    for (int i = 0; i < 30; ++i)
        p.key(XK_Up);
    for (int i = 0; i < 10; ++i)
        p.key(XK_Down);
    ASSERT_TRUE(picture_when(p, [](const ScreenRgb &) { return true; })) << "the window is not 800 by 600";
    for (int i = 0; i < 5; ++i) {
        const ScreenRgb before = p.grab();
        EXPECT_TRUE(picture_when(p, [&](const ScreenRgb &g) { return g.rgb != before.rgb; }))
            << "the picture stood still";
    }

    // H and M still flip the help and the mesh, whatever the storm left them at.
    for (int round = 0; round < 2; ++round) {
        ScreenRgb g = p.grab();
        const bool help_shown = help_pixels(g) > 0;
        p.key(XK_h);
        EXPECT_TRUE(picture_when(p, [&](const ScreenRgb &n) { return (help_pixels(n) > 0) != help_shown; }))
            << "H did not " << (help_shown ? "hide" : "show") << " the help";
        g = p.grab();
        const bool mesh_shown = mesh_pixels(g) > 0;
        p.key(XK_m);
        EXPECT_TRUE(picture_when(p, [&](const ScreenRgb &n) { return (mesh_pixels(n) > 0) != mesh_shown; }))
            << "M did not " << (mesh_shown ? "hide" : "show") << " the mesh";
    }
    EXPECT_TRUE(p.running());
}
