// Key steps and clamps.
#include "core/keys.h"

namespace
{

// The clamps are strict and one-sided: only the bound a key moves towards is tested.
void raise(float &v, float delta, float bound)
{
    v = step_single(v, delta);
    if (v > bound)
        v = bound;
}

void lower(float &v, float delta, float bound)
{
    v = step_single(v, -delta);
    if (v < bound)
        v = bound;
}

void raise_fine(float &v, double delta, float bound)
{
    v = step_double(v, delta);
    if (v > bound)
        v = bound;
}

void lower_fine(float &v, double delta, float bound)
{
    v = step_double(v, -delta);
    if (v < bound)
        v = bound;
}

void flip(int &v) { v = !v; }

} // namespace

float step_single(float value, float delta) { return value + delta; }

float step_double(float value, double delta) { return static_cast<float>(static_cast<double>(value) + delta); }

bool apply_key(DemoState &state, unsigned char k)
{
    switch (k) {
    case '}': raise(state.ripple_freq, 1.0f, 50.0f); break;
    case '{': lower(state.ripple_freq, 1.0f, 0.0f); break;
    case ']':
        state.ripple_scale = step_double(state.ripple_scale, 0.0125);
        // Compared with the double 0.45: the float nearest it lies just below.
        if (static_cast<double>(state.ripple_scale) > 0.45)
            state.ripple_scale = 0.45f;
        break;
    case '[': lower_fine(state.ripple_scale, 0.0125, 0.0f); break;
    case '\'': raise_fine(state.logo_scale, 0.05, 0.5f); break;
    case ';': lower_fine(state.logo_scale, 0.05, 0.0f); break;
    case '.': raise_fine(state.twirl_angle, 0.1, 30.0f); break;
    case ',': lower_fine(state.twirl_angle, 0.1, -30.0f); break;
    case 'F':
    case 'f': flip(state.fullscreen); return true;
    case 'H':
    case 'h': flip(state.help); break;
    case 'M':
    case 'm': flip(state.showmesh); break;
    case 'R':
    case 'r': flip(state.rings); break;
    case 'W':
    case 'w': flip(state.wireframe); break;
    case 'T':
    case 't': flip(state.status); break;
    default: break;
    }
    return false;
}

void apply_vertex_key(DemoState &state, VertexPathSet runnable)
{
    state.vertices = next_vertex_path(state.vertices, runnable);
    state.status = 1;
}

void apply_arrow_key(DemoState &state, bool up)
{
    if (up)
        lower(state.tilt, 2.0f, -90.0f);
    else
        raise(state.tilt, 2.0f, -40.0f);
}
