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

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace
{

// Keeps the glyphs as one-channel coverage textures and draws from them in a single pass that
// loads what the earlier passes left in the target. make_text_objects must run first; encode_text
// then rasters again only what has changed, opens the pass and draws from back to front: key list,
// status line, overlays. The status line and the overlays read the same atlas, so a new atlas
// means a new bind group for each. The uniform structs, the WGSL made from them and the vertex
// layouts of the shaders have to change together.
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

// wgsl_struct makes the shader's struct from these names, so a member renamed here must be renamed
// where the shader text says t.box or t.color.
constexpr std::array<UniformMember, 2> kTextUniforms = {{
    {"box", UniformKind::vec4, offsetof(TextUniforms, box)},
    {"color", UniformKind::vec4, offsetof(TextUniforms, color)},
}};
// The struct's bytes go to the uniform buffer as they stand, so an offset that differed from
// WGSL's would make the shader read the wrong floats with no error at run time.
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

// The shader sees the palette as three matrices of four columns, a colour to a column. Place 6 is
// therefore palette1[2]: 6 / 4 picks the matrix and 6 % 4 the column, the same split palette_place
// writes by.
constexpr std::array<UniformMember, 4> kOverlayUniforms = {{
    {"window", UniformKind::vec4, offsetof(OverlayUniforms, window)},
    {"palette0", UniformKind::mat4, offsetof(OverlayUniforms, palette)},
    {"palette1", UniformKind::mat4, offsetof(OverlayUniforms, palette) + sizeof(Mat4f)},
    {"palette2", UniformKind::mat4, offsetof(OverlayUniforms, palette) + 2 * sizeof(Mat4f)},
}};
static_assert(laid_out_as_wgsl(kOverlayUniforms, sizeof(OverlayUniforms)),
              "OverlayUniforms: off WGSL's layout of Overlay");

// The overlays' boxes and glyphs in one list of triangles: a vertex is window
// x, y and atlas s, t, its colour's place in the palette added to t in steps
// of 2; a box's s is negative, and it fills.
const std::string overlay_wgsl =
    wgsl_struct("Overlay", kOverlayUniforms) + R"(@group(0) @binding(0) var<uniform> t: Overlay;
@group(0) @binding(1) var glyphs: texture_2d<f32>;
@group(0) @binding(2) var glyph_sampler: sampler;

struct Out {
    @builtin(position) pos: vec4f,
    @location(0) uv: vec2f,
    @location(1) @interpolate(flat) color: u32,
}

@vertex fn vs(@location(0) vertex: vec4f) -> Out {
    var o: Out;
    let place = floor(vertex.w / 2.0);
    o.uv = vec2f(vertex.z, vertex.w - 2.0 * place);
    o.color = u32(place);
    o.pos = vec4f(vertex.xy / t.window.xy * 2.0 - 1.0, 0.5, 1.0);
    return o;
}

@fragment fn fs(o: Out) -> @location(0) vec4f {
    let coverage = textureSample(glyphs, glyph_sampler, max(o.uv, vec2f(0.0))).r;
    if (o.uv.x >= 0.0 && coverage < 0.5) {
        discard;
    }
    let i = o.color % 4u;
    if (o.color < 4u) {
        return t.palette0[i];
    }
    if (o.color < 8u) {
        return t.palette1[i];
    }
    return t.palette2[i];
}
)";
// Quads the overlays' vertex buffer holds at most.
constexpr unsigned kOverlayQuads = 4096;

// The caller owns the texture returned and releases it before making the next. An r8unorm texel is
// one byte, so the width serves as the bytes in a row too.
WgpuId coverage_texture(const Coverage &c)
{
    const WgpuId t = wgpu_texture(c.w, c.h, r8unorm, texture_usage::binding | texture_usage::copy_dst, 1);
    wgpu_write_texture(t, c.bytes.data(), static_cast<unsigned>(c.w), c.w, c.h);
    return t;
}

