// The frame's passes timed: a ring of query sets, each read once the GL has its
// results; a disjoint event drops every set in flight.
#include "web/renderer/webgl2/timing.h"

#include <emscripten.h>
#include <emscripten/html5.h>

namespace
{

// EXT_disjoint_timer_query_webgl2's names.
constexpr GLenum kTimeElapsed = 0x88BF;
constexpr GLenum kGpuDisjoint = 0x8FBB;

void drop_pending(Webgl2Timing &t)
{
    for (Webgl2Timing::QuerySet &s : t.sets)
        s.pending = false;
    t.oldest = t.current;
}

void take_results(Webgl2Timing &t)
{
    GLint disjoint = 0;
    glGetIntegerv(kGpuDisjoint, &disjoint);
    if (disjoint) {
        drop_pending(t);
        return;
    }
    while (t.sets[t.oldest].pending) {
        Webgl2Timing::QuerySet &s = t.sets[t.oldest];
        GLuint ready = 0;
        glGetQueryObjectuiv(s.queries[Webgl2Timing::kPasses - 1], GL_QUERY_RESULT_AVAILABLE, &ready);
        if (!ready)
            return;
        std::array<double, Webgl2Timing::kPasses> ms{};
        for (size_t p = 0; p < Webgl2Timing::kPasses; ++p) {
            GLuint ns = 0;
            glGetQueryObjectuiv(s.queries[p], GL_QUERY_RESULT, &ns);
            ms[p] = ns * 1e-6;
        }
        t.times.field.add(ms[static_cast<size_t>(FramePass::field)] + s.processor_ms);
        if (s.mesh)
            t.times.mesh.add(ms[static_cast<size_t>(FramePass::mesh)]);
        s.pending = false;
        t.oldest = (t.oldest + 1) % Webgl2Timing::kSets;
    }
}

} // namespace

void setup_timing(Webgl2Timing &t)
{
    drop_pending(t);
    t.open_pass = -1;
    t.timing_frame = false;
    t.timer_queries = emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(),
                                                        "EXT_disjoint_timer_query_webgl2") != 0;
    if (t.timer_queries) {
        for (Webgl2Timing::QuerySet &s : t.sets)
            glGenQueries(static_cast<GLsizei>(Webgl2Timing::kPasses), s.queries.data());
        GLint disjoint = 0;
        glGetIntegerv(kGpuDisjoint, &disjoint); // clears the flag
    }
    t.times.per_pass = t.timer_queries;
}

void begin_timed_frame(Webgl2Timing &t, const FramePlan &plan)
{
    const VertexPath path = plan.field.path;
    t.timing_frame = false;
    t.processor_ms = 0.0;
    if (plan.show_status && !t.timing) {
        t.timing = true;
        t.path = path;
    }
    if (!t.timing)
        return;
    // A new path starts its medians afresh; queries still out belong to the old one.
    if (path != t.path) {
        t.path = path;
        t.times = PassTimes{};
        t.times.per_pass = t.timer_queries;
        drop_pending(t);
    }
    // The frame is the processor's clock from one frame to the next: what the
    // user waits, as the desktop counts it.
    const double now = emscripten_get_now();
    if (t.last_frame_at > 0.0)
        t.times.frame.add(now - t.last_frame_at);
    t.last_frame_at = now;
    t.timing_frame = t.timer_queries && !t.sets[t.current].pending;
    t.sets[t.current].mesh = plan.mesh;
}

void begin_pass(Webgl2Timing &t, FramePass pass)
{
    if (!t.timing_frame)
        return;
    if (t.open_pass >= 0)
        glEndQuery(kTimeElapsed);
    t.open_pass = static_cast<int>(pass);
    glBeginQuery(kTimeElapsed, t.sets[t.current].queries[static_cast<size_t>(pass)]);
}

void add_processor_ms(Webgl2Timing &t, double ms) { t.processor_ms += ms; }

void end_timed_frame(Webgl2Timing &t)
{
    if (t.timing_frame) {
        glEndQuery(kTimeElapsed);
        t.open_pass = -1;
        t.sets[t.current].processor_ms = t.processor_ms;
        t.sets[t.current].pending = true;
        t.current = (t.current + 1) % Webgl2Timing::kSets;
        t.timing_frame = false;
    }
    if (t.timing && t.timer_queries)
        take_results(t);
}
