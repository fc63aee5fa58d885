// The ripple arithmetic as GLSL text, in the subset that GLSL 1.10 and later and
// GLSL ES 3.00 share, so that every program computing the field uses one source.
#pragma once

// The uniforms of RippleParams (the centres, the tunables, the ripple phase,
// the field's size and the rings' switch), for a stage that reads some of them
// without the arithmetic below.
extern const char *const ripple_uniforms_glsl;

// Declares those uniforms and defines
//   vec4 ripple_point(vec4 deltas, vec2 deltac, float logo, float angle)
// the texel of one grid point: `deltas` its place less the two centres,
// `deltac` its place less the field's middle, `logo` the logo's red there and
// `angle` the angle map's value there. An ES shader declares its float
// precision before this text.
extern const char *const ripple_glsl;

// Declares the samplers of the logo on unit0 and the rings' depth and defines
//   vec4 field_at(ivec2 cr, float angle)
// the texel of grid point `cr` as the ripple pass and the rings pass leave it,
// `angle` being the angle map's value there: for programs that make the field
// one grid point at a time. ripple_glsl and ring_stamp_glsl come before it.
extern const char *const field_point_glsl;
