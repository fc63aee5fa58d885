// The keys: one table of what each does and how each place that lists them
// names it, and the steps and clamps they apply to the shared demo state,
// apart from the window system that delivers them.
#pragma once

#include "core/state.h"
#include "core/tunables.h"

#include <array>
#include <cstdlib>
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

// One press of the key that raises (`up`) or lowers the tunable, in its
// arithmetic and with its clamp.
void step_tunable(DemoState &state, const TunableRow &t, bool up);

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
    const TunableRow *tunable = nullptr;
    int DemoState::*flag = nullptr;
};

// The switches and V in the key list's order, and where the tunables stand
// among them: an `arrows` row for those on the arrows, a `step` row for those
// on character keys, each in kTunables' order.
inline constexpr std::array<KeyRow, 11> kKeyListLayout = {{
    {KeyAction::arrows, {}, nullptr, nullptr},
    {KeyAction::flip, {'W'}, " W toggles wireframe", "wireframe on and off", {}, &DemoState::wireframe},
    {KeyAction::flip, {'M'}, " M toggles mesh", "mesh on and off", {}, &DemoState::showmesh},
    {KeyAction::flip, {'F'}, " F toggles fullscreen", "full screen on and off", {}, &DemoState::fullscreen},
    {KeyAction::flip, {'R'}, " R toggles rings", "rings on and off", {}, &DemoState::rings},
    {KeyAction::step, {}, nullptr, nullptr},
    {KeyAction::flip, {'H'}, " H toggles help", "the key list on and off", {}, &DemoState::help},
    {KeyAction::next_path, {'V'}, " V cycles vertex paths", "the next way to make the vertices, with its times"},
    {KeyAction::flip, {'T'}, " T toggles status line", "the status line on and off", {}, &DemoState::status},
    {KeyAction::flip,
     {'D'},
     " D toggles data path",
     "the current way's data path with its costs on and off",
     {},
     &DemoState::datapath},
    {KeyAction::flip,
     {'G'},
     " G toggles times graph",
     "the graph of the passes' times on and off",
     {},
     &DemoState::graph},
}};

constexpr bool marks_tunables(const KeyRow &row)
{
    return row.action == KeyAction::arrows || row.action == KeyAction::step;
}
constexpr size_t kTunableMarks = [] {
    size_t n = 0;
    for (const KeyRow &row : kKeyListLayout)
        n += marks_tunables(row) ? 1 : 0;
    return n;
}();
constexpr bool on_arrows(const TunableRow &t) { return t.keys[0] == 0; }

// The key table, in the key list's order.
inline constexpr std::array<KeyRow, kKeyListLayout.size() - kTunableMarks + kTunables.size()> kKeyRows = [] {
    std::array<KeyRow, kKeyListLayout.size() - kTunableMarks + kTunables.size()> rows{};
    size_t n = 0;
    for (const KeyRow &row : kKeyListLayout) {
        if (!marks_tunables(row)) {
            rows[n++] = row;
            continue;
        }
        for (const TunableRow &t : kTunables)
            if (on_arrows(t) == (row.action == KeyAction::arrows))
                rows[n++] = {row.action, t.keys, t.help, t.does, &t};
    }
    if (n != rows.size())
        std::abort(); // a mark twice or not at all
    return rows;
}();

// The keys of a row as --help names them: "up, down arrow", "{ and }", "W".
std::string key_names(const KeyRow &row);