// The plan's key list, rastered at the plan's density.
void raster_help(WebgpuObjects &gpu, const FramePlan &plan)
{
    // The bind group holds a view of the old texture, so the two are released and made again
    // together. On the first call both are kNoObject and there is nothing to release.
    for (WgpuId old : {gpu.glyphs, gpu.help_group})
        if (old != kNoObject)
            wgpu_release(old);
    gpu.glyphs = coverage_texture(raster_key_list(plan.help, plan.help_box, plan.density));
    const WgpuEntry help[] = {
        {0, buffer_resource, gpu.help_uniforms}, {1, view_resource, gpu.glyphs}, {2, sampler_resource, gpu.nearest}};
    gpu.help_group = wgpu_bind_group(gpu.help_pipeline, help, 3);
    // The lines and the density are kept as the key encode_text compares with the next plan, to
    // leave the raster alone while neither changes.
    gpu.glyphs_lines = plan.help;
    gpu.glyphs_density = plan.density;
}

// The status line's characters, rastered at the plan's density.
void make_atlas(WebgpuObjects &gpu, const FramePlan &plan)
{
    // Only the status line's group is renewed here. The overlays' group also views the atlas, and
    // draw_overlays renews it when overlay_atlas no longer equals gpu.atlas.
    for (WgpuId old : {gpu.atlas, gpu.status_group})
        if (old != kNoObject)
            wgpu_release(old);
    gpu.atlas = coverage_texture(raster_atlas(plan.density));
    const WgpuEntry status[] = {
        {0, buffer_resource, gpu.status_uniforms}, {1, view_resource, gpu.atlas}, {2, sampler_resource, gpu.nearest}};
    gpu.status_group = wgpu_bind_group(gpu.status_pipeline, status, 3);
    gpu.atlas_density = plan.density;
}

// No vertex buffer is set: the shader picks the quad's six corners by vertex index and scales them
// by the box. raster_help must have made help_group before this.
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

// The box has a uniform buffer apart from the characters', since both draws belong to one pass and
// need different values in box and color.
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
    // The box goes first so that the characters lie over it, there being no depth test. It is
    // drawn even when there are no characters to follow.
    if (plan.status_box.w > 0 && plan.status_box.h > 0)
        draw_status_box(gpu, plan);
    const std::vector<float> quads = status_quads(plan.status_rows);
    if (quads.empty())
        return;
    wgpu_write_buffer(gpu.status_vbo, 0, quads.data(), static_cast<unsigned>(quads.size() * sizeof(float)));
    const auto &c = plan.text_color;
    // Here box.xy carries the window's size, by which the vertex shader turns window coordinates
    // into clip ones: with a window 800 wide, x = 200 becomes 200 / 800 * 2 - 1 = -0.5.
    const TextUniforms u = {{static_cast<float>(plan.winwide), static_cast<float>(plan.winhigh), 0.0f, 0.0f},
                            {c[0], c[1], c[2], 1.0f}};
    write_block(gpu.status_uniforms, u, gpu.status_block);
    wgpu_set_pipeline(gpu.status_pipeline);
    wgpu_set_bind_group(gpu.status_group);
    wgpu_set_vertex_buffer(gpu.status_vbo);
    // A vertex is four floats, so ten characters of six vertices are 240 floats and draw 60
    // vertices.
    wgpu_draw(static_cast<unsigned>(quads.size() / 4));
}

// The palette's place of `color`, added when new; the last place once full.
float palette_place(OverlayUniforms &u, std::size_t &colors, const std::array<float, 4> &color)
{
    // Only the first `colors` places are compared, as the rest of the palette has not been set.
    // The match is exact, float by float.
    for (std::size_t i = 0; i < colors; ++i) {
        const Mat4f &m = u.palette[i / 4];
        if (std::equal(color.begin(), color.end(), m.begin() + static_cast<std::ptrdiff_t>(4 * (i % 4))))
            return static_cast<float>(i);
    }
    if (colors == kOverlayColors)
        return static_cast<float>(kOverlayColors - 1);
    // The seventh colour, with `colors` at 6, goes to floats 8 to 11 of palette[1]. The count
    // rises after the place is taken, so 6 is returned.
    std::copy(color.begin(), color.end(),
              u.palette[colors / 4].begin() + static_cast<std::ptrdiff_t>(4 * (colors % 4)));
    return static_cast<float>(colors++);
}

