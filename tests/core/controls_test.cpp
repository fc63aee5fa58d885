// The on-screen controls do what their keys do: a slider lands where presses
// of its keys would put the tunable, a toggle flips the key's switch.
#include "core/controls.h"
#include "core/keys.h"
#include "core/state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace
{

struct SliderKeys {
    float DemoState::*tunable;
    unsigned char down, up; // 0 for the arrows
};
constexpr SliderKeys kKeys[] = {{&DemoState::tilt, 0, 0},
                                {&DemoState::ripple_freq, '{', '}'},
                                {&DemoState::ripple_scale, '[', ']'},
                                {&DemoState::logo_scale, ';', '\''},
                                {&DemoState::twirl_angle, ',', '.'}};

void press(DemoState &s, const SliderKeys &k, bool up)
{
    if (k.up == 0)
        apply_arrow_key(s, !up); // the up arrow lowers the tilt
    else
        apply_key(s, up ? k.up : k.down);
}

} // namespace

TEST(Controls, SlidersLandWhereTheKeysPutTheTunable)
{
    for (const SliderKeys &k : kKeys) {
        const TunableRow &r = tunable(k.tunable);
        const int steps = static_cast<int>(std::lround((r.max - r.min) / r.step));
        // Every value the keys reach from either end of the range, the narrowed
        // steps drifting differently each way.
        std::set<float> reached;
        for (const bool up : {true, false}) {
            DemoState s;
            for (int i = 0; i < 2 * steps + 2; ++i)
                press(s, k, !up);
            for (int i = 0; i <= steps + 1; ++i) {
                reached.insert(s.*k.tunable);
                press(s, k, up);
            }
            EXPECT_EQ(s.*k.tunable, static_cast<float>(up ? r.max : r.min));
        }
        // A slider moved to any of them, from either end, gives one of them.
        for (const float target : reached)
            for (const double from : {r.min - 100.0, r.max + 100.0}) {
                DemoState s;
                set_tunable(s, tunable(k.tunable), from);
                set_tunable(s, tunable(k.tunable), target);
                const float got = s.*k.tunable;
                EXPECT_TRUE(reached.count(got)) << tunable(k.tunable).name << ": " << got;
                EXPECT_NEAR(got, target, r.step / 100.0) << tunable(k.tunable).name;
            }
    }
}

TEST(Controls, SliderPositionsBetweenStepsAndPastTheEnds)
{
    struct Case {
        float DemoState::*tunable;
        double target;
        float want;
    };
    for (const Case c : {Case{&DemoState::ripple_freq, 41.4, 41.0f}, Case{&DemoState::ripple_freq, 41.6, 42.0f},
                         Case{&DemoState::ripple_freq, 500.0, 50.0f}, Case{&DemoState::tilt, -200.0, -90.0f},
                         Case{&DemoState::tilt, -40.5, -40.0f}, Case{&DemoState::ripple_scale, 1.0, 0.45f},
                         Case{&DemoState::logo_scale, -1.0, 0.0f}, Case{&DemoState::twirl_angle, 30.0, 30.0f}}) {
        DemoState s;
        set_tunable(s, tunable(c.tunable), c.target);
        EXPECT_EQ(s.*c.tunable, c.want) << tunable(c.tunable).name << " to " << c.target;
    }
    // Only its own tunable moves.
    DemoState s;
    set_tunable(s, tunable(&DemoState::twirl_angle), 12.0);
    EXPECT_EQ(s.ripple_freq, DemoState{}.ripple_freq);
    EXPECT_EQ(s.tilt, DemoState{}.tilt);
    EXPECT_NEAR(s.twirl_angle, 12.0f, 1e-4);
}

TEST(Controls, TogglesFlipTheirKeysSwitches)
{
    std::set<std::string> names;
    for (const ToggleControl &t : kToggles) {
        names.insert(t.name);
        DemoState s;
        const int before = toggle_value(s, t.key);
        apply_key(s, t.key);
        EXPECT_EQ(toggle_value(s, t.key), 1 - before) << t.name;
        apply_key(s, static_cast<unsigned char>(t.key - 'a' + 'A'));
        EXPECT_EQ(toggle_value(s, t.key), before) << t.name;
    }
    for (const TunableRow &t : kTunables)
        names.insert(t.slider);
    EXPECT_EQ(names, (std::set<std::string>{"Wireframe", "Mesh", "Full screen", "Rings", "Help", "Status line",
                                            "Data path", "Times graph", "Tilt", "Ripple frequency", "Ripple height",
                                            "Logo height", "Twirl"}));
}

// A focused slider's keys from the start values: a key's step, a tenth of the
// range in whole steps, either end; the up keys raise the slider's value.
TEST(Controls, SliderKeysStepAsTheirKeysDo)
{
    struct Case {
        float DemoState::*tunable;
        SliderKey key;
        double want;
    };
    using K = SliderKey;
    constexpr Case kCases[] = {
        {&DemoState::tilt, K::step_up, -58.0},
        {&DemoState::tilt, K::step_down, -62.0},
        {&DemoState::tilt, K::page_up, -54.0},
        {&DemoState::tilt, K::page_down, -66.0},
        {&DemoState::tilt, K::home, -90.0},
        {&DemoState::tilt, K::end, -40.0},
        {&DemoState::ripple_freq, K::step_up, 31.0},
        {&DemoState::ripple_freq, K::page_down, 25.0},
        {&DemoState::ripple_freq, K::home, 0.0},
        {&DemoState::ripple_freq, K::end, 50.0},
        {&DemoState::ripple_scale, K::step_up, 0.0625},
        {&DemoState::ripple_scale, K::page_up, 0.1},
        {&DemoState::ripple_scale, K::page_down, 0.0},
        {&DemoState::ripple_scale, K::end, 0.45},
        {&DemoState::logo_scale, K::step_up, 0.5},
        {&DemoState::logo_scale, K::page_down, 0.45},
        {&DemoState::logo_scale, K::home, 0.0},
        {&DemoState::twirl_angle, K::step_down, -0.1},
        {&DemoState::twirl_angle, K::page_up, 6.0},
        {&DemoState::twirl_angle, K::home, -30.0},
    };
    for (const Case c : kCases) {
        DemoState s;
        press_slider_key(s, tunable(c.tunable), c.key);
        EXPECT_NEAR(s.*c.tunable, c.want, 1e-4) << tunable(c.tunable).name << ", key " << static_cast<int>(c.key);
        // Only its own tunable moves.
        for (const TunableRow &other : kTunables)
            EXPECT_TRUE(other.member == c.tunable || s.*other.member == DemoState{}.*other.member) << other.name;
    }
}
