// The WebGPU renderer's window passes but the text: WGSL beside each, drawn in
// the GL's depth range and with the window's y upwards, as the WebGL 2 renderer
// draws them, into the 4-sample target.
#include "web/renderer/webgpu/screen.h"

#include "core/geometry.h"
#include "core/grid.h"
#include "core/matrix.h"
#include "core/scene.h"
#include "core/uniform_block.h"
#include "web/renderer/webgpu/objects.h"
#include "web/renderer/webgpu/wgpu.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace
{

// Builds the objects of the preview and mesh passes and encodes both passes. make_screen_objects
// runs once for a set of objects, after the field pass's, because its bind groups take gpu.tx and
// its indices follow gpu.row_points. In a frame encode_preview clears the shared multisampled
// colour target and encode_mesh then draws over what it holds. Either may be the first to need
// that target, so both go through ensure_msaa_target and skip their pass when it answers false.
// Copies of the last uploads, kept in WebgpuObjects, spare writes of unchanged data.
constexpr std::array<UniformMember, 5> kMeshUniforms = {{
    {"modelview", UniformKind::mat4, offsetof(MeshUniforms, modelview)},
    {"projection", UniformKind::mat4, offsetof(MeshUniforms, projection)},
    {"fog_color", UniformKind::vec4, offsetof(MeshUniforms, fog_color)},
    {"fog_start", UniformKind::scalar, offsetof(MeshUniforms, fog_start)},
    {"fog_end", UniformKind::scalar, offsetof(MeshUniforms, fog_end)},
}};
// The same list writes the shader's struct and is checked here against the C++ one, so a member
// moved in only one of them stops the build. The two matrices take bytes 0 to 127, fog_color
// starts at 128, fog_start at 144 and fog_end at 148; alignas(16) rounds the size from 152 to 160.
static_assert(laid_out_as_wgsl(kMeshUniforms, sizeof(MeshUniforms)), "MeshUniforms: off WGSL's layout of Mesh");

// The mesh's point is vbo's vertex, or for vertex-fetch tx's texel at the grid point.
std::string mesh_wgsl(bool fetch)
{
    // Both variants share everything but the point's source; binding 3 is declared only for fetch,
    // which is why make_mesh passes four entries or three. The vertex shader maps GL's depth range
    // of -w..w to WebGPU's 0..w: z = -w becomes 0 and z = w stays w. For fog from 2 to 6, a point
    // at eye depth 5 keeps (6 - 5) / (6 - 2) = 0.25 of its ramp colour.
    return wgsl_struct("Mesh", kMeshUniforms) + R"(@group(0) @binding(0) var<uniform> m: Mesh;
@group(0) @binding(1) var ramp: texture_2d<f32>;
@group(0) @binding(2) var ramp_sampler: sampler;
)" + (fetch ? "@group(0) @binding(3) var field: texture_2d<f32>;\n" : "") +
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
    let f = clamp((m.fog_end - o.fogc) / (m.fog_end - m.fog_start), 0.0, 1.0);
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

void make_mesh(WebgpuObjects &gpu)
{
    const int n = gpu.n;
    std::vector<uint32_t> triangles(grid_index_count(n));
    // These indices count n points a row, and the loop below moves them to padded rows. With n =
    // 20 and row_points 32, index 45 is row 2, column 5, and becomes 2 * 32 + 5 = 69. The
    // vertex-fetch draws use the same indices on gpu.grid, so its points need the same padding.
    fill_grid_indices(n, triangles);
    // Grid point r * n + c is vbo's point r * row_points + c.
    for (uint32_t &i : triangles)
        i = i / static_cast<uint32_t>(n) * static_cast<uint32_t>(gpu.row_points) + i % static_cast<uint32_t>(n);
    // A triangle's three indices become three edges of two indices each, hence twice the size. The
    // triangles are already in padded numbering, so the lines need no conversion of their own.
    std::vector<uint32_t> lines(2 * triangles.size());
    fill_grid_line_indices(triangles, lines);
    gpu.mesh_indices = static_cast<unsigned>(triangles.size());
    gpu.ibo = wgpu_buffer(static_cast<unsigned>(triangles.size() * 4), buffer_usage::index | buffer_usage::copy_dst);
    wgpu_write_buffer(gpu.ibo, 0, triangles.data(), static_cast<unsigned>(triangles.size() * 4));
    gpu.lines_ibo = wgpu_buffer(static_cast<unsigned>(lines.size() * 4), buffer_usage::index | buffer_usage::copy_dst);
    wgpu_write_buffer(gpu.lines_ibo, 0, lines.data(), static_cast<unsigned>(lines.size() * 4));

    const WgpuId ramp = wgpu_texture(2, 1, rgba8unorm, texture_usage::binding | texture_usage::copy_dst, 1);
    // WebGPU has no 8-bit format of three channels, so each RGB triple gets an opaque alpha, which
    // the mesh's fragment shader passes on.
    const std::array<unsigned char, 8> ramp_texels = {kRampTexels[0], kRampTexels[1], kRampTexels[2], 255,
                                                      kRampTexels[3], kRampTexels[4], kRampTexels[5], 255};
    wgpu_write_texture(ramp, ramp_texels.data(), 8, 2, 1);
    const WgpuId linear = wgpu_sampler(1);
    gpu.mesh_uniforms = wgpu_buffer(sizeof(MeshUniforms), buffer_usage::uniform | buffer_usage::copy_dst);
    // The order is triangles from vbo, lines from vbo, triangles by fetch, lines by fetch;
    // draw_mesh computes its index by the same rule, so the two must change together.
    for (int k = 0; k < 4; ++k) {
        const bool fetch = k >= 2;
        const WgpuTopology topology = k % 2 ? line_list : triangle_list;
        gpu.mesh_pipelines[static_cast<size_t>(k)] =
            window_pipeline(mesh_wgsl(fetch), fetch ? "mesh by vertex-fetch" : "mesh", fetch ? float32x2 : float32x4,
                            fetch ? 8 : 16, topology, depth24plus);
        // Each group is made for its own pipeline, and all four share one uniform buffer, so a
        // single write serves whichever is drawn. The entry for gpu.tx is last so that the count
        // alone can leave it out.
        const WgpuEntry entries[] = {{0, buffer_resource, gpu.mesh_uniforms},
                                     {1, view_resource, ramp},
                                     {2, sampler_resource, linear},
                                     {3, view_resource, gpu.tx}};
        gpu.mesh_groups[static_cast<size_t>(k)] =
            wgpu_bind_group(gpu.mesh_pipelines[static_cast<size_t>(k)], entries, fetch ? 4 : 3);
    }
}

} // namespace