// Both overlays are gathered into one vertex list and one palette, then written and drawn once.
// encode_text has made the atlas by now and calls this only when there is at least one box, so the
// list is not empty.
void draw_overlays(WebgpuObjects &gpu, const FramePlan &plan)
{
    if (gpu.overlay_group == kNoObject || gpu.overlay_atlas != gpu.atlas) {
        if (gpu.overlay_group != kNoObject)
            wgpu_release(gpu.overlay_group);
        // The atlas and sampler are the status line's, but a group made from a pipeline's own
        // layout fits that pipeline alone, so the overlays need their own.
        const WgpuEntry entries[] = {{0, buffer_resource, gpu.overlay_uniforms},
                                     {1, view_resource, gpu.atlas},
                                     {2, sampler_resource, gpu.nearest}};
        gpu.overlay_group = wgpu_bind_group(gpu.overlay_pipeline, entries, 3);
        gpu.overlay_atlas = gpu.atlas;
    }
    OverlayUniforms u;
    u.window = {static_cast<float>(plan.winwide), static_cast<float>(plan.winhigh), 0.0f, 0.0f};
    std::size_t colors = 0;
    std::vector<float> v;
    // Appends two triangles that share the diagonal from (x0, y0) to (x1, y1): six vertices, 24
    // floats.
    const auto quad = [&](float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1) {
        for (const auto &[x, y, s, tt] : {std::array<float, 4>{x0, y0, s0, t0},
                                          {x1, y0, s1, t0},
                                          {x1, y1, s1, t1},
                                          {x0, y0, s0, t0},
                                          {x1, y1, s1, t1},
                                          {x0, y1, s0, t1}})
            v.insert(v.end(), {x, y, s, tt});
    };
    // Triangles are blended in list order, so the datapath lies over the graph, and within each
    // the texts lie over the boxes.
    for (const OverlayPlan *o : {&plan.graph, &plan.datapath}) {
        for (const OverlayBox &b : o->boxes) {
            // The place is doubled because t runs up to 1 inclusive: in steps of 1, a t of 1 would
            // read as the next colour. Place 3 with t = 0.25 is sent as 6.25; the shader takes
            // floor(6.25 / 2) = 3 and gets back 6.25 - 6 = 0.25.
            const float place = 2.0f * palette_place(u, colors, b.color);
            // Both ends have s = -1, so s stays negative all over the box and the fragment shader
            // does not discard it for lack of coverage.
            quad(static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.x + b.w),
                 static_cast<float>(b.y + b.h), -1.0f, place, -1.0f, place);
        }
        for (const OverlayText &text : o->texts) {
            const float place = 2.0f * palette_place(u, colors, text.color);
            std::vector<float> glyphs = status_quads({{text.x, text.y, text.text}});
            // Index 3 is the t of the first vertex, and each vertex is four floats. All the
            // vertices of a text get the same place, which the shader's flat colour relies on.
            for (std::size_t i = 3; i < glyphs.size(); i += 4)
                glyphs[i] += place;
            v.insert(v.end(), glyphs.begin(), glyphs.end());
        }
    }
    // This is the size of overlay_vbo in floats, 4096 * 24 = 98304. As a multiple of 24 it cuts
    // between quads, and what is dropped is the end of the list, which would have been drawn on
    // top.
    const std::size_t most = static_cast<std::size_t>(kOverlayQuads) * 6 * 4;
    if (v.size() > most)
        v.resize(most);
    wgpu_write_buffer(gpu.overlay_uniforms, 0, &u, sizeof u);
    wgpu_write_buffer(gpu.overlay_vbo, 0, v.data(), static_cast<unsigned>(v.size() * sizeof(float)));
    wgpu_set_pipeline(gpu.overlay_pipeline);
    wgpu_set_bind_group(gpu.overlay_group);
    wgpu_set_vertex_buffer(gpu.overlay_vbo);
    wgpu_draw(static_cast<unsigned>(v.size() / 4));
}

} // namespace

