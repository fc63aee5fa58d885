// Key steps and clamps: what each key does to the shared demo state, apart from
// the window system that delivers it.
#pragma once

#include "core/state.h"

#include <array>

// Steps in the two arithmetics of the key tables.
float step_single(float value, float delta);
float step_double(float value, double delta);

// Steps and clamps one tunable or flips one switch for character key k; every
// other key is ignored. True when k flipped `fullscreen`: the platform then
// asks for the new window mode.
bool apply_key(DemoState &state, unsigned char k);

// Key V: the next path of those the renderer runs, and the status line shown.
void apply_vertex_key(DemoState &state, VertexPathSet runnable);

// The up and down arrows: tilt towards -90 and towards -40 degrees.
void apply_arrow_key(DemoState &state, bool up);

// The tunables, each stepped by a pair of keys within its range.
enum class Tunable { tilt, ripple_freq, ripple_scale, logo_scale, twirl_angle };
struct TunableRange {
    Tunable tunable;
    double min, max, step;
};
constexpr std::array<TunableRange, 5> kTunableRanges = {{
    {Tunable::tilt, -90.0, -40.0, 2.0},
    {Tunable::ripple_freq, 0.0, 50.0, 1.0},
    {Tunable::ripple_scale, 0.0, 0.45, 0.0125},
    {Tunable::logo_scale, 0.0, 0.5, 0.05},
    {Tunable::twirl_angle, -30.0, 30.0, 0.1},
}};
constexpr const TunableRange &tunable_range(Tunable t) { return kTunableRanges[static_cast<size_t>(t)]; }

float tunable_value(const DemoState &state, Tunable t);
// One press of the key that raises (`up`) or lowers the tunable, in its
// arithmetic and with its clamp.
void step_tunable(DemoState &state, Tunable t, bool up);
