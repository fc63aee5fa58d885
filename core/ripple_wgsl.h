// The ripple arithmetic as WGSL text, for the renderers that draw with WebGPU:
// the same formulas as ripple_glsl, one grid point at a time.
#pragma once

// Declares the struct Ripple of RippleParams (the centres, the tunables, the
// ripple phase, the field's size and the rings' switch) and defines
//   fn ripple_point(deltas: vec4f, deltac: vec2f, logo: f32, angle: f32, u: Ripple) -> vec4f
// the texel of one grid point, as ripple_glsl's ripple_point;
//   fn ring_height(depth: f32) -> f32
// the height a ring stamps at window depth `depth` (0 near, 1 far); and
//   fn field_at(cr: vec2i, logo: f32, angle: f32, ring_depth: f32, u: Ripple) -> vec4f
// the texel of grid point `cr` as the ripple and rings passes leave it, from
// the logo's red, the angle map's value and the rings' depth there.
extern const char *const ripple_wgsl;
