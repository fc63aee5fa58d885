#version 450
#extension GL_GOOGLE_include_directive : require
#include "frame.glsl"

// The four corners as a strip: bottom-left, bottom-right, top-left, top-right.
layout(location = 0) out vec2 st;

void main()
{
    const int corner[4] = int[4](0, 1, 3, 2);
    vec4 c = preview[corner[gl_VertexIndex]];
    st = c.zw;
    gl_Position = vulkan_clip(window_projection * vec4(c.xy, 0.0, 1.0));
}
