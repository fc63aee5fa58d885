// What the page's tests ask of the WebGPU renderer: where its field is, to be
// read back by the binding's probe (probe.js).
#include "web/renderer/webgpu/probe.h"

#include "web/renderer/webgpu/objects.h"
#include "web/renderer/webgpu/wgpu.h"

extern "C" {
// Module.webgpuField and Module.webgpuDevice, for the tests' scripts.
void wgpu_add_probe();
}

void webgpu_field_holder(VertexPath path, int *out)
{
    const WebgpuObjects &gpu = webgpu_objects();
    const bool texture = path == VertexPath::vertex_fetch;
    out[0] = texture ? 1 : 0;
    out[1] = texture ? gpu.tx : gpu.vbo;
    out[2] = gpu.n;
    out[3] = gpu.row_points * 16;
}

namespace
{

// On Module before the page starts, as the tests' scripts may ask at any time.
__attribute__((constructor)) void add_probe() { wgpu_add_probe(); }

} // namespace
