#version 450
#extension GL_GOOGLE_include_directive : require
#include "frame.glsl"

// The target's texel under the fragment, as a nearest filter takes it: `st`
// runs over the field's unit square.
layout(location = 0) in vec2 st;
layout(location = 0) out vec4 color;

void main()
{
    ivec2 size = textureSize(target, 0);
    color = texelFetch(target, clamp(ivec2(floor(st * vec2(size))), ivec2(0), size - 1), 0);
}
