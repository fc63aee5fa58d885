#version 450
#extension GL_GOOGLE_include_directive : require
#include "frame.glsl"

// One character a instance: its cell's bottom-left corner in window pixels and
// its code; the cell is the glyph's, the corners a strip.
layout(location = 0) in ivec4 cell; // x, y, code, cell width | cell height << 16
layout(location = 0) out vec2 inside;
layout(location = 1) flat out int code;

void main()
{
    vec2 corner = vec2(gl_VertexIndex & 1, gl_VertexIndex >> 1);
    vec2 size = vec2(cell.w & 0xffff, cell.w >> 16);
    inside = corner * size;
    code = cell.z;
    gl_Position = vulkan_clip(window_projection * vec4(vec2(cell.xy) + inside, 0.0, 1.0));
}
