// What each pass of the frame costs, for the status line: GL timer queries
// round the passes where the browser offers EXT_disjoint_timer_query_webgl2,
// read back frames later without waiting; and the frame, the processor's
// clock between frames, everywhere.
#pragma once

#include "core/frame.h"
#include "core/vertices.h"

// After the context is made or restored: the extension and the queries.
void setup_timing();
bool has_timer_queries();
void begin_pass(FramePass pass);
// After the last pass: the frame's queries end, and any earlier frame's
// results that are ready are taken.
void end_frame_timing();
// Processor time the field pass spent in this frame (the cpu path's field),
// added to what the GL's queries see of that pass.
void add_processor_ms(double ms);
const PassTimes &pass_times();
