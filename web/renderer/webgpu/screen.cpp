// The WebGPU renderer's window passes: WGSL beside each, drawn in the GL's
// depth range and with the window's y upwards, as the WebGL 2 renderer draws them.
#include "web/renderer/webgpu/screen.h"

#include "core/geometry.h"
#include "core/grid.h"
#include "core/help_text.h"
#include "core/matrix.h"
#include "core/scene.h"
#include "web/renderer/glyphs.h"
#include "web/renderer/webgpu/field.h"
#include "web/renderer/webgpu/wgpu.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{

constexpr int kSamples = 4;

// The mesh's point is vbo's vertex, or for vertex-fetch tx's texel at the grid point.
std::string mesh_wgsl(bool fetch)
{
    return std::string(R"(struct Mesh {
    modelview: mat4x4f,
    projection: mat4x4f,
    fog_color: vec4f,
    fog: vec4f, // start, end
}
@group(0) @binding(0) var<uniform> m: Mesh;
@group(0) @binding(1) var ramp: texture_2d<f32>;
@group(0) @binding(2) var ramp_sampler: sampler;
)") + (fetch ? "@group(0) @binding(3) var field: texture_2d<f32>;\n" : "") +
           R"(
struct Out {
    @builtin(position) pos: vec4f,
    @location(0) s: f32,
    @location(1) fogc: f32,
}

@vertex fn vs(@location(0) vertex: )" +
           (fetch ? "vec2f) -> Out {\n    let point = textureLoad(field, vec2i(vertex), 0);\n"
                  : "vec4f) -> Out {\n    let point = vertex;\n") +
           R"(    let eye = m.modelview * point;
    var o: Out;
    o.s = point.z; // the height is the ramp's coordinate
    o.fogc = abs(eye.z);
    var c = m.projection * eye;
    c.z = (c.z + c.w) * 0.5;
    o.pos = c;
    return o;
}

@fragment fn fs(o: Out) -> @location(0) vec4f {
    let c = textureSample(ramp, ramp_sampler, vec2f(o.s, 0.5));
    let f = clamp((m.fog.y - o.fogc) / (m.fog.y - m.fog.x), 0.0, 1.0);
    return vec4f(mix(m.fog_color.rgb, c.rgb, f), c.a);
}
)";
}

// tx's texels as the GL's nearest filter picks them, clamped as an 8-bit target stores them.
const char *const preview_wgsl = R"(@group(0) @binding(0) var<uniform> projection: mat4x4f;
@group(0) @binding(1) var field: texture_2d<f32>;

struct Out {
    @builtin(position) pos: vec4f,
    @location(0) st: vec2f,
}

@vertex fn vs(@location(0) vertex: vec4f) -> Out { // window x, y; s, t over 0..1
    var o: Out;
    var c = projection * vec4f(vertex.xy, 0.0, 1.0);
    c.z = (c.z + c.w) * 0.5;
    o.pos = c;
    o.st = vertex.zw;
    return o;
}

@fragment fn fs(o: Out) -> @location(0) vec4f {
    let n = vec2i(textureDimensions(field));
    let texel = clamp(vec2i(floor(o.st * vec2f(n))), vec2i(0), n - 1);
    return clamp(textureLoad(field, texel, 0), vec4f(0.0), vec4f(1.0));
}
)";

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

// The key list's raster in one quad: box is left, bottom, width, height in clip coordinates.
const std::string help_wgsl = std::string(R"(struct Text {
    box: vec4f,
    color: vec4f,
}
@group(0) @binding(0) var<uniform> t: Text;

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
)") + text_fs_wgsl;

// The status line a quad a character; box.xy is the window's size.
const std::string status_wgsl = std::string(R"(struct Text {
    box: vec4f,
    color: vec4f,
}
@group(0) @binding(0) var<uniform> t: Text;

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
)") + text_fs_wgsl;

