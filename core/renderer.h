// The contract every renderer keeps, whatever its API: the few functions a
// platform, a bench or a test calls. Each renderer defines one Renderer; the
// frame it draws comes from the frame plan alone.
#pragma once

#include "core/frame.h"
#include "core/vertices.h"

#include <string>

struct Renderer {
    // The API it draws with, as the status line and the reports name it.
    const char *api;
    // Every object for the demo state's field size, after the renderer's report.
    // False with the one line that says why in `why`; the platform tells it and
    // decides whether to go on.
    bool (*make_objects)(std::string &why);
    // Every object again after the API lost them, keeping the demo state; false
    // as for make_objects. A renderer whose API never loses them returns true.
    bool (*remake_objects)(std::string &why);
    // The ways to make the vertices this renderer runs, and for the others the
    // line that says why not, joined as V's first press prints it (empty when it runs all).
    VertexPathSet (*runnable_paths)();
    std::string (*vertex_path_skips)();
    // One frame in FramePass order, each pass timed while the status line has
    // been shown; the buffers are not swapped.
    void (*draw_frame)(const FramePlan &plan);
    // One pass alone, untimed, for a bench that measures it by itself.
    void (*draw_pass)(FramePass pass, const FramePlan &plan);
    // The medians the status line shows.
    const PassTimes &(*pass_times)();
};
