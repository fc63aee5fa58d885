#version 450
#extension GL_GOOGLE_include_directive : require
#include "frame.glsl"
#include "ripple.glsl"

layout(location = 0) in vec4 deltas;
layout(location = 1) in vec2 deltac;
layout(location = 2) in vec2 st;
layout(location = 0) out vec4 color;

void main()
{
    color = ripple_point(deltas, deltac, texture(unit0, st).r, texelFetch(unit1, ivec2(gl_FragCoord.xy), 0).r);
}
