// Two timestamp queries a pass a frame in a ring, read kQueryFrames frames
// later at the latest, so that no frame waits for the GL; a check frame waits
// for it around the pass, to learn whether the timestamps see the pass's work.
#include "desktop/renderer/opengl/timing.h"

#include <epoxy/gl.h>

#include <array>
#include <chrono>

namespace
{

using Clock = std::chrono::steady_clock;
double now_ms() { return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count(); }

constexpr size_t kQueryFrames = 4;

struct QuerySlot {
    // Each pass's start and end timestamp.
    std::array<std::array<GLuint, 2>, kTimedPasses> query{};
    std::array<bool, kTimedPasses> pending{};
    std::array<unsigned, kTimedPasses> generation{};
    // The pass to its glFinish on the processor's clock in a check frame, else negative.
    std::array<double, kTimedPasses> finished_ms{-1.0, -1.0};
    double cpu_ms = 0.0; // the processor's part of the field pass, added to its GL time
};

PassTimer timer;
bool started = false;
bool timer_queries = false;
int counter_bits = 64;
std::array<QuerySlot, kQueryFrames> slots;
size_t slot_at = 0;
double pass_start_ms = 0.0;

size_t index(TimedPass pass) { return static_cast<size_t>(pass); }

GLuint64 timestamp(GLuint query)
{
    GLuint64 ns = 0;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &ns);
    return ns;
}

// `give_up`: the slot is wanted again, and a reading not back by now is handed in as none.
void collect(QuerySlot &slot, bool give_up)
{
    for (const TimedPass pass : {TimedPass::field, TimedPass::mesh}) {
        const size_t i = index(pass);
        if (!slot.pending[i])
            continue;
        GLint start_back = 0, end_back = 0;
        glGetQueryObjectiv(slot.query[i][0], GL_QUERY_RESULT_AVAILABLE, &start_back);
        glGetQueryObjectiv(slot.query[i][1], GL_QUERY_RESULT_AVAILABLE, &end_back);
        PassReading reading;
        reading.available = start_back && end_back;
        if (!reading.available && !give_up)
            continue;
        if (reading.available) {
            reading.start_ns = timestamp(slot.query[i][0]);
            reading.end_ns = timestamp(slot.query[i][1]);
        }
        reading.counter_bits = counter_bits;
        reading.finished_ms = slot.finished_ms[i];
        timer.add_reading(pass, slot.generation[i], reading, pass == TimedPass::field ? slot.cpu_ms : 0.0);
        slot.pending[i] = false;
    }
}

void start_timing()
{
    started = true;
    timer_queries = epoxy_gl_version() >= 33 || epoxy_has_gl_extension("GL_ARB_timer_query");
    if (!timer_queries)
        return;
    GLint bits = 0;
    glGetQueryiv(GL_TIMESTAMP, GL_QUERY_COUNTER_BITS, &bits);
    counter_bits = bits > 0 ? bits : 64;
    for (QuerySlot &slot : slots)
        for (auto &pair : slot.query)
            glGenQueries(2, pair.data());
}

} // namespace

void begin_timed_frame(VertexPath path, bool show_status, bool mesh)
{
    if (show_status && !started)
        start_timing();
    timer.begin_frame(path, show_status, mesh, timer_queries, now_ms());
    if (!timer.timing())
        return;
    if (timer_queries) {
        for (size_t k = 1; k < kQueryFrames; ++k)
            collect(slots[(slot_at + k) % kQueryFrames], false);
        collect(slots[slot_at], true);
    }
    QuerySlot &slot = slots[slot_at];
    slot.finished_ms.fill(-1.0);
    slot.cpu_ms = 0.0;
}

void begin_timed_pass(TimedPass pass)
{
    if (!timer.timing() || !timer_queries)
        return;
    if (timer.check_frame(pass)) {
        glFinish();
        pass_start_ms = now_ms();
    }
    glQueryCounter(slots[slot_at].query[index(pass)][0], GL_TIMESTAMP);
}

void end_timed_pass(TimedPass pass)
{
    if (!timer.timing() || !timer_queries)
        return;
    QuerySlot &slot = slots[slot_at];
    glQueryCounter(slot.query[index(pass)][1], GL_TIMESTAMP);
    slot.pending[index(pass)] = true;
    slot.generation[index(pass)] = timer.generation(pass);
    if (timer.check_frame(pass)) {
        glFinish();
        slot.finished_ms[index(pass)] = now_ms() - pass_start_ms;
    }
}

void add_processor_ms(double ms)
{
    if (timer.timing())
        slots[slot_at].cpu_ms += ms;
}

void end_timed_frame()
{
    if (timer.timing())
        slot_at = (slot_at + 1) % kQueryFrames;
}

const PassTimes &timed_pass_times() { return timer.times(); }
