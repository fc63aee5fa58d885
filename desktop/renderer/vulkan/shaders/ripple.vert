#version 450
#extension GL_GOOGLE_include_directive : require
#include "frame.glsl"

// The quad over the n x n target as a strip; its place less the centres and
// less the middle interpolated as the GL's ripple program has them.
layout(location = 0) out vec4 deltas;
layout(location = 1) out vec2 deltac;
layout(location = 2) out vec2 st;

void main()
{
    vec2 corner = vec2(gl_VertexIndex & 1, gl_VertexIndex >> 1);
    deltas = corner.stst - centers;
    deltac = corner - 0.5;
    st = corner;
    gl_Position = vulkan_clip(field_projection * vec4(corner * fieldsize, 0.0, 1.0));
}
