// The ripple arithmetic shared by the WGSL programs that compute the field,
// after the struct of RippleParams.
#include "core/ripple_wgsl.h"

#include "core/ripple_params.h"

namespace
{

// The logo, angle and ring depth arrive as values, so this text declares no bindings and the
// calling program does the fetching. ring_height falls from 4.08 at depth 0 to 2.08 at 0.5 and
// stays above 0.08 for any depth below 1; depth 1 keeps the ripple's height.
constexpr const char *kRipplePoint = R"(
fn ripple_point(deltas: vec4f, deltac: vec2f, logo: f32, angle: f32, u: Ripple) -> vec4f {
    let dist = vec2f(sqrt(dot(deltas.xy, deltas.xy)), sqrt(dot(deltas.zw, deltas.zw)));
    let damp = 1.0 - dist;
    let damp2 = damp * damp;
    let wave = sin(dist * u.ripple_freq + u.ripple_xlate) * damp2;
    var z = (wave.x + wave.y) * u.ripple_scale;
    z = z + logo * u.logo_scale;
    let distc = length(deltac);
    var a = angle;
    a = a - 0.5;
    a = a * 6.28318530718;
    a = a + u.twirl_angle * (1.0 - distc);
    return vec4f(0.5 + distc * sin(a), 0.5 + distc * cos(a), z, 1.0);
}

fn ring_height(depth: f32) -> f32 {
    return ((1.0 - depth) + 0.02) * 4.0;
}

fn field_at(cr: vec2i, logo: f32, angle: f32, ring_depth: f32, u: Ripple) -> vec4f {
    let st = (vec2f(cr) + 0.5) / u.fieldsize;
    var point = ripple_point(vec4f(st, st) - u.centers, st - 0.5, logo, angle, u);
    if (u.rings != 0.0 && ring_depth < 1.0) {
        point.z = ring_height(ring_depth);
    }
    return point;
}
)";

// The struct goes into the same text because the functions take a Ripple; a program that includes
// this text must not declare it again.
constexpr auto write_ripple = [](auto &out) {
    write_ripple_struct_wgsl(out);
    out.put(kRipplePoint);
};
// The writer runs once for the length and once for the text, so both runs must put out the same
// characters.
constexpr auto kRipple = make_text<text_length(write_ripple)>(write_ripple);

} // namespace

const char *const ripple_wgsl = kRipple.text.data();
