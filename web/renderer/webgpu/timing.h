// What the field pass and the mesh pass cost on WebGPU, for the status line:
// the device's timestamps round the field's passes and round the mesh's own
// pass, read back frames later and judged by the core's rules (core/timing.h);
// the frame, the processor's clock between frames.
#pragma once

#include "core/frame.h"
#include "core/timing.h"

#include <array>

struct WebgpuTiming {
    // A frame in flight: its number, the starts its readings belong to, and
    // the processor's part of its field pass.
    struct Frame {
        unsigned serial = 0;
        std::array<unsigned, kTimedPasses> generation{};
        double processor_ms = 0.0;
        // The processor's clock at the frame's start: no pass of it took longer than since.
        double began_ms = 0.0;
    };
    unsigned serial = 0;
    std::array<Frame, 8> frames{};
    // The device cannot be waited for, so its readings are believed unchecked.
    PassTimer timer{false};
};

// The plan's frame begins: the number its timestamps come back with, 0 for a
// frame that is not timed.
unsigned begin_timed_frame(WebgpuTiming &t, const FramePlan &plan, bool timestamps);
// The processor's part of frame `serial`'s field pass (the cpu path's field),
// added to the device's time of that same frame.
void add_processor_ms(WebgpuTiming &t, unsigned serial, double ms);
// Frame `serial`'s timestamps in nanoseconds: the first start and the last end
// of the pass's render and compute passes, NaN for a pass it did not time (the
// mesh turned off). A frame too old to be known is dropped.
void take_timestamps(WebgpuTiming &t, unsigned serial, TimedPass pass, double start_ns, double end_ns);
