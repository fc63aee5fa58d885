// The frame's passes timed: a ring of query sets, each read once the GL has its
// results; a disjoint event drops every set in flight.
#include "web/renderer/webgl2/timing.h"

#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <array>

namespace
{

// EXT_disjoint_timer_query_webgl2's names.
constexpr GLenum kTimeElapsed = 0x88BF;
constexpr GLenum kGpuDisjoint = 0x8FBB;

constexpr size_t kPasses = 4;
// Enough sets for the GL to run a few frames behind.
constexpr size_t kSets = 6;

struct QuerySet {
    std::array<GLuint, kPasses> queries{};
    double processor_ms = 0.0;
    bool pending = false;
};

bool timer_queries = false;
std::array<QuerySet, kSets> sets;
size_t current = 0, oldest = 0;
bool timing_frame = false; // this frame's set was free
int open_pass = -1;
double last_frame_at = 0.0, processor_ms = 0.0;
PassTimes times;

void drop_pending()
{
    for (QuerySet &s : sets)
        s.pending = false;
    oldest = current;
}

void take_results()
{
    GLint disjoint = 0;
    glGetIntegerv(kGpuDisjoint, &disjoint);
    if (disjoint) {
        drop_pending();
        return;
    }
    while (sets[oldest].pending) {
        QuerySet &s = sets[oldest];
        GLuint ready = 0;
        glGetQueryObjectuiv(s.queries[kPasses - 1], GL_QUERY_RESULT_AVAILABLE, &ready);
        if (!ready)
            return;
        std::array<double, kPasses> ms{};
        for (size_t p = 0; p < kPasses; ++p) {
            GLuint ns = 0;
            glGetQueryObjectuiv(s.queries[p], GL_QUERY_RESULT, &ns);
            ms[p] = ns * 1e-6;
        }
        times.field.add(ms[0] + s.processor_ms);
        times.mesh.add(ms[2]);
        s.pending = false;
        oldest = (oldest + 1) % kSets;
    }
}

} // namespace

void setup_timing()
{
    // A restored context has none of the lost one's queries.
    drop_pending();
    open_pass = -1;
    timing_frame = false;
    timer_queries = emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(),
                                                      "EXT_disjoint_timer_query_webgl2") != 0;
    if (timer_queries) {
        for (QuerySet &s : sets)
            glGenQueries(static_cast<GLsizei>(kPasses), s.queries.data());
        GLint disjoint = 0;
        glGetIntegerv(kGpuDisjoint, &disjoint); // clears the flag
    }
    times.per_pass = timer_queries;
}

bool has_timer_queries() { return timer_queries; }

void begin_pass(FramePass pass)
{
    if (pass == FramePass::field) {
        processor_ms = 0.0;
        timing_frame = timer_queries && !sets[current].pending;
    }
    if (!timing_frame)
        return;
    if (open_pass >= 0)
        glEndQuery(kTimeElapsed);
    open_pass = static_cast<int>(pass);
    glBeginQuery(kTimeElapsed, sets[current].queries[static_cast<size_t>(pass)]);
}

void add_processor_ms(double ms) { processor_ms += ms; }

void end_frame_timing()
{
    if (timing_frame) {
        glEndQuery(kTimeElapsed);
        open_pass = -1;
        sets[current].processor_ms = processor_ms;
        sets[current].pending = true;
        current = (current + 1) % kSets;
        timing_frame = false;
    }
    if (timer_queries)
        take_results();
    // The frame is the processor's clock from one frame to the next: what the
    // user waits, as the desktop counts it.
    const double now = emscripten_get_now();
    if (last_frame_at > 0.0)
        times.frame.add(now - last_frame_at);
    last_frame_at = now;
}

const PassTimes &pass_times() { return times; }
