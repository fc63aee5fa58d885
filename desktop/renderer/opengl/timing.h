// The status line's figures on the OpenGL 2 renderer: the field pass and the
// mesh pass by the GL's timer queries, the frame by the processor's clock.
#pragma once

#include "core/vertices.h"

enum class TimedPass { field, mesh };

// A frame of the plan's path. Timing starts with the first frame that shows the
// status line and goes on while it is hidden; before it every call here does
// nothing and is_timing() is false.
void begin_timed_frame(VertexPath path, bool show_status);
bool is_timing();
// A pass's bracket of timer queries.
void begin_timed_pass(TimedPass pass);
void end_timed_pass(TimedPass pass);
// The processor's part of this frame's field pass, added to its GL time.
void add_processor_ms(double ms);
void end_timed_frame();

// The medians: field and mesh each the pass's own cost; frame the time from
// one frame's start to the next's on the processor's clock, the swap between
// them, which is what the user waits for. The GL runs at most a few frames
// behind the processor, so over the medians' sixty frames the frame is at least
// the two passes together; single noisy frames do not reach the medians.
const PassTimes &timed_pass_times();
