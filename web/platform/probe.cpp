// What the page's end-to-end tests ask of the running page, built only into the
// tests' page: the field a renderer's field pass makes, the state by name, and the GL's error flag.
#include "web/renderer/webgl2/probe.h"
#include "core/frame.h"
#include "core/state.h"
#include "core/tunables.h"
#include "web/platform/page.h"
#include "web/renderer/webgl2/renderer.h"
#include "web/renderer/webgpu/probe.h"

#include <GLES3/gl3.h>
#include <emscripten.h>

#include <cstdio>
#include <string>

namespace
{

// A number as JSON, exactly: 17 digits carry a double, and every float, whole.
void add(std::string &json, const char *name, double value)
{
    char number[40];
    std::snprintf(number, sizeof number, "%.17g", value);
    json += std::string(json.size() > 1 ? "," : "") + "\"" + name + "\":" + number;
}

void add(std::string &json, const char *name, const std::string &text)
{
    std::string quoted;
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    json += std::string(json.size() > 1 ? "," : "") + "\"" + name + "\":\"" + quoted + "\"";
}

} // namespace

extern "C" {

// The field the mesh reads, as n x n x 4 floats (k / 255 for the 8-bit
// target): vbo, or tx for vertex-fetch; returns 1 for the float target, 0 for the 8-bit one.
EMSCRIPTEN_KEEPALIVE int ondalix_read_field(float *out)
{
    webgl2_read_field(demo.vertices, out);
    return webgl2_float_target() ? 1 : 0;
}

// The field pass of `path` run now on the state as it stands, and its field
// read as ondalix_read_field reads it; the next frame draws its own path again.
EMSCRIPTEN_KEEPALIVE int ondalix_field_by(int path, float *out)
{
    FramePlan plan;
    plan_page_frame(plan, demo);
    plan.field.path = static_cast<VertexPath>(path);
    std::string why;
    if (page_renderer().prepare_path(plan.field.path, why))
        page_renderer().draw_pass(FramePass::field, plan);
    webgl2_read_field(plan.field.path, out);
    return webgl2_float_target() ? 1 : 0;
}

// The WebGPU renderer's field pass of `path` run now on the state as it
// stands; `out` gets what holds its field, for the binding's probe to read.
EMSCRIPTEN_KEEPALIVE void ondalix_webgpu_field_by(int path, int *out)
{
    FramePlan plan;
    plan_page_frame(plan, demo);
    plan.field.path = static_cast<VertexPath>(path);
    std::string why;
    if (page_renderer().prepare_path(plan.field.path, why))
        page_renderer().draw_pass(FramePass::field, plan);
    webgpu_field_holder(plan.field.path, out);
}

// The state as one JSON object: the demo's values under their names; the
// vertex path, 1 while its status line shows; from the renderer the page draws
// with: its API, 1 with per-pass times, the medians of the field pass, the mesh
// and the frame in milliseconds, how many frames the frame's and the mesh's
// figures have seen; and the status line's text as it would be drawn now,
// its rows and its box in window pixels from the bottom-left corner.
EMSCRIPTEN_KEEPALIVE const char *ondalix_probe()
{
    static std::string json;
    const Renderer &renderer = page_renderer();
    const PassTimes &t = renderer.pass_times();
    DemoState shown = demo;
    shown.status = 1;
    json = "{";
    add(json, "phase", demo.ripple_xlate);
    for (const TunableRow &row : kTunables)
        add(json, row.name, demo.*row.member);
    add(json, "x1", demo.center[0]);
    add(json, "y1", demo.center[1]);
    add(json, "x2", demo.center[2]);
    add(json, "y2", demo.center[3]);
    add(json, "help", demo.help);
    add(json, "showmesh", demo.showmesh);
    add(json, "rings", demo.rings);
    add(json, "wireframe", demo.wireframe);
    add(json, "fullscreen", demo.fullscreen);
    add(json, "winwide", demo.winwide);
    add(json, "winhigh", demo.winhigh);
    add(json, "click", demo.click);
    add(json, "rot1", demo.rot1);
    add(json, "rot2", demo.rot2);
    add(json, "float_target", &page_renderer() == &webgl2_renderer && webgl2_float_target() ? 1 : 0);
    add(json, "fieldsize", demo.fieldsize);
    add(json, "path", static_cast<int>(demo.vertices));
    add(json, "status", demo.status);
    add(json, "api", std::string(renderer.api));
    add(json, "per_pass", t.per_pass ? 1 : 0);
    add(json, "field_ms", t.field.median());
    add(json, "mesh_ms", t.mesh.median());
    add(json, "frame_ms", t.frame.median());
    add(json, "frames", static_cast<double>(t.frame.count()));
    add(json, "timed_frames", static_cast<double>(t.mesh.count()));
    const FramePlan plan = plan_page_frame(shown);
    add(json, "status_text", plan.status.text);
    add(json, "status_rows", static_cast<double>(plan.status_rows.size()));
    add(json, "status_box_x", plan.status_box.x);
    add(json, "status_box_y", plan.status_box.y);
    add(json, "status_box_w", plan.status_box.w);
    add(json, "status_box_h", plan.status_box.h);
    json += "}";
    return json.c_str();
}

EMSCRIPTEN_KEEPALIVE unsigned ondalix_gl_error() { return glGetError(); }
}
