// The Vulkan renderer on lavapipe: its report, every way's field against the
// model and against readback's, its frames against the GL renderer's, the
// barrier between frames, a minimised window and a lost device;
// each case also fails on any message of the validation layer.
#include "core/png_decode.h"
#include "desktop/renderer/opengl/vertices.h"
#include "desktop/renderer/vulkan/renderer.h"
#include "desktop/renderer/vulkan/testing.h"
#include "tests/desktop/vulkan/vulkan_window.h"
#include "tests/model/field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

bool device_lost()
{
    std::string why;
    return vulkan_renderer.objects_lost(why);
}

// The GL renderer's frame of the demo state, its 4 samples resolved by a blit:
// glReadPixels of the window's 4-sample buffer gives one sample on llvmpipe.
Picture gl_resolved_picture()
{
    static FramePlan plan;
    update_demo(demo);
    plan_frame(plan, demo, opengl2_renderer.pass_times());
    opengl2_renderer.draw_frame(plan);
    const int w = demo.winwide, h = demo.winhigh;
    GLint bound_rb = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &bound_rb);
    GLuint fb = 0, rb = 0;
    glGenFramebuffers(1, &fb);
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(bound_rb));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fb);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fb);
    Picture p;
    p.width = w;
    p.height = h;
    p.rgb.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, p.rgb.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fb);
    glDeleteRenderbuffers(1, &rb);
    return p;
}

class Vulkan : public testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_NE(vulkan_startup_output().find("llvmpipe"), std::string::npos) << vulkan_startup_output();
        ASSERT_EQ(vulkan_startup_output().find("make_objects"), std::string::npos) << vulkan_startup_output();
        take_validation_messages();
    }
    void TearDown() override
    {
        for (const std::string &m : take_validation_messages())
            ADD_FAILURE() << "validation: " << m;
    }
};

model::Field used_by_frame()
{
    model::Field used;
    used.freq = demo.ripple_freq;
    used.scale = demo.ripple_scale;
    used.logo_scale = demo.logo_scale;
    used.twirl = demo.twirl_angle;
    for (size_t i = 0; i < 4; ++i)
        used.centers[i] = demo.center[i];
    used.phase = demo.ripple_xlate;
    return used;
}

// The worst difference of a field from the model, per component.
std::array<double, 4> worst_from_model(const std::vector<std::array<float, 4>> &field, const model::Field &used)
{
    static const model::Logo logo = model::logo_of(decode_png("logo.png"));
    std::array<double, 4> worst{};
    const int n = demo.fieldsize;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const auto m = model::texel(used, c, r, false, logo, n);
            const auto &t = field[static_cast<size_t>(r * n + c)];
            for (size_t k = 0; k < 4; ++k) {
                const double e = std::isfinite(t[k]) ? std::abs(t[k] - m[k]) : 1e9;
                worst[k] = std::max(worst[k], e);
            }
        }
    return worst;
}

std::vector<VertexPath> runnable_paths()
{
    std::vector<VertexPath> out;
    for (const VertexWay &way : kVertexWays)
        if (vulkan_renderer.runnable_paths() & path_bit(way.path))
            out.push_back(way.path);
    return out;
}

TEST_F(Vulkan, ReportsTheDeviceAndEveryNeed)
{
    const std::string &out = vulkan_startup_output();
    EXPECT_NE(out.find("Vulkan 1.3"), std::string::npos) << out;
    EXPECT_NE(out.find("driver"), std::string::npos) << out;
    for (const char *row : {"RGBA32F target, transfer source  1", "4 samples                        1",
                            "timestamps                       1", "feedback: transform feedback     1"})
        EXPECT_NE(out.find(row), std::string::npos) << row << "\n" << out;
    // lavapipe runs every way.
    EXPECT_EQ(runnable_paths().size(), kVertexPaths);
    EXPECT_EQ(vulkan_renderer.vertex_path_skips(), "");
}

