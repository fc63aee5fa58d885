// The keys: one table of what each does and how each place that lists them
// names it, and the steps and clamps they apply to the shared demo state,
// apart from the window system that delivers them.
#pragma once

#include "core/state.h"

#include <array>
#include <string>

// Steps in the two arithmetics of the key tables.
float step_single(float value, float delta);
float step_double(float value, double delta);

// Steps and clamps one tunable or flips one switch for character key k, by
// kKeyRows; every other key is ignored. True when k flipped `fullscreen`: the
// platform then asks for the new window mode.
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

// What a row of the key table does.
enum class KeyAction {
    step,      // chars[0] lowers `tunable`, chars[1] raises it
    arrows,    // the up arrow lowers `tunable`, the down arrow raises it
    flip,      // the letter chars[0], in either case, flips `flag`
    next_path, // the letter chars[0], in either case: key V, which the platform answers
};

struct KeyRow {
    KeyAction action;
    std::array<char, 2> chars;
    const char *help; // its line in the key list
    const char *does; // what it does, in the words of --help and the manuals
    Tunable tunable = Tunable::tilt;
    int DemoState::*flag = nullptr;
};

// In the key list's order.
inline constexpr std::array<KeyRow, 12> kKeyRows = {{
    {KeyAction::arrows, {}, " up and down arrow for tilt", "tilt the mesh", Tunable::tilt},
    {KeyAction::flip, {'W'}, " W toggles wireframe", "wireframe on and off", {}, &DemoState::wireframe},
    {KeyAction::flip, {'M'}, " M toggles mesh", "mesh on and off", {}, &DemoState::showmesh},
    {KeyAction::flip, {'F'}, " F toggles fullscreen", "full screen on and off", {}, &DemoState::fullscreen},
    {KeyAction::flip, {'R'}, " R toggles rings", "rings on and off", {}, &DemoState::rings},
    {KeyAction::step, {'{', '}'}, " { or } adj ripple freq", "ripple frequency down and up", Tunable::ripple_freq},
    {KeyAction::step, {'[', ']'}, " [ or ] adj ripple scale", "ripple height down and up", Tunable::ripple_scale},
    {KeyAction::step, {';', '\''}, " ' or ; adj logo scale", "logo height down and up", Tunable::logo_scale},
    {KeyAction::step,
     {',', '.'},
     " , or . adj twirl angle",
     "twirl the grid one way or the other",
     Tunable::twirl_angle},
    {KeyAction::flip, {'H'}, " H toggles help", "the key list on and off", {}, &DemoState::help},
    {KeyAction::next_path, {'V'}, " V cycles vertex paths", "the next way to make the vertices, with its times"},
    {KeyAction::flip, {'T'}, " T toggles status line", "the status line on and off", {}, &DemoState::status},
}};

// The keys of a row as --help names them: "up, down arrow", "{ and }", "W".
std::string key_names(const KeyRow &row);