struct Screen {
    int n = 0;
    WgpuId msaa = kNoObject, msaa_depth = kNoObject;
    int msaa_wide = 0, msaa_high = 0;
    WgpuId mesh_uniforms = kNoObject, ibo = kNoObject, lines_ibo = kNoObject;
    unsigned mesh_indices = 0;
    // Triangles and lines, from vbo and by vertex-fetch.
    std::array<WgpuId, 4> mesh_pipelines{}, mesh_groups{};
    WgpuId preview_uniforms = kNoObject, preview_vbo = kNoObject, preview_pipeline = kNoObject,
           preview_group = kNoObject;
    std::array<float, 24> preview_uploaded{};
    WgpuId help_uniforms = kNoObject, help_pipeline = kNoObject, help_group = kNoObject, glyphs = kNoObject;
    WgpuId status_uniforms = kNoObject, status_vbo = kNoObject, status_pipeline = kNoObject, status_group = kNoObject,
           atlas = kNoObject;
    WgpuId nearest = kNoObject;
    // What the rasters hold: the key list's lines, and the density of their pixels.
    std::vector<TextLine> glyphs_lines;
    float glyphs_density = 0.0f;
};
Screen screen;

WgpuId coverage_texture(const Coverage &c)
{
    const WgpuId t = wgpu_texture(c.w, c.h, r8unorm, texture_usage::binding | texture_usage::copy_dst, 1);
    wgpu_write_texture(t, c.bytes.data(), static_cast<unsigned>(c.w), c.w, c.h);
    return t;
}

// The plan's key list and the status line's characters, rastered at the canvas's density.
void raster_text(const FramePlan &plan, float density)
{
    for (WgpuId old : {screen.glyphs, screen.atlas, screen.help_group, screen.status_group})
        if (old != kNoObject)
            wgpu_release(old);
    screen.glyphs = coverage_texture(raster_key_list(plan.help, plan.winhigh, density));
    screen.atlas = coverage_texture(raster_atlas(density));

    const WgpuEntry help[] = {{0, buffer_resource, screen.help_uniforms},
                              {1, view_resource, screen.glyphs},
                              {2, sampler_resource, screen.nearest}};
    screen.help_group = wgpu_bind_group(screen.help_pipeline, help, 3);
    const WgpuEntry status[] = {{0, buffer_resource, screen.status_uniforms},
                                {1, view_resource, screen.atlas},
                                {2, sampler_resource, screen.nearest}};
    screen.status_group = wgpu_bind_group(screen.status_pipeline, status, 3);
    screen.glyphs_lines = plan.help;
    screen.glyphs_density = density;
}

WgpuId window_pipeline(const std::string &wgsl, const char *label, WgpuVertex vertex, unsigned stride,
                       WgpuTopology topology, bool depth_test)
{
    return wgpu_render_pipeline(wgpu_shader(wgsl.c_str(), label), vertex, stride, topology, canvas_format, kWriteAll,
                                kSamples, depth24plus, depth_test ? 1 : 0);
}

void setup_mesh(int n)
{
    const FieldObjects &f = field_objects();
    std::vector<uint32_t> triangles(grid_index_count(n));
    fill_grid_indices(n, triangles);
    // Grid point r * n + c is vbo's point r * row_points + c.
    for (uint32_t &i : triangles)
        i = i / static_cast<uint32_t>(n) * static_cast<uint32_t>(f.row_points) + i % static_cast<uint32_t>(n);
    std::vector<uint32_t> lines(2 * triangles.size());
    fill_grid_line_indices(triangles, lines);
    screen.mesh_indices = static_cast<unsigned>(triangles.size());
    screen.ibo = wgpu_buffer(static_cast<unsigned>(triangles.size() * 4), buffer_usage::index | buffer_usage::copy_dst);
    wgpu_write_buffer(screen.ibo, 0, triangles.data(), static_cast<unsigned>(triangles.size() * 4));
    screen.lines_ibo =
        wgpu_buffer(static_cast<unsigned>(lines.size() * 4), buffer_usage::index | buffer_usage::copy_dst);
    wgpu_write_buffer(screen.lines_ibo, 0, lines.data(), static_cast<unsigned>(lines.size() * 4));

    const WgpuId ramp = wgpu_texture(2, 1, rgba8unorm, texture_usage::binding | texture_usage::copy_dst, 1);
    const std::array<unsigned char, 8> ramp_texels = {kRampTexels[0], kRampTexels[1], kRampTexels[2], 255,
                                                      kRampTexels[3], kRampTexels[4], kRampTexels[5], 255};
    wgpu_write_texture(ramp, ramp_texels.data(), 8, 2, 1);
    const WgpuId linear = wgpu_sampler(1);
    screen.mesh_uniforms = wgpu_buffer(160, buffer_usage::uniform | buffer_usage::copy_dst);
    for (int k = 0; k < 4; ++k) {
        const bool fetch = k >= 2;
        const WgpuTopology topology = k % 2 ? line_list : triangle_list;
        screen.mesh_pipelines[static_cast<size_t>(k)] =
            window_pipeline(mesh_wgsl(fetch), fetch ? "mesh by vertex-fetch" : "mesh", fetch ? float32x2 : float32x4,
                            fetch ? 8 : 16, topology, true);
        const WgpuEntry entries[] = {{0, buffer_resource, screen.mesh_uniforms},
                                     {1, view_resource, ramp},
                                     {2, sampler_resource, linear},
                                     {3, view_resource, f.tx}};
        screen.mesh_groups[static_cast<size_t>(k)] =
            wgpu_bind_group(screen.mesh_pipelines[static_cast<size_t>(k)], entries, fetch ? 4 : 3);
    }
}

