#version 450
#extension GL_GOOGLE_include_directive : require
#include "frame.glsl"
#define ANGLE_AT(p) texelFetch(unit1, p, 0).r
#include "ring_stamp.glsl"
#include "ripple.glsl"
// The rings' switch and the field's side are the pipeline's constants, as
// feedback's switch is: lavapipe builds a shader again, at every dispatch, for
// the values of the uniforms that decide its branches.
layout(constant_id = 0) const bool kRingsStamped = false;
layout(constant_id = 1) const int kFieldSide = 1;
#define rings kRingsStamped
#include "field_point.glsl"

// compute: one invocation a grid point, writing the vertex buffer as storage.
layout(local_size_x = 8, local_size_y = 8) in;
layout(std430, set = 0, binding = 7) writeonly buffer Field
{
    vec4 field[];
};

void main()
{
    ivec2 cr = ivec2(gl_GlobalInvocationID.xy);
    if (cr.x >= kFieldSide || cr.y >= kFieldSide)
        return;
    field[cr.y * kFieldSide + cr.x] = field_at(cr, ANGLE_AT(cr));
}