TEST_F(Vulkan, EveryWaysFieldMatchesTheModelAndReadbacks)
{
    demo.twirl_angle = 12.0f;
    demo.center = {0.3f, 0.6f, 0.7f, 0.4f};
    std::vector<std::array<float, 4>> readback;
    // The logo is sampled in 8-bit fixed point: good to one level of its red.
    const double logo_tolerance = demo.logo_scale * 1.5 / 255;
    for (VertexPath p : runnable_paths()) {
        SCOPED_TRACE(vertex_path_name(p));
        const DemoState before = demo;
        demo.vertices = p;
        vulkan_frame();
        const auto field = vulkan_read_field();
        const auto worst = worst_from_model(field, used_by_frame());
        EXPECT_LE(worst[0], 1e-5);
        EXPECT_LE(worst[1], 1e-5);
        EXPECT_LE(worst[2], 1e-5 + logo_tolerance);
        EXPECT_EQ(worst[3], 0.0);
        if (p == VertexPath::readback)
            readback = field;
        else
            for (size_t i = 0; i < field.size(); ++i)
                for (size_t k = 0; k < 4; ++k)
                    ASSERT_NEAR(field[i][k], readback[i][k], 1e-5 + (k == 2 ? logo_tolerance : 0.0)) << i;
        demo = before;
    }
}

// The share of cells of `cell` x `cell` pixels whose mean colours in the two
// pictures are more than 8/255 apart in a channel. At one pixel a cell, the
// share of pixels apart; in 4 x 4 means, a line the two rasterise a pixel
// apart moves little.
double share_apart(const Picture &a, const Picture &b, int cell)
{
    if (a.width != b.width || a.height != b.height)
        return 1.0;
    size_t apart = 0, cells = 0;
    for (int y = 0; y + cell <= a.height; y += cell)
        for (int x = 0; x + cell <= a.width; x += cell) {
            int most = 0;
            for (int k = 0; k < 3; ++k) {
                int sum = 0;
                for (int dy = 0; dy < cell; ++dy)
                    for (int dx = 0; dx < cell; ++dx)
                        sum += int{a.at(x + dx, y + dy)[k]} - int{b.at(x + dx, y + dy)[k]};
                most = std::max(most, std::abs(sum));
            }
            apart += most > 8 * cell * cell;
            ++cells;
        }
    return static_cast<double>(apart) / static_cast<double>(cells);
}

struct Scripted {
    const char *what;
    void (*set)(DemoState &);
    bool lines; // compared in 4 x 4 means at any samples
};
const Scripted kScripted[] = {
    {"default", [](DemoState &) {}, false},
    {"twirled", [](DemoState &s) { s.twirl_angle = 20.0f; }, false},
    {"tilted", [](DemoState &s) { s.tilt = -80.0f; }, false},
    {"wireframe", [](DemoState &s) { s.wireframe = 1; }, true},
    {"rings",
     [](DemoState &s) {
         s.rings = 1;
         s.rot1 = 40.0f;
         s.rot2 = 75.0f;
     },
     false},
    {"mesh off", [](DemoState &s) { s.showmesh = 0; }, false},
    {"help off", [](DemoState &s) { s.help = 0; }, false},
};

// Every scripted frame on every way, the ripples at 0, on both renderers, the
// GL's 4 samples resolved as the Vulkan window pass resolves its own; the
// figures printed.
TEST_F(Vulkan, FramesMatchTheOpenGLRenderersWithTheRipplesAtZero)
{
    for (const Scripted &c : kScripted)
        for (VertexPath p : runnable_paths()) {
            const DemoState before = demo;
            demo.ripple_scale = 0.0f;
            demo.vertices = p;
            c.set(demo);
            const DemoState state = demo;
            std::string why;
            ASSERT_TRUE(setup_vertex_path(p, why)) << why;
            ASSERT_TRUE(vulkan_renderer.prepare_path(p, why)) << why;
            const Picture gl = gl_resolved_picture();
            demo = state;
            const Picture vulkan = vulkan_frame_picture();
            demo = before;
            const int cell = c.lines ? 4 : 1;
            const double apart = share_apart(gl, vulkan, cell);
            std::printf("%-10s %-13s %.3f%% of %s more than 8/255 apart\n", c.what, vertex_path_name(p), 100.0 * apart,
                        cell == 1 ? "pixels" : "4 x 4 means");
            EXPECT_LE(apart, 0.005) << c.what << ", " << vertex_path_name(p);
        }
}

