// The ripple arithmetic shared by the programs that compute the field.
#include "core/ripple_glsl.h"

// Holds the GLSL that computes one field point: two damped sine waves and the logo give its
// height, and a twirled angle its place. The damping is squared, so it is 1 at a centre, 0.25 at
// distance 0.5 and 0 at distance 1.
const char *const ripple_glsl = R"(uniform float ripple_scale;
uniform float ripple_freq;
uniform float ripple_xlate;
uniform float logo_scale;
uniform float twirl_angle;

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

// Adding 0.5 to cr samples at the texel's middle. A ring replaces the ripple's height instead of
// adding to it: depth 0.5 gives 2.08.
const char *const field_point_glsl = R"(uniform sampler2D unit0;
uniform sampler2D ringdepth;
uniform vec4 centers;
uniform float fieldsize;
uniform bool rings;

vec4 field_at(ivec2 cr, float angle)
{
    vec2 st = (vec2(cr) + 0.5) / fieldsize;
    vec4 point = ripple_point(st.stst - centers, st - 0.5, textureLod(unit0, st, 0.0).r, angle);
    if (rings) {
        float d = texelFetch(ringdepth, cr, 0).r;
        if (d < 1.0)
            point.z = ring_height(d);
    }
    return point;
}
)";
