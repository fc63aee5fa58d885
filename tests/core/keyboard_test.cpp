// The key steps without a window: steps, clamps and switches.
#include "core/keys.h"
#include "core/state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Start values of the demo state, put back before every test.
class Keys : public testing::Test
{
  protected:
    // Copying a fresh DemoState into demo resets every field at once and leaves its address alone,
    // so pointers to its fields stay good. The table tests also call this by hand between rows,
    // because gtest runs it only once per test.
    void SetUp() override { demo = DemoState{}; }
    void TearDown() override { demo = DemoState{}; }
};

// Each press goes through apply_key on the shared demo, so rounding from one step carries into the
// next, as with a held key.
void press(unsigned char k, int times)
{
    for (int i = 0; i < times; ++i)
        apply_key(demo, k);
}

void press_arrow(bool up, int times)
{
    for (int i = 0; i < times; ++i)
        apply_arrow_key(demo, up);
}

// The pointer aims into demo itself, so a press shows through it without a lookup by name.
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

// The comparisons are exact because the rounding itself is under test. Take '.' from 0: after 299
// steps of 0.1 the float has drifted to about 29.90008, so one more step would pass 30, and the
// expected value is exactly 30. Likewise 20 presses of '}' take 30 to 50, and five more leave it
// there.
TEST_F(Keys, RepeatedStepsLandWhereTheNarrowedArithmeticPutsThem)
{
    const std::vector<StepCase> cases = {
        {"} x20 reaches 50", {&demo.ripple_freq, 30.0f}, '}', 20, 50.0f},
        {"} x25 stays at 50", {&demo.ripple_freq, 30.0f}, '}', 25, 50.0f},
        {"{ x30 reaches 0", {&demo.ripple_freq, 30.0f}, '{', 30, 0.0f},
        {"{ x35 stays at 0", {&demo.ripple_freq, 30.0f}, '{', 35, 0.0f},
        {"[ x1", {&demo.ripple_scale, 0.05f}, '[', 1, 0x1.333334p-5f},
        {"[ x4 leaves about two billionths", {&demo.ripple_scale, 0.05f}, '[', 4, 0x1.19999ap-29f},
        {"[ x5 gives exactly 0", {&demo.ripple_scale, 0.05f}, '[', 5, 0.0f},
        {"] from 0 gives the float of 0.0125", {&demo.ripple_scale, 0.0f}, ']', 1, 0x1.99999ap-7f},
        {"] x32 just below the bound", {&demo.ripple_scale, 0.05f}, ']', 32, 0x1.ccccc2p-2f},
        {"] x33 gives the float nearest 0.45", {&demo.ripple_scale, 0.05f}, ']', 33, 0x1.ccccccp-2f},
        {"] x40 stays there", {&demo.ripple_scale, 0.05f}, ']', 40, 0x1.ccccccp-2f},
        {"] on the stored bound leaves it", {&demo.ripple_scale, 0.45f}, ']', 1, 0x1.ccccccp-2f},
        {"' on the start value leaves 0.5", {&demo.logo_scale, 0.5f}, '\'', 1, 0.5f},
        {"; x9 just under 0.05", {&demo.logo_scale, 0.5f}, ';', 9, 0x1.999986p-5f},
        {"; x10 gives 0", {&demo.logo_scale, 0.5f}, ';', 10, 0.0f},
        {"; then ' x10 climbs back to 0.5", {&demo.logo_scale, 0.0f}, '\'', 10, 0.5f},
        {". x299 just above 29.9", {&demo.twirl_angle, 0.0f}, '.', 299, 0x1.de66b8p+4f},
        {". x300 gives exactly 30", {&demo.twirl_angle, 0.0f}, '.', 300, 30.0f},
        {", x299 just below -29.9", {&demo.twirl_angle, 0.0f}, ',', 299, -0x1.de66b8p+4f},
        {", x300 gives exactly -30", {&demo.twirl_angle, 0.0f}, ',', 300, -30.0f},
        {", x310 stays at -30", {&demo.twirl_angle, 0.0f}, ',', 310, -30.0f},
    };
    for (const StepCase &c : cases) {
        // The reset has to come before the start value is written, or it would wipe that value
        // out.
        SetUp();
        *c.target.value = c.target.start;
        press(c.key, c.presses);
        // Hexfloat prints a failing value in the same form as the table, where decimal output
        // could hide a difference in the last bit.
        EXPECT_EQ(*c.target.value, c.expected) << c.what << ": got " << std::hexfloat << *c.target.value;
    }
    // The remainder of four [ lies between one and three billionths.
    SetUp();
    // No start value is written here, so the steps begin from DemoState's own ripple_scale.
    press('[', 4);
    EXPECT_GT(demo.ripple_scale, 1e-9f);
    EXPECT_LT(demo.ripple_scale, 3e-9f);
}

