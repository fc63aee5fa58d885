// The WebGPU renderer's times: each frame's numbers matched to its timestamps
// when they come back, so that a frame's processor time meets its own device time.
#include "web/renderer/webgpu/timing.h"

#include <emscripten.h>

#include <cmath>

namespace
{

WebgpuTiming::Frame &frame_of(WebgpuTiming &t, unsigned serial) { return t.frames[serial % t.frames.size()]; }

} // namespace

unsigned begin_timed_frame(WebgpuTiming &t, const FramePlan &plan)
{
    if (plan.show_status && !t.timing) {
        t.timing = true;
        t.path = plan.field.path;
        t.first_serial = t.serial + 1;
    }
    if (!t.timing)
        return 0;
    // A new path starts its medians afresh; timestamps still out belong to the old one.
    if (plan.field.path != t.path) {
        t.path = plan.field.path;
        t.times = PassTimes{};
        t.first_serial = t.serial + 1;
    }
    const double now = emscripten_get_now();
    if (t.last_frame_at > 0.0)
        t.times.frame.add(now - t.last_frame_at);
    t.last_frame_at = now;
    // 0 is no frame's number.
    if (++t.serial == 0)
        t.first_serial = t.serial = 1;
    frame_of(t, t.serial) = {t.serial, 0.0};
    return t.serial;
}

void add_processor_ms(WebgpuTiming &t, unsigned serial, double ms)
{
    WebgpuTiming::Frame &f = frame_of(t, serial);
    if (serial != 0 && f.serial == serial)
        f.processor_ms += ms;
}

void take_pass_ms(WebgpuTiming &t, unsigned serial, double field_ms, double mesh_ms)
{
    const WebgpuTiming::Frame &f = frame_of(t, serial);
    if (serial == 0 || serial < t.first_serial || f.serial != serial)
        return;
    if (std::isfinite(field_ms)) {
        t.times.per_pass = true;
        t.times.field.add(field_ms + f.processor_ms);
    }
    if (std::isfinite(mesh_ms)) {
        t.times.per_pass = true;
        t.times.mesh.add(mesh_ms);
    }
}
