// The data path's diagram and the times' graph as the plan gives them: the
// bytes each arrow moves, the costs against the status line's figures, where
// everything lies at the window's sizes, and the graph's gaps.
#include "core/datapath.h"

#include "core/frame.h"
#include "core/keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

// Words that name each stage by its way and place, as no renderer does.
DataPathWords words_of(int texel_bytes, int point_bytes = 16, int row_points = 0)
{
    static std::array<std::array<std::string, kMostStages>, kVertexPaths> names;
    DataPathWords w;
    for (size_t p = 0; p < kVertexPaths; ++p)
        for (size_t i = 0; i < kMostStages; ++i) {
            names[p][i] = "way " + std::to_string(p) + " stage " + std::to_string(i);
            w.stage[p][i] = names[p][i].c_str();
        }
    w.target_format = texel_bytes == 16 ? "RGBA32F" : "RGBA8";
    w.target_texel_bytes = texel_bytes;
    w.point_bytes = point_bytes;
    w.row_points = row_points;
    return w;
}

PassTimes some_times(bool per_pass = true, bool mesh_measured = true)
{
    PassTimes t;
    t.per_pass = per_pass;
    t.field_measured = true;
    t.mesh_measured = mesh_measured;
    for (const double ms : {0.5, 0.3, 0.32})
        t.field.add(ms);
    t.mesh.add(8.5);
    t.frame.add(11.5);
    return t;
}

FramePlan plan_of(const DemoState &s, const DataPathWords &words, const PassTimes &times, const TimesGraph *graph,
                  int buffer_wide = 0, int buffer_high = 0, float density = 1.0f)
{
    return plan_frame(s, times, {"API", buffer_wide, buffer_high, density, &words, graph});
}

} // namespace

