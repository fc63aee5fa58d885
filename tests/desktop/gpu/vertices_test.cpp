// The ways to make the vertices on a real context: each draws readback's frame
// and, where it fills vbo itself, readback's field; key V cycles through those
// this renderer runs; the status line shows with V, hides with T, and holds
// positive, finite times.
#include "desktop/platform/input.h"
#include "desktop/renderer/opengl/vertices.h"
#include "tests/desktop/support/gl_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

namespace
{

// What this binary's renderer runs by the ways' table, in V's order: its
// OpenGL version and its field's depth as the build says Mesa gives them.
std::vector<VertexPath> expected_paths()
{
    const RendererFacts facts{ONDALIX_TEST_GL, true, ONDALIX_TEST_8BIT != 0};
    std::vector<VertexPath> paths;
    for (const VertexWay &way : kVertexWays)
        if (path_problem(way.path, kOpenglPathNeeds[static_cast<size_t>(way.path)], facts).empty())
            paths.push_back(way.path);
    return paths;
}

// The share of pixels of either picture with no pixel within 8/255 in every
// channel at its place or next to it in the other. A ring's rim rasterised
// apart moves a silhouette or a wireframe line across a pixel centre; a wrong
// field, a missing ring or a pass left out moves whole areas.
double share_unmatched(const Picture &a, const Picture &b)
{
    auto matched = [](const Picture &from, const Picture &in, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= in.width || ny >= in.height)
                    continue;
                int most = 0;
                for (int k = 0; k < 3; ++k)
                    most = std::max(most, std::abs(int{from.at(x, y)[k]} - int{in.at(nx, ny)[k]}));
                if (most <= 8)
                    return true;
            }
        return false;
    };
    size_t unmatched = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            unmatched += !matched(a, b, x, y) || !matched(b, a, x, y);
    return static_cast<double>(unmatched) / (static_cast<double>(a.width) * a.height);
}

// Pixels of the two pictures more than 8/255 apart in a channel at the same
// place. The processor's sines and cosines, a few units of 1e-6 from the GL's,
// may move an edge across a pixel centre here and there; a logo filtered
// otherwise than the GL filters it moves hundreds along its edges.
constexpr size_t kFewPixels = 10;
size_t pixels_apart(const Picture &a, const Picture &b)
{
    size_t n = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3) {
        int most = 0;
        for (size_t k = 0; k < 3; ++k)
            most = std::max(most, std::abs(int{a.rgb[i + k]} - int{b.rgb[i + k]}));
        n += most > 8;
    }
    return n;
}

bool fills_vbo(VertexPath p) { return p != VertexPath::readback && p != VertexPath::vertex_fetch; }

struct Shot {
    Picture picture;
    std::vector<std::array<float, 4>> field;
};

Shot shot(const DemoState &state, VertexPath p)
{
    demo = state;
    demo.vertices = p;
    Shot s{run_frame_picture(), {}};
    s.field = read_vbo();
    return s;
}

// The help's green, as the status line's text is drawn.
size_t status_pixels(const Picture &p)
{
    size_t n = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < p.width; ++x) {
            const unsigned char *c = p.at(x, y);
            n += c[0] < 100 && c[1] > 200 && c[2] < 100;
        }
    return n;
}

