// The status line's figures on the OpenGL 2 renderer: the field pass and the
// mesh pass by the GL's elapsed-time queries, the frame by the processor's
// clock, all judged and kept by the core's PassTimer.
#pragma once

#include "core/timing.h"

// A frame of the plan's path; timing starts with the first frame that shows
// the status line. Before it every call here does nothing.
void begin_timed_frame(VertexPath path, bool show_status, bool mesh);
// A pass's bracket of its query.
void begin_timed_pass(TimedPass pass);
void end_timed_pass(TimedPass pass);
// The processor's part of this frame's field pass, added to its GL time.
void add_processor_ms(double ms);
void end_timed_frame();

const PassTimes &timed_pass_times();
