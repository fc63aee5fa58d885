// The scene's shared shader text and uniform list.
#include "core/scene.h"

const char *const ring_stamp_glsl = R"(float ring_height(float depth)
{
    return ((1.0 - depth) + 0.02) * 4.0;
}
)";

std::array<UniformValue, 5> ripple_uniforms(const DemoState &state)
{
    return {{{"ripple_freq", state.ripple_freq},
             {"ripple_scale", state.ripple_scale},
             {"ripple_xlate", state.ripple_xlate},
             {"logo_scale", state.logo_scale},
             {"twirl_angle", state.twirl_angle}}};
}
