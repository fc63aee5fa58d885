#version 450
#extension GL_GOOGLE_include_directive : require
#include "frame.glsl"

// The target's texel under the fragment, as a rectangle texture's nearest
// filter takes it.
layout(location = 0) in vec2 st;
layout(location = 0) out vec4 color;

void main()
{
    ivec2 last = textureSize(target, 0) - 1;
    color = texelFetch(target, clamp(ivec2(floor(st)), ivec2(0), last), 0);
}