TEST(VertexPaths, EveryPathDrawsReadbacksFrameWithTheRipplesAtZero)
{
    ASSERT_EQ(runnable_vertex_paths(), [] {
        VertexPathSet set = 0;
        for (VertexPath p : expected_paths())
            set |= path_bit(p);
        return set;
    }());
    struct Case {
        const char *what;
        void (*set)(DemoState &);
    };
    const Case cases[] = {
        {"logo", [](DemoState &) {}},
        {"rings",
         [](DemoState &s) {
             s.rings = 1;
             s.rot1 = 40.0f;
             s.rot2 = 75.0f;
         }},
        {"wireframe, twirl, tilt",
         [](DemoState &s) {
             s.wireframe = 1;
             s.twirl_angle = 20.0f;
             s.tilt = -80.0f;
         }},
        {"no help, rings, lower logo, twirled back",
         [](DemoState &s) {
             s.help = 0;
             s.rings = 1;
             s.rot1 = 130.0f;
             s.rot2 = 10.0f;
             s.logo_scale = 0.3f;
             s.twirl_angle = -10.0f;
         }},
    };
    // An 8-bit field is stored in steps of 1/255: the processor's rounding may
    // land one step from the GL's, and such a point moves a wireframe line by
    // two pixels.
    const float xy_slack = float_formats() ? 1e-5f : 1.01f / 255.0f;
    const double share_limit = float_formats() ? 0.0025 : 0.005;
    // The rings' depths, interpolated in another order, give heights a few
    // units of 1e-5 apart; in 8 bits that can be one step.
    const float z_slack = float_formats() ? 2e-4f : 1.01f / 255.0f;
    const DemoState start = demo;
    for (const Case &c : cases) {
        DemoState state = start;
        state.ripple_scale = 0.0f;
        c.set(state);
        const Shot reference = shot(state, VertexPath::readback);
        for (VertexPath p : expected_paths()) {
            if (p == VertexPath::readback)
                continue;
            SCOPED_TRACE(std::string(c.what) + ", " + vertex_path_name(p));
            std::string why;
            ASSERT_TRUE(opengl2_renderer.prepare_path(p, why)) << why;
            const Shot got = shot(state, p);
            ASSERT_EQ(got.picture.width, reference.picture.width);
            EXPECT_LE(share_unmatched(reference.picture, got.picture), share_limit);
            EXPECT_LE(pixels_apart(reference.picture, got.picture), kFewPixels);
            if (!fills_vbo(p))
                continue;
            // z: the same heights, but where a ring's rim, rasterised apart, puts a
            // point's centre on the other side of an edge.
            size_t rim = 0;
            for (size_t i = 0; i < got.field.size(); ++i) {
                for (size_t k = 0; k < 2; ++k)
                    ASSERT_NEAR(got.field[i][k], reference.field[i][k], xy_slack) << "point " << i << " "
                                                                                  << "xy"[k];
                if (!state.rings) {
                    ASSERT_EQ(got.field[i][2], reference.field[i][2]) << "point " << i << " z";
                }
                rim += std::fabs(got.field[i][2] - reference.field[i][2]) > z_slack;
            }
            EXPECT_LE(rim, got.field.size() / 200) << "heights apart by more than the rings' depth rounding";
        }
    }
}

TEST(VertexPaths, KeyVCyclesThroughWhatThisRendererRunsAndSaysOnceWhatItSkips)
{
    const std::vector<VertexPath> paths = expected_paths();
    testing::internal::CaptureStdout();
    std::vector<VertexPath> seen;
    for (size_t i = 0; i <= paths.size(); ++i) {
        key('v', 0, 0);
        seen.push_back(demo.vertices);
        EXPECT_EQ(demo.status, 1);
    }
    const std::string said = testing::internal::GetCapturedStdout();
    std::vector<VertexPath> want(paths.begin() + 1, paths.end());
    want.push_back(VertexPath::readback);
    want.push_back(paths.size() > 1 ? paths[1] : VertexPath::readback);
    EXPECT_EQ(seen, want);
    if (paths.size() == kVertexPaths) {
        EXPECT_EQ(said, "");
    } else {
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
        for (size_t i = 0; i < kVertexPaths; ++i) {
            const auto p = static_cast<VertexPath>(i);
            const bool skipped = std::find(paths.begin(), paths.end(), p) == paths.end();
            EXPECT_EQ(said.find(std::string("; ") + vertex_path_name(p) + " ") != std::string::npos ||
                          said.find(std::string(": ") + vertex_path_name(p) + " ") != std::string::npos,
                      skipped)
                << said;
        }
    }
}