bool ensure_msaa_target(WebgpuObjects &gpu, const FramePlan &plan)
{
    const int w = plan.buffer_wide, h = plan.buffer_high;
    // A texture cannot have a zero side, so an empty window gets no target; an earlier one is left
    // as it is.
    if (w <= 0 || h <= 0 || plan.winwide <= 0 || plan.winhigh <= 0)
        return false;
    if (gpu.msaa != kNoObject && w == gpu.msaa_wide && h == gpu.msaa_high)
        return true;
    // The colour and depth textures are made and released as a pair, so testing one handle covers
    // both.
    if (gpu.msaa != kNoObject) {
        wgpu_release(gpu.msaa);
        wgpu_release(gpu.msaa_depth);
    }
    gpu.msaa = wgpu_texture(w, h, canvas_format, texture_usage::attachment, kSamples);
    gpu.msaa_depth = wgpu_texture(w, h, depth24plus, texture_usage::attachment, kSamples);
    gpu.msaa_wide = w;
    gpu.msaa_high = h;
    return true;
}

namespace
{

void draw_preview(WebgpuObjects &gpu, const FramePlan &plan)
{
    std::array<float, 24> corners{};
    size_t k = 0;
    // WebGPU draws no quads: the four corners, in order round the edge, become triangles 0 1 2 and
    // 0 2 3, giving 6 vertices of 4 floats, the 24 of the array.
    for (size_t c : {0, 1, 2, 0, 2, 3}) {
        const PreviewCorner &p = plan.preview[c];
        corners[k++] = p.x;
        corners[k++] = p.y;
        corners[k++] = p.s;
        corners[k++] = p.t;
    }
    // A new buffer holds zeros, as preview_uploaded does at first, so the comparison holds from
    // the first frame.
    if (corners != gpu.preview_uploaded) {
        wgpu_write_buffer(gpu.preview_vbo, 0, corners.data(), sizeof corners);
        gpu.preview_uploaded = corners;
    }
    write_block(gpu.preview_uniforms, to_float(plan.window_projection), gpu.preview_block);
    wgpu_set_pipeline(gpu.preview_pipeline);
    wgpu_set_bind_group(gpu.preview_group);
    wgpu_set_vertex_buffer(gpu.preview_vbo);
    wgpu_draw(6);
}

void draw_mesh(WebgpuObjects &gpu, const FramePlan &plan)
{
    const bool fetch = plan.field.path == VertexPath::vertex_fetch;
    // Wireframe by vertex-fetch gives 2 + 1 = 3, for example.
    const size_t k = (fetch ? 2 : 0) + (plan.wireframe ? 1 : 0);
    MeshUniforms u;
    u.modelview = to_float(plan.mesh_modelview);
    u.projection = to_float(plan.mesh_projection);
    u.fog_color = plan.fog_color;
    u.fog_start = plan.fog_start;
    u.fog_end = plan.fog_end;
    write_block(gpu.mesh_uniforms, u, gpu.mesh_block);
    wgpu_set_pipeline(gpu.mesh_pipelines[k]);
    wgpu_set_bind_group(gpu.mesh_groups[k]);
    // vbo was filled by this frame's field pass; it is drawn without leaving the device.
    wgpu_set_vertex_buffer(fetch ? gpu.grid : gpu.vbo);
    wgpu_set_index_buffer(plan.wireframe ? gpu.lines_ibo : gpu.ibo, 1);
    // mesh_indices counts the triangles' indices; the line buffer holds twice as many.
    wgpu_draw_indexed(plan.wireframe ? 2 * gpu.mesh_indices : gpu.mesh_indices);
}

} // namespace

