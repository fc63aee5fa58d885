// The WebGPU renderer's text pass: the key list rastered by the browser's font
// into one texture and the status line a quad a character from an atlas of
// that font, in the plan's text colour, over the 4-sample target, which the
// pass then resolves into the canvas.
#include "web/renderer/webgpu/text.h"

#include "core/help_text.h"
#include "core/uniform_block.h"
#include "web/renderer/glyphs.h"
#include "web/renderer/webgpu/screen.h"
#include "web/renderer/webgpu/wgpu.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace
{

const char *const text_fs_wgsl = R"(
@group(0) @binding(1) var glyphs: texture_2d<f32>;
@group(0) @binding(2) var glyph_sampler: sampler;

@fragment fn fs(o: Out) -> @location(0) vec4f {
    let coverage = textureSample(glyphs, glyph_sampler, o.uv).r;
    if (coverage < 0.5) {
        discard;
    }
    return vec4f(t.color.rgb, 1.0);
}
)";

constexpr std::array<UniformMember, 2> kTextUniforms = {{
    {"box", UniformKind::vec4, offsetof(TextUniforms, box)},
    {"color", UniformKind::vec4, offsetof(TextUniforms, color)},
}};
static_assert(laid_out_as_wgsl(kTextUniforms, sizeof(TextUniforms)), "TextUniforms: off WGSL's layout of Text");

// The key list's raster in one quad: box is left, bottom, width, height in clip coordinates.
const std::string help_wgsl = wgsl_struct("Text", kTextUniforms) + R"(@group(0) @binding(0) var<uniform> t: Text;

struct Out {
    @builtin(position) pos: vec4f,
    @location(0) uv: vec2f,
}

@vertex fn vs(@builtin(vertex_index) i: u32) -> Out {
    var corners = array<vec2f, 6>(vec2f(0.0, 0.0), vec2f(1.0, 0.0), vec2f(1.0, 1.0),
                                  vec2f(0.0, 0.0), vec2f(1.0, 1.0), vec2f(0.0, 1.0));
    let v = corners[i];
    var o: Out;
    o.uv = vec2f(v.x, 1.0 - v.y);
    o.pos = vec4f(t.box.xy + v * t.box.zw, 0.5, 1.0);
    return o;
}
)" + text_fs_wgsl;

// The status line a quad a character; box.xy is the window's size.
const std::string status_wgsl = wgsl_struct("Text", kTextUniforms) + R"(@group(0) @binding(0) var<uniform> t: Text;

struct Out {
    @builtin(position) pos: vec4f,
    @location(0) uv: vec2f,
}

@vertex fn vs(@location(0) vertex: vec4f) -> Out { // window x, y from the bottom left; atlas s, t
    var o: Out;
    o.uv = vertex.zw;
    o.pos = vec4f(vertex.xy / t.box.xy * 2.0 - 1.0, 0.5, 1.0);
    return o;
}
)" + text_fs_wgsl;

// The status line's box, blended over the target: box is left, bottom, width,
// height in clip coordinates, and color its colour with its alpha.
const std::string status_box_wgsl = wgsl_struct("Text", kTextUniforms) + R"(@group(0) @binding(0) var<uniform> t: Text;

@vertex fn vs(@builtin(vertex_index) i: u32) -> @builtin(position) vec4f {
    var corners = array<vec2f, 6>(vec2f(0.0, 0.0), vec2f(1.0, 0.0), vec2f(1.0, 1.0),
                                  vec2f(0.0, 0.0), vec2f(1.0, 1.0), vec2f(0.0, 1.0));
    return vec4f(t.box.xy + corners[i] * t.box.zw, 0.5, 1.0);
}

@fragment fn fs() -> @location(0) vec4f {
    return t.color;
}
)";

WgpuId coverage_texture(const Coverage &c)
{
    const WgpuId t = wgpu_texture(c.w, c.h, r8unorm, texture_usage::binding | texture_usage::copy_dst, 1);
    wgpu_write_texture(t, c.bytes.data(), static_cast<unsigned>(c.w), c.w, c.h);
    return t;
}

// The plan's key list, rastered at the plan's density.
void raster_help(WebgpuObjects &gpu, const FramePlan &plan)
{
    for (WgpuId old : {gpu.glyphs, gpu.help_group})
        if (old != kNoObject)
            wgpu_release(old);
    gpu.glyphs = coverage_texture(raster_key_list(plan.help, plan.help_box, plan.density));
    const WgpuEntry help[] = {
        {0, buffer_resource, gpu.help_uniforms}, {1, view_resource, gpu.glyphs}, {2, sampler_resource, gpu.nearest}};
    gpu.help_group = wgpu_bind_group(gpu.help_pipeline, help, 3);
    gpu.glyphs_lines = plan.help;
    gpu.glyphs_density = plan.density;
}

