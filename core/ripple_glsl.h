// The ripple arithmetic as GLSL text, in the subset that GLSL 1.10 and later and
// GLSL ES 3.00 share, so that every program computing the field uses one source.
#pragma once

// Declares the tunables' uniforms and defines
//   vec4 ripple_point(vec4 deltas, vec2 deltac, float logo, float angle)
// the texel of one grid point: `deltas` its place less the two centres,
// `deltac` its place less the field's middle, `logo` the logo's red there and
// `angle` the angle map's value there. An ES shader declares its float
// precision before this text.
extern const char *const ripple_glsl;
