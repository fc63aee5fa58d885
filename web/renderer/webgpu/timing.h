// What the field pass and the mesh pass cost on WebGPU, for the status line:
// the device's timestamps round the field's passes and round the mesh's own
// pass, read back frames later and judged by the core's rules (core/timing.h);
// the frame, the processor's clock between frames.
#pragma once

#include "core/frame.h"
#include "core/timing.h"

struct WebgpuTiming {
    // The frames whose timestamps are still to come, by serial, however late.
    AwaitedFrames frames;
    // The device cannot be waited for (onSubmittedWorkDone answers a frame
    // later, after the rest of the frame's work), so its first frames are not
    // timed to a wait: its readings are held to every other check of
    // judge_reading, and to the staleness of PassTimer.
    PassTimer timer{false};
};

// The plan's frame begins: the number its timestamps come back with, 0 for a
// frame that is not timed.
unsigned begin_timed_frame(WebgpuTiming &t, const FramePlan &plan, bool timestamps);
// The processor's part of frame `serial`'s field pass (the cpu path's field),
// added to the device's time of that same frame.
void add_processor_ms(WebgpuTiming &t, unsigned serial, double ms);
// Frame `serial`'s timestamps in nanoseconds: the first start and the last end
// of each pass's render and compute passes, NaN for a pass it did not time (the
// mesh turned off) and for every pass of a frame whose timestamps never come.
// The frame is awaited no more.
void take_timestamps(WebgpuTiming &t, unsigned serial, double field_start_ns, double field_end_ns, double mesh_start_ns,
                     double mesh_end_ns);
// Frame `serial` was submitted without its timestamps: awaited no more.
void give_up_timestamps(WebgpuTiming &t, unsigned serial);
