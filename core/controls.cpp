// The on-screen controls over the key steps.
#include "core/controls.h"

#include <algorithm>
#include <cmath>

// Runs the on-screen controls on the key steps: toggle_value reads the switch behind a key,
// set_tunable drives step_tunable towards a target, and press_slider_key turns slider keys into
// presses or, for the two ends, into a set_tunable call.
int toggle_value(const DemoState &state, unsigned char key)
{
    switch (key) {
    case 'w': return state.wireframe;
    case 'm': return state.showmesh;
    case 'f': return state.fullscreen;
    case 'r': return state.rings;
    case 'h': return state.help;
    case 't': return state.status;
    case 'd': return state.datapath;
    case 'g': return state.graph;
    default: return 0;
    }
}

void set_tunable(DemoState &state, const TunableRow &r, double target)
{
    // Never more presses than the whole range takes.
    const int most = static_cast<int>((r.max - r.min) / r.step) + 2;
    // Half a step either way counts as arrived, so the value cannot swing back and forth around a
    // target lying between two steps.
    for (int i = 0; i < most; ++i) {
        const double v = state.*r.member;
        if (target > v + r.step / 2.0)
            step_tunable(state, r, true);
        else if (target < v - r.step / 2.0)
            step_tunable(state, r, false);
        else
            return;
        // A press that changed nothing means the step was clamped, and further presses would
        // change nothing either.
        if (state.*r.member == static_cast<float>(v))
            return; // at the bound
    }
}

void press_slider_key(DemoState &state, const TunableRow &r, SliderKey key)
{
    // A range of 50 with a step of 1 gives 5 presses.
    const int page = std::max(1, static_cast<int>(std::lround((r.max - r.min) / r.step / 10.0)));
    switch (key) {
    case SliderKey::step_up: step_tunable(state, r, true); break;
    case SliderKey::step_down: step_tunable(state, r, false); break;
    case SliderKey::page_up:
    case SliderKey::page_down:
        for (int i = 0; i < page; ++i)
            step_tunable(state, r, key == SliderKey::page_up);
        break;
    case SliderKey::home: set_tunable(state, r, r.min); break;
    case SliderKey::end: set_tunable(state, r, r.max); break;
    }
}
