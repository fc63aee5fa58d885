// What each pass of the frame costs on WebGPU, for the status line: the
// device's timestamps round the field's passes and round the mesh's own pass,
// read back frames later; the frame, the processor's clock between frames.
// Timing starts with the first frame that shows the status line, and starts
// afresh when the path changes.
#pragma once

#include "core/frame.h"
#include "core/vertices.h"

#include <array>

struct WebgpuTiming {
    // A frame in flight: its number, and the processor's part of its field pass.
    struct Frame {
        unsigned serial = 0;
        double processor_ms = 0.0;
    };
    bool timing = false;
    VertexPath path = VertexPath::readback;
    // The last frame's number, and the first of the path being timed.
    unsigned serial = 0, first_serial = 1;
    std::array<Frame, 8> frames{};
    double last_frame_at = 0.0;
    PassTimes times;
};

// The plan's frame begins: the number its timestamps come back with, 0 for a
// frame that is not timed.
unsigned begin_timed_frame(WebgpuTiming &t, const FramePlan &plan);
// The processor's part of frame `serial`'s field pass (the cpu path's field),
// added to the device's time of that same frame.
void add_processor_ms(WebgpuTiming &t, unsigned serial, double ms);
// Frame `serial`'s passes as the device timed them; NaN for a pass it did not
// time (the mesh turned off) or whose timestamps went backwards. A frame of an
// earlier path, or too old to be known, is dropped.
void take_pass_ms(WebgpuTiming &t, unsigned serial, double field_ms, double mesh_ms);
