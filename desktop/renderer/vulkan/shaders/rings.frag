#version 450
#extension GL_GOOGLE_include_directive : require
#include "ring_stamp.glsl"

// Only blue is written (the pipeline's colour mask): the ring's height.
layout(location = 0) out vec4 color;

void main() { color = vec4(0.0, 0.0, ring_height(gl_FragCoord.z), 0.0); }
