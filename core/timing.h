// The status line's figures, by one set of rules for every renderer: what a
// device's reading of a pass must be to count as that pass's duration, the
// medians and when they start and start again, and the line itself. No GPU API
// here: a renderer brackets its passes with its API's queries and hands the
// readings in.
#pragma once

#include "core/vertices.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The medians of the last kStatusFrames frames' times, in milliseconds.
constexpr std::size_t kStatusFrames = 60;
class FrameTimes
{
  public:
    void add(double ms);
    // 0 before the first sample.
    double median() const;
    std::size_t count() const { return count_; }
    // Every sample since the start, and the last of them (0 before the first).
    std::size_t added() const { return added_; }
    double latest() const { return count_ ? samples_[(next_ + kStatusFrames - 1) % kStatusFrames] : 0.0; }

  private:
    std::array<double, kStatusFrames> samples_{};
    std::size_t count_ = 0, next_ = 0, added_ = 0;
};

// What the status line shows. field: the field pass (the device's part, plus
// the processor's for the cpu ways); mesh: the mesh pass alone; frame: the
// interval from one frame's start to the next's on the processor's clock.
struct PassTimes {
    FrameTimes field, mesh, frame;
    // False where the renderer has no timer queries: only the frame's time is known.
    bool per_pass = false;
    // True once the pass's readings are known to be its durations (the checks
    // of PassTimer); a figure is shown only then, and only from a sample.
    bool field_measured = false, mesh_measured = false;
    // The way the medians are of, once timing has started. The plan of a frame
    // is made before the renderer's frame starts timing it: a line for a way
    // the medians are not of, or before the start, shows "n/a" for each figure.
    bool started = false;
    VertexPath path = VertexPath::readback;
};

// The passes the status line times.
enum class TimedPass { field, mesh };
constexpr std::size_t kTimedPasses = 2;

// One pass's reading of one frame, as the device gave it back.
struct PassReading {
    // The result has come back; a reading asked for before that is none.
    bool available = false;
    // The device's clock at the pass's start and at its end, in nanoseconds; 0
    // for a timestamp the device never wrote. An API that reports the elapsed
    // time alone sets `elapsed` and gives it as end_ns, start_ns unused.
    std::uint64_t start_ns = 0, end_ns = 0;
    bool elapsed = false;
    // The clock's width in bits: a timestamp at or past 2^bits has overflowed.
    int counter_bits = 64;
    // The device says its clock cannot be trusted over the pass (a disjoint
    // frame, a lost device).
    bool disjoint = false;
    // In a check frame, the pass on the processor's clock from a wait for the
    // device before it to one after it, in milliseconds; else negative.
    double finished_ms = -1.0;
    // The longest the pass can have taken: the processor's time from the pass's
    // start to the reading's return, in milliseconds; negative when not known.
    double longest_ms = -1.0;
};

// What a reading is. Only `duration` is a figure; the others are dropped.
enum class ReadingVerdict {
    duration,      // a measured duration of the pass
    unavailable,   // not back from the device
    unwritten,     // a timestamp the device never wrote (0): the difference would be the clock itself
    wrapped,       // the end before the start, or a timestamp past the counter's width
    disjoint,      // the device's clock jumped over the pass
    impossible,    // longer than the time since the pass began: an elapsed time from a start never written
    short_of_wait, // a check frame's reading under a quarter of the pass to its wait: the device did
                   // the pass's work outside the bracket (llvmpipe on one core rasterises at the flush)
};
ReadingVerdict judge_reading(const PassReading &reading);
// The reading's duration in milliseconds; meaningful for a `duration` verdict.
double reading_ms(const PassReading &reading);

// The first kCheckedFrames frames that time a pass, after each start, are check
// frames on a renderer that can wait for its device: the pass is also timed on
// the processor's clock between two waits.
constexpr int kCheckedFrames = 3;

// A pass's figure is old once no reading of it has come for a while: for
// kStaleFrames frames and kStaleMs on the processor's clock, both, so that
// neither a quick frame rate nor one slow frame makes the wait for a late
// reading look like one. Its samples are forgotten then, and the line shows
// "n/a" until the next reading comes.
constexpr int kStaleFrames = 10;
constexpr double kStaleMs = 3000.0;

// The medians of one renderer and their bookkeeping. Timing starts with the
// first frame that shows the status line and goes on while it is hidden; it
// starts again, from no sample, on a change of path, and the mesh's on a frame
// without the mesh pass. A reading from before a start is dropped; a reading
// however late, from after it, is kept.
class PassTimer
{
  public:
    // `waits`: the renderer can wait for its device, so checks its first frames;
    // a renderer that cannot believes its readings without a check.
    explicit PassTimer(bool waits = true) : waits_(waits) {}

