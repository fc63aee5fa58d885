// The WebGPU renderer's field pass: the ripple pass into tx and the rings
// stamped over it, and the objects of every way to make the vertices; WGSL
// beside each pass.
#include "web/renderer/webgpu/field.h"

#include "core/anglemap.h"
#include "core/cpu_field.h"
#include "core/matrix.h"
#include "core/ripple_params.h"
#include "core/ripple_wgsl.h"
#include "core/scene.h"
#include "web/renderer/geometry.h"

#include <emscripten.h>

#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace
{

// The field's rows are those of tx, row 0 first: y is turned over, as WebGPU
// counts its target's rows from the top.
const std::string ripple_wgsl_pass = std::string(ripple_wgsl) + R"(
@group(0) @binding(0) var<uniform> u: Ripple;
@group(0) @binding(1) var logo: texture_2d<f32>;
@group(0) @binding(2) var logo_sampler: sampler;
@group(0) @binding(3) var angles: texture_2d<f32>;

struct Out {
    @builtin(position) pos: vec4f,
    @location(0) v: vec2f,
}

@vertex fn vs(@builtin(vertex_index) i: u32) -> Out {
    var corners = array<vec2f, 6>(vec2f(0.0, 0.0), vec2f(1.0, 0.0), vec2f(1.0, 1.0),
                                  vec2f(0.0, 0.0), vec2f(1.0, 1.0), vec2f(0.0, 1.0));
    let v = corners[i];
    var o: Out;
    o.pos = vec4f(v.x * 2.0 - 1.0, 1.0 - v.y * 2.0, 0.0, 1.0);
    o.v = v;
    return o;
}

@fragment fn fs(o: Out) -> @location(0) vec4f {
    let v = o.v;
    return ripple_point(vec4f(v, v) - u.centers, v - 0.5, textureSample(logo, logo_sampler, v).r,
                        textureLoad(angles, vec2i(o.pos.xy), 0).r, u);
}
)";

// The rings with the GL's depth range, 0 near to 1 far, so that their heights are the GL renderers'.
const std::string rings_wgsl = std::string(ripple_wgsl) + R"(
@group(0) @binding(0) var<uniform> mvp: mat4x4f;

@vertex fn vs(@location(0) p: vec3f) -> @builtin(position) vec4f {
    var c = mvp * vec4f(p, 1.0);
    c.y = -c.y;
    c.z = (c.z + c.w) * 0.5;
    return c;
}

@fragment fn fs(@builtin(position) pos: vec4f) -> @location(0) vec4f {
    return vec4f(0.0, 0.0, ring_height(pos.z), 0.0);
}
)";

// One invocation a grid point, each writing its point of vbo; the rings'
// heights come from their depth, drawn before.
std::string compute_wgsl(int points_a_row)
{
    // The row length is baked in as a constant because the rows of vbo may be longer than the
    // field is wide. Groups are 8 by 8, so for n = 100 it takes 13 a side, or 104 invocations, and
    // those at 100 to 103 return before writing. The logo is sampled at an explicit level, as a
    // compute shader has no derivatives to choose one from.
    return std::string(ripple_wgsl) + "const row_points = " + std::to_string(points_a_row) + "u;\n" + R"(
@group(0) @binding(0) var<uniform> u: Ripple;
@group(0) @binding(1) var logo: texture_2d<f32>;
@group(0) @binding(2) var logo_sampler: sampler;
@group(0) @binding(3) var angles: texture_2d<f32>;
@group(0) @binding(4) var ringdepth: texture_depth_2d;
@group(0) @binding(5) var<storage, read_write> points: array<vec4f>;

@compute @workgroup_size(8, 8) fn main(@builtin(global_invocation_id) id: vec3u) {
    let n = u32(u.fieldsize);
    if (id.x >= n || id.y >= n) {
        return;
    }
    let cr = vec2i(id.xy);
    let st = (vec2f(cr) + 0.5) / u.fieldsize;
    let logo_red = textureSampleLevel(logo, logo_sampler, st, 0.0).r;
    points[id.y * row_points + id.x] = field_at(cr, logo_red, textureLoad(angles, cr, 0).r,
                                                textureLoad(ringdepth, cr, 0), u);
}
)";
}

