// The WebGPU renderer's times: each frame's serial matched to its timestamps
// when they come back, so that a frame's processor time meets its own device time.
#include "web/renderer/webgpu/timing.h"

#include <emscripten.h>

#include <cmath>
#include <cstdint>
#include <tuple>

// Starts a frame on the timer and hands out the serial under which its processor time and its
// timestamps are later matched, or 0 when it is not timed; both take_timestamps and
// give_up_timestamps end the wait for that serial.
unsigned begin_timed_frame(WebgpuTiming &t, const FramePlan &plan, bool timestamps)
{
    t.timer.begin_frame(plan.field.path, plan.show_status, plan.mesh, timestamps, emscripten_get_now());
    if (!t.timer.timing() || !timestamps)
        return 0;
    return t.frames.begin(t.timer, emscripten_get_now());
}

void add_processor_ms(WebgpuTiming &t, unsigned serial, double ms) { t.frames.add_processor_ms(serial, ms); }

void take_timestamps(WebgpuTiming &t, unsigned serial, double field_start_ns, double field_end_ns, double mesh_start_ns,
                     double mesh_end_ns)
{
    const double now = emscripten_get_now();
    for (const auto &[pass, start, end] : {std::tuple{TimedPass::field, field_start_ns, field_end_ns},
                                           std::tuple{TimedPass::mesh, mesh_start_ns, mesh_end_ns}}) {
        // A NaN has to be skipped before the casts below, as converting it to an integer is
        // undefined.
        if (std::isnan(start) || std::isnan(end))
            continue;
        PassReading r;
        r.available = true;
        r.start_ns = static_cast<std::uint64_t>(start);
        r.end_ns = static_cast<std::uint64_t>(end);
        t.frames.take(t.timer, serial, pass, r, now);
    }
    // Outside the loop, so the frame is finished even when both passes were skipped.
    t.frames.finish(t.timer, serial);
}

void give_up_timestamps(WebgpuTiming &t, unsigned serial) { t.frames.finish(t.timer, serial); }
