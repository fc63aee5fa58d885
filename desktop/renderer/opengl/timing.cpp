// One query object a pass a frame in a ring, read kQueryFrames frames later at
// the earliest, so that no frame waits for the GL.
#include "desktop/renderer/opengl/timing.h"

#include <epoxy/gl.h>

#include <array>
#include <chrono>

namespace
{

using Clock = std::chrono::steady_clock;
double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

constexpr size_t kQueryFrames = 4;
constexpr size_t kTimedPasses = 2;
// The first frames of a path time each pass to a glFinish as well, once, to
// learn whether its queries see its work (query_brackets_pass).
constexpr int kCheckedFrames = 3;

struct QuerySlot {
    std::array<GLuint, kTimedPasses> query{};
    std::array<bool, kTimedPasses> pending{};
    // The pass to its glFinish on the processor's clock in a checked frame, else negative.
    std::array<double, kTimedPasses> finished_ms{-1.0, -1.0};
    double cpu_ms = 0.0; // the processor's part of the field pass, added to its GL time
};

// Of the checked frames whose queries came back, how many saw their pass's work.
struct Checks {
    int done = 0, bracketed = 0;
    bool measured() const { return 2 * bracketed >= done; }
};

bool timing = false;
bool timer_queries = false;
std::array<QuerySlot, kQueryFrames> slots;
size_t slot_at = 0;
PassTimes times;
std::array<Checks, kTimedPasses> checks;
VertexPath timed_path = VertexPath::readback;
int frames_of_path = 0;
Clock::time_point last_frame, pass_start;
bool have_last_frame = false;

size_t index(TimedPass pass) { return static_cast<size_t>(pass); }

void collect(QuerySlot &slot)
{
    for (size_t pass = 0; pass < kTimedPasses; ++pass) {
        if (!slot.pending[pass])
            continue;
        GLint available = 0;
        glGetQueryObjectiv(slot.query[pass], GL_QUERY_RESULT_AVAILABLE, &available);
        if (!available)
            continue;
        GLuint64 ns = 0;
        glGetQueryObjectui64v(slot.query[pass], GL_QUERY_RESULT, &ns);
        const double ms = static_cast<double>(ns) * 1e-6;
        if (slot.finished_ms[pass] >= 0.0) {
            ++checks[pass].done;
            checks[pass].bracketed += query_brackets_pass(ms, slot.finished_ms[pass]);
        }
        const bool field = pass == index(TimedPass::field);
        (field ? times.field : times.mesh).add(field ? ms + slot.cpu_ms : ms);
        slot.pending[pass] = false;
    }
    times.field_measured = checks[index(TimedPass::field)].measured();
    times.mesh_measured = checks[index(TimedPass::mesh)].measured();
}

bool checked_frame() { return timer_queries && frames_of_path <= kCheckedFrames; }

} // namespace

void begin_timed_frame(VertexPath path, bool show_status)
{
    if (show_status && !timing) {
        timing = true;
        timer_queries = epoxy_gl_version() >= 33 || epoxy_has_gl_extension("GL_ARB_timer_query");
        if (timer_queries)
            for (QuerySlot &slot : slots)
                glGenQueries(kTimedPasses, slot.query.data());
    }
    if (!timing)
        return;
    // A new path starts its medians afresh; queries still out belong to the old one.
    if (path != timed_path || frames_of_path == 0) {
        timed_path = path;
        times = PassTimes{};
        checks = {};
        frames_of_path = 0;
        for (QuerySlot &slot : slots)
            slot.pending.fill(false);
    }
    ++frames_of_path;
    times.per_pass = timer_queries;
    const Clock::time_point now = Clock::now();
    if (have_last_frame)
        times.frame.add(std::chrono::duration<double, std::milli>(now - last_frame).count());
    last_frame = now;
    have_last_frame = true;
    if (timer_queries)
        for (size_t k = 1; k <= kQueryFrames; ++k)
            collect(slots[(slot_at + k) % kQueryFrames]);
    // A slot still out after kQueryFrames frames is given up rather than waited for.
    QuerySlot &slot = slots[slot_at];
    slot.pending.fill(false);
    slot.finished_ms.fill(-1.0);
    slot.cpu_ms = 0.0;
}

bool is_timing() { return timing; }

void begin_timed_pass(TimedPass pass)
{
    if (!timing || !timer_queries)
        return;
    if (checked_frame()) {
        glFinish();
        pass_start = Clock::now();
    }
    glBeginQuery(GL_TIME_ELAPSED, slots[slot_at].query[index(pass)]);
}

void end_timed_pass(TimedPass pass)
{
    if (!timing || !timer_queries)
        return;
    glEndQuery(GL_TIME_ELAPSED);
    QuerySlot &slot = slots[slot_at];
    slot.pending[index(pass)] = true;
    if (checked_frame()) {
        glFinish();
        slot.finished_ms[index(pass)] = ms_since(pass_start);
    }
}

void add_processor_ms(double ms)
{
    if (timing)
        slots[slot_at].cpu_ms += ms;
}

void end_timed_frame()
{
    if (timing)
        slot_at = (slot_at + 1) % kQueryFrames;
}

const PassTimes &timed_pass_times() { return times; }
