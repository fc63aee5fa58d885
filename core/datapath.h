// The data path of each way to make the vertices, drawn over the frame with
// its costs (key D), and the rolling graph of the passes' times (key G): the
// stages of every way, the words a renderer gives them, and where the boxes,
// arrows, texts and the graph's lines go. No GPU API here.
#pragma once

#include "core/timing.h"
#include "core/vertices.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Where a stage runs.
enum class StageSite { processor, gpu };
// What a stage that holds the field holds: the field pass's target, or the
// n x n points of four floats the mesh draws.
enum class StageHolds { nothing, target, points };
// The timed pass a stage that runs belongs to.
enum class StagePass { none, field, mesh };

// One stage: a step that runs (its pass says which timed pass it is part of),
// or a place the field rests in between two steps.
struct WayStage {
    StageSite site = StageSite::gpu;
    StageHolds holds = StageHolds::nothing;
    StagePass pass = StagePass::none;
};

constexpr std::size_t kMostStages = 5;

// A way's stages, left to right; an arrow between each two moves what the one
// of them that holds the field holds.
struct WayStages {
    std::size_t count;
    std::array<WayStage, kMostStages> stage;
};

namespace stages
{
constexpr WayStage gpu_field{StageSite::gpu, StageHolds::nothing, StagePass::field};
constexpr WayStage cpu_field{StageSite::processor, StageHolds::nothing, StagePass::field};
constexpr WayStage target{StageSite::gpu, StageHolds::target, StagePass::none};
constexpr WayStage gpu_points{StageSite::gpu, StageHolds::points, StagePass::none};
constexpr WayStage cpu_points{StageSite::processor, StageHolds::points, StagePass::none};
constexpr WayStage mesh{StageSite::gpu, StageHolds::nothing, StagePass::mesh};
} // namespace stages

// In kVertexWays' order.
inline constexpr std::array<WayStages, kVertexPaths> kWayStages = {{
    // readback: the ripple program, its target, the read into the buffer, the buffer, the mesh.
    {5, {stages::gpu_field, stages::target, stages::gpu_field, stages::gpu_points, stages::mesh}},
    // cpu, cpu-threads: the arithmetic, its points in memory, the upload, the buffer, the mesh.
    {5, {stages::cpu_field, stages::cpu_points, stages::gpu_field, stages::gpu_points, stages::mesh}},
    {5, {stages::cpu_field, stages::cpu_points, stages::gpu_field, stages::gpu_points, stages::mesh}},
    // vertex-fetch: the ripple program, its target, the mesh reading it.
    {3, {stages::gpu_field, stages::target, stages::mesh}},
    // feedback, compute: a program writing the buffer, the buffer, the mesh.
    {3, {stages::gpu_field, stages::gpu_points, stages::mesh}},
    {3, {stages::gpu_field, stages::gpu_points, stages::mesh}},
}};

constexpr const WayStages &way_stages(VertexPath p) { return kWayStages[static_cast<std::size_t>(p)]; }

// One renderer's words for every stage of every way: the call or the object it
// is on that API. A renderer keeps them in a table of its own; the target's
// format is what its objects were made with. A way the renderer has not, its
// API lacking what it needs, has no words.
struct DataPathWords {
    std::array<std::array<const char *, kMostStages>, kVertexPaths> stage{};
    const char *target_format = nullptr; // "RGBA32F"
    int target_texel_bytes = 16;
    // A point as the vertex buffer holds it, and its rows' points where an API
    // pads them (0: n).
    int point_bytes = 16;
    int row_points = 0;
};

// The bytes a frame moves along the arrow after stage i of p's stages, for a
// field of n x n points.
std::uint64_t arrow_bytes(VertexPath p, std::size_t i, int n, const DataPathWords &words);
// "1 KB", "256 KB", "64 MB", "156.3 KB", "640 B": in units of 1024.
std::string bytes_text(std::uint64_t bytes);
// "32 258": a count in groups of three digits.
std::string count_text(std::uint64_t count);

// The passes' times of the last few seconds of frames, one point a frame: the
// readings that came in during it, NaN where none did. Starts again on a change
// of path, as the medians do.
constexpr std::size_t kGraphFrames = 180;
struct GraphPoint {
    float field = NAN, mesh = NAN, frame = NAN;
};
class TimesGraph
{
  public:
    // Once a frame, before it is planned: the times as the renderer has them then.
    void add_frame(VertexPath path, const PassTimes &times);
    std::size_t size() const { return count_; }
    // 0 is the oldest.
    const GraphPoint &at(std::size_t i) const { return points_[(next_ + kGraphFrames - count_ + i) % kGraphFrames]; }

  private:
    std::array<GraphPoint, kGraphFrames> points_{};
    std::size_t count_ = 0, next_ = 0;
    bool have_path_ = false;
    VertexPath path_ = VertexPath::readback;
    std::array<std::size_t, 3> seen_{};
};

// The colours of the field's, the mesh's and the frame's times, in the graph
// and beside the diagram's costs; the first is the status line's own.
constexpr std::array<std::array<float, 4>, 3> kTimeColors = {{
    {0.2f, 1.0f, 0.2f, 1.0f},
    {1.0f, 0.75f, 0.2f, 1.0f},
    {0.45f, 0.75f, 1.0f, 1.0f},
}};
// A stage on the processor and one on the GPU: their boxes' fills.
constexpr std::array<float, 4> kProcessorBoxColor = {0.35f, 0.2f, 0.05f, 0.9f};
constexpr std::array<float, 4> kGpuBoxColor = {0.05f, 0.15f, 0.3f, 0.9f};
// The 60 Hz frame the graph marks.
constexpr double kMarkedFrameMs = 1000.0 / 60.0;

// What an overlay draws: filled boxes blended over the frame in their order,
// then texts in the key list's font, in window pixels from the bottom-left corner.
struct OverlayBox {
    int x = 0, y = 0, w = 0, h = 0;
    std::array<float, 4> color{};
};
struct OverlayText {
    int x = 0, y = 0; // the baseline's start
    std::string text;
    std::array<float, 4> color{};
};
// A stage as the diagram shows it: its box among the boxes, whether it runs on
// the processor, and its lines (name, what it holds or how big, its cost).
struct StagePlan {
    OverlayBox box;
    StageSite site = StageSite::gpu;
    StagePass pass = StagePass::none;
    std::vector<std::string> lines;
};
struct ArrowPlan {
    std::uint64_t bytes = 0;
    std::string label;
};
struct OverlayPlan {
    std::vector<OverlayBox> boxes;
    std::vector<OverlayText> texts;
    // The diagram's stages and arrows, left to right; the graph's has none.
    std::vector<StagePlan> stages;
    std::vector<ArrowPlan> arrows;
    // The graph's plot, its scale's top in ms and the 16.7 ms mark's row; the
    // diagram's are empty.
    OverlayBox plot;
    double scale_ms = 0.0;
    int marked_y = 0;
};

// The data path's texts for p on a renderer with `words` for an n x n field,
// with the costs from `times` as the status line figures them: for each stage,
// its lines; for each arrow, its bytes.
void data_path_texts(OverlayPlan &out, VertexPath p, int n, const DataPathWords &words, const PassTimes &times);

struct FramePlan;
// The diagram (while D shows it) and the graph (while G does) into the plan's
// overlays, inside its window; empty while off or without words or a graph.
void plan_overlays(FramePlan &plan, bool datapath, bool graph, const DataPathWords *words, const TimesGraph *history,
                   const PassTimes &times, const char *api);
