// The keyboard handlers without a window: steps, clamps and switches.
#include "app/state.h"
#include "input/keyboard.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Start values of the demo state, put back before every test.
class Keys : public testing::Test {
protected:
    // The table tests also call this by hand before each case, so that the presses of one row do
    // not carry over into the next.
    void SetUp() override
    {
        ripple_freq = 30.0f;
        ripple_scale = 0.05f;
        logo_scale = 0.5f;
        twirl_angle = 0.0f;
        tilt = -60.0f;
        help = 1;
        showmesh = 1;
        rings = 0;
        wireframe = 0;
        fullscreen = 0;
    }
};

// Goes through the real handler once per press, so that rounding and clamping build up step by
// step as they do for a held key; one multiplication would land on other floats.
void press(unsigned char k, int times)
{
    for (int i = 0; i < times; ++i)
        key(k, 0, 0);
}

void press_special(int k, int times)
{
    for (int i = 0; i < times; ++i)
        specialkey(k, 0, 0);
}

// Points at one of the demo's global variables. The start is written over what SetUp put there,
// which lets a row begin elsewhere, such as ripple_scale at 0 or at its bound.
struct Tunable {
    float *value;
    float start;
};

struct StepCase {
    const char *what;
    Tunable target;
    unsigned char key;
    int presses;
    float expected; // written out as the exact float
};

TEST_F(Keys, RepeatedStepsLandWhereTheNarrowedArithmeticPutsThem)
{
    // The expected values follow the float steps, not the decimal sums. Four steps of 0.0125 down
    // from 0.05 leave 0x1.19999ap-29, about 2e-9, so a fifth press is needed to reach 0. Upward,
    // 0.05 + 32 x 0.0125 should be 0.45 but lands just below it, and the 33rd press is held at the
    // bound.
    const std::vector<StepCase> cases = {
        {"} x20 reaches 50", {&ripple_freq, 30.0f}, '}', 20, 50.0f},
        {"} x25 stays at 50", {&ripple_freq, 30.0f}, '}', 25, 50.0f},
        {"{ x30 reaches 0", {&ripple_freq, 30.0f}, '{', 30, 0.0f},
        {"{ x35 stays at 0", {&ripple_freq, 30.0f}, '{', 35, 0.0f},
        {"[ x1", {&ripple_scale, 0.05f}, '[', 1, 0x1.333334p-5f},
        {"[ x4 leaves about two billionths", {&ripple_scale, 0.05f}, '[', 4, 0x1.19999ap-29f},
        {"[ x5 gives exactly 0", {&ripple_scale, 0.05f}, '[', 5, 0.0f},
        {"] from 0 gives the float of 0.0125", {&ripple_scale, 0.0f}, ']', 1, 0x1.99999ap-7f},
        {"] x32 just below the bound", {&ripple_scale, 0.05f}, ']', 32, 0x1.ccccc2p-2f},
        {"] x33 gives the float nearest 0.45", {&ripple_scale, 0.05f}, ']', 33, 0x1.ccccccp-2f},
        {"] x40 stays there", {&ripple_scale, 0.05f}, ']', 40, 0x1.ccccccp-2f},
        {"] on the stored bound leaves it", {&ripple_scale, 0.45f}, ']', 1, 0x1.ccccccp-2f},
        {"' on the start value leaves 0.5", {&logo_scale, 0.5f}, '\'', 1, 0.5f},
        {"; x9 just under 0.05", {&logo_scale, 0.5f}, ';', 9, 0x1.999986p-5f},
        {"; x10 gives 0", {&logo_scale, 0.5f}, ';', 10, 0.0f},
        {"; then ' x10 climbs back to 0.5", {&logo_scale, 0.0f}, '\'', 10, 0.5f},
        {". x299 just above 29.9", {&twirl_angle, 0.0f}, '.', 299, 0x1.de66b8p+4f},
        {". x300 gives exactly 30", {&twirl_angle, 0.0f}, '.', 300, 30.0f},
        {", x299 just below -29.9", {&twirl_angle, 0.0f}, ',', 299, -0x1.de66b8p+4f},
        {", x300 gives exactly -30", {&twirl_angle, 0.0f}, ',', 300, -30.0f},
        {", x310 stays at -30", {&twirl_angle, 0.0f}, ',', 310, -30.0f},
    };
    for (const StepCase &c : cases) {
        // SetUp has to come before the start value is stored, or it would overwrite it.
        SetUp();
        *c.target.value = c.target.start;
        press(c.key, c.presses);
        // Compared exactly, with no tolerance; the hexadecimal output shows the last bits, which a
        // decimal print would round away.
        EXPECT_EQ(*c.target.value, c.expected) << c.what << ": got " << std::hexfloat << *c.target.value;
    }
    // The remainder of four [ lies between one and three billionths.
    SetUp();
    press('[', 4);
    EXPECT_GT(ripple_scale, 1e-9f);
    EXPECT_LT(ripple_scale, 3e-9f);
}