// The status line's characters, rastered at the plan's density.
void make_atlas(WebgpuObjects &gpu, const FramePlan &plan)
{
    for (WgpuId old : {gpu.atlas, gpu.status_group})
        if (old != kNoObject)
            wgpu_release(old);
    gpu.atlas = coverage_texture(raster_atlas(plan.density));
    const WgpuEntry status[] = {
        {0, buffer_resource, gpu.status_uniforms}, {1, view_resource, gpu.atlas}, {2, sampler_resource, gpu.nearest}};
    gpu.status_group = wgpu_bind_group(gpu.status_pipeline, status, 3);
    gpu.atlas_density = plan.density;
}

void draw_help(WebgpuObjects &gpu, const FramePlan &plan)
{
    const std::array<float, 4> box = clip_box(plan.help_box, plan.winwide, plan.winhigh);
    const auto &c = plan.text_color;
    const TextUniforms u = {box, {c[0], c[1], c[2], 1.0f}};
    write_block(gpu.help_uniforms, u, gpu.help_block);
    wgpu_set_pipeline(gpu.help_pipeline);
    wgpu_set_bind_group(gpu.help_group);
    wgpu_draw(6);
}

void draw_status_box(const WebgpuObjects &gpu, const FramePlan &plan)
{
    const std::array<float, 4> box = clip_box(plan.status_box, plan.winwide, plan.winhigh);
    const TextUniforms u = {box, plan.status_box_color};
    wgpu_write_buffer(gpu.status_box_uniforms, 0, &u, sizeof u);
    wgpu_set_pipeline(gpu.status_box_pipeline);
    wgpu_set_bind_group(gpu.status_box_group);
    wgpu_draw(6);
}

void draw_status(WebgpuObjects &gpu, const FramePlan &plan)
{
    if (plan.status_box.w > 0 && plan.status_box.h > 0)
        draw_status_box(gpu, plan);
    const std::vector<float> quads = status_quads(plan.status_rows);
    if (quads.empty())
        return;
    wgpu_write_buffer(gpu.status_vbo, 0, quads.data(), static_cast<unsigned>(quads.size() * sizeof(float)));
    const auto &c = plan.text_color;
    const TextUniforms u = {{static_cast<float>(plan.winwide), static_cast<float>(plan.winhigh), 0.0f, 0.0f},
                            {c[0], c[1], c[2], 1.0f}};
    write_block(gpu.status_uniforms, u, gpu.status_block);
    wgpu_set_pipeline(gpu.status_pipeline);
    wgpu_set_bind_group(gpu.status_group);
    wgpu_set_vertex_buffer(gpu.status_vbo);
    wgpu_draw(static_cast<unsigned>(quads.size() / 4));
}

} // namespace

void make_text_objects(WebgpuObjects &gpu)
{
    gpu.nearest = wgpu_sampler(0);
    gpu.help_uniforms = wgpu_buffer(sizeof(TextUniforms), buffer_usage::uniform | buffer_usage::copy_dst);
    gpu.help_pipeline = window_pipeline(help_wgsl, "key list", no_vertex, 0, triangle_list, no_format);
    gpu.status_uniforms = wgpu_buffer(sizeof(TextUniforms), buffer_usage::uniform | buffer_usage::copy_dst);
    gpu.status_vbo = wgpu_buffer(kStatusChars * 6 * 4 * sizeof(float), buffer_usage::vertex | buffer_usage::copy_dst);
    gpu.status_pipeline = window_pipeline(status_wgsl, "status line", float32x4, 16, triangle_list, no_format);
    gpu.status_box_uniforms = wgpu_buffer(sizeof(TextUniforms), buffer_usage::uniform | buffer_usage::copy_dst);
    gpu.status_box_pipeline =
        window_pipeline(status_box_wgsl, "status line's box", no_vertex, 0, triangle_list, no_format, true);
    const WgpuEntry box[] = {{0, buffer_resource, gpu.status_box_uniforms}};
    gpu.status_box_group = wgpu_bind_group(gpu.status_box_pipeline, box, 1);
}

void encode_text(WebgpuObjects &gpu, const FramePlan &plan, bool draw, bool keep)
{
    if (!ensure_msaa_target(gpu, plan))
        return;
    const bool help = draw && !plan.help.empty(), status = draw && plan.show_status;
    if (help &&
        (gpu.glyphs == kNoObject || gpu.glyphs_density != plan.density || !same_lines(gpu.glyphs_lines, plan.help)))
        raster_help(gpu, plan);
    if (status && (gpu.atlas == kNoObject || gpu.atlas_density != plan.density))
        make_atlas(gpu, plan);
    wgpu_begin_render_pass(gpu.msaa, kCanvasTexture, 0, 0, 0, 0, 0, kNoObject, keep);
    if (help)
        draw_help(gpu, plan);
    if (status)
        draw_status(gpu, plan);
    wgpu_end_pass();
}
