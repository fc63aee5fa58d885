// The ripple arithmetic shared by the programs that compute the field, after
// the uniforms of RippleParams.
#include "core/ripple_glsl.h"

#include "core/ripple_params.h"

namespace
{

// Each centre's wave is weighted by (1 - distance) squared: 1 at the centre, 0.25 at distance 0.5,
// 0 at distance 1, and rising again beyond that. The angle's 0.5 stands for no turn, and sin goes
// to x: angle 0.75 without twirl gives a quarter turn, so distc 0.25 lands on (0.75, 0.5).
constexpr const char *kRipplePoint = R"(
vec4 ripple_point(vec4 deltas, vec2 deltac, float logo, float angle)
{
    vec2 dist = vec2(sqrt(dot(deltas.xy, deltas.xy)), sqrt(dot(deltas.zw, deltas.zw)));
    vec2 damp = 1.0 - dist;
    vec2 damp2 = damp * damp;
    vec2 wave = sin(dist * ripple_freq + ripple_xlate) * damp2;
    float z = (wave.x + wave.y) * ripple_scale;
    z = z + logo * logo_scale;
    float distc = length(deltac);
    float a = angle;
    a = a - 0.5;
    a = a * 6.28318530718;
    a = a + twirl_angle * (1.0 - distc);
    return vec4(0.5 + distc * sin(a), 0.5 + distc * cos(a), z, 1.0);
}
)";

constexpr auto write_uniforms = [](auto &out) { write_ripple_uniforms_glsl(out); };
// The uniforms go first, since GLSL needs a name declared before the function that reads it.
constexpr auto write_ripple = [](auto &out) {
    write_ripple_uniforms_glsl(out);
    out.put(kRipplePoint);
};
constexpr auto kUniforms = make_text<text_length(write_uniforms)>(write_uniforms);
constexpr auto kRipple = make_text<text_length(write_ripple)>(write_ripple);

} // namespace

const char *const ripple_uniforms_glsl = kUniforms.text.data();
const char *const ripple_glsl = kRipple.text.data();

// Grid point 0 of a 256 field samples at 0.5 / 256, its texel's middle. The level is explicit
// because stages other than the fragment stage have no derivatives to choose one. A ring replaces
// z alone.
const char *const field_point_glsl = R"(uniform sampler2D unit0;
uniform sampler2D ringdepth;

vec4 field_at(ivec2 cr, float angle)
{
    vec2 st = (vec2(cr) + 0.5) / fieldsize;
    vec4 point = ripple_point(st.stst - centers, st - 0.5, textureLod(unit0, st, 0.0).r, angle);
    // Fetched whether or not the rings are on: lavapipe (Mesa 22.3) keeps some
    // 30 KB a dispatch or draw, per thread, that it never frees for a fetch in
    // a branch of a compute or vertex shader.
    float d = texelFetch(ringdepth, cr, 0).r;
    if (rings && d < 1.0)
        point.z = ring_height(d);
    return point;
}
)";