    // At the start of every frame, before its passes: the plan's path, whether
    // it shows the status line and draws the mesh, whether the renderer has
    // timer queries, and the processor's clock in milliseconds.
    void begin_frame(VertexPath path, bool show_status, bool mesh, bool per_pass, double now_ms);
    // Whether this frame is timed at all.
    bool timing() const { return timing_; }
    // Whether this frame times `pass` to a wait for the device as well.
    bool check_frame(TimedPass pass) const { return timing_ && checking_[index(pass)]; }
    // The count of starts, to tag a frame's readings with: add_reading drops a
    // reading tagged before the last start of its pass.
    unsigned generation(TimedPass pass) const { return generation_[index(pass)]; }
    // A reading back from the device for a frame of `generation`, with the
    // processor's part of that frame's pass (cpu ways' field) added to it.
    // Every reading is handed in, one given up as never available too: a check
    // frame's reading that is no duration counts against the pass.
    void add_reading(TimedPass pass, unsigned generation, const PassReading &reading, double processor_ms = 0.0);
    const PassTimes &times() const { return times_; }

  private:
    static std::size_t index(TimedPass pass) { return static_cast<std::size_t>(pass); }
    void restart(TimedPass pass);
    // Once a frame, after its starts: the clock now, and the figures without a fresh reading forgotten.
    void forget_stale(double now_ms);

    struct Checks {
        int issued = 0, done = 0, bracketed = 0;
    };
    bool waits_;
    bool timing_ = false;
    bool have_last_frame_ = false;
    double last_frame_ms_ = 0.0;
    std::array<Checks, kTimedPasses> checks_{};
    std::array<bool, kTimedPasses> checking_{};
    std::array<unsigned, kTimedPasses> generation_{};
    // Since the pass's last reading: the frames begun, and the processor's clock at it.
    struct LastReading {
        int frames = 0;
        double ms = 0.0;
    };
    std::array<LastReading, kTimedPasses> last_reading_{};
    double now_ms_ = 0.0;
    PassTimes times_;
};

// The frames of a renderer whose readings come back from the device some
// frames later, tagged with a serial: each frame's starts and processor time
// are kept by that serial until its readings come, however late, or until the
// renderer knows they never will.
class AwaitedFrames
{
  public:
    // Frames awaited at most: past it the oldest is given up, so that a device
    // that never answers holds no more than this.
    static constexpr std::size_t kMost = 64;
    // A frame that times its passes begins, after the timer's begin_frame: its
    // serial, never 0.
    unsigned begin(PassTimer &timer, double now_ms);
    // The processor's part of frame `serial`'s field pass (the cpu ways' field).
    void add_processor_ms(unsigned serial, double ms);
    // Frame `serial`'s reading of `pass`, handed to the timer with that frame's
    // processor time; the longest the pass can have taken is from the frame's
    // start to `now_ms`. A serial not awaited is dropped.
    void take(PassTimer &timer, unsigned serial, TimedPass pass, PassReading reading, double now_ms);
    // Frame `serial` has all its readings back, or will have none: forgotten, a
    // pass not taken handed in as never available.
    void finish(PassTimer &timer, unsigned serial);
    std::size_t awaited() const;

  private:
    struct Frame {
        unsigned serial = 0; // 0: a free place
        std::array<unsigned, kTimedPasses> generation{};
        std::array<bool, kTimedPasses> taken{};
        double processor_ms = 0.0;
        double began_ms = 0.0;
    };
    Frame *find(unsigned serial);
    unsigned serial_ = 0;
    std::array<Frame, kMost> frames_{};
};

// The line, led by the renderer's API when `api` names one, e.g.
// "OpenGL 2 readback: field 0.32 ms  mesh 8.5 ms  frame 11.5 ms  (V next, T hide)";
// a figure with no measured sample is "n/a"; without timer queries the frame alone:
// "OpenGL 2 readback: frame 11.5 ms  (V next, T hide)".
std::string status_line(const char *api, VertexPath p, const PassTimes &times);
// One of its figures for way p, as the line shows it: "0.32 ms", "8.5 ms", or
// "n/a" without a measured sample of p.
enum class LineFigure { field, mesh, frame };
std::string line_figure(const PassTimes &times, VertexPath p, LineFigure which);
