// What every shader of the Vulkan renderer sees: the frame's uniforms, under
// the names the shared texts use, and the images at their bindings (vulkan.h's
// Binding). The plan's matrices are the GL's, whose clip depth runs from -w to w.

layout(std140, set = 0, binding = 0) uniform FrameUniforms
{
    // As frame_uniforms.h describes them; the plan's matrices in mesh_mvp
    // multiplied as the GL's fixed function multiplies them.
#include "frame_members.glsl"
};

layout(set = 0, binding = 1) uniform sampler2D unit0;     // the logo
layout(set = 0, binding = 2) uniform sampler2D unit1;     // the angle map
layout(set = 0, binding = 3) uniform sampler2D ringdepth; // the rings' nearest depth
layout(set = 0, binding = 4) uniform sampler2D target;    // the float target
layout(set = 0, binding = 5) uniform sampler1D ramp;      // the height ramp

// The glyphs' rows, top first, one byte each, four to a word; bit 7 the
// leftmost pixel.
layout(std430, set = 0, binding = 6) readonly buffer Glyphs
{
    uint glyph_bytes[];
};

// The ring being drawn; the glyphs' height and the text's colour.
layout(push_constant) uniform Push
{
    int ring;
    int glyph_high;
    vec4 text_color;
}
push;

// The GL's clip depth into Vulkan's: the same window depth either way.
vec4 vulkan_clip(vec4 p) { return vec4(p.xy, 0.5 * (p.z + p.w), p.w); }