// Each arrow moves what the object at one of its ends holds: the target's
// texels, or the points the mesh draws, padded rows and all.
TEST(DataPath, ArrowsMoveWhatTheWayMoves)
{
    struct Case {
        VertexPath path;
        int n;
        DataPathWords words;
        std::vector<std::uint64_t> bytes;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {VertexPath::readback, 16, words_of(16), {4096, 4096, 4096, 4096}, {"4 KB", "4 KB", "4 KB", "4 KB"}},
        // An 8-bit target read back into floats.
        {VertexPath::readback,
         128,
         words_of(4),
         {65536, 65536, 262144, 262144},
         {"64 KB", "64 KB", "256 KB", "256 KB"}},
        {VertexPath::readback,
         2048,
         words_of(16),
         {67108864, 67108864, 67108864, 67108864},
         {"64 MB", "64 MB", "64 MB", "64 MB"}},
        {VertexPath::cpu,
         128,
         words_of(16),
         {262144, 262144, 262144, 262144},
         {"256 KB", "256 KB", "256 KB", "256 KB"}},
        {VertexPath::cpu_threads, 16, words_of(16), {4096, 4096, 4096, 4096}, {"4 KB", "4 KB", "4 KB", "4 KB"}},
        {VertexPath::vertex_fetch, 2048, words_of(4), {16777216, 16777216}, {"16 MB", "16 MB"}},
        // Rows of 100 points padded to 112.
        {VertexPath::compute, 100, words_of(16, 16, 112), {179200, 179200}, {"175 KB", "175 KB"}},
        // Points of four bytes, as a page without float targets captures them.
        {VertexPath::feedback, 16, words_of(4, 4), {1024, 1024}, {"1 KB", "1 KB"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(vertex_path_name(c.path)) + " " + std::to_string(c.n));
        OverlayPlan o;
        data_path_texts(o, c.path, c.n, c.words, PassTimes{});
        ASSERT_EQ(o.arrows.size(), c.bytes.size());
        for (size_t i = 0; i < c.bytes.size(); ++i) {
            EXPECT_EQ(o.arrows[i].bytes, c.bytes[i]) << "arrow " << i;
            EXPECT_EQ(o.arrows[i].label, c.labels[i]) << "arrow " << i;
        }
    }
}

TEST(DataPath, BytesAndCountsAsTheDiagramWritesThem)
{
    for (const auto &[bytes, text] : std::vector<std::pair<std::uint64_t, std::string>>{
             {0, "0 B"}, {640, "640 B"}, {1024, "1 KB"}, {100000, "97.7 KB"}, {262144, "256 KB"}, {67108864, "64 MB"}})
        EXPECT_EQ(bytes_text(bytes), text);
    for (const auto &[count, text] : std::vector<std::pair<std::uint64_t, std::string>>{
             {7, "7"}, {999, "999"}, {1000, "1 000"}, {32258, "32 258"}, {8380418, "8 380 418"}})
        EXPECT_EQ(count_text(count), text);
}

// Each stage's lines: its renderer's word, what it holds, where it runs, and
// for a stage that runs its cost, the status line's own figure: alone where
// the stage is its pass, else n/a beside the pass's.
TEST(DataPath, StagesSayWhatTheyAreWhereTheyRunAndTheStatusLinesCosts)
{
    struct Case {
        VertexPath path;
        PassTimes times;
        std::vector<std::vector<std::string>> lines;
    };
    const Case cases[] = {
        {VertexPath::readback,
         some_times(),
         {{"way 0 stage 0", "on the GPU", "n/a alone, field 0.32 ms"},
          {"way 0 stage 1", "128 x 128 RGBA32F", "on the GPU"},
          {"way 0 stage 2", "on the GPU", "n/a alone, field 0.32 ms"},
          {"way 0 stage 3", "16 384 points of 16 B", "on the GPU"},
          {"way 0 stage 4", "32 258 triangles", "on the GPU", "mesh 8.5 ms"}}},
        {VertexPath::cpu,
         some_times(true, false),
         {{"way 1 stage 0", "on the processor", "n/a alone, field 0.32 ms"},
          {"way 1 stage 1", "16 384 points of 16 B", "on the processor"},
          {"way 1 stage 2", "on the GPU", "n/a alone, field 0.32 ms"},
          {"way 1 stage 3", "16 384 points of 16 B", "on the GPU"},
          {"way 1 stage 4", "32 258 triangles", "on the GPU", "mesh n/a"}}},
        // Without timer queries the status line has no pass's figure.
        {VertexPath::vertex_fetch,
         some_times(false),
         {{"way 3 stage 0", "on the GPU", "field n/a"},
          {"way 3 stage 1", "128 x 128 RGBA32F", "on the GPU"},
          {"way 3 stage 2", "32 258 triangles", "on the GPU", "mesh n/a"}}},
        {VertexPath::compute,
         some_times(),
         {{"way 5 stage 0", "on the GPU", "field 0.32 ms"},
          {"way 5 stage 1", "16 384 points of 16 B", "on the GPU"},
          {"way 5 stage 2", "32 258 triangles", "on the GPU", "mesh 8.5 ms"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(vertex_path_name(c.path));
        PassTimes times = c.times;
        times.started = true;
        times.path = c.path;
        OverlayPlan o;
        data_path_texts(o, c.path, 128, words_of(16), times);
        ASSERT_EQ(o.stages.size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(o.stages[i].lines, c.lines[i]) << "stage " << i;
        // The figures as the status line prints them at the same moment.
        const std::string status = status_line("API", c.path, times);
        for (const StagePlan &s : o.stages) {
            const std::string &cost = s.lines.back();
            const size_t at = cost.find("field ") != std::string::npos ? cost.find("field ") : cost.find("mesh ");
            if (at != std::string::npos && cost.find("n/a", at) == std::string::npos) {
                EXPECT_NE(status.find(cost.substr(at)), std::string::npos) << cost << " not in " << status;
            }
        }
        // Medians still of the way before V: no figure of this way yet.
        times.path = c.path == VertexPath::readback ? VertexPath::cpu : VertexPath::readback;
        OverlayPlan before;
        data_path_texts(before, c.path, 128, words_of(16), times);
        for (const StagePlan &s : before.stages)
            EXPECT_EQ(s.lines.back().find(" ms"), std::string::npos) << s.lines.back();
    }
}

// Every box, arrow and text inside the window at every size from 200 x 200 up,
// on the window and on a page at density 3; the stages left to right, none
// over another, each text of a stage inside its box, the processor's boxes
// filled apart from the GPU's.
TEST(DataPath, StaysInsideTheWindowAtEverySize)
{
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{200, 200},  {201, 350},  {320, 240},  {350, 200},   {640, 480},  {800, 600},
                          {1024, 200}, {200, 1024}, {1280, 720}, {1920, 1080}, {3840, 2160}};
    const DataPathWords words = words_of(16);
    TimesGraph graph;
    PassTimes t = some_times();
    for (int i = 0; i < 300; ++i) {
        t.frame.add(i % 7 == 0 ? 80.0 : 16.0);
        graph.add_frame(VertexPath::readback, t);
    }
    for (const Size size : sizes)
        for (const VertexPath path : {VertexPath::readback, VertexPath::cpu, VertexPath::vertex_fetch})
            for (const ScreenLayout layout : {ScreenLayout::window, ScreenLayout::page})
                for (const int help : {0, 1}) {
                    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + " " + vertex_path_name(path) +
                                 (layout == ScreenLayout::page ? " page" : " window") + (help ? " help" : ""));
                    DemoState s;
                    s.winwide = size.w;
                    s.winhigh = size.h;
                    s.layout = layout;
                    s.vertices = path;
                    s.help = help;
                    s.status = s.datapath = s.graph = 1;
                    const float density = layout == ScreenLayout::page ? 3.0f : 1.0f;
                    const FramePlan p = plan_of(s, words, t, &graph, static_cast<int>(size.w * density),
                                                static_cast<int>(size.h * density), density);
                    ASSERT_EQ(p.datapath.stages.size(), way_stages(path).count);
                    ASSERT_FALSE(p.graph.boxes.empty());
                    for (const OverlayPlan *o : {&p.datapath, &p.graph}) {
                        for (const OverlayBox &b : o->boxes) {
                            EXPECT_GE(b.x, 0);
                            EXPECT_GE(b.y, 0);
                            EXPECT_LE(b.x + b.w, size.w);
                            EXPECT_LE(b.y + b.h, size.h);
                        }
                        for (const OverlayText &text : o->texts) {
                            EXPECT_GE(text.x, 0) << text.text;
                            EXPECT_GE(text.y - 3, 0) << text.text;
                            EXPECT_LE(text.x + 8 * static_cast<int>(text.text.size()), size.w) << text.text;
                            EXPECT_LE(text.y + 10, size.h) << text.text;
                        }
                    }
                    const std::vector<StagePlan> &st = p.datapath.stages;
                    for (size_t i = 0; i < st.size(); ++i) {
                        const OverlayBox &b = st[i].box;
                        // A window too small for the compact form leaves out what does not fit; from 640 x 480 nothing.
                        if (size.w >= 640 && size.h >= 480) {
                            EXPECT_TRUE(std::any_of(p.datapath.boxes.begin(), p.datapath.boxes.end(),
                                                    [&](const OverlayBox &d) {
                                                        return d.x == b.x && d.y == b.y && d.w == b.w && d.h == b.h;
                                                    }))
                                << "stage " << i << " left out";
                        }
                        EXPECT_EQ(b.color, st[i].site == StageSite::processor ? kProcessorBoxColor : kGpuBoxColor);
                        EXPECT_GT(b.w, 0);
                        if (i == 0)
                            continue;
                        // Right of the one before in its row, or in a row below.
                        const OverlayBox &a = st[i - 1].box;
                        const bool same_row = a.y + a.h == b.y + b.h;
                        EXPECT_TRUE(same_row ? b.x >= a.x + a.w : b.y + b.h <= a.y) << "stage " << i;
                    }
                    // A stage's texts inside its box.
                    for (const OverlayText &text : p.datapath.texts)
                        for (const StagePlan &stage : st) {
                            const OverlayBox &b = stage.box;
                            if (text.x >= b.x && text.x < b.x + b.w && text.y >= b.y && text.y < b.y + b.h) {
                                EXPECT_LE(text.x + 8 * static_cast<int>(text.text.size()), b.x + b.w) << text.text;
                                EXPECT_GE(text.y - 3, b.y) << text.text;
                                EXPECT_LE(text.y + 10, b.y + b.h) << text.text;
                            }
                        }
                }
}

// Off at start; D and G each show theirs and the status line whose figures
// they draw, and V's next way brings its own stages.
TEST(DataPath, OffAtStartShownByDAndGFollowingV)
{
    const DataPathWords words = words_of(16);
    TimesGraph graph;
    graph.add_frame(VertexPath::readback, some_times());
    DemoState s;
    FramePlan p = plan_of(s, words, some_times(), &graph);
    EXPECT_TRUE(p.datapath.boxes.empty() && p.datapath.texts.empty() && p.datapath.stages.empty());
    EXPECT_TRUE(p.graph.boxes.empty() && p.graph.texts.empty());

    apply_key(s, 'd');
    EXPECT_EQ(s.status, 1);
    p = plan_of(s, words, some_times(), &graph);
    ASSERT_EQ(p.datapath.stages.size(), 5u);
    EXPECT_EQ(p.datapath.stages[0].lines[0], "way 0 stage 0");
    EXPECT_TRUE(p.graph.boxes.empty());
    apply_vertex_key(s, path_bit(VertexPath::readback) | path_bit(VertexPath::vertex_fetch));
    p = plan_of(s, words, some_times(), &graph);
    ASSERT_EQ(p.datapath.stages.size(), 3u);
    EXPECT_EQ(p.datapath.stages[2].lines[0], "way 3 stage 2");

    s.status = 0;
    apply_key(s, 'G');
    EXPECT_EQ(s.status, 1);
    apply_key(s, 'D');
    p = plan_of(s, words, some_times(), &graph);
    EXPECT_TRUE(p.datapath.boxes.empty());
    EXPECT_FALSE(p.graph.boxes.empty());
    // Without a renderer's words there is nothing to draw the path in.
    apply_key(s, 'd');
    p = plan_frame(s, some_times(), {});
    EXPECT_TRUE(p.datapath.boxes.empty() && p.graph.boxes.empty());
}

// A point a frame: the time that came in during it, none where none did, the
// mesh's first after its restart too; a new way starts the graph again.
TEST(TimesGraph, AFrameWithoutAReadingIsAGap)
{
    TimesGraph g;
    PassTimes t;
    t.per_pass = t.field_measured = t.mesh_measured = true;
    const auto frame = [&](double field, double mesh) {
        if (field > 0)
            t.field.add(field);
        if (mesh > 0)
            t.mesh.add(mesh);
        t.frame.add(16.0);
        g.add_frame(VertexPath::readback, t);
    };
    frame(1.0, 4.0);
    frame(2.0, 5.0);
    frame(0, 6.0);
    // The mesh's medians started again, and a reading since: fewer samples than before.
    t.mesh = FrameTimes{};
    frame(3.0, 7.0);
    frame(0, 0);
    ASSERT_EQ(g.size(), 5u);
    const std::vector<float> field = {1.0f, 2.0f, NAN, 3.0f, NAN}, mesh = {4.0f, 5.0f, 6.0f, 7.0f, NAN};
    for (size_t i = 0; i < g.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::isnan(g.at(i).field), std::isnan(field[i]));
        if (!std::isnan(field[i])) {
            EXPECT_EQ(g.at(i).field, field[i]);
        }
        EXPECT_EQ(std::isnan(g.at(i).mesh), std::isnan(mesh[i]));
        if (!std::isnan(mesh[i])) {
            EXPECT_EQ(g.at(i).mesh, mesh[i]);
        }
        EXPECT_EQ(g.at(i).frame, 16.0f);
    }
    // Unmeasured passes are no figure; the graph starts again with the way.
    t.mesh_measured = false;
    t.mesh.add(9.0);
    g.add_frame(VertexPath::cpu, t);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_TRUE(std::isnan(g.at(0).mesh));
    EXPECT_TRUE(std::isnan(g.at(0).field));
    // Only the last few seconds stay.
    for (int i = 0; i < 1000; ++i)
        g.add_frame(VertexPath::cpu, t);
    EXPECT_EQ(g.size(), kGraphFrames);
}

// The scale's top over the frames' times, 16.7 ms always on it, and no line
// above the plot for a time past the top.
TEST(TimesGraph, TheScaleHoldsTheTimesAndMarksAFrameOf60Hz)
{
    const DataPathWords words = words_of(16);
    for (const auto &[most, top] : std::vector<std::pair<double, double>>{
             {2.0, 20.0}, {17.0, 20.0}, {30.0, 40.0}, {45.0, 50.0}, {120.0, 200.0}, {5000.0, 1000.0}}) {
        SCOPED_TRACE(most);
        TimesGraph g;
        PassTimes t;
        for (int i = 0; i < 10; ++i) {
            t.frame.add(i == 5 ? most : 1.0);
            g.add_frame(VertexPath::readback, t);
        }
        DemoState s;
        s.graph = 1;
        const FramePlan p = plan_of(s, words, t, &g);
        EXPECT_EQ(p.graph.scale_ms, top);
        const OverlayBox &plot = p.graph.plot;
        EXPECT_EQ(p.graph.marked_y, plot.y + static_cast<int>(std::lround(1000.0 / 60.0 / top * (plot.h - 2))));
        bool labelled = false, marked = false;
        for (const OverlayText &text : p.graph.texts) {
            labelled = labelled || text.text == std::to_string(static_cast<int>(top)) + " ms";
            marked = marked || text.text == "16.7 ms";
        }
        EXPECT_TRUE(labelled);
        EXPECT_TRUE(marked);
        for (const OverlayBox &b : p.graph.boxes)
            if (b.color == kTimeColors[2]) {
                EXPECT_LE(b.y + b.h, plot.y + plot.h);
            }
    }
}
