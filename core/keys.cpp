// The key table's dispatch, and the key steps and clamps.
#include "core/keys.h"

namespace
{

// The clamps are strict and one-sided: only the bound a key moves towards is tested.
void raise(float &v, float delta, float bound)
{
    // Only the upper bound is tested: a tilt of -100 raised by 2 becomes -98 and is not pulled up
    // to -90. A value that lands exactly on the bound is kept.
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
    // The sum is made in double and rounded to float once, before the test, so the comparison sees
    // the value that is stored.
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

// Any nonzero value becomes 0, and 0 becomes 1.
void flip(int &v) { v = !v; }

float &tunable(DemoState &state, Tunable t)
{
    switch (t) {
    case Tunable::tilt: return state.tilt;
    case Tunable::ripple_freq: return state.ripple_freq;
    case Tunable::ripple_scale: return state.ripple_scale;
    case Tunable::logo_scale: return state.logo_scale;
    case Tunable::twirl_angle: break;
    }
    return state.twirl_angle;
}

} // namespace

float step_single(float value, float delta) { return value + delta; }

float step_double(float value, double delta) { return static_cast<float>(static_cast<double>(value) + delta); }

float tunable_value(const DemoState &state, Tunable t)
{
    // tunable() hands out a writable reference, so a const state is read through a copy. The
    // result is returned by value and does not refer to that copy.
    DemoState copy = state;
    return tunable(copy, t);
}

void step_tunable(DemoState &state, Tunable t, bool up)
{
    // The range is looked up by the enumerator's position, so kTunableRanges must stay in the
    // order of Tunable.
    const TunableRange &r = tunable_range(t);
    float &v = tunable(state, t);
    switch (t) {
    case Tunable::tilt:
    case Tunable::ripple_freq:
        if (up)
            raise(v, static_cast<float>(r.step), static_cast<float>(r.max));
        else
            lower(v, static_cast<float>(r.step), static_cast<float>(r.min));
        break;
    case Tunable::ripple_scale:
        if (up) {
            // From the top, 0.45 + 0.0125 gives about 0.4625, which is over the limit and is set
            // back to the float nearest 0.45.
            v = step_double(v, r.step);
            // Compared with the double 0.45: the float nearest it lies just below.
            if (static_cast<double>(v) > r.max)
                v = static_cast<float>(r.max);
        } else {
            lower_fine(v, r.step, static_cast<float>(r.min));
        }
        break;
    case Tunable::logo_scale:
    case Tunable::twirl_angle:
        if (up)
            raise_fine(v, r.step, static_cast<float>(r.max));
        else
            lower_fine(v, r.step, static_cast<float>(r.min));
        break;
    }
}

std::string key_names(const KeyRow &row)
{
    switch (row.action) {
    case KeyAction::arrows: return "up, down arrow";
    // The braces build a one-character string first, so the rest is string concatenation and not
    // arithmetic on a char and a pointer.
    case KeyAction::step: return std::string{row.chars[0]} + " and " + row.chars[1];
    case KeyAction::flip:
    case KeyAction::next_path: break;
    }
    return std::string{row.chars[0]};
}

bool apply_key(DemoState &state, unsigned char k)
{
    for (const KeyRow &row : kKeyRows) {
        switch (row.action) {
        case KeyAction::step:
            if (k == row.chars[0] || k == row.chars[1]) {
                // The second character of a pair is the raising one: for the logo row ' raises and
                // ; lowers.
                step_tunable(state, row.tunable, k == row.chars[1]);
                return false;
            }
            break;
        case KeyAction::flip:
            // Flip rows hold capitals, and the offset gives the small letter: 'W' is 87, and 87 -
            // 65 + 97 is 119, 'w'. Step keys are matched exactly as typed.
            if (k == row.chars[0] || k == row.chars[0] - 'A' + 'a') {
                flip(state.*row.flag);
                return row.flag == &DemoState::fullscreen;
            }
            break;
        // These rows are passed over here; apply_arrow_key and apply_vertex_key do their work. The
        // arrows row has zero characters, which are never compared with k.
        case KeyAction::arrows:
        case KeyAction::next_path: break;
        }
    }
    return false;
}

void apply_vertex_key(DemoState &state, VertexPathSet runnable)
{
    state.vertices = next_vertex_path(state.vertices, runnable);
    // Set rather than flipped, so pressing V repeatedly keeps the status line on.
    state.status = 1;
}

// The up arrow lowers the tilt.
void apply_arrow_key(DemoState &state, bool up) { step_tunable(state, Tunable::tilt, !up); }
