// The key table's dispatch, and the key steps and clamps.
#include "core/keys.h"

namespace
{

// Any nonzero value becomes 0, and 0 becomes 1.
void flip(int &v) { v = !v; }

} // namespace

float step_single(float value, float delta) { return value + delta; }

float step_double(float value, double delta) { return static_cast<float>(static_cast<double>(value) + delta); }

void step_tunable(DemoState &state, const TunableRow &t, bool up)
{
    float &v = state.*t.member;
    switch (t.arithmetic) {
    case StepArithmetic::single: v = step_single(v, static_cast<float>(up ? t.step : -t.step)); break;
    case StepArithmetic::narrowed: v = step_double(v, up ? t.step : -t.step); break;
    }
    // The clamps are strict and one-sided: only the bound the key moves towards
    // is tested. In double precision: a bound that is no float (ripple_scale's
    // 0.45) is passed by exactly the values above the float nearest it, which
    // lies just below; for the others the test is the float one.
    const double bound = up ? t.max : t.min;
    if (up ? static_cast<double>(v) > bound : static_cast<double>(v) < bound)
        v = static_cast<float>(bound);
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
                step_tunable(state, *row.tunable, k == row.chars[1]);
                return false;
            }
            break;
        case KeyAction::flip:
            if (k == row.chars[0] || k == row.chars[0] - 'A' + 'a') {
                flip(state.*row.flag);
                // The diagram's costs and the graph's lines are the status
                // line's figures: timing starts with it shown.
                if ((row.flag == &DemoState::datapath || row.flag == &DemoState::graph) && state.*row.flag)
                    state.status = 1;
                return row.flag == &DemoState::fullscreen;
            }
            break;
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
void apply_arrow_key(DemoState &state, bool up)
{
    for (const KeyRow &row : kKeyRows)
        if (row.action == KeyAction::arrows)
            step_tunable(state, *row.tunable, !up);
}
