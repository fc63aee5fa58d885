// The status line's rules: which readings are a pass's duration, when the
// medians start and start again, and the line's text.
#include "core/timing.h"

#include "core/frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace
{

constexpr std::uint64_t kMs = 1000000; // nanoseconds

PassReading stamps(std::uint64_t start_ns, std::uint64_t end_ns, double finished_ms = -1.0)
{
    PassReading r;
    r.available = true;
    r.start_ns = start_ns;
    r.end_ns = end_ns;
    r.finished_ms = finished_ms;
    return r;
}

TEST(StatusTimes, MedianOfTheLastSixtyFrames)
{
    FrameTimes times;
    EXPECT_EQ(times.median(), 0.0);
    times.add(3.0);
    EXPECT_EQ(times.median(), 3.0);
    times.add(1.0);
    EXPECT_EQ(times.median(), 2.0);
    times.add(10.0);
    EXPECT_EQ(times.median(), 3.0);
    // Sixty slow frames push the first three out.
    for (std::size_t i = 0; i < kStatusFrames; ++i)
        times.add(20.0 + static_cast<double>(i % 2));
    EXPECT_EQ(times.count(), kStatusFrames);
    EXPECT_EQ(times.median(), 20.5);
}

TEST(StatusTimes, StatusLineLedByTheApi)
{
    PassTimes times;
    times.field.add(0.321);
    times.mesh.add(8.5);
    times.frame.add(11.46);
    times.per_pass = true;
    times.field_measured = times.mesh_measured = true;
    times.started = true;
    EXPECT_EQ(status_line("OpenGL 2", VertexPath::readback, times),
              "OpenGL 2 readback: field 0.32 ms  mesh 8.5 ms  frame 11.5 ms  (V next, T hide)");
    EXPECT_EQ(status_line(nullptr, VertexPath::readback, times),
              "readback: field 0.32 ms  mesh 8.5 ms  frame 11.5 ms  (V next, T hide)");
    times.mesh_measured = false;
    EXPECT_EQ(status_line("WebGL 2", VertexPath::readback, times),
              "WebGL 2 readback: field 0.32 ms  mesh n/a  frame 11.5 ms  (V next, T hide)");
    times.field_measured = false;
    times.path = VertexPath::vertex_fetch;
    EXPECT_EQ(status_line("OpenGL 2", VertexPath::vertex_fetch, times),
              "OpenGL 2 vertex-fetch: field n/a  mesh n/a  frame 11.5 ms  (V next, T hide)");
    times.per_pass = false;
    times.path = VertexPath::cpu_threads;
    EXPECT_EQ(status_line("OpenGL 2", VertexPath::cpu_threads, times),
              "OpenGL 2 cpu-threads: frame 11.5 ms  (V next, T hide)");
}

// Measured but with no sample yet: not 0.00, which no pass takes.
TEST(StatusTimes, NoSampleIsNotAFigure)
{
    PassTimes times;
    times.per_pass = true;
    times.field_measured = times.mesh_measured = true;
    EXPECT_EQ(status_line("OpenGL 2", VertexPath::compute, times),
              "OpenGL 2 compute: field n/a  mesh n/a  frame n/a  (V next, T hide)");
}

TEST(StatusTimes, OnlyADurationOfThePassIsAFigure)
{
    const std::uint64_t uptime = 2238552ull * kMs; // a clock that has run since boot
    PassReading unavailable = stamps(uptime, uptime + kMs);
    unavailable.available = false;
    PassReading disjoint = stamps(uptime, uptime + kMs);
    disjoint.disjoint = true;
    PassReading narrow = stamps(uptime, (std::uint64_t{1} << 40) + 5);
    narrow.counter_bits = 40;
    PassReading elapsed;
    elapsed.available = true;
    elapsed.elapsed = true;
    elapsed.end_ns = 3 * kMs;
    PassReading elapsed_past_width = elapsed;
    elapsed_past_width.counter_bits = 20;
    PassReading elapsed_in_time = elapsed;
    elapsed_in_time.longest_ms = 3.5;
    // llvmpipe's elapsed time from a start no thread wrote: the end less 2^64 - 1.
    PassReading elapsed_from_boot = elapsed;
    elapsed_from_boot.end_ns = uptime;
    elapsed_from_boot.longest_ms = 40.0;
    const struct {
        const char *what;
        PassReading reading;
        ReadingVerdict verdict;
    } cases[] = {
        {"a pass of 1.5 ms", stamps(uptime, uptime + 3 * kMs / 2), ReadingVerdict::duration},
        {"a pass too short for the clock", stamps(uptime, uptime), ReadingVerdict::duration},
        {"start never written: the end is the clock itself", stamps(0, uptime), ReadingVerdict::unwritten},
        {"end never written", stamps(uptime, 0), ReadingVerdict::unwritten},
        {"not back yet, or given up", unavailable, ReadingVerdict::unavailable},
        {"the end before the start", stamps(uptime + kMs, uptime), ReadingVerdict::wrapped},
        {"a timestamp past the counter's 40 bits", narrow, ReadingVerdict::wrapped},
        {"the device's clock jumped", disjoint, ReadingVerdict::disjoint},
        {"an elapsed query's 3 ms", elapsed, ReadingVerdict::duration},
        {"an elapsed time past a 20-bit counter", elapsed_past_width, ReadingVerdict::wrapped},
        {"3 ms back 3.5 ms after the pass began", elapsed_in_time, ReadingVerdict::duration},
        {"the clock since boot, back 40 ms after the pass began", elapsed_from_boot, ReadingVerdict::impossible},
        // Check frames: the pass also from one wait for the device to the next.
        {"check: llvmpipe on one core rasterised the mesh at the flush", stamps(uptime, uptime, 29.4),
         ReadingVerdict::short_of_wait},
        {"check: under a millisecond to the wait proves nothing", stamps(uptime, uptime, 0.9),
         ReadingVerdict::short_of_wait},
        {"check: 0.9 of 29.4 ms", stamps(uptime, uptime + 9 * kMs / 10, 29.4), ReadingVerdict::short_of_wait},
        {"check: a quarter of the wait", stamps(uptime, uptime + 4 * kMs, 16.0), ReadingVerdict::duration},
        {"check: just under a quarter", stamps(uptime, uptime + 39 * kMs / 10, 16.0), ReadingVerdict::short_of_wait},
        {"check: more than the wait's bracket", stamps(uptime, uptime + 20 * kMs, 15.5), ReadingVerdict::duration},
        {"check: a short pass with its short wait", stamps(uptime, uptime + kMs / 50, 0.05), ReadingVerdict::duration},
    };
    for (const auto &c : cases)
        EXPECT_EQ(judge_reading(c.reading), c.verdict) << c.what;
    EXPECT_EQ(reading_ms(stamps(uptime, uptime + 3 * kMs / 2)), 1.5);
    EXPECT_EQ(reading_ms(elapsed), 3.0);
}

// Frames of one path: the readings a renderer hands back for them, a frame late.
struct Frames {
    PassTimer timer;
    std::uint64_t clock = 1000 * kMs;
    double now = 0.0;

    explicit Frames(bool waits = true) : timer(waits) {}
    // One frame whose passes took field_ms and mesh_ms on the device, and
    // (where the timer checks) to their waits on the processor.
    void frame(VertexPath path, bool status, bool mesh, double field_ms, double mesh_ms, double wait_ms = -1.0)
    {
        timer.begin_frame(path, status, mesh, true, now);
        now += 16.0;
        for (const auto &[pass, ms, drawn] :
             {std::tuple{TimedPass::field, field_ms, true}, std::tuple{TimedPass::mesh, mesh_ms, mesh}}) {
            if (!timer.timing() || !drawn)
                continue;
            const auto ns = static_cast<std::uint64_t>(ms * 1e6);
            const double finished = timer.check_frame(pass) ? (wait_ms >= 0.0 ? wait_ms : ms) : -1.0;
            timer.add_reading(pass, timer.generation(pass), stamps(clock, clock + ns, finished));
            clock += ns + kMs;
        }
    }
    std::string line(VertexPath path) const { return status_line(nullptr, path, timer.times()); }
};

TEST(StatusTimes, TimingStartsAtTheFirstStatusLine)
{
    Frames run;
    run.frame(VertexPath::readback, false, true, 1.0, 8.0);
    EXPECT_FALSE(run.timer.timing());
    EXPECT_EQ(run.timer.times().frame.count(), 0u);
    run.frame(VertexPath::readback, true, true, 1.0, 8.0);
    EXPECT_TRUE(run.timer.timing());
    // Hidden again, it goes on.
    for (int i = 0; i < 4; ++i)
        run.frame(VertexPath::readback, false, true, 1.0, 8.0);
    EXPECT_EQ(run.timer.times().field.count(), 5u);
    EXPECT_EQ(run.timer.times().frame.count(), 4u);
    EXPECT_EQ(run.line(VertexPath::readback), "readback: field 1.0 ms  mesh 8.0 ms  frame 16.0 ms  (V next, T hide)");
}

TEST(StatusTimes, TheFirstFramesOfAPassAreChecked)
{
    Frames run;
    int checked = 0;
    for (int i = 0; i < 6; ++i) {
        run.timer.begin_frame(VertexPath::readback, true, true, true, 16.0 * i);
        checked += run.timer.check_frame(TimedPass::field);
        EXPECT_EQ(run.timer.check_frame(TimedPass::mesh), run.timer.check_frame(TimedPass::field)) << i;
    }
    EXPECT_EQ(checked, kCheckedFrames);
    // Without timer queries nothing is checked, nor on a renderer that cannot wait.
    PassTimer no_queries, no_waits(false);
    no_queries.begin_frame(VertexPath::readback, true, true, false, 0.0);
    no_waits.begin_frame(VertexPath::readback, true, true, true, 0.0);
    EXPECT_FALSE(no_queries.check_frame(TimedPass::field));
    EXPECT_FALSE(no_waits.check_frame(TimedPass::field));
}

// A pass whose readings fall short of their waits is "n/a" for its path,
// however many samples it has; a check that was never read back counts as short.
TEST(StatusTimes, ShortChecksLeaveThePassUnmeasured)
{
    Frames run;
    for (int i = 0; i < 10; ++i)
        run.frame(VertexPath::feedback, true, true, 0.0, 8.0, i < kCheckedFrames ? 0.8 : -1.0);
    EXPECT_EQ(run.line(VertexPath::feedback), "feedback: field n/a  mesh 8.0 ms  frame 16.0 ms  (V next, T hide)");

    PassTimer given_up;
    given_up.begin_frame(VertexPath::readback, true, true, true, 0.0);
    ASSERT_TRUE(given_up.check_frame(TimedPass::mesh));
    PassReading none;
    none.finished_ms = 9.0;
    given_up.add_reading(TimedPass::mesh, given_up.generation(TimedPass::mesh), none);
    EXPECT_FALSE(given_up.times().mesh_measured);
}

TEST(StatusTimes, UntilAPassIsCheckedItIsNotAFigure)
{
    PassTimer timer;
    timer.begin_frame(VertexPath::readback, true, true, true, 0.0);
    // A reading of a frame that was not checked, back before the check's.
    PassReading r = stamps(10 * kMs, 11 * kMs);
    timer.add_reading(TimedPass::field, timer.generation(TimedPass::field), r);
    EXPECT_FALSE(timer.times().field_measured);
    EXPECT_EQ(status_line(nullptr, VertexPath::readback, timer.times()).rfind("readback: field n/a", 0), 0u);
    // A renderer that cannot wait believes its readings.
    PassTimer no_waits(false);
    no_waits.begin_frame(VertexPath::readback, true, true, true, 0.0);
    no_waits.add_reading(TimedPass::field, no_waits.generation(TimedPass::field), r);
    EXPECT_TRUE(no_waits.times().field_measured);
    EXPECT_EQ(no_waits.times().field.median(), 1.0);
}

TEST(StatusTimes, ANewPathStartsAfreshAndDropsTheOldOnesReadings)
{
    Frames run;
    for (int i = 0; i < 8; ++i)
        run.frame(VertexPath::readback, true, true, 1.0, 8.0);
    const unsigned old_field = run.timer.generation(TimedPass::field);
    run.frame(VertexPath::cpu, true, true, 3.0, 8.5);
    // Readback's last frame comes back late, after the change: not cpu's.
    run.timer.add_reading(TimedPass::field, old_field, stamps(kMs, 2 * kMs));
    EXPECT_EQ(run.timer.times().field.count(), 1u);
    EXPECT_EQ(run.timer.times().field.median(), 3.0);
    EXPECT_EQ(run.timer.times().frame.count(), 0u);
    // The processor's part of the cpu ways is added to the device's.
    run.timer.add_reading(TimedPass::field, run.timer.generation(TimedPass::field), stamps(kMs, 2 * kMs), 4.0);
    EXPECT_EQ(run.timer.times().field.median(), 4.0);
}

// A device that answers frames late: every frame's readings kept, however
// many frames later they come, by the frame's serial.
TEST(StatusTimes, LateReadingsAreKeptByTheirFramesSerial)
{
    for (const int late : {1, 12, 52, 60}) {
        PassTimer timer(false);
        AwaitedFrames frames;
        std::array<unsigned, 120> serials{};
        double now = 0.0;
        for (int i = 0; i < 120; ++i, now += 36.0) {
            timer.begin_frame(VertexPath::cpu, true, true, true, now);
            serials[static_cast<size_t>(i)] = frames.begin(timer, now);
            frames.add_processor_ms(serials[static_cast<size_t>(i)], 2.0);
            if (i < late)
                continue;
            const unsigned s = serials[static_cast<size_t>(i - late)];
            const auto start = static_cast<std::uint64_t>(i) * 100 * kMs;
            frames.take(timer, s, TimedPass::field, stamps(start, start + kMs), now);
            frames.take(timer, s, TimedPass::mesh, stamps(start, start + 30 * kMs), now);
            frames.finish(timer, s);
        }
        EXPECT_EQ(frames.awaited(), static_cast<size_t>(late)) << late;
        EXPECT_EQ(timer.times().mesh.count(), std::min<size_t>(120 - late, kStatusFrames)) << late;
        EXPECT_EQ(status_line(nullptr, VertexPath::cpu, timer.times()),
                  "cpu: field 3.0 ms  mesh 30.0 ms  frame 36.0 ms  (V next, T hide)")
            << late;
    }
}

// A device that never answers holds no more than AwaitedFrames::kMost frames:
// the oldest is given up, and a reading for it when it comes at last is dropped;
// a reading longer than the time since its frame began is none.
TEST(StatusTimes, FramesNeverAnsweredAreGivenUp)
{
    PassTimer timer(false);
    AwaitedFrames frames;
    timer.begin_frame(VertexPath::readback, true, true, true, 0.0);
    const unsigned first = frames.begin(timer, 0.0);
    for (size_t i = 0; i < AwaitedFrames::kMost; ++i) {
        timer.begin_frame(VertexPath::readback, true, true, true, 16.0 * static_cast<double>(i + 1));
        frames.begin(timer, 16.0 * static_cast<double>(i + 1));
    }
    EXPECT_EQ(frames.awaited(), AwaitedFrames::kMost);
    frames.take(timer, first, TimedPass::field, stamps(kMs, 2 * kMs), 2000.0);
    EXPECT_EQ(timer.times().field.count(), 0u);
    const unsigned last = frames.begin(timer, 2000.0);
    frames.take(timer, last, TimedPass::field, stamps(kMs, 20 * kMs), 2010.0);
    EXPECT_EQ(timer.times().field.count(), 0u);
    frames.take(timer, last, TimedPass::mesh, stamps(kMs, 9 * kMs), 2010.0);
    EXPECT_EQ(timer.times().mesh.count(), 1u);
}

// Readings that stop: the last figure stands for a while, then "n/a", and the
// next reading brings a figure back.
TEST(StatusTimes, AFigureWithoutFreshReadingsIsNotShown)
{
    struct Case {
        int frames;
        double frame_ms;
        bool shown;
    };
    for (const Case c :
         {Case{kStaleFrames, 1000.0, true}, Case{kStaleFrames + 1, 16.0, true},
          Case{kStaleFrames + 1, kStaleMs / kStaleFrames + 1.0, false}, Case{4 * kStaleFrames, 100.0, false}}) {
        PassTimer timer(false);
        double now = 0.0;
        timer.begin_frame(VertexPath::readback, true, true, true, now);
        timer.add_reading(TimedPass::mesh, timer.generation(TimedPass::mesh), stamps(kMs, 9 * kMs));
        for (int i = 0; i < c.frames; ++i)
            timer.begin_frame(VertexPath::readback, true, true, true, now += c.frame_ms);
        const std::string line = status_line(nullptr, VertexPath::readback, timer.times());
        EXPECT_EQ(line.find("mesh 8.0 ms") != std::string::npos, c.shown) << c.frames << " " << c.frame_ms;
        EXPECT_EQ(line.find("mesh n/a") != std::string::npos, !c.shown) << line;
        timer.add_reading(TimedPass::mesh, timer.generation(TimedPass::mesh), stamps(kMs, 6 * kMs));
        // The old sample is in the median only while it still stood.
        EXPECT_EQ(timer.times().mesh.median(), c.shown ? 6.5 : 5.0) << c.frames << " " << c.frame_ms;
    }
}

// The mesh's figure is the mesh pass's: none from a frame without it, and its
// medians start again when it comes back.
TEST(StatusTimes, MeshOffIsNoMeshTime)
{
    Frames run;
    for (int i = 0; i < 6; ++i)
        run.frame(VertexPath::readback, true, true, 1.0, 8.0);
    const unsigned with_mesh = run.timer.generation(TimedPass::mesh);
    run.frame(VertexPath::readback, true, false, 1.0, 0.0);
    run.timer.add_reading(TimedPass::mesh, with_mesh, stamps(kMs, 9 * kMs));
    EXPECT_EQ(run.line(VertexPath::readback), "readback: field 1.0 ms  mesh n/a  frame 16.0 ms  (V next, T hide)");
    for (int i = 0; i < 4; ++i)
        run.frame(VertexPath::readback, true, true, 1.0, 5.0);
    EXPECT_EQ(run.timer.times().mesh.count(), 4u);
    EXPECT_EQ(run.line(VertexPath::readback), "readback: field 1.0 ms  mesh 5.0 ms  frame 16.0 ms  (V next, T hide)");
}

// Every platform's loop plans a frame, status line and all, before the
// renderer's frame starts timing it. After V, T or both, from the first frame
// on, a figure on the line is the shown way's own or "n/a". Each case starts
// after a frame without the line, as a key press does.
TEST(StatusTimes, TheFramesAfterVAndTShowOnlyTheirWaysFigures)
{
    constexpr VertexPath readback = VertexPath::readback, cpu = VertexPath::cpu;
    struct Step {
        VertexPath path;
        bool status;
        const char *line; // as planned for this frame, before it is timed; null while hidden
    };
    const struct {
        const char *what;
        std::vector<Step> steps;
    } cases[] = {
        {"V from readback to cpu",
         {{readback, false, nullptr},
          {readback, true, "readback: field n/a  mesh n/a  frame n/a"},
          {readback, true, "readback: field 1.0 ms  mesh 8.0 ms  frame n/a"},
          {readback, true, "readback: field 1.0 ms  mesh 8.0 ms  frame 16.0 ms"},
          {cpu, true, "cpu: field n/a  mesh n/a  frame n/a"},
          {cpu, true, "cpu: field 3.0 ms  mesh 9.0 ms  frame n/a"},
          {cpu, true, "cpu: field 3.0 ms  mesh 9.0 ms  frame 16.0 ms"}}},
        {"T after frames without the line",
         {{readback, false, nullptr},
          {readback, false, nullptr},
          {readback, true, "readback: field n/a  mesh n/a  frame n/a"},
          {readback, true, "readback: field 1.0 ms  mesh 8.0 ms  frame n/a"}}},
        {"V back to a way timed before",
         {{readback, false, nullptr},
          {readback, true, "readback: field n/a  mesh n/a  frame n/a"},
          {readback, true, "readback: field 1.0 ms  mesh 8.0 ms  frame n/a"},
          {cpu, true, "cpu: field n/a  mesh n/a  frame n/a"},
          {readback, true, "readback: field n/a  mesh n/a  frame n/a"},
          {readback, true, "readback: field 1.0 ms  mesh 8.0 ms  frame n/a"}}},
        {"V while hidden, then T: timing went on under the line",
         {{readback, false, nullptr},
          {readback, true, "readback: field n/a  mesh n/a  frame n/a"},
          {readback, false, nullptr},
          {cpu, false, nullptr},
          {cpu, false, nullptr},
          {cpu, true, "cpu: field 3.0 ms  mesh 9.0 ms  frame 16.0 ms"}}},
        {"V and T in one frame", {{readback, false, nullptr}, {cpu, true, "cpu: field n/a  mesh n/a  frame n/a"}}},
    };
    for (const auto &c : cases) {
        Frames run;
        DemoState state;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step &step = c.steps[i];
            state.vertices = step.path;
            state.status = step.status ? 1 : 0;
            const FramePlan plan = plan_frame(state, run.timer.times());
            EXPECT_EQ(plan.status.text, step.line ? step.line + std::string("  (V next, T hide)") : "")
                << c.what << ", frame " << i;
            run.frame(step.path, step.status, true, step.path == cpu ? 3.0 : 1.0, step.path == cpu ? 9.0 : 8.0);
        }
    }
}

} // namespace
