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

bool make_objects(std::string &why) { return setup_field(demo.fieldsize, why) && setup_screen(demo.fieldsize, why); }

// The device's objects are gone with it: all are made again, for the same field.
bool remake_objects(std::string &why) { return make_objects(why); }

VertexPathSet runnable_paths() { return field_paths(); }
std::string vertex_path_skips() { return field_path_skips(); }

// The processor's clock between frames: WebGPU's work is queued, not timed here.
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
    wgpu_begin_frame();
    encode_field(plan.field);
    encode_window(plan);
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

const Renderer webgpu_renderer = {
    "WebGPU", make_objects, remake_objects, runnable_paths, vertex_path_skips, draw_frame, draw_pass, pass_times,
};
