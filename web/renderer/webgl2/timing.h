// What the field pass and the mesh pass cost, for the status line: GL timer
// queries round each where the browser offers EXT_disjoint_timer_query_webgl2,
// read back frames later without waiting and judged by the core's rules
// (core/timing.h); and the frame, the processor's clock between frames.
#pragma once

#include "core/frame.h"
#include "core/timing.h"

#include <GLES3/gl3.h>

#include <array>

struct Webgl2Timing {
    // Enough sets for the GL to run a few frames behind.
    static constexpr size_t kSets = 6;
    struct QuerySet {
        std::array<GLuint, kTimedPasses> queries{};
        std::array<unsigned, kTimedPasses> generation{};
        std::array<bool, kTimedPasses> pending{};
        double processor_ms = 0.0;
        // The processor's clock at the frame's start: no pass of it took longer than since.
        double began_ms = 0.0;
    };
    bool timer_queries = false;
    std::array<QuerySet, kSets> sets{};
    size_t current = 0;
    // The pass whose query is open, and whether this frame's set was free.
    int open_pass = -1;
    bool timing_frame = false;
    // WebGL cannot wait for the device (Chromium's finish() returns before the
    // work is done, and a pixel read back waits for more than the pass), so its
    // first frames are not timed to a wait: its readings are held to every
    // other check of judge_reading, and to the staleness of PassTimer.
    PassTimer timer{false};
};

// After the context is made or restored: the extension and the queries; a
// restored context has none of the lost one's, and what was in flight is given up.
void setup_timing(Webgl2Timing &t);
// The plan's frame begins.
void begin_timed_frame(Webgl2Timing &t, const FramePlan &plan);
// Queries round the field's and the mesh's passes.
void begin_timed_pass(Webgl2Timing &t, TimedPass pass);
void end_timed_pass(Webgl2Timing &t);
// Processor time the field pass spent in this frame (the cpu path's field),
// added to what the GL's queries see of that pass.
void add_processor_ms(Webgl2Timing &t, double ms);
// After the last pass: the results of earlier frames that are ready are taken.
void end_timed_frame(Webgl2Timing &t);
