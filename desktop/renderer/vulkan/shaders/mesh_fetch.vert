#version 450
#extension GL_GOOGLE_include_directive : require
#include "frame.glsl"

// vertex-fetch: the point comes from the target itself, at the grid point's texel.
layout(location = 0) in vec2 grid;
layout(location = 0) out float height;
layout(location = 1) out float fog_depth;

void main()
{
    vec4 point = texelFetch(target, ivec2(grid), 0);
    vec4 eye = mesh_modelview * point;
    gl_Position = vulkan_clip(mesh_mvp * point);
    height = point.z;
    fog_depth = abs(eye.z);
}
