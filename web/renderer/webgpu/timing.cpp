// The WebGPU renderer's times: each frame's number matched to its timestamps
// when they come back, so that a frame's processor time meets its own device time.
#include "web/renderer/webgpu/timing.h"

#include <emscripten.h>

#include <cmath>
#include <cstdint>

namespace
{

WebgpuTiming::Frame &frame_of(WebgpuTiming &t, unsigned serial) { return t.frames[serial % t.frames.size()]; }

} // namespace

unsigned begin_timed_frame(WebgpuTiming &t, const FramePlan &plan, bool timestamps)
{
    t.timer.begin_frame(plan.field.path, plan.show_status, plan.mesh, timestamps, emscripten_get_now());
    if (!t.timer.timing() || !timestamps)
        return 0;
    // 0 is no frame's number.
    if (++t.serial == 0)
        t.serial = 1;
    WebgpuTiming::Frame &f = frame_of(t, t.serial);
    f = {t.serial,
         {t.timer.generation(TimedPass::field), t.timer.generation(TimedPass::mesh)},
         0.0,
         emscripten_get_now()};
    return t.serial;
}

void add_processor_ms(WebgpuTiming &t, unsigned serial, double ms)
{
    WebgpuTiming::Frame &f = frame_of(t, serial);
    if (serial != 0 && f.serial == serial)
        f.processor_ms += ms;
}

void take_timestamps(WebgpuTiming &t, unsigned serial, TimedPass pass, double start_ns, double end_ns)
{
    const WebgpuTiming::Frame &f = frame_of(t, serial);
    if (serial == 0 || f.serial != serial || std::isnan(start_ns) || std::isnan(end_ns))
        return;
    PassReading r;
    r.available = true;
    r.start_ns = static_cast<std::uint64_t>(start_ns);
    r.end_ns = static_cast<std::uint64_t>(end_ns);
    r.longest_ms = emscripten_get_now() - f.began_ms;
    t.timer.add_reading(pass, f.generation[static_cast<size_t>(pass)], r,
                        pass == TimedPass::field ? f.processor_ms : 0.0);
}
