// The tunables: one row each, read by the keys, the key list, --help and the
// manuals, the on-screen sliders and the ripple program's parameters.
#pragma once

#include "core/ripple_params.h"
#include "core/state.h"

#include <array>
#include <cstdlib>
#include <string_view>

// The arithmetic of a key's step (see step_tunable).
enum class StepArithmetic {
    single,   // the float plus or minus the float step
    narrowed, // widened, plus or minus the double step, narrowed back
};

struct TunableRow {
    float DemoState::*member;
    const char *name; // the member's, and the ripple uniform's when it feeds one
    double min, max, step;
    StepArithmetic arithmetic;
    std::array<char, 2> keys; // the one lowering it, the one raising it; none for the arrows
    const char *help;         // its line in the key list
    const char *does;         // what its keys do, in the words of --help and the manuals
    const char *slider;       // the on-screen slider's name
    int decimals;             // as the slider shows the value
    bool uniform;             // the ripple program takes it under its name
};

// In the sliders' order; the key list has the one on the arrows first and the
// others in this order after the first switches. Each starts at its member's
// start value in DemoState.
// clang-format off
inline constexpr auto kTunables = std::to_array<TunableRow>({
    {&DemoState::tilt, "tilt", -90.0, -40.0, 2.0, StepArithmetic::single, {},
     " up and down arrow for tilt", "tilt the mesh", "Tilt", 0, false},
    {&DemoState::ripple_freq, "ripple_freq", 0.0, 50.0, 1.0, StepArithmetic::single, {'{', '}'},
     " { or } adj ripple freq", "ripple frequency down and up", "Ripple frequency", 0, true},
    {&DemoState::ripple_scale, "ripple_scale", 0.0, 0.45, 0.0125, StepArithmetic::narrowed, {'[', ']'},
     " [ or ] adj ripple scale", "ripple height down and up", "Ripple height", 4, true},
    {&DemoState::logo_scale, "logo_scale", 0.0, 0.5, 0.05, StepArithmetic::narrowed, {';', '\''},
     " ' or ; adj logo scale", "logo height down and up", "Logo height", 2, true},
    {&DemoState::twirl_angle, "twirl_angle", -30.0, 30.0, 0.1, StepArithmetic::narrowed, {',', '.'},
     " , or . adj twirl angle", "twirl the grid one way or the other", "Twirl", 1, true},
});
// clang-format on

// The row of a member; a member of no row does not compile where the member is a constant.
constexpr const TunableRow &tunable(float DemoState::*member)
{
    for (const TunableRow &t : kTunables)
        if (t.member == member)
            return t;
    std::abort();
}

// The parameter of RippleParams each row feeds, by its place in kRippleParams,
// kRippleParams.size() for none: the scalar of its name. Places, not pointers:
// GCC's sanitizer builds cannot compare pointers into a table at compile time.
inline constexpr auto kTunableParams = [] {
    std::array<size_t, kTunables.size()> fed{};
    for (size_t i = 0; i < kTunables.size(); ++i) {
        fed[i] = kRippleParams.size();
        for (size_t k = 0; k < kRippleParams.size(); ++k)
            if (kTunables[i].uniform && std::string_view(kRippleParams[k].name) == kTunables[i].name &&
                kRippleParams[k].kind == UniformKind::scalar)
                fed[i] = k;
    }
    return fed;
}();

constexpr bool tunables_feed_params()
{
    for (size_t i = 0; i < kTunables.size(); ++i)
        if (kTunables[i].uniform && kTunableParams[i] == kRippleParams.size())
            return false;
    return true;
}
static_assert(tunables_feed_params(), "kTunables: a uniform of no scalar of RippleParams");

// The ripple program's parameters as the state holds them: the tunables under
// their names, the ripple phase, the centres, the field's size and the rings' switch.
RippleParams ripple_params(const DemoState &state);
