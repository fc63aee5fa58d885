// The status line's rules: a reading counts only as a pass's duration, the
// medians start afresh with the path, and a figure without a sample is "n/a".
#include "core/timing.h"

#include <algorithm>
#include <cstdio>

namespace
{

// Two decimals below a millisecond, one above: "0.32", "8.5", "11.5".
std::string milliseconds(double ms)
{
    char text[32];
    // The choice is made before rounding, so 0.997 prints as "1.00 ms" while 1.0 prints as "1.0
    // ms".
    std::snprintf(text, sizeof text, ms < 1.0 ? "%.2f ms" : "%.1f ms", ms);
    return text;
}

std::string figure(const FrameTimes &t, bool measured)
{
    return measured && t.count() > 0 ? milliseconds(t.median()) : "n/a";
}

// The width is tested first because shifting a 64-bit value by 64 is undefined; a 64-bit counter
// has no width to pass.
bool past_width(std::uint64_t ns, int bits) { return bits < 64 && (ns >> bits) != 0; }

} // namespace

void FrameTimes::add(double ms)
{
    // The array is a ring: once 60 samples are in, next_ is back at 0 and the next sample
    // overwrites the oldest. count_ stops at 60, while added_ goes on counting.
    samples_[next_] = ms;
    next_ = (next_ + 1) % kStatusFrames;
    count_ = std::min(count_ + 1, kStatusFrames);
    ++added_;
}

double FrameTimes::median() const
{
    if (count_ == 0)
        return 0.0;
    // Sorting works on a copy, since latest() finds the newest sample by its place in the ring.
    // Until the ring is full the samples fill the places from 0 up, so the first count_ entries
    // are the valid ones.
    std::array<double, kStatusFrames> sorted = samples_;
    const auto end = sorted.begin() + static_cast<std::ptrdiff_t>(count_);
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(count_ / 2);
    std::nth_element(sorted.begin(), middle, end);
    if (count_ % 2)
        return *middle;
    // With an even count, nth_element leaves the lower half unsorted before the middle, so its
    // largest is the other middle value. For 1, 2, 8, 9 the middle is 8 and that largest is 2,
    // giving 5.
    return (*middle + *std::max_element(sorted.begin(), middle)) / 2.0;
}

double reading_ms(const PassReading &r)
{
    const std::uint64_t ns = r.elapsed ? r.end_ns : r.end_ns - r.start_ns;
    return static_cast<double>(ns) * 1e-6;
}

// The order matters: reading_ms subtracts unsigned values, so an end before its start would give a
// huge duration. The wrapped test must come before the two that call it.
ReadingVerdict judge_reading(const PassReading &r)
{
    if (!r.available)
        return ReadingVerdict::unavailable;
    if (r.disjoint)
        return ReadingVerdict::disjoint;
    if (!r.elapsed && (r.start_ns == 0 || r.end_ns == 0))
        return ReadingVerdict::unwritten;
    if (past_width(r.end_ns, r.counter_bits) ||
        (!r.elapsed && (past_width(r.start_ns, r.counter_bits) || r.end_ns < r.start_ns)))
        return ReadingVerdict::wrapped;
    if (r.longest_ms >= 0.0 && reading_ms(r) > r.longest_ms)
        return ReadingVerdict::impossible;
    // However short the wait, a reading under a quarter of it is not believed:
    // a pass whose work the device did after the bracket reads as nearly nothing.
    if (r.finished_ms >= 0.0 && reading_ms(r) < 0.25 * r.finished_ms)
        return ReadingVerdict::short_of_wait;
    return ReadingVerdict::duration;
}

void PassTimer::restart(TimedPass pass)
{
    const std::size_t i = index(pass);
    checks_[i] = {};
    last_reading_[i] = {0, now_ms_};
    // Readings still on their way carry the old generation, and add_reading drops them by it.
    ++generation_[i];
    (pass == TimedPass::field ? times_.field : times_.mesh) = FrameTimes{};
    (pass == TimedPass::field ? times_.field_measured : times_.mesh_measured) = !waits_;
}

void PassTimer::forget_stale(double now_ms)
{
    // A start of the medians before this, in this frame, counts from the last frame's clock.
    now_ms_ = now_ms;
    for (const TimedPass pass : {TimedPass::field, TimedPass::mesh}) {
        LastReading &last = last_reading_[index(pass)];
        FrameTimes &t = pass == TimedPass::field ? times_.field : times_.mesh;
        // The cap of 11 is enough to exceed kStaleFrames and keeps the count from growing without
        // bound. Only the samples are forgotten below: the generation and the checks stay, so a
        // late reading still counts.
        last.frames = std::min(last.frames + 1, kStaleFrames + 1);
        if (last.frames > kStaleFrames && now_ms - last.ms > kStaleMs && t.count() > 0)
            t = FrameTimes{};
    }
}

