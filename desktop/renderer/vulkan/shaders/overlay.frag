#version 450
#extension GL_GOOGLE_include_directive : require
#include "frame.glsl"

// The overlays' cells: a negative code fills its cell, any other is a glyph as
// the text's; the colour is blended by its alpha.
layout(location = 0) in vec2 inside;
layout(location = 1) flat in int code;
layout(location = 0) out vec4 color;

void main()
{
    if (code >= 0) {
        int column = int(inside.x);
        int row = push.glyph_high - 1 - int(inside.y);
        int at = code * push.glyph_high + row;
        uint bits = (glyph_bytes[at >> 2] >> (8 * (at & 3))) & 0xffu;
        if ((bits & (0x80u >> column)) == 0u)
            discard;
    }
    color = push.text_color;
}
