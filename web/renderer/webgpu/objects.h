// The WebGPU renderer's objects in one struct, handed to every pass: made with
// the device for one field size, made again whole with a new device.
#pragma once

#include "core/cpu_field.h"
#include "core/frame.h"
#include "core/png_decode.h"
#include "web/renderer/webgpu/timing.h"
#include "web/renderer/webgpu/wgpu.h"

#include <array>
#include <vector>

// vbo holds n rows of `row_points` points of 4 floats: copyTextureToBuffer lays
// rows 256 bytes apart, so for n not a multiple of 16 each row ends in unused
// points, which the mesh's indices pass over.
constexpr int row_points(int n) { return (n + 15) / 16 * 16; }
// The window's passes draw into a target of this many samples, resolved into the canvas.
constexpr int kSamples = 4;

// The mesh pass's uniforms, laid out as WGSL's struct Mesh written from them.
struct alignas(16) MeshUniforms {
    Mat4f modelview{};
    Mat4f projection{};
    std::array<float, 4> fog_color{};
    float fog_start = 0.0f;
    float fog_end = 0.0f;
    bool operator==(const MeshUniforms &) const = default;
};

// The text passes' uniforms, laid out as WGSL's struct Text written from them.
struct alignas(16) TextUniforms {
    std::array<float, 4> box{};
    std::array<float, 4> color{};
    bool operator==(const TextUniforms &) const = default;
};

// The overlays' block: the window's size, and their colours, four a matrix's
// columns (WGSL indexes a matrix's columns at run time).
struct alignas(16) OverlayUniforms {
    std::array<float, 4> window{};
    std::array<Mat4f, 3> palette{};
};
constexpr std::size_t kOverlayColors = 12;

struct WebgpuObjects {
    // The field's size and the logo the objects are made for; the logo is the
    // platform's, decoded once, and outlives them.
    int n = 0, row_points = 0;
    const DecodedImage *logo_image = nullptr;

    // The field pass: target, transfer buffer, the grid's points, its inputs and pipelines.
    WgpuId tx = kNoObject, vbo = kNoObject, grid = kNoObject;
    WgpuId ripple_uniforms_buffer = kNoObject, ring_depth = kNoObject;
    WgpuId ripple_pipeline = kNoObject, ripple_group = kNoObject;
    WgpuId rings_pipeline = kNoObject, rings_depth_pipeline = kNoObject;
    WgpuId compute_pipeline = kNoObject, compute_group = kNoObject;
    struct Ring {
        WgpuId vertices = kNoObject, indices = kNoObject, mvp = kNoObject, group = kNoObject, depth_group = kNoObject;
        unsigned count = 0;
    };
    std::array<Ring, 3> rings{};
    CpuField cpu_field;
    std::vector<float> cpu_texels, cpu_rows;

    // The window's passes: the 4-sample target at its size, the mesh and the preview.
    WgpuId msaa = kNoObject, msaa_depth = kNoObject;
    int msaa_wide = 0, msaa_high = 0;
    WgpuId mesh_uniforms = kNoObject, ibo = kNoObject, lines_ibo = kNoObject;
    unsigned mesh_indices = 0;
    // Triangles and lines, from vbo and by vertex-fetch.
    std::array<WgpuId, 4> mesh_pipelines{}, mesh_groups{};
    WgpuId preview_uniforms = kNoObject, preview_vbo = kNoObject, preview_pipeline = kNoObject,
           preview_group = kNoObject;
    std::array<float, 24> preview_uploaded{};
    // The uniform blocks as last written.
    Mat4f preview_block{};
    MeshUniforms mesh_block{};
    TextUniforms help_block{}, status_block{};

    // The text: the key list's raster and the status line's atlas, with what
    // they hold (the lines, and the density of their pixels).
    WgpuId help_uniforms = kNoObject, help_pipeline = kNoObject, help_group = kNoObject, glyphs = kNoObject;
    WgpuId status_uniforms = kNoObject, status_vbo = kNoObject, status_pipeline = kNoObject, status_group = kNoObject,
           atlas = kNoObject;
    WgpuId status_box_uniforms = kNoObject, status_box_pipeline = kNoObject, status_box_group = kNoObject;
    WgpuId nearest = kNoObject;
    // The overlays of keys D and G: one draw of their boxes and glyphs, the
    // group made again with the atlas it samples.
    WgpuId overlay_uniforms = kNoObject, overlay_vbo = kNoObject, overlay_pipeline = kNoObject,
           overlay_group = kNoObject, overlay_atlas = kNoObject;
    std::vector<TextLine> glyphs_lines;
    float glyphs_density = 0.0f, atlas_density = 0.0f;

    // The passes' timestamps and the medians; kept through a lost device.
    WebgpuTiming timing;
};

// A uniform block written only when it changed, as the window's blocks move
// only with the window and the tilt; a new buffer holds zeros, as `uploaded` starts.
template <class Block> void write_block(WgpuId buffer, const Block &block, Block &uploaded)
{
    if (block == uploaded)
        return;
    wgpu_write_buffer(buffer, 0, &block, sizeof block);
    uploaded = block;
}

// The renderer's one set, for the tests' probe of its field.
const WebgpuObjects &webgpu_objects();