// Four 32-bit floats, the size of a texel of tx and of a point of vbo alike.
constexpr unsigned kTexelBytes = 16;

// 4-byte multiples, as writeBuffer takes them.
unsigned padded(size_t bytes) { return static_cast<unsigned>((bytes + 3) / 4 * 4); }

// Makes a buffer of the padded size and fills it at once; copy_dst is added to the caller's usage
// because the write needs it.
WgpuId upload_buffer(const void *data, size_t bytes, unsigned usage)
{
    const WgpuId b = wgpu_buffer(padded(bytes), usage | buffer_usage::copy_dst);
    // The write covers the padded length, which may run past the end of data, so it is made from a
    // zero-filled copy: three 16-bit indices are 6 bytes and go up as 8, the last two zero.
    std::vector<unsigned char> copy(padded(bytes), 0);
    std::copy_n(static_cast<const unsigned char *>(data), bytes, copy.begin());
    wgpu_write_buffer(b, 0, copy.data(), static_cast<unsigned>(copy.size()));
    return b;
}

// The logo as 8-bit RGBA, its red premultiplied as the decoder gives it; a
// black texel where it cannot be loaded, as an unbound texture reads.
WgpuId logo_texture(const DecodedImage &img)
{
    std::string problem = img.error;
    // The size is checked only for an image that decoded, so the first problem found is the one
    // printed.
    if (problem.empty())
        problem = texture_size_problem(img.width, img.height, 8192);
    if (!problem.empty()) {
        std::printf("Cannot load logo %s: %s\n", kLogoFile, problem.c_str());
        const WgpuId t = wgpu_texture(1, 1, rgba8unorm, texture_usage::binding | texture_usage::copy_dst, 1);
        // The bind groups need a texture in any case, so a failed logo still yields one; the
        // shaders read red alone, which is 0 here.
        const unsigned char black[4] = {0, 0, 0, 255};
        wgpu_write_texture(t, black, 4, 1, 1);
        return t;
    }
    const std::vector<unsigned char> rgba = rgba_bytes(img);
    const int w = static_cast<int>(img.width), h = static_cast<int>(img.height);
    const WgpuId t = wgpu_texture(w, h, rgba8unorm, texture_usage::binding | texture_usage::copy_dst, 1);
    wgpu_write_texture(t, rgba.data(), static_cast<unsigned>(w) * 4, w, h);
    return t;
}

void make_cpu(WebgpuObjects &gpu)
{
    const int n = gpu.n;
    RingTriangles triangles;
    // Built from the same kTori as the GPU's rings in make_field_objects, so that the processor's
    // field is stamped with the same shapes.
    for (size_t i = 0; i < kTori.size(); ++i)
        triangles[i] = torus_triangles(make_torus(kTori[i].inner, kTori[i].outer, kTori[i].sides, kTori[i].segments));
    setup_cpu_field(gpu.cpu_field, n, gpu.logo_image, std::move(triangles));
    // Two layouts of one field: cpu_texels has rows of exactly n points, cpu_rows has rows of
    // row_points, as vbo does. For n = 100 and rows of 112 that is 40000 floats against 44800.
    gpu.cpu_texels.assign(static_cast<size_t>(n) * static_cast<size_t>(n) * 4, 0.0f);
    gpu.cpu_rows.assign(static_cast<size_t>(gpu.row_points) * static_cast<size_t>(n) * 4, 0.0f);
}

} // namespace

// The struct is laid out as WGSL's Ripple: its bytes are the uniform buffer's.
void write_ripple_uniforms(const WebgpuObjects &gpu, const FieldPlan &plan)
{
    wgpu_write_buffer(gpu.ripple_uniforms_buffer, 0, &plan.ripple, sizeof plan.ripple);
}

// WebGPU copies between buffers and textures want rows in multiples of 256 bytes, which is 16
// points: 100 points are 1600 bytes and do not fit the rule, 112 points are 1792 and do.
unsigned row_bytes(const WebgpuObjects &gpu) { return static_cast<unsigned>(gpu.row_points) * kTexelBytes; }

