#version 450
#extension GL_GOOGLE_include_directive : require
#include "frame.glsl"

// The ramp modulating white, then the GL's linear fog.
layout(location = 0) in float height;
layout(location = 1) in float fog_depth;
layout(location = 0) out vec4 color;

void main()
{
    vec4 ramped = texture(ramp, height);
    float f = clamp((fog_end - fog_depth) / (fog_end - fog_start), 0.0, 1.0);
    color = vec4(mix(fog_color.rgb, ramped.rgb, f), ramped.a);
}
