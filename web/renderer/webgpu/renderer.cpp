// The WebGPU renderer's start-up, frame and times.
#include "web/renderer/webgpu/renderer.h"

#include "core/state.h"
#include "web/renderer/webgpu/field.h"
#include "web/renderer/webgpu/screen.h"
#include "web/renderer/webgpu/wgpu.h"

#include <emscripten.h>

namespace
{

PassTimes times;
double last_frame = 0.0;
// Timestamps are taken once the status line has been shown; the processor's
// part of the field pass (the cpu path's field) is added to the device's.
bool timing = false;
double processor_ms = 0.0;

bool make_objects(std::string &why) { return setup_field(demo.fieldsize, why) && setup_screen(demo.fieldsize, why); }

// The device's objects are gone with it: all are made again, for the same field.
bool remake_objects(std::string &why) { return make_objects(why); }

VertexPathSet runnable_paths() { return field_paths(); }
std::string vertex_path_skips() { return field_path_skips(); }

// The frame's time is the processor's clock between frames.
void take_frame_time()
{
    const double now = emscripten_get_now();
    if (last_frame > 0.0)
        times.frame.add(now - last_frame);
    last_frame = now;
}

void draw_frame(const FramePlan &plan)
{
    if (!wgpu_ready())
        return;
    take_frame_time();
    timing = timing || plan.show_status;
    wgpu_set_timing(timing ? 1 : 0);
    wgpu_begin_frame();
    wgpu_time_as(static_cast<int>(FramePass::field));
    const double start = emscripten_get_now();
    if (!plan.keep_field)
        encode_field(plan.field);
    processor_ms = plan.field.path == VertexPath::cpu ? emscripten_get_now() - start : 0.0;
    // The window's passes are one render pass, timed as a whole under the mesh's name.
    wgpu_time_as(static_cast<int>(FramePass::mesh));
    encode_window(plan);
    wgpu_time_as(-1);
    wgpu_submit();
}

void draw_pass(FramePass pass, const FramePlan &plan)
{
    if (!wgpu_ready())
        return;
    wgpu_begin_frame();
    if (pass == FramePass::field)
        encode_field(plan.field);
    else
        encode_window_until(plan, pass);
    wgpu_submit();
}

const PassTimes &pass_times() { return times; }

} // namespace

extern "C" {

// A frame's timestamps, come back from the device: the field's passes and the window's.
EMSCRIPTEN_KEEPALIVE void ondalix_webgpu_pass_ms(double field_ms, double window_ms)
{
    times.per_pass = true;
    times.field.add(field_ms + processor_ms);
    times.mesh.add(window_ms);
}
}

const Renderer webgpu_renderer = {
    "WebGPU", make_objects, remake_objects, runnable_paths, vertex_path_skips, draw_frame, draw_pass, pass_times,
};