// Records into a render pass the caller has already begun. The pass must have a depth target, and
// a colour target exactly when depth_only is false, to match the pipeline chosen here.
void draw_rings(const WebgpuObjects &gpu, const FieldPlan &plan, bool depth_only)
{
    wgpu_set_pipeline(depth_only ? gpu.rings_depth_pipeline : gpu.rings_pipeline);
    for (size_t i = 0; i < gpu.rings.size(); ++i) {
        const WebgpuObjects::Ring &ring = gpu.rings[i];
        // Each ring has a uniform buffer of its own because queue writes take effect before the
        // pass being recorded is submitted: with one shared buffer every ring would be drawn with
        // the last matrix.
        wgpu_write_buffer(ring.mvp, 0, plan.ring_mvp[i].data(), sizeof plan.ring_mvp[i]);
        // Each group was made against one of the two pipelines, so this choice has to follow the
        // one above.
        wgpu_set_bind_group(depth_only ? ring.depth_group : ring.group);
        wgpu_set_vertex_buffer(ring.vertices);
        wgpu_set_index_buffer(ring.indices, 0);
        wgpu_draw_indexed(ring.count);
    }
}

void draw_heightfield(const WebgpuObjects &gpu, const FieldPlan &plan)
{
    wgpu_begin_render_pass(gpu.tx, kNoObject, 1, 0, 0, 0, 0, kNoObject);
    wgpu_set_pipeline(gpu.ripple_pipeline);
    wgpu_set_bind_group(gpu.ripple_group);
    // Two triangles over the whole target; the shader makes their corners from the vertex index,
    // so no vertex buffer is set.
    wgpu_draw(6);
    wgpu_end_pass();
    // A pass of its own, because the ripple pipeline has no depth format while the rings need
    // depth to keep their nearest surface. It draws over the ripple's texels, so it has to come
    // second.
    if (plan.rings) {
        wgpu_begin_render_pass(gpu.tx, kNoObject, 0, 0, 0, 0, 0, gpu.ring_depth);
        draw_rings(gpu, plan, false);
        wgpu_end_pass();
    }
}

void preview_from_vbo(const WebgpuObjects &gpu)
{
    // Rows are row_bytes apart in vbo but only n points of each are copied, so the padding never
    // reaches tx.
    wgpu_copy_buffer_to_texture(gpu.vbo, row_bytes(gpu), gpu.tx, gpu.n, gpu.n);
}

