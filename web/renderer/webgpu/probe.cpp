// What the page's tests ask of the WebGPU renderer: the field a way makes, to
// be read back by the binding's probe (probe.js).
#include "core/frame.h"
#include "core/state.h"
#include "web/renderer/webgpu/field.h"
#include "web/renderer/webgpu/wgpu.h"

#include <emscripten.h>

extern "C" {

// Module.webgpuField and Module.webgpuDevice, for the tests' scripts.
void wgpu_add_probe();

// The field pass of `path` run now on the state as it stands; `out` gets what
// holds its field (0 and vbo, or 1 and tx for vertex-fetch), n and vbo's row in bytes.
EMSCRIPTEN_KEEPALIVE void ondalix_webgpu_field_by(int path, int *out)
{
    FieldPlan plan = plan_field(demo);
    plan.path = static_cast<VertexPath>(path);
    wgpu_begin_frame();
    encode_field(plan);
    wgpu_submit();
    const FieldObjects &f = field_objects();
    const bool texture = plan.path == VertexPath::vertex_fetch;
    out[0] = texture ? 1 : 0;
    out[1] = texture ? f.tx : f.vbo;
    out[2] = f.n;
    out[3] = f.row_points * 16;
}
}

namespace
{

// On Module before the page starts, as the tests' scripts may ask at any time.
__attribute__((constructor)) void add_probe() { wgpu_add_probe(); }

} // namespace
