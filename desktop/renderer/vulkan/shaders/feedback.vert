#version 450
#extension GL_GOOGLE_include_directive : require
#include "frame.glsl"
#define ANGLE_AT(p) texelFetch(unit1, p, 0).r
#include "ring_stamp.glsl"
#include "ripple.glsl"
#include "field_point.glsl"

// feedback: one point a grid point, captured into the vertex buffer; nothing
// is rasterised.
layout(location = 0) in vec2 grid;
layout(xfb_buffer = 0, xfb_offset = 0, xfb_stride = 16, location = 0) out vec4 field_point;

void main()
{
    ivec2 cr = ivec2(grid);
    field_point = field_at(cr, ANGLE_AT(cr));
    gl_Position = vec4(0.0);
    gl_PointSize = 1.0;
}