struct SpecialCase {
    bool up;
    int presses;
    float expected;
};

// From the default tilt of -60 each press moves 2 degrees: 14 up gives -88, the 15th gives -90 and
// further ones change nothing. Down stops at -40 after 10.
TEST_F(Keys, ArrowsTiltBetweenTheirBounds)
{
    const std::vector<SpecialCase> cases = {
        {true, 1, -62.0f},  {true, 14, -88.0f}, {true, 15, -90.0f},  {true, 20, -90.0f},
        {false, 1, -58.0f}, {false, 9, -42.0f}, {false, 10, -40.0f}, {false, 16, -40.0f},
    };
    for (const SpecialCase &c : cases) {
        SetUp();
        press_arrow(c.up, c.presses);
        EXPECT_EQ(demo.tilt, c.expected) << (c.up ? "up" : "down") << " x" << c.presses;
    }
}

struct SwitchCase {
    unsigned char key;
    int *value;
    // The value a fresh DemoState holds, which must be 0 or 1 for 1 - start to give the flipped
    // one.
    int start;
};

TEST_F(Keys, SwitchKeysFlipInEitherCase)
{
    const std::vector<SwitchCase> cases = {
        {'H', &demo.help, 1},   {'h', &demo.help, 1},   {'M', &demo.showmesh, 1},  {'m', &demo.showmesh, 1},
        {'R', &demo.rings, 0},  {'r', &demo.rings, 0},  {'W', &demo.wireframe, 0}, {'w', &demo.wireframe, 0},
        {'T', &demo.status, 0}, {'t', &demo.status, 0},
    };
    for (const SwitchCase &c : cases) {
        SetUp();
        apply_key(demo, c.key);
        EXPECT_EQ(*c.value, 1 - c.start) << c.key;
        apply_key(demo, c.key);
        EXPECT_EQ(*c.value, c.start) << c.key;
    }
    // Logical negation: any nonzero value counts as on.
    demo.rings = 5;
    // A nonzero 5 goes to 0 and then to 1, so the old 5 does not come back.
    apply_key(demo, 'r');
    EXPECT_EQ(demo.rings, 0);
    apply_key(demo, 'R');
    EXPECT_EQ(demo.rings, 1);
}

// Everything the handlers may write, to compare before and after a key.
std::string snapshot()
{
    return std::to_string(demo.ripple_freq) + " " + std::to_string(demo.ripple_scale) + " " +
           std::to_string(demo.logo_scale) + " " + std::to_string(demo.twirl_angle) + " " + std::to_string(demo.tilt) +
           " " + std::to_string(demo.help) + " " + std::to_string(demo.showmesh) + " " + std::to_string(demo.rings) +
           " " + std::to_string(demo.wireframe) + " " + std::to_string(demo.fullscreen) + " " +
           std::to_string(demo.status) + " " + vertex_path_name(demo.vertices);
}

TEST_F(Keys, UnlistedKeysChangeNothing)
{
    // Values off the bounds, so that a stray step or clamp would show.
    demo.ripple_freq = 17.0f;
    demo.ripple_scale = 0.2f;
    demo.logo_scale = 0.25f;
    demo.twirl_angle = 3.0f;
    demo.tilt = -50.0f;
    const std::string before = snapshot();
    // Both cases of each letter are listed, since either one acts.
    const std::string listed = "}{][';.,FfHhMmRrWwTtDdGg";
    // An int counter can reach 256 and end the loop; an unsigned char would wrap to 0 after 255.
    for (int k = 0; k < 256; ++k) {
        if (listed.find(static_cast<char>(k)) != std::string::npos)
            continue;
        apply_key(demo, static_cast<unsigned char>(k));
        // Nothing is reset between keys, so the first change would make later comparisons fail
        // too; ASSERT stops at the key that caused it.
        ASSERT_EQ(snapshot(), before) << "character code " << k;
    }
}

// A key does one thing: no two rows of the table claim it, and the letters
// are claimed in capitals (either case acts).
TEST(KeyTable, NoTwoRowsShareAKey)
{
    std::string claimed;
    for (const KeyRow &row : kKeyRows)
        for (const char c : row.chars) {
            // A zero marks an unused slot in a row, and several rows may have one, so it must not
            // count as a shared key.
            if (c == 0)
                continue;
            EXPECT_FALSE(c >= 'a' && c <= 'z') << row.help;
            EXPECT_EQ(claimed.find(c), std::string::npos) << row.help;
            claimed += c;
        }
}

} // namespace