// The hazards between two frames' accesses to the objects they share: an
// access of `now` after one of `before` to the same object, one of them a
// write, with no barrier of `now` ahead of it whose first scope holds the
// earlier access's stage and whose second scope holds its own. Once `now`
// has written an object, its later accesses follow that write.
std::vector<std::string> hazards(const std::vector<VulkanAccess> &before, const std::vector<VulkanAccess> &now)
{
    std::vector<std::string> found, written;
    for (size_t j = 0; j < now.size(); ++j) {
        const VulkanAccess &y = now[j];
        if (y.kind == VulkanAccess::barrier || std::find(written.begin(), written.end(), y.object) != written.end())
            continue;
        if (y.kind == VulkanAccess::write)
            written.push_back(y.object);
        for (const VulkanAccess &x : before) {
            if (x.kind == VulkanAccess::barrier || x.object != y.object ||
                (x.kind == VulkanAccess::read && y.kind == VulkanAccess::read))
                continue;
            bool covered = false;
            for (size_t k = 0; k < j && !covered; ++k) {
                const VulkanAccess &b = now[k];
                covered = b.kind == VulkanAccess::barrier && (b.object.empty() || b.object == y.object) &&
                          (b.stages & x.stages) && (b.then & y.stages);
            }
            if (!covered)
                found.push_back(y.object + (y.kind == VulkanAccess::write ? " written" : " read") + " after the " +
                                (x.kind == VulkanAccess::write ? "write" : "read") + " of the frame before");
        }
    }
    return found;
}

// Every way after every way: no access waits on nothing; and without the
// barrier at the frame's start the check sees the frame overwrite what the one
// before still reads, which the validation layer does not tell.
TEST_F(Vulkan, EachFrameWaitsForTheSharedObjectsOfTheFrameBefore)
{
    const DemoState start = demo;
    demo.rings = 1;
    for (bool skip : {false, true}) {
        vulkan_skip_frame_barrier(skip);
        size_t found = 0;
        for (VertexPath a : runnable_paths())
            for (VertexPath b : runnable_paths()) {
                demo.vertices = a;
                vulkan_frame();
                const std::vector<VulkanAccess> before = vulkan_frame_accesses();
                demo.vertices = b;
                vulkan_frame();
                const std::vector<std::string> h = hazards(before, vulkan_frame_accesses());
                found += h.size();
                for (const std::string &what : h) {
                    if (!skip) {
                        ADD_FAILURE() << vertex_path_name(b) << " after " << vertex_path_name(a) << ": " << what;
                    }
                }
            }
        EXPECT_EQ(found > 0, skip);
    }
    vulkan_skip_frame_barrier(false);
    // What the layer says of the frames without the barrier is not this test's.
    vulkan_read_field();
    std::printf("validation messages over the frames without the barrier: %zu\n", take_validation_messages().size());
    demo = start;
}

// While the window is 0 x 0 a frame draws nothing and presents nothing, and
// does not wait; drawing goes on when it has a size again.
TEST_F(Vulkan, MinimisedWindowWaits)
{
    vulkan_frame();
    vulkan_read_field();
    report_window_size(0, 0);
    for (int i = 0; i < 5; ++i)
        vulkan_frame();
    report_window_size(-1, -1);
    const Picture p = vulkan_frame_picture();
    EXPECT_EQ(p.width, demo.winwide);
    EXPECT_FALSE(device_lost());
}

// A lost device draws nothing until every object is made again for the same
// field and state; the field is right again after.
TEST_F(Vulkan, LostDeviceIsMadeAgainKeepingTheState)
{
    demo.twirl_angle = 7.0f;
    demo.vertices = VertexPath::compute;
    vulkan_frame();
    vulkan_lose_device();
    vulkan_frame(); // nothing is drawn on a lost device
    ASSERT_TRUE(device_lost());
    std::string why;
    testing::internal::CaptureStdout();
    const bool remade = vulkan_renderer.remake_objects(why) == Answer::yes;
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(remade) << why;
    EXPECT_FALSE(device_lost());
    EXPECT_EQ(demo.twirl_angle, 7.0f);
    EXPECT_EQ(demo.vertices, VertexPath::compute);
    vulkan_frame();
    const auto worst = worst_from_model(vulkan_read_field(), used_by_frame());
    EXPECT_LE(worst[0], 1e-5);
    EXPECT_LE(worst[1], 1e-5);
    EXPECT_LE(worst[2], 1e-5 + demo.logo_scale * 1.5 / 255);
}

// With the status line shown, the passes are timed by timestamps: positive,
// finite figures, a frame at least the two passes; a way's own afresh.
TEST_F(Vulkan, StatusLineShowsTheTimestampsOfThePasses)
{
    demo.status = 1;
    for (VertexPath p : {VertexPath::readback, VertexPath::cpu}) {
        demo.vertices = p;
        for (int i = 0; i < 12; ++i)
            vulkan_frame();
        const PassTimes &t = vulkan_renderer.pass_times();
        EXPECT_TRUE(t.per_pass);
        EXPECT_GT(t.field.count(), 0u);
        EXPECT_GT(t.mesh.count(), 0u);
        EXPECT_LE(t.field.count(), 11u) << "the way's medians start afresh";
        EXPECT_GT(t.field.median(), 0.0);
        EXPECT_GT(t.mesh.median(), 0.0);
        EXPECT_TRUE(std::isfinite(t.frame.median()));
        EXPECT_GE(t.frame.median(), 0.5 * (t.field.median() + t.mesh.median()));
        const std::string line = status_line(vulkan_renderer.api, p, t);
        EXPECT_EQ(line.find("0.00 ms"), std::string::npos) << line;
    }
}