void bind_msaa_target(int w, int h)
{
    if (screen.msaa != kNoObject && w == screen.msaa_wide && h == screen.msaa_high)
        return;
    if (screen.msaa != kNoObject) {
        wgpu_release(screen.msaa);
        wgpu_release(screen.msaa_depth);
    }
    screen.msaa = wgpu_texture(w, h, canvas_format, texture_usage::attachment, kSamples);
    screen.msaa_depth = wgpu_texture(w, h, depth24plus, texture_usage::attachment, kSamples);
    screen.msaa_wide = w;
    screen.msaa_high = h;
}

void draw_preview(const FramePlan &plan)
{
    std::array<float, 24> corners{};
    const float n = static_cast<float>(plan.field.n);
    size_t k = 0;
    for (size_t c : {0, 1, 2, 0, 2, 3}) {
        const PreviewCorner &p = plan.preview[c];
        corners[k++] = p.x;
        corners[k++] = p.y;
        corners[k++] = p.s / n;
        corners[k++] = p.t / n;
    }
    if (corners != screen.preview_uploaded) {
        wgpu_write_buffer(screen.preview_vbo, 0, corners.data(), sizeof corners);
        screen.preview_uploaded = corners;
    }
    const Mat4f projection = to_float(plan.window_projection);
    wgpu_write_buffer(screen.preview_uniforms, 0, projection.data(), sizeof projection);
    wgpu_set_pipeline(screen.preview_pipeline);
    wgpu_set_bind_group(screen.preview_group);
    wgpu_set_vertex_buffer(screen.preview_vbo);
    wgpu_draw(6);
}

void draw_mesh(const FramePlan &plan)
{
    const FieldObjects &f = field_objects();
    const bool fetch = plan.field.path == VertexPath::vertex_fetch;
    const size_t k = (fetch ? 2 : 0) + (plan.wireframe ? 1 : 0);
    std::array<float, 40> u{};
    const Mat4f mv = to_float(plan.mesh_modelview), projection = to_float(plan.mesh_projection);
    std::copy(mv.begin(), mv.end(), u.begin());
    std::copy(projection.begin(), projection.end(), u.begin() + 16);
    std::copy(plan.clear_color.begin(), plan.clear_color.end(), u.begin() + 32);
    u[36] = plan.fog_start;
    u[37] = plan.fog_end;
    wgpu_write_buffer(screen.mesh_uniforms, 0, u.data(), sizeof u);
    wgpu_set_pipeline(screen.mesh_pipelines[k]);
    wgpu_set_bind_group(screen.mesh_groups[k]);
    // vbo was filled by this frame's field pass; it is drawn without leaving the device.
    wgpu_set_vertex_buffer(fetch ? f.grid : f.vbo);
    wgpu_set_index_buffer(plan.wireframe ? screen.lines_ibo : screen.ibo, 1);
    wgpu_draw_indexed(plan.wireframe ? 2 * screen.mesh_indices : screen.mesh_indices);
}

