// The WebGPU renderer's ways to make the field's vertices: the readback's copy
// into vbo, the processor's field, and the compute shader writing vbo; each
// with tx for the preview.
#include "web/renderer/webgpu/vertices.h"

#include "core/cpu_field.h"
#include "web/renderer/webgpu/field.h"
#include "web/renderer/webgpu/wgpu.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

namespace
{

void field_cpu(WebgpuObjects &gpu, const FieldPlan &plan)
{
    compute_cpu_field(gpu.cpu_field, plan, gpu.cpu_texels, 0, plan.n);
    const size_t row = static_cast<size_t>(plan.n) * 4, stride = static_cast<size_t>(gpu.row_points) * 4;
    const float *vbo_data = gpu.cpu_texels.data();
    if (stride != row) {
        for (size_t r = 0; r < static_cast<size_t>(plan.n); ++r)
            std::copy_n(gpu.cpu_texels.begin() + static_cast<std::ptrdiff_t>(r * row), row,
                        gpu.cpu_rows.begin() + static_cast<std::ptrdiff_t>(r * stride));
        vbo_data = gpu.cpu_rows.data();
    }
    wgpu_write_buffer(gpu.vbo, 0, vbo_data, static_cast<unsigned>(stride * static_cast<size_t>(plan.n) * 4));
    // The device's part of this field is the copy, timed between two passes of
    // no work: with no pass of its own the field had no time at all.
    wgpu_timestamp_pass();
    preview_from_vbo(gpu);
    wgpu_timestamp_pass();
}

void field_compute(const WebgpuObjects &gpu, const FieldPlan &plan)
{
    if (plan.rings) {
        wgpu_begin_render_pass(kNoObject, kNoObject, 0, 0, 0, 0, 0, gpu.ring_depth);
        draw_rings(gpu, plan, true);
        wgpu_end_pass();
    }
    const unsigned groups = static_cast<unsigned>((plan.n + kComputeGroup - 1) / kComputeGroup);
    wgpu_compute(gpu.compute_pipeline, gpu.compute_group, groups, groups);
    preview_from_vbo(gpu);
}

} // namespace

void encode_field(WebgpuObjects &gpu, const FieldPlan &plan)
{
    write_ripple_uniforms(gpu, plan);
    switch (plan.path) {
    case VertexPath::readback:
        draw_heightfield(gpu, plan);
        // The texels go straight into the vertex buffer, on the device, ahead of the mesh's pass.
        wgpu_copy_texture_to_buffer(gpu.tx, gpu.vbo, row_bytes(gpu), plan.n, plan.n);
        break;
    case VertexPath::cpu: field_cpu(gpu, plan); break;
    case VertexPath::vertex_fetch: draw_heightfield(gpu, plan); break;
    case VertexPath::compute: field_compute(gpu, plan); break;
    // Not on WebGPU (kWebgpuPathNeeds): field_paths never offers them.
    case VertexPath::cpu_threads:
    case VertexPath::feedback: break;
    }
}

// The line for each path WebGPU has not; every object of the others is made
// with the device, or the renderer does not start.
std::array<std::string, kVertexPaths> field_path_problems()
{
    std::array<std::string, kVertexPaths> problems;
    for (const VertexWay &way : kVertexWays)
        problems[static_cast<size_t>(way.path)] =
            path_problem(way.path, kWebgpuPathNeeds[static_cast<size_t>(way.path)], {});
    return problems;
}

VertexPathSet field_paths()
{
    const std::array<std::string, kVertexPaths> problems = field_path_problems();
    VertexPathSet paths = 0;
    for (size_t i = 0; i < kVertexPaths; ++i)
        if (problems[i].empty())
            paths |= path_bit(static_cast<VertexPath>(i));
    return paths;
}

std::string field_path_skips() { return path_skips("page", field_path_problems()); }

std::string field_path_line(VertexPath p) { return field_path_problems()[static_cast<size_t>(p)]; }
