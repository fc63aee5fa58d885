#version 450
#extension GL_GOOGLE_include_directive : require
#include "frame.glsl"
#define ANGLE_AT(p) texelFetch(unit1, p, 0).r
#include "ring_stamp.glsl"
#include "ripple.glsl"
// The rings' switch is the pipeline's constant, one pipeline each way: read
// from the uniform block it decides a branch, and lavapipe builds the shader
// again, with the block's values put in, at every draw.
layout(constant_id = 0) const bool kRingsStamped = false;
#define rings kRingsStamped
#include "field_point.glsl"

// feedback: one point a grid point, captured into the vertex buffer; nothing
// is rasterised.
layout(location = 0) in vec2 grid;
// No clip or cull distances, which the block has unless it is declared: with
// them lavapipe runs each point through its per-primitive stages and sets it
// up for rasterisation, discard or not. A point list must write its size.
out gl_PerVertex
{
    vec4 gl_Position;
    float gl_PointSize;
};
layout(xfb_buffer = 0, xfb_offset = 0, xfb_stride = 16, location = 0) out vec4 field_point;

void main()
{
    ivec2 cr = ivec2(grid);
    field_point = field_at(cr, ANGLE_AT(cr));
    gl_Position = vec4(0.0);
    gl_PointSize = 1.0;
}