void draw_help(const FramePlan &plan)
{
    // The raster's top-left pixel at the first line's column, row 0 from the top.
    const float w = 2.0f * kKeyListWidth / static_cast<float>(plan.winwide);
    const float h = 2.0f * kKeyListHeight / static_cast<float>(plan.winhigh);
    const float left = -1.0f + 2.0f * static_cast<float>(plan.help[0].x) / static_cast<float>(plan.winwide);
    const std::array<float, 8> u = {left, 1.0f - h, w, h, kHelpColor[0], kHelpColor[1], kHelpColor[2], 1.0f};
    wgpu_write_buffer(screen.help_uniforms, 0, u.data(), sizeof u);
    wgpu_set_pipeline(screen.help_pipeline);
    wgpu_set_bind_group(screen.help_group);
    wgpu_draw(6);
}

void draw_status(const FramePlan &plan)
{
    const std::vector<float> quads = status_quads(plan.status);
    if (quads.empty())
        return;
    wgpu_write_buffer(screen.status_vbo, 0, quads.data(), static_cast<unsigned>(quads.size() * sizeof(float)));
    const std::array<float, 8> u = {static_cast<float>(plan.winwide),
                                    static_cast<float>(plan.winhigh),
                                    0.0f,
                                    0.0f,
                                    kHelpColor[0],
                                    kHelpColor[1],
                                    kHelpColor[2],
                                    1.0f};
    wgpu_write_buffer(screen.status_uniforms, 0, u.data(), sizeof u);
    wgpu_set_pipeline(screen.status_pipeline);
    wgpu_set_bind_group(screen.status_group);
    wgpu_set_vertex_buffer(screen.status_vbo);
    wgpu_draw(static_cast<unsigned>(quads.size() / 4));
}

} // namespace

bool setup_screen(int n, std::string &)
{
    screen = {};
    screen.n = n;
    screen.nearest = wgpu_sampler(0);
    setup_mesh(n);
    screen.preview_vbo = wgpu_buffer(24 * sizeof(float), buffer_usage::vertex | buffer_usage::copy_dst);
    screen.preview_uniforms = wgpu_buffer(64, buffer_usage::uniform | buffer_usage::copy_dst);
    screen.preview_pipeline = window_pipeline(preview_wgsl, "preview", float32x4, 16, triangle_list, false);
    const WgpuEntry preview[] = {{0, buffer_resource, screen.preview_uniforms}, {1, view_resource, field_objects().tx}};
    screen.preview_group = wgpu_bind_group(screen.preview_pipeline, preview, 2);
    screen.help_uniforms = wgpu_buffer(32, buffer_usage::uniform | buffer_usage::copy_dst);
    screen.help_pipeline = window_pipeline(help_wgsl, "key list", no_vertex, 0, triangle_list, false);
    screen.status_uniforms = wgpu_buffer(32, buffer_usage::uniform | buffer_usage::copy_dst);
    screen.status_vbo =
        wgpu_buffer(kStatusChars * 6 * 4 * sizeof(float), buffer_usage::vertex | buffer_usage::copy_dst);
    screen.status_pipeline = window_pipeline(status_wgsl, "status line", float32x4, 16, triangle_list, false);
    return true;
}

void encode_window_until(const FramePlan &plan, FramePass last)
{
    int w = 0, h = 0;
    wgpu_canvas_size(&w, &h);
    if (w <= 0 || h <= 0 || plan.winwide <= 0 || plan.winhigh <= 0)
        return;
    const float density = static_cast<float>(w) / static_cast<float>(plan.winwide);
    if (screen.glyphs == kNoObject || screen.glyphs_density != density || !same_lines(screen.glyphs_lines, plan.help))
        raster_text(plan, density);
    bind_msaa_target(w, h);
    const auto &c = plan.clear_color;
    wgpu_begin_render_pass(screen.msaa, kCanvasTexture, 1, c[0], c[1], c[2], c[3], screen.msaa_depth);
    if (last >= FramePass::preview)
        draw_preview(plan);
    if (last >= FramePass::mesh && plan.mesh)
        draw_mesh(plan);
    if (last >= FramePass::text) {
        if (!plan.help.empty())
            draw_help(plan);
        if (plan.show_status)
            draw_status(plan);
    }
    wgpu_end_pass();
}

void encode_window(const FramePlan &plan) { encode_window_until(plan, FramePass::text); }
