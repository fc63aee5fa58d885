// The on-screen controls of a front end without a keyboard: a toggle for each
// switch key and a slider for each tunable, named for what they do, doing what
// their keys do.
#pragma once

#include "core/keys.h"
#include "core/state.h"
#include "core/tunables.h"

#include <array>

struct ToggleControl {
    const char *name;
    unsigned char key; // the key that flips the same switch
};
constexpr std::array<ToggleControl, 8> kToggles = {{
    {"Wireframe", 'w'},
    {"Mesh", 'm'},
    {"Full screen", 'f'},
    {"Rings", 'r'},
    {"Help", 'h'},
    {"Status line", 't'},
    {"Data path", 'd'},
    {"Times graph", 'g'},
}};
int toggle_value(const DemoState &state, unsigned char key);

// A slider for each row of kTunables, in its order, named by its `slider`.

// A slider moved to `target`: the tunable takes the keys' steps towards it
// until it is within half a step, or at its bound, so it lands exactly where
// presses of its keys would put it.
void set_tunable(DemoState &state, const TunableRow &t, double target);

// The keys a focused slider takes, as every slider in a browser takes them:
// one step up or down (the up and right arrows raise the slider's value, the
// down and left arrows lower it, tilt among them: the thumb moves the way
// the key points), a tenth of the range up or down (Page Up, Page Down), and
// either end (Home, End).
enum class SliderKey { step_up, step_down, page_up, page_down, home, end };
// A slider key on the tunable, in presses of the tunable's keys: a page is a
// tenth of its range in whole presses, at least one.
void press_slider_key(DemoState &state, const TunableRow &t, SliderKey key);
