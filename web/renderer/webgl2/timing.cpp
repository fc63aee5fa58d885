// The passes timed: a ring of query sets, each read once the GL has its
// results; a disjoint event gives up every set in flight.
#include "web/renderer/webgl2/timing.h"

#define GL_GLEXT_PROTOTYPES
#include <GLES2/gl2ext.h>
#include <emscripten.h>
#include <emscripten/html5.h>

namespace
{

// EXT_disjoint_timer_query_webgl2's names.
constexpr GLenum kTimeElapsed = 0x88BF;
// One flag for the whole context, not one a query; reading it also resets it, so it is read once a
// frame and applied to every set.
constexpr GLenum kGpuDisjoint = 0x8FBB;

size_t index(TimedPass pass) { return static_cast<size_t>(pass); }

// Every pending query of `s` handed in: its result where the GL has it, or as
// given up (`drop`).
void hand_in(Webgl2Timing &t, Webgl2Timing::QuerySet &s, bool disjoint, bool drop)
{
    // With drop set no GL call is made, so this also works for queries whose context is gone.
    for (const TimedPass pass : {TimedPass::field, TimedPass::mesh}) {
        const size_t i = index(pass);
        if (!s.pending[i])
            continue;
        PassReading r;
        r.elapsed = true;
        r.disjoint = disjoint;
        if (!drop) {
            GLuint ready = 0;
            glGetQueryObjectuiv(s.queries[i], GL_QUERY_RESULT_AVAILABLE, &ready);
            // Not ready yet: the query stays pending and is asked again after the next timed
            // frame, with no wait.
            if (!ready)
                continue;
            GLuint64 ns = 0;
            glGetQueryObjectui64vEXT(s.queries[i], GL_QUERY_RESULT, &ns);
            r.available = true;
            // The query gives a duration, not a moment, so the span itself is what goes into
            // end_ns.
            r.end_ns = ns;
            r.longest_ms = emscripten_get_now() - s.began_ms;
        }
        t.timer.add_reading(pass, s.generation[i], r, pass == TimedPass::field ? s.processor_ms : 0.0);
        s.pending[i] = false;
    }
}

} // namespace

void setup_timing(Webgl2Timing &t)
{
    // Done before new queries are made, since the names generated below overwrite the old ones.
    for (Webgl2Timing::QuerySet &s : t.sets)
        hand_in(t, s, false, true);
    t.open_pass = -1;
    t.timing_frame = false;
    t.timer_queries = emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(),
                                                        "EXT_disjoint_timer_query_webgl2") != 0;
    if (t.timer_queries) {
        for (Webgl2Timing::QuerySet &s : t.sets)
            glGenQueries(static_cast<GLsizei>(kTimedPasses), s.queries.data());
        GLint disjoint = 0;
        glGetIntegerv(kGpuDisjoint, &disjoint); // clears the flag
    }
}

void begin_timed_frame(Webgl2Timing &t, const FramePlan &plan)
{
    t.timer.begin_frame(plan.field.path, plan.show_status, plan.mesh, t.timer_queries, emscripten_get_now());
    Webgl2Timing::QuerySet &s = t.sets[t.current];
    // A set with a result still outstanding is not begun again; the frame then goes untimed
    // instead of waiting for it.
    t.timing_frame = t.timer.timing() && t.timer_queries && !s.pending[0] && !s.pending[1];
    s.processor_ms = 0.0;
    s.began_ms = emscripten_get_now();
}

void begin_timed_pass(Webgl2Timing &t, TimedPass pass)
{
    if (!t.timing_frame)
        return;
    Webgl2Timing::QuerySet &s = t.sets[t.current];
    s.generation[index(pass)] = t.timer.generation(pass);
    // The GL allows one elapsed-time query at a time, so the passes cannot nest: end_timed_pass
    // has to come before the next begin.
    glBeginQuery(kTimeElapsed, s.queries[index(pass)]);
    t.open_pass = static_cast<int>(pass);
}

void end_timed_pass(Webgl2Timing &t)
{
    // In an untimed frame no query was opened, and the call does nothing.
    if (t.open_pass < 0)
        return;
    glEndQuery(kTimeElapsed);
    t.sets[t.current].pending[static_cast<size_t>(t.open_pass)] = true;
    t.open_pass = -1;
}

// Belongs between begin_timed_frame and end_timed_frame, which moves current on to another set.
void add_processor_ms(Webgl2Timing &t, double ms) { t.sets[t.current].processor_ms += ms; }

void end_timed_frame(Webgl2Timing &t)
{
    // Stepping past the set just used makes current the oldest one, where the loop below starts:
    // with current at 2 the order is 2, 3, 4, 5, 0, 1. An untimed frame used no set and does not
    // step.
    if (t.timing_frame)
        t.current = (t.current + 1) % Webgl2Timing::kSets;
    t.timing_frame = false;
    if (!t.timer_queries)
        return;
    GLint disjoint = 0;
    glGetIntegerv(kGpuDisjoint, &disjoint);
    // Oldest first, so that the medians take the frames in their order.
    for (size_t k = 0; k < Webgl2Timing::kSets; ++k)
        hand_in(t, t.sets[(t.current + k) % Webgl2Timing::kSets], disjoint != 0, disjoint != 0);
}