// Expects n and logo_image to be set already. The order matters: row_points sizes the buffers, and
// each bind group is made after its pipeline and the resources it names.
void make_field_objects(WebgpuObjects &gpu)
{
    const int n = gpu.n;
    gpu.row_points = row_points(n);
    gpu.tx = wgpu_texture(
        n, n, rgba32float,
        texture_usage::attachment | texture_usage::binding | texture_usage::copy_src | texture_usage::copy_dst, 1);
    // Drawn as a depth target and, for the compute path, read back as a texture, hence both
    // usages.
    gpu.ring_depth = wgpu_texture(n, n, depth32float, texture_usage::attachment | texture_usage::binding, 1);
    // The padding at the end of each row is part of the buffer. Storage lets the compute pass
    // write the points and vertex lets the mesh read them, with copies either way to and from tx.
    gpu.vbo =
        wgpu_buffer(row_bytes(gpu) * static_cast<unsigned>(n),
                    buffer_usage::vertex | buffer_usage::storage | buffer_usage::copy_dst | buffer_usage::copy_src);
    // Column and row of every grid point, in vbo's order of points.
    std::vector<float> points(static_cast<size_t>(gpu.row_points) * static_cast<size_t>(n) * 2, 0.0f);
    // Only the first n entries of a row are filled; the padding keeps the zeros it was made with.
    // This buffer must keep the row length of vbo, so that one index finds the same point in both.
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            // Two floats a point: with rows of 112, row 1 and column 2 start at 2 * (1 * 112 + 2)
            // = 228.
            const size_t k =
                2 * (static_cast<size_t>(r) * static_cast<size_t>(gpu.row_points) + static_cast<size_t>(c));
            points[k] = static_cast<float>(c);
            points[k + 1] = static_cast<float>(r);
        }
    gpu.grid = upload_buffer(points.data(), points.size() * sizeof(float), buffer_usage::vertex);

    std::vector<float> angles(static_cast<size_t>(n) * static_cast<size_t>(n));
    compute_angle_map(n, angles);
    // The shaders read this map with textureLoad at whole texels and never through the sampler,
    // since 32-bit float textures are not filterable without an optional feature.
    const WgpuId angle_map = wgpu_texture(n, n, r32float, texture_usage::binding | texture_usage::copy_dst, 1);
    // Tight rows of 4 bytes a texel will do, as the 256-byte rule for buffer copies does not hold
    // for writes from memory.
    wgpu_write_texture(angle_map, angles.data(), static_cast<unsigned>(n) * 4, n, n);
    const WgpuId logo = logo_texture(*gpu.logo_image);
    const WgpuId linear = wgpu_sampler(1);
    gpu.ripple_uniforms_buffer = wgpu_buffer(sizeof(RippleParams), buffer_usage::uniform | buffer_usage::copy_dst);

    gpu.ripple_pipeline = wgpu_render_pipeline(wgpu_shader(ripple_wgsl_pass.c_str(), "ripple"), no_vertex, 0,
                                               triangle_list, rgba32float, kWriteAll, 1, no_format, 0);
    // The first number of each entry is the @binding in ripple_wgsl_pass; the two have to be
    // changed together.
    const WgpuEntry ripple_entries[] = {{0, buffer_resource, gpu.ripple_uniforms_buffer},
                                        {1, view_resource, logo},
                                        {2, sampler_resource, linear},
                                        {3, view_resource, angle_map}};
    gpu.ripple_group = wgpu_bind_group(gpu.ripple_pipeline, ripple_entries, 4);

    const WgpuId rings_shader = wgpu_shader(rings_wgsl.c_str(), "rings");
    // The blue mask makes the stamp possible: the shader returns zeros beside the height, and
    // without the mask they would wipe the ripple's red, green and alpha. The stride of 12 is
    // three floats a position.
    gpu.rings_pipeline =
        wgpu_render_pipeline(rings_shader, float32x3, 12, triangle_list, rgba32float, kWriteBlue, 1, depth32float, 1);
    // The same shapes with no colour target, leaving just the depth that compute_wgsl turns into
    // ring heights.
    gpu.rings_depth_pipeline =
        wgpu_render_pipeline(rings_shader, float32x3, 12, triangle_list, no_format, 0, 1, depth32float, 1);
    for (size_t i = 0; i < kTori.size(); ++i) {
        const TorusMesh t = make_torus(kTori[i].inner, kTori[i].outer, kTori[i].sides, kTori[i].segments);
        WebgpuObjects::Ring &r = gpu.rings[i];
        r.vertices = upload_buffer(t.positions.data(), t.positions.size() * sizeof(float), buffer_usage::vertex);
        r.indices = upload_buffer(t.indices.data(), t.indices.size() * sizeof(uint16_t), buffer_usage::index);
        r.count = static_cast<unsigned>(t.indices.size());
        r.mvp = wgpu_buffer(sizeof(Mat4f), buffer_usage::uniform | buffer_usage::copy_dst);
        const WgpuEntry entry[] = {{0, buffer_resource, r.mvp}};
        // Both groups name the same matrix buffer, so one write serves whichever pipeline draws
        // the ring.
        r.group = wgpu_bind_group(gpu.rings_pipeline, entry, 1);
        r.depth_group = wgpu_bind_group(gpu.rings_depth_pipeline, entry, 1);
    }

    // The row length is compiled into the shader, so another n needs this pipeline made again
    // along with the buffers.
    gpu.compute_pipeline = wgpu_compute_pipeline(wgpu_shader(compute_wgsl(gpu.row_points).c_str(), "compute"));
    // The first four bindings repeat those of the ripple pass, so both paths compute from the same
    // parameters, logo and angles. The rings' depth is bound for reading here, so the pass that
    // draws it has to have ended.
    const WgpuEntry compute_entries[] = {{0, buffer_resource, gpu.ripple_uniforms_buffer},
                                         {1, view_resource, logo},
                                         {2, sampler_resource, linear},
                                         {3, view_resource, angle_map},
                                         {4, view_resource, gpu.ring_depth},
                                         {5, buffer_resource, gpu.vbo}};
    gpu.compute_group = wgpu_bind_group(gpu.compute_pipeline, compute_entries, 6);
    make_cpu(gpu);
}
