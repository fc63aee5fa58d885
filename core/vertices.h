// The ways a frame's vertices can come into being, and the status line that
// shows what each pass of the chosen way costs. No GL here: the front ends
// decide which ways their renderer runs and measure the passes.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// In the order key V cycles through them.
enum class VertexPath {
    readback,     // render into the float target, read it back into vbo, draw vbo
    cpu,          // the field computed on one processor core, uploaded into vbo
    cpu_threads,  // the same on every core
    vertex_fetch, // the mesh's vertex shader reads the target itself
    feedback,     // transform feedback writes vbo (OpenGL 3.0)
    compute,      // a compute shader writes vbo (OpenGL 4.3)
};
constexpr std::size_t kVertexPaths = 6;

// A set of paths, bit i for the path of value i.
using VertexPathSet = unsigned;
constexpr VertexPathSet path_bit(VertexPath p) { return 1u << static_cast<unsigned>(p); }

// The name in --vertices, ?vertices= and the status line.
const char *vertex_path_name(VertexPath p);
std::optional<VertexPath> parse_vertex_path(std::string_view name);
// "readback, cpu, cpu-threads, vertex-fetch, feedback, compute", for usage lines.
std::string vertex_path_names();

// The path after `current` in the cycle that is in `runnable`; `current`
// itself when no other is. readback is always runnable.
VertexPath next_vertex_path(VertexPath current, VertexPathSet runnable);

// The medians of the last kStatusFrames frames' times, in milliseconds.
constexpr std::size_t kStatusFrames = 60;
class FrameTimes
{
  public:
    void add(double ms);
    // 0 before the first sample.
    double median() const;
    std::size_t count() const { return count_; }

  private:
    std::array<double, kStatusFrames> samples_{};
    std::size_t count_ = 0, next_ = 0;
};

struct PassTimes {
    FrameTimes field, mesh, frame;
    // False where the renderer has no timer queries: only the frame's time,
    // from the processor's clock between swaps, is known.
    bool per_pass = false;
    // False for a pass whose queries do not bracket its work on this renderer
    // (query_brackets_pass): its figure is shown as "n/a".
    bool field_measured = true, mesh_measured = true;
};

// Whether a pass's timer query saw the pass's work, from one frame in which the
// pass was also timed on the processor's clock between two glFinish calls. A
// renderer that rasterises at the flush after the query has ended (llvmpipe on
// one core) reports a small part of it; a pass under a millisecond to its
// glFinish cannot tell the two apart and is believed.
bool query_brackets_pass(double query_ms, double finished_ms);

// e.g. "readback: field 0.32 ms  mesh 8.5 ms  frame 11.5 ms  (V next, T hide)",
// "readback: field 1.1 ms  mesh n/a  frame 68.1 ms  (V next, T hide)" for a pass
// the queries cannot measure, or without timer queries "readback: frame 11.5 ms  (V next, T hide)".
std::string status_line(VertexPath p, const PassTimes &times);
