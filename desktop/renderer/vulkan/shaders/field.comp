#version 450
#extension GL_GOOGLE_include_directive : require
#include "frame.glsl"
#define ANGLE_AT(p) texelFetch(unit1, p, 0).r
#include "ring_stamp.glsl"
#include "ripple.glsl"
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
    int n = int(fieldsize);
    if (cr.x >= n || cr.y >= n)
        return;
    field[cr.y * n + cr.x] = field_at(cr, ANGLE_AT(cr));
}