TEST(VertexPaths, StatusLineShowsWithVHidesWithTAndHoldsItsTimes)
{
    const DemoState start = demo;
    const Picture plain = run_frame_picture();
    EXPECT_EQ(status_pixels(plain), 0u);

    demo = start;
    key('V', 0, 0);
    ASSERT_EQ(demo.status, 1);
    const DemoState shown = demo;
    for (int i = 0; i < 12; ++i)
        run_frame();
    const PassTimes &times = opengl2_renderer.pass_times();
    EXPECT_EQ(times.per_pass, ONDALIX_TEST_TIMER != 0);
    std::vector<const FrameTimes *> figures = {&times.frame};
    if (times.per_pass)
        figures.insert(figures.end(), {&times.field, &times.mesh});
    for (const FrameTimes *f : figures) {
        EXPECT_GT(f->count(), 0u);
        EXPECT_TRUE(std::isfinite(f->median()));
    }
    EXPECT_GT(times.frame.median(), 0.0);
    if (times.per_pass) {
        EXPECT_TRUE(!times.field_measured || times.field.median() > 0.0);
        EXPECT_TRUE(!times.mesh_measured || times.mesh.median() > 0.0);
    }
    demo = shown;
    EXPECT_GT(status_pixels(run_frame_picture()), 100u);

    key('t', 0, 0);
    EXPECT_EQ(demo.status, 0);
    // Hidden, the frame is the one drawn before V, pixel for pixel.
    const int status = demo.status;
    demo = start;
    demo.status = status;
    const Picture hidden = run_frame_picture();
    EXPECT_EQ(hidden.rgb, plain.rgb);

    key('T', 0, 0);
    EXPECT_EQ(demo.status, 1);
}

// The figure after `what` on the status line: its milliseconds, or -1 for "n/a".
double status_figure(const std::string &line, const std::string &what)
{
    const size_t at = line.find(what + " ");
    if (at == std::string::npos)
        return -2.0;
    const std::string rest = line.substr(at + what.size() + 1);
    return rest.rfind("n/a", 0) == 0 ? -1.0 : std::stod(rest);
}

// Each pass's figure is its cost, or "n/a": never the small part of it that a
// query sees on a renderer that does the pass's work after the query has ended
// (llvmpipe without worker threads rasterises at the flush). The cost here is
// the pass alone between two glFinish calls, at its quickest of ten; on a busy
// machine that clock also counts the waits for the GL's threads, which the
// GL's own clock does not, so a tenth of it is the line between a pass's cost
// and the sliver of it the fault showed (0.00 ms).
TEST(VertexPaths, StatusLineFiguresAreThePassesCostOrNotMeasured)
{
    if (!ONDALIX_TEST_TIMER)
        GTEST_SKIP() << "no timer queries: the line shows the frame alone";
    key('V', 0, 0);
    demo.vertices = VertexPath::readback;
    for (int i = 0; i < 12; ++i)
        run_frame();
    const FramePlan plan = plan_frame(demo, opengl2_renderer.pass_times());
    const std::string line = plan.status.text;
    for (const auto &[what, pass] : {std::pair{"field", FramePass::field}, std::pair{"mesh", FramePass::mesh}}) {
        double quickest = 1e9;
        for (int i = 0; i < 10; ++i) {
            glFinish();
            const auto start = std::chrono::steady_clock::now();
            opengl2_renderer.draw_pass(pass, plan);
            glFinish();
            quickest = std::min(
                quickest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        const double shown = status_figure(line, what);
        ASSERT_NE(shown, -2.0) << line;
        std::printf("%s: shown %.3f ms, alone %.3f ms\n", what, shown, quickest);
        if (shown != -1.0) {
            EXPECT_TRUE(quickest < 1.0 || shown >= 0.1 * quickest)
                << what << " shows " << shown << " ms, the pass takes " << quickest << " ms: " << line;
        }
    }
}

} // namespace