void PassTimer::begin_frame(VertexPath path, bool show_status, bool mesh, bool per_pass, double now_ms)
{
    // Known before timing starts, so that the line of the frame that shows it
    // first has the renderer's figures, each "n/a".
    times_.per_pass = per_pass;
    // Once set this stays set, so hiding the line does not lose the medians.
    timing_ = timing_ || show_status;
    if (!timing_)
        return;
    if (!times_.started || path != times_.path) {
        times_.started = true;
        times_.path = path;
        restart(TimedPass::field);
        restart(TimedPass::mesh);
        times_.frame = FrameTimes{};
        have_last_frame_ = false;
    }
    // Restarts only when there is something to reset, so a long run of frames without the mesh
    // does not raise the generation each time.
    if (!mesh && (times_.mesh.count() > 0 || checks_[index(TimedPass::mesh)].issued > 0))
        restart(TimedPass::mesh);
    // The first frame after a start has no interval, and a clock that went backwards adds none.
    if (have_last_frame_ && now_ms >= last_frame_ms_)
        times_.frame.add(now_ms - last_frame_ms_);
    last_frame_ms_ = now_ms;
    have_last_frame_ = true;
    forget_stale(now_ms);
    for (const TimedPass pass : {TimedPass::field, TimedPass::mesh}) {
        Checks &c = checks_[index(pass)];
        checking_[index(pass)] = waits_ && per_pass && (pass == TimedPass::field || mesh) && c.issued < kCheckedFrames;
        c.issued += checking_[index(pass)];
    }
}

void PassTimer::add_reading(TimedPass pass, unsigned generation, const PassReading &reading, double processor_ms)
{
    const std::size_t i = index(pass);
    if (!timing_ || generation != generation_[i])
        return;
    const ReadingVerdict verdict = judge_reading(reading);
    // A finished_ms of 0 or more marks a check frame. The pass counts as measured while more than
    // half of its checks gave a duration: 2 of 3 is enough, 1 of 2 is not.
    if (reading.finished_ms >= 0.0) {
        Checks &c = checks_[i];
        ++c.done;
        c.bracketed += verdict == ReadingVerdict::duration;
        (pass == TimedPass::field ? times_.field_measured : times_.mesh_measured) = 2 * c.bracketed > c.done;
    }
    if (verdict == ReadingVerdict::duration) {
        (pass == TimedPass::field ? times_.field : times_.mesh).add(reading_ms(reading) + processor_ms);
        last_reading_[i] = {0, now_ms_};
    }
}

AwaitedFrames::Frame *AwaitedFrames::find(unsigned serial)
{
    for (Frame &f : frames_)
        if (serial != 0 && f.serial == serial)
            return &f;
    return nullptr;
}

unsigned AwaitedFrames::begin(PassTimer &timer, double now_ms)
{
    // 0 is no frame's serial.
    if (++serial_ == 0)
        serial_ = 1;
    // A free place, or else the oldest frame's, given up.
    Frame *place = &frames_[0];
    for (Frame &f : frames_) {
        if (f.serial == 0) {
            place = &f;
            break;
        }
        // Unsigned subtraction gives the age even after the serial has wrapped: at serial_ 2, a
        // frame with serial 4294967295 has age 3 and is older than one with serial 1.
        if (serial_ - f.serial > serial_ - place->serial)
            place = &f;
    }
    // The frame given up must be finished before its place is overwritten, while its generations
    // can still be read.
    if (place->serial != 0)
        finish(timer, place->serial);
    *place = {serial_, {timer.generation(TimedPass::field), timer.generation(TimedPass::mesh)}, {}, 0.0, now_ms};
    return serial_;
}

void AwaitedFrames::add_processor_ms(unsigned serial, double ms)
{
    if (Frame *f = find(serial))
        f->processor_ms += ms;
}

void AwaitedFrames::take(PassTimer &timer, unsigned serial, TimedPass pass, PassReading reading, double now_ms)
{
    Frame *f = find(serial);
    const auto i = static_cast<std::size_t>(pass);
    // A pass is handed in once a frame; a second reading of it is ignored.
    if (!f || f->taken[i])
        return;
    f->taken[i] = true;
    if (reading.available)
        reading.longest_ms = now_ms - f->began_ms;
    timer.add_reading(pass, f->generation[i], reading, pass == TimedPass::field ? f->processor_ms : 0.0);
}

void AwaitedFrames::finish(PassTimer &timer, unsigned serial)
{
    Frame *f = find(serial);
    if (!f)
        return;
    // A pass already taken is skipped inside take, so only the missing ones are reported.
    for (const TimedPass pass : {TimedPass::field, TimedPass::mesh})
        take(timer, serial, pass, PassReading{}, f->began_ms);
    *f = Frame{};
}

std::size_t AwaitedFrames::awaited() const
{
    return static_cast<std::size_t>(
        std::count_if(frames_.begin(), frames_.end(), [](const Frame &f) { return f.serial != 0; }));
}

std::string line_figure(const PassTimes &times, VertexPath p, LineFigure which)
{
    const bool of_p = times.started && times.path == p;
    switch (which) {
    case LineFigure::field: return figure(times.field, of_p && times.field_measured);
    case LineFigure::mesh: return figure(times.mesh, of_p && times.mesh_measured);
    case LineFigure::frame: return figure(times.frame, of_p);
    }
    return "n/a";
}

std::string status_line(const char *api, VertexPath p, const PassTimes &times)
{
    std::string line = api ? std::string(api) + " " : std::string();
    line += std::string(vertex_path_name(p)) + ": ";
    if (times.per_pass)
        line += "field " + line_figure(times, p, LineFigure::field) + "  mesh " +
                line_figure(times, p, LineFigure::mesh) + "  ";
    line += "frame " + line_figure(times, p, LineFigure::frame) + "  (V next, T hide)";
    return line;
}
