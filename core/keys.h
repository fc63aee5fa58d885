// Key steps and clamps: what each key does to the shared demo state, apart from
// the window system that delivers it.
#pragma once

#include "core/state.h"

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