// With the status line on, each pass's first frames after a start are check
// frames: the pass submitted alone between two waits for the device, its
// timestamps held to that time by the core's rules. A figure is shown only
// when most check frames' readings were the pass's duration; a mesh whose
// first timestamp lavapipe writes after most of its work reads n/a.
TEST_F(Vulkan, PassTimesAreHeldToWaitsForTheDevice)
{
    demo.status = 1;
    for (VertexPath p : {VertexPath::readback, VertexPath::compute}) {
        SCOPED_TRACE(vertex_path_name(p));
        demo.vertices = p; // a start for both passes
        for (int i = 0; i < 14; ++i)
            vulkan_frame();
        // Per pass, in order: the readings of this way's start come last, the
        // checked ones first among them.
        std::array<std::vector<PassReading>, kTimedPasses> of;
        for (const VulkanReading &r : vulkan_take_readings())
            of[static_cast<std::size_t>(r.pass)].push_back(r.reading);
        const PassTimes &t = vulkan_renderer.pass_times();
        for (const TimedPass pass : {TimedPass::field, TimedPass::mesh}) {
            const std::vector<PassReading> &readings = of[static_cast<std::size_t>(pass)];
            ASSERT_GE(readings.size(), 10u);
            int checked = 0, bracketed = 0, late = 0;
            for (std::size_t i = 0; i < readings.size(); ++i) {
                if (readings[i].finished_ms < 0.0)
                    continue;
                late += i + 8 >= readings.size();
                // The last kCheckedFrames checks are this way's.
                ++checked;
            }
            for (std::size_t i = readings.size(), seen = 0; i-- > 0 && seen < kCheckedFrames;)
                if (readings[i].finished_ms >= 0.0) {
                    ++seen;
                    bracketed += judge_reading(readings[i]) == ReadingVerdict::duration;
                }
            EXPECT_GE(checked, kCheckedFrames);
            EXPECT_EQ(late, 0) << "checks go on after the first frames";
            const bool measured = pass == TimedPass::field ? t.field_measured : t.mesh_measured;
            EXPECT_EQ(measured, 2 * bracketed > kCheckedFrames) << bracketed;
            std::printf("%s: %d of the last %d checks bracketed\n", pass == TimedPass::field ? "field" : "mesh",
                        bracketed, kCheckedFrames);
        }
        std::printf("%s\n", status_line(vulkan_renderer.api, p, t).c_str());
    }
}

// A device without a need the renderer cannot do without: its report shows the
// row at 0, and make_objects is false with the line naming it. Without one
// that adds a way, the objects are made and V skips the way with its line.
TEST_F(Vulkan, DeviceWithoutANeedIsNamed)
{
    std::string why;
    vulkan_withhold_need("4 samples");
    testing::internal::CaptureStdout();
    EXPECT_EQ(vulkan_renderer.remake_objects(why), Answer::no);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("4 samples                        0"), std::string::npos) << out;
    EXPECT_NE(why.find("lacks a need: 4 samples"), std::string::npos) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos) << why;

    vulkan_withhold_need("feedback: transform feedback");
    testing::internal::CaptureStdout();
    ASSERT_EQ(vulkan_renderer.remake_objects(why), Answer::yes) << why;
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("feedback: transform feedback     0"), std::string::npos) << out;
    EXPECT_FALSE(vulkan_renderer.runnable_paths() & path_bit(VertexPath::feedback));
    EXPECT_EQ(vulkan_renderer.vertex_path_skips(),
              std::string("V skips what this renderer cannot run: ") +
                  (*vulkan_renderer.path_needs)[static_cast<std::size_t>(VertexPath::feedback)].unmade);
    vulkan_frame();

    vulkan_withhold_need("");
    testing::internal::CaptureStdout();
    ASSERT_EQ(vulkan_renderer.remake_objects(why), Answer::yes) << why;
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(runnable_paths().size(), kVertexPaths);
}

} // namespace
