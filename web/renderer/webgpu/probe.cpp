// What the page's tests ask of the WebGPU renderer: the field a way makes, to
// be read back by the binding, and the status line.
#include "core/frame.h"
#include "core/state.h"
#include "web/renderer/webgpu/field.h"
#include "web/renderer/webgpu/renderer.h"
#include "web/renderer/webgpu/wgpu.h"

#include <emscripten.h>

#include <string>

extern "C" {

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

extern "C" {

// The status line as the WebGPU renderer draws it now.
EMSCRIPTEN_KEEPALIVE const char *ondalix_webgpu_status_text()
{
    static std::string line;
    line = "WebGPU " + plan_frame(demo, webgpu_renderer.pass_times()).status.text;
    return line.c_str();
}
}