struct SpecialCase {
    int key;
    int presses;
    float expected;
};

// A press moves the tilt by 2 degrees from -60, held between -90 and -40: 15 times up gives -90,
// and 20 times up stays there instead of reaching -100.
TEST_F(Keys, ArrowsTiltBetweenTheirBounds)
{
    const std::vector<SpecialCase> cases = {
        {GLUT_KEY_UP, 1, -62.0f},   {GLUT_KEY_UP, 14, -88.0f},   {GLUT_KEY_UP, 15, -90.0f},
        {GLUT_KEY_UP, 20, -90.0f},  {GLUT_KEY_DOWN, 1, -58.0f},  {GLUT_KEY_DOWN, 9, -42.0f},
        {GLUT_KEY_DOWN, 10, -40.0f}, {GLUT_KEY_DOWN, 16, -40.0f},
    };
    for (const SpecialCase &c : cases) {
        SetUp();
        press_special(c.key, c.presses);
        EXPECT_EQ(tilt, c.expected) << "key " << c.key << " x" << c.presses;
    }
}

// The start must repeat what SetUp stores and be 0 or 1, since the flipped value is expected as 1
// - start.
struct SwitchCase {
    unsigned char key;
    int *value;
    int start;
};

TEST_F(Keys, SwitchKeysFlipInEitherCase)
{
    const std::vector<SwitchCase> cases = {
        {'H', &help, 1},     {'h', &help, 1},   {'M', &showmesh, 1}, {'m', &showmesh, 1},
        {'R', &rings, 0},    {'r', &rings, 0},  {'W', &wireframe, 0}, {'w', &wireframe, 0},
    };
    for (const SwitchCase &c : cases) {
        SetUp();
        key(c.key, 0, 0);
        EXPECT_EQ(*c.value, 1 - c.start) << c.key;
        key(c.key, 0, 0);
        EXPECT_EQ(*c.value, c.start) << c.key;
    }
    // Logical negation: any nonzero value counts as on.
    rings = 5;
    // Tells negation from arithmetic: 1 - 5 would leave -4 here, while the handler must give 0 and
    // then 1.
    key('r', 0, 0);
    EXPECT_EQ(rings, 0);
    key('R', 0, 0);
    EXPECT_EQ(rings, 1);
}

// Everything the handlers may write, to compare before and after a key.
std::string snapshot()
{
    // std::to_string keeps six decimals, enough to show the smallest step tested here, 0.0125.
    return std::to_string(ripple_freq) + " " + std::to_string(ripple_scale) + " " + std::to_string(logo_scale) + " " +
           std::to_string(twirl_angle) + " " + std::to_string(tilt) + " " + std::to_string(help) + " " +
           std::to_string(showmesh) + " " + std::to_string(rings) + " " + std::to_string(wireframe) + " " +
           std::to_string(fullscreen);
}

TEST_F(Keys, UnlistedKeysChangeNothing)
{
    // Values off the bounds, so that a stray step or clamp would show.
    ripple_freq = 17.0f;
    ripple_scale = 0.2f;
    logo_scale = 0.25f;
    twirl_angle = 3.0f;
    tilt = -50.0f;
    const std::string before = snapshot();
    // F and f are on the list because they switch full screen, which is tested elsewhere on a real
    // window.
    const std::string listed = "}{][';.,FfHhMmRrWw";
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int k = 0; k < 256; ++k) {
        if (listed.find(static_cast<char>(k)) != std::string::npos)
            continue;
        key(static_cast<unsigned char>(k), 0, 0);
        // Stops at the first key that changes something, as every later comparison would fail for
        // the same reason.
        ASSERT_EQ(snapshot(), before) << "character code " << k;
    }
    const int specials[] = {GLUT_KEY_LEFT,  GLUT_KEY_RIGHT,   GLUT_KEY_F1,        GLUT_KEY_F5,
                            GLUT_KEY_F12,   GLUT_KEY_PAGE_UP, GLUT_KEY_PAGE_DOWN, GLUT_KEY_HOME,
                            GLUT_KEY_END,   GLUT_KEY_INSERT};
    for (int k : specials) {
        specialkey(k, 0, 0);
        EXPECT_EQ(snapshot(), before) << "special key " << k;
    }
}

TEST_F(Keys, PointerPositionHasNoEffect)
{
    // The last two arguments are the pointer's position, here inside the window, far outside it
    // and negative; the results must equal one plain press: 30 + 1, 0.05 - 0.0125 and -60 - 2.
    key('}', 400, 180);
    key('[', -5000, 9000);
    specialkey(GLUT_KEY_UP, 272, 52);
    EXPECT_EQ(ripple_freq, 31.0f);
    EXPECT_EQ(ripple_scale, 0x1.333334p-5f);
    EXPECT_EQ(tilt, -62.0f);
}

} // namespace
