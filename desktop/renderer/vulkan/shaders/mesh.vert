#version 450
#extension GL_GOOGLE_include_directive : require
#include "frame.glsl"

// The fixed-function mesh of the GL: the height as the ramp's coordinate (an
// object-linear plane (0, 0, 1, 0)), the fog over the eye's absolute depth.
layout(location = 0) in vec4 point;
layout(location = 0) out float height;
layout(location = 1) out float fog_depth;

void main()
{
    vec4 eye = mesh_modelview * point;
    gl_Position = vulkan_clip(mesh_mvp * point);
    height = point.z;
    fog_depth = abs(eye.z);
}
