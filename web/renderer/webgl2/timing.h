// What each pass of the frame costs, for the status line: GL timer queries
// round the passes where the browser offers EXT_disjoint_timer_query_webgl2,
// read back frames later without waiting; and the frame, the processor's
// clock between frames, everywhere. Timing starts with the first frame that
// shows the status line, and starts afresh when the path changes.
#pragma once

#include "core/frame.h"
#include "core/vertices.h"

#include <GLES3/gl3.h>

#include <array>

struct Webgl2Timing {
    static constexpr size_t kPasses = 4;
    // Enough sets for the GL to run a few frames behind.
    static constexpr size_t kSets = 6;
    struct QuerySet {
        std::array<GLuint, kPasses> queries{};
        double processor_ms = 0.0;
        bool pending = false, mesh = false;
    };
    bool timer_queries = false, timing = false;
    std::array<QuerySet, kSets> sets{};
    size_t current = 0, oldest = 0;
    bool timing_frame = false; // this frame's set was free
    int open_pass = -1;
    VertexPath path = VertexPath::readback;
    double last_frame_at = 0.0, processor_ms = 0.0;
    PassTimes times;
};

// After the context is made or restored: the extension and the queries; a
// restored context has none of the lost one's, and what was in flight is dropped.
void setup_timing(Webgl2Timing &t);
// The plan's frame begins; nothing is timed before the first frame that shows
// the status line, and a frame without the mesh gives no mesh time.
void begin_timed_frame(Webgl2Timing &t, const FramePlan &plan);
void begin_pass(Webgl2Timing &t, FramePass pass);
// Processor time the field pass spent in this frame (the cpu path's field),
// added to what the GL's queries see of that pass.
void add_processor_ms(Webgl2Timing &t, double ms);
// After the last pass: the frame's queries end, and any earlier frame's
// results that are ready are taken.
void end_timed_frame(Webgl2Timing &t);
