// One elapsed-time query a pass a frame in a ring, read kQueryFrames frames
// later at the latest, so that no frame waits for the GL; a check frame waits
// for it around the pass, to learn whether the query sees the pass's work.
// Elapsed time rather than two timestamps: llvmpipe's timestamp is the last of
// its threads to reach it, so a thread late to the start shortens the pass,
// where its elapsed time runs from the first start to the last end.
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
    std::array<GLuint, kTimedPasses> query{};
    std::array<bool, kTimedPasses> pending{};
    // The processor's clock at each pass's start: no reading can be longer than the time since.
    std::array<double, kTimedPasses> begun_ms{};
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

// `give_up`: the slot is wanted again, and a reading not back by now is handed in as none.
void collect(QuerySlot &slot, bool give_up)
{
    for (const TimedPass pass : {TimedPass::field, TimedPass::mesh}) {
        const size_t i = index(pass);
        if (!slot.pending[i])
            continue;
        GLint back = 0;
        glGetQueryObjectiv(slot.query[i], GL_QUERY_RESULT_AVAILABLE, &back);
        PassReading reading;
        reading.available = back != 0;
        if (!reading.available && !give_up)
            continue;
        reading.elapsed = true;
        if (reading.available) {
            GLuint64 ns = 0;
            glGetQueryObjectui64v(slot.query[i], GL_QUERY_RESULT, &ns);
            reading.end_ns = ns;
        }
        reading.counter_bits = counter_bits;
        reading.finished_ms = slot.finished_ms[i];
        reading.longest_ms = now_ms() - slot.begun_ms[i];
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
    glGetQueryiv(GL_TIME_ELAPSED, GL_QUERY_COUNTER_BITS, &bits);
    counter_bits = bits > 0 ? bits : 64;
    for (QuerySlot &slot : slots)
        glGenQueries(kTimedPasses, slot.query.data());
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
    slots[slot_at].begun_ms[index(pass)] = now_ms();
    glBeginQuery(GL_TIME_ELAPSED, slots[slot_at].query[index(pass)]);
}

void end_timed_pass(TimedPass pass)
{
    if (!timer.timing() || !timer_queries)
        return;
    QuerySlot &slot = slots[slot_at];
    glEndQuery(GL_TIME_ELAPSED);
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