// Each pipeline comes before its bind group, whose layout is taken from it. The groups that view a
// glyph texture are left to the first raster, since those textures do not exist yet.
void make_text_objects(WebgpuObjects &gpu)
{
    gpu.nearest = wgpu_sampler(0);
    gpu.help_uniforms = wgpu_buffer(sizeof(TextUniforms), buffer_usage::uniform | buffer_usage::copy_dst);
    gpu.help_pipeline = window_pipeline(help_wgsl, "key list", no_vertex, 0, triangle_list, no_format);
    gpu.status_uniforms = wgpu_buffer(sizeof(TextUniforms), buffer_usage::uniform | buffer_usage::copy_dst);
    // Room for kStatusChars quads of six vertices, four floats each; the pipeline's stride of 16
    // bytes is one such vertex.
    gpu.status_vbo = wgpu_buffer(kStatusChars * 6 * 4 * sizeof(float), buffer_usage::vertex | buffer_usage::copy_dst);
    gpu.status_pipeline = window_pipeline(status_wgsl, "status line", float32x4, 16, triangle_list, no_format);
    gpu.status_box_uniforms = wgpu_buffer(sizeof(TextUniforms), buffer_usage::uniform | buffer_usage::copy_dst);
    // Blending is on here and for the overlays, whose colours carry an alpha. The key list and the
    // status characters are opaque and drop uncovered texels instead.
    gpu.status_box_pipeline =
        window_pipeline(status_box_wgsl, "status line's box", no_vertex, 0, triangle_list, no_format, true);
    const WgpuEntry box[] = {{0, buffer_resource, gpu.status_box_uniforms}};
    gpu.status_box_group = wgpu_bind_group(gpu.status_box_pipeline, box, 1);
    gpu.overlay_uniforms = wgpu_buffer(sizeof(OverlayUniforms), buffer_usage::uniform | buffer_usage::copy_dst);
    gpu.overlay_vbo = wgpu_buffer(kOverlayQuads * 6 * 4 * sizeof(float), buffer_usage::vertex | buffer_usage::copy_dst);
    gpu.overlay_pipeline = window_pipeline(overlay_wgsl, "overlays", float32x4, 16, triangle_list, no_format, true);
    // Marks the group as not made, so that the first draw_overlays builds it from the atlas of
    // that time.
    gpu.overlay_group = gpu.overlay_atlas = kNoObject;
}

void encode_text(WebgpuObjects &gpu, const FramePlan &plan, bool draw, bool keep)
{
    if (!ensure_msaa_target(gpu, plan))
        return;
    const bool help = draw && !plan.help.empty(), status = draw && plan.show_status;
    // The atlas is needed by the status line and the overlays alike, so either one is enough to
    // have it made below, even with the other off.
    const bool overlays = draw && (!plan.graph.boxes.empty() || !plan.datapath.boxes.empty());
    if (help &&
        (gpu.glyphs == kNoObject || gpu.glyphs_density != plan.density || !same_lines(gpu.glyphs_lines, plan.help)))
        raster_help(gpu, plan);
    if ((status || overlays) && (gpu.atlas == kNoObject || gpu.atlas_density != plan.density))
        make_atlas(gpu, plan);
    // The pass is opened even when there is nothing to draw, because ending it is what resolves
    // the target into the canvas. It does not clear, so the preview and the mesh remain under the
    // text.
    wgpu_begin_render_pass(gpu.msaa, kCanvasTexture, 0, 0, 0, 0, 0, kNoObject, keep);
    if (help)
        draw_help(gpu, plan);
    if (status)
        draw_status(gpu, plan);
    if (overlays)
        draw_overlays(gpu, plan);
    wgpu_end_pass();
}
