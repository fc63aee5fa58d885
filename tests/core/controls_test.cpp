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
    Tunable tunable;
    unsigned char down, up; // 0 for the arrows
};
constexpr SliderKeys kKeys[] = {{Tunable::tilt, 0, 0},
                                {Tunable::ripple_freq, '{', '}'},
                                {Tunable::ripple_scale, '[', ']'},
                                {Tunable::logo_scale, ';', '\''},
                                {Tunable::twirl_angle, ',', '.'}};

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
        const TunableRange &r = tunable_range(k.tunable);
        const int steps = static_cast<int>(std::lround((r.max - r.min) / r.step));
        // Every value the keys reach from either end of the range, the narrowed
        // steps drifting differently each way.
        std::set<float> reached;
        for (const bool up : {true, false}) {
            DemoState s;
            for (int i = 0; i < 2 * steps + 2; ++i)
                press(s, k, !up);
            for (int i = 0; i <= steps + 1; ++i) {
                reached.insert(tunable_value(s, k.tunable));
                press(s, k, up);
            }
            EXPECT_EQ(tunable_value(s, k.tunable), static_cast<float>(up ? r.max : r.min));
        }
        // A slider moved to any of them, from either end, gives one of them.
        for (const float target : reached)
            for (const double from : {r.min - 100.0, r.max + 100.0}) {
                DemoState s;
                set_tunable(s, k.tunable, from);
                set_tunable(s, k.tunable, target);
                const float got = tunable_value(s, k.tunable);
                EXPECT_TRUE(reached.count(got)) << static_cast<int>(k.tunable) << ": " << got;
                EXPECT_NEAR(got, target, r.step / 100.0) << static_cast<int>(k.tunable);
            }
    }
}

TEST(Controls, SliderPositionsBetweenStepsAndPastTheEnds)
{
    struct Case {
        Tunable tunable;
        double target;
        float want;
    };
    for (const Case c : {Case{Tunable::ripple_freq, 41.4, 41.0f}, Case{Tunable::ripple_freq, 41.6, 42.0f},
                         Case{Tunable::ripple_freq, 500.0, 50.0f}, Case{Tunable::tilt, -200.0, -90.0f},
                         Case{Tunable::tilt, -40.5, -40.0f}, Case{Tunable::ripple_scale, 1.0, 0.45f},
                         Case{Tunable::logo_scale, -1.0, 0.0f}, Case{Tunable::twirl_angle, 30.0, 30.0f}}) {
        DemoState s;
        set_tunable(s, c.tunable, c.target);
        EXPECT_EQ(tunable_value(s, c.tunable), c.want) << static_cast<int>(c.tunable) << " to " << c.target;
    }
    // Only its own tunable moves.
    DemoState s;
    set_tunable(s, Tunable::twirl_angle, 12.0);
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
    for (const SliderControl &c : kSliders)
        names.insert(c.name);
    EXPECT_EQ(names, (std::set<std::string>{"Wireframe", "Mesh", "Full screen", "Rings", "Help", "Status line", "Tilt",
                                            "Ripple frequency", "Ripple height", "Logo height", "Twirl"}));
}

// A focused slider's keys from the start values: a key's step, a tenth of the
// range in whole steps, either end; the up keys raise the slider's value.
TEST(Controls, SliderKeysStepAsTheirKeysDo)
{
    struct Case {
        Tunable tunable;
        SliderKey key;
        double want;
    };
    using K = SliderKey;
    constexpr Case kCases[] = {
        {Tunable::tilt, K::step_up, -58.0},
        {Tunable::tilt, K::step_down, -62.0},
        {Tunable::tilt, K::page_up, -54.0},
        {Tunable::tilt, K::page_down, -66.0},
        {Tunable::tilt, K::home, -90.0},
        {Tunable::tilt, K::end, -40.0},
        {Tunable::ripple_freq, K::step_up, 31.0},
        {Tunable::ripple_freq, K::page_down, 25.0},
        {Tunable::ripple_freq, K::home, 0.0},
        {Tunable::ripple_freq, K::end, 50.0},
        {Tunable::ripple_scale, K::step_up, 0.0625},
        {Tunable::ripple_scale, K::page_up, 0.1},
        {Tunable::ripple_scale, K::page_down, 0.0},
        {Tunable::ripple_scale, K::end, 0.45},
        {Tunable::logo_scale, K::step_up, 0.5},
        {Tunable::logo_scale, K::page_down, 0.45},
        {Tunable::logo_scale, K::home, 0.0},
        {Tunable::twirl_angle, K::step_down, -0.1},
        {Tunable::twirl_angle, K::page_up, 6.0},
        {Tunable::twirl_angle, K::home, -30.0},
    };
    for (const Case c : kCases) {
        DemoState s;
        press_slider_key(s, c.tunable, c.key);
        EXPECT_NEAR(tunable_value(s, c.tunable), c.want, 1e-4)
            << static_cast<int>(c.tunable) << ", key " << static_cast<int>(c.key);
        // Only its own tunable moves.
        for (const SliderControl &other : kSliders)
            EXPECT_TRUE(other.tunable == c.tunable ||
                        tunable_value(s, other.tunable) == tunable_value(DemoState{}, other.tunable))
                << other.name;
    }
}