// Fixes what a pipeline must share with the pass it is used in: the canvas's format, kSamples and
// the depth format. With no_format the depth test is off too, for passes without a depth
// attachment.
WgpuId window_pipeline(const std::string &wgsl, const char *label, WgpuVertex vertex, unsigned stride,
                       WgpuTopology topology, WgpuFormat depth, bool over)
{
    return wgpu_render_pipeline(wgpu_shader(wgsl.c_str(), label), vertex, stride, topology, canvas_format, kWriteAll,
                                kSamples, depth, depth != no_format ? 1 : 0, over ? 1 : 0);
}

void make_screen_objects(WebgpuObjects &gpu)
{
    make_mesh(gpu);
    gpu.preview_vbo = wgpu_buffer(24 * sizeof(float), buffer_usage::vertex | buffer_usage::copy_dst);
    gpu.preview_uniforms = wgpu_buffer(sizeof(Mat4f), buffer_usage::uniform | buffer_usage::copy_dst);
    gpu.preview_pipeline = window_pipeline(preview_wgsl, "preview", float32x4, 16, triangle_list, no_format);
    // The group refers to this very texture, so a new gpu.tx needs this group and the mesh's made
    // again.
    const WgpuEntry preview[] = {{0, buffer_resource, gpu.preview_uniforms}, {1, view_resource, gpu.tx}};
    gpu.preview_group = wgpu_bind_group(gpu.preview_pipeline, preview, 2);
}

// The preview pass clears the target and draws the preview; the mesh pass
// clears the depth and draws the mesh over it; each keeps the samples for the
// pass after it.
void encode_preview(WebgpuObjects &gpu, const FramePlan &plan)
{
    if (!ensure_msaa_target(gpu, plan))
        return;
    const auto &c = plan.clear_color;
    // No depth attachment is given, matching preview_pipeline, which was made with no_format.
    wgpu_begin_render_pass(gpu.msaa, kNoObject, 1, c[0], c[1], c[2], c[3], kNoObject);
    draw_preview(gpu, plan);
    wgpu_end_pass();
}

void encode_mesh(WebgpuObjects &gpu, const FramePlan &plan)
{
    // draw_pass can encode the mesh with no preview before it, so the target is ensured here as
    // well.
    if (!plan.mesh || !ensure_msaa_target(gpu, plan))
        return;
    // The 0 after kNoObject keeps the preview's colours where encode_preview passes 1 to clear
    // them, so the four zeros that follow are not used as a colour.
    wgpu_begin_render_pass(gpu.msaa, kNoObject, 0, 0, 0, 0, 0, gpu.msaa_depth);
    draw_mesh(gpu, plan);
    wgpu_end_pass();
}
