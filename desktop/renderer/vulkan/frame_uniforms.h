// The frame's uniform block, described once: the struct the renderer uploads,
// a row for each member, and from the rows the block's members that the
// shaders include (shaders/frame.glsl), with a compile-time check that the
// struct is laid out as std140 lays out the block.
#pragma once

#include "core/ripple_params.h"
#include "core/uniform_block.h"

#include <array>
#include <cstddef>

struct FrameUniforms {
    RippleParams ripple;
    std::array<float, 16> field_projection;
    std::array<std::array<float, 16>, 3> ring_mvp;
    std::array<float, 16> window_projection, mesh_modelview;
    // The projection times the modelview, as the GL's fixed function multiplies them.
    std::array<float, 16> mesh_mvp;
    std::array<float, 4> fog_color;
    std::array<std::array<float, 4>, 4> preview; // x, y, s, t of each corner
    float fog_start, fog_end;
};

// A member of the block: `count` of them for an array.
struct FrameUniform {
    const char *name;
    UniformKind kind;
    std::size_t offset;
    std::size_t count = 1;
};

constexpr std::size_t kRippleRows = kRippleParams.size();
// The ripple's parameters first, under their own names and in their order;
// `rings`, a float of 0 or 1, reads as a bool.
inline constexpr auto kFrameUniforms = [] {
    std::array<FrameUniform, kRippleRows + 9> rows{};
    for (std::size_t i = 0; i < kRippleRows; ++i)
        rows[i] = {kRippleParams[i].name, kRippleParams[i].kind,
                   offsetof(FrameUniforms, ripple) + kRippleParams[i].offset};
    const std::array<FrameUniform, 9> own = {{
        {"field_projection", UniformKind::mat4, offsetof(FrameUniforms, field_projection)},
        {"ring_mvp", UniformKind::mat4, offsetof(FrameUniforms, ring_mvp), 3},
        {"window_projection", UniformKind::mat4, offsetof(FrameUniforms, window_projection)},
        {"mesh_modelview", UniformKind::mat4, offsetof(FrameUniforms, mesh_modelview)},
        {"mesh_mvp", UniformKind::mat4, offsetof(FrameUniforms, mesh_mvp)},
        {"fog_color", UniformKind::vec4, offsetof(FrameUniforms, fog_color)},
        {"preview", UniformKind::vec4, offsetof(FrameUniforms, preview), 4},
        {"fog_start", UniformKind::scalar, offsetof(FrameUniforms, fog_start)},
        {"fog_end", UniformKind::scalar, offsetof(FrameUniforms, fog_end)},
    }};
    for (std::size_t i = 0; i < own.size(); ++i)
        rows[kRippleRows + i] = own[i];
    return rows;
}();

// True when each row is where std140 puts it after the row before (a scalar
// on 4 bytes, a vec4 and a mat4 on 16, an array's elements on 16 with no gap
// for these kinds) and `size` is the block's end rounded up to 16.
template <std::size_t N> constexpr bool laid_out_as_std140(const std::array<FrameUniform, N> &rows, std::size_t size)
{
    std::size_t end = 0;
    for (const FrameUniform &row : rows) {
        const bool single = row.kind == UniformKind::scalar || row.kind == UniformKind::flag;
        if (single && row.count != 1) // a scalar array's elements would each take 16 bytes
            return false;
        const std::size_t align = single ? 4 : 16;
        if (row.offset != (end + align - 1) / align * align)
            return false;
        end = row.offset + row.count * (single ? 4 : row.kind == UniformKind::vec4 ? 16 : 64);
    }
    return size == (end + 15) / 16 * 16;
}
static_assert(laid_out_as_std140(kFrameUniforms, sizeof(FrameUniforms)),
              "kFrameUniforms: a member out of FrameUniforms' order, or FrameUniforms off std140's layout");

// "    mat4 ring_mvp[3];" and so on: the block's members, a line a row.
template <class Out> void write_frame_uniforms_glsl(Out &out)
{
    for (const FrameUniform &row : kFrameUniforms) {
        switch (row.kind) {
        case UniformKind::scalar: out.put("    float "); break;
        case UniformKind::flag: out.put("    bool "); break;
        case UniformKind::vec4: out.put("    vec4 "); break;
        case UniformKind::mat4: out.put("    mat4 "); break;
        }
        out.put(row.name);
        if (row.count != 1) {
            const char digits[2] = {static_cast<char>('0' + row.count), 0};
            out.put("[");
            out.put(digits);
            out.put("]");
        }
        out.put(";\n");
    }
}
