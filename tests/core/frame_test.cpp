// The frame plan: what it takes from the demo state, and the rings' transforms
// against rotations worked out by hand.
#include "core/frame.h"

#include "core/help_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

std::array<double, 3> apply(const Mat4 &m, std::array<double, 3> p)
{
    std::array<double, 3> out{};
    for (size_t r = 0; r < 3; ++r)
        out[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
    return out;
}

// Rodrigues' formula: p turned by `degrees` about the unit axis k.
std::array<double, 3> turned(std::array<double, 3> p, std::array<double, 3> k, double degrees)
{
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    const double dot = k[0] * p[0] + k[1] * p[1] + k[2] * p[2];
    const std::array<double, 3> cross = {k[1] * p[2] - k[2] * p[1], k[2] * p[0] - k[0] * p[2],
                                         k[0] * p[1] - k[1] * p[0]};
    std::array<double, 3> out{};
    for (size_t i = 0; i < 3; ++i)
        out[i] = p[i] * c + cross[i] * s + k[i] * dot * (1.0 - c);
    return out;
}

} // namespace

TEST(FramePlan, FollowsTheSwitches)
{
    struct Case {
        int help, status, showmesh, wireframe, rings;
    };
    for (const Case c : {Case{1, 0, 1, 0, 0}, Case{0, 1, 0, 1, 1}, Case{0, 0, 1, 1, 0}, Case{1, 1, 0, 0, 1}}) {
        DemoState s;
        s.help = c.help;
        s.status = c.status;
        s.showmesh = c.showmesh;
        s.wireframe = c.wireframe;
        s.rings = c.rings;
        s.vertices = VertexPath::cpu;
        const FramePlan p = plan_frame(s, PassTimes{});
        EXPECT_EQ(p.help.size(), c.help ? kHelpLines.size() : 0u);
        EXPECT_EQ(p.show_status, c.status != 0);
        EXPECT_EQ(p.status.text.rfind("cpu: ", 0) == 0, c.status != 0) << p.status.text;
        EXPECT_EQ(p.mesh, c.showmesh != 0);
        EXPECT_EQ(p.wireframe, c.wireframe != 0);
        EXPECT_EQ(p.field.rings, c.rings != 0);
        EXPECT_EQ(p.field.path, VertexPath::cpu);
    }
}

TEST(FramePlan, KeyListFromTheTopLeftCorner)
{
    DemoState s;
    s.winhigh = 300;
    const FramePlan p = plan_frame(s, PassTimes{});
    ASSERT_FALSE(p.help.empty());
    EXPECT_EQ(p.help.front().x, kHelpLeft);
    EXPECT_EQ(p.help.front().y, help_line_y(300, 1));
    EXPECT_EQ(p.help[1].y, p.help[0].y - kHelpLineHeight);
    EXPECT_STREQ(p.help.back().text.c_str(), kHelpLines.back());
}

TEST(FramePlan, RingsTumbleEachInsideTheOneBefore)
{
    // At rest every ring sits at the rings' offset, scaled.
    for (const Mat4 &m : ring_modelviews(0.0f, 0.0f)) {
        const auto o = apply(m, {0.0, 0.0, 0.0}), x = apply(m, {1.0, 0.0, 0.0});
        EXPECT_NEAR(o[2], kRingsOffset[2], 1e-12);
        EXPECT_NEAR(x[0] - o[0], kRingsScale, 1e-12);
    }
    // The first ring turned 90 degrees about (0, 1, 1); the second turns 1.5
    // times as far about (-1, 1, 0) inside it.
    const double r = 1.0 / std::sqrt(2.0);
    const auto rings = ring_modelviews(90.0f, 0.0f);
    const std::array<double, 3> p = {0.3, -0.2, 0.7};
    const auto first = turned(p, {0.0, r, r}, 90.0);
    const auto second = turned(turned(p, {-r, r, 0.0}, 135.0), {0.0, r, r}, 90.0);
    const auto got0 = apply(rings[0], p), got1 = apply(rings[1], p);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(got0[i], kRingsOffset[i] + kRingsScale * first[i], 1e-9) << i;
        EXPECT_NEAR(got1[i], kRingsOffset[i] + kRingsScale * second[i], 1e-9) << i;
    }
}

// Everything drawn comes with the plan: the colours, the fog, the key list's
// box, the drawing buffer and the status line as shown, led by the API.
TEST(FramePlan, CarriesWhatEveryRendererDraws)
{
    DemoState s;
    s.winwide = 640;
    s.winhigh = 480;
    s.status = 1;
    s.vertices = VertexPath::compute;
    const FramePlan p =
        plan_frame(s, PassTimes{}, {.api = "WebGPU", .buffer_wide = 1280, .buffer_high = 960, .density = 2.0f});
    EXPECT_EQ(p.clear_color, kClearColor);
    EXPECT_EQ(p.fog_color, kClearColor);
    EXPECT_EQ(p.fog_start, kFogStart);
    EXPECT_EQ(p.fog_end, kFogEnd);
    EXPECT_EQ(p.text_color, (std::array<float, 4>{kHelpColor[0], kHelpColor[1], kHelpColor[2], 1.0f}));
    EXPECT_EQ(p.buffer_wide, 1280);
    EXPECT_EQ(p.buffer_high, 960);
    EXPECT_EQ(p.density, 2.0f);
    EXPECT_EQ(p.status.text, "WebGPU compute: frame n/a  (V next, T hide)");
    // The key list's box from the top-left corner, 28 cells wide, in window pixels.
    EXPECT_EQ(p.help_box.x, kHelpLeft);
    EXPECT_EQ(p.help_box.y + p.help_box.h, 480);
    EXPECT_EQ(p.help_box.w, 224);
    EXPECT_EQ(p.help_box.h, kHelpBottom);
    EXPECT_GE(p.help_box.x + p.help_box.w, help_right()) << "the widest line fits";
    s.help = 0;
    EXPECT_EQ(plan_frame(s, PassTimes{}).help_box.w, 0);
    // Without a surface of its own the buffer is the window.
    const FramePlan w = plan_frame(s, PassTimes{});
    EXPECT_EQ(w.buffer_wide, 640);
    EXPECT_EQ(w.buffer_high, 480);
    EXPECT_EQ(w.status.text, "compute: frame n/a  (V next, T hide)");
}

// Each ring's combined matrix is the projection times its modelview, in
// double, rounded once to float.
TEST(FramePlan, RingMatricesMultipliedOnce)
{
    DemoState s;
    s.rot1 = 37.0f;
    s.rot2 = 55.5f;
    s.fieldsize = 200;
    const FieldPlan f = plan_field(s);
    for (size_t i = 0; i < 3; ++i) {
        const Mat4 m = multiply(f.rings_projection, f.ring_modelview[i]);
        for (size_t k = 0; k < 16; ++k)
            EXPECT_EQ(f.ring_mvp[i][k], static_cast<float>(m[k])) << i << ", " << k;
    }
}
