// The frame plan: what it takes from the demo state, and the rings' transforms
// against rotations worked out by hand.
#include "core/frame.h"

#include "core/help_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Mat4 is stored by columns: the entries for output row r are 4 apart and the translation sits at
// 12 to 14. The bottom row is not used and there is no division by w, which is enough for
// transforms that only turn, scale and shift.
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
    // The cross product k x p, in that order, makes positive angles turn counterclockwise seen
    // from the tip of k: (1, 0, 0) turned 90 degrees about (0, 0, 1) gives (0, 1, 0).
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
    // Over the four rows each switch is seen both on and off.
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
        // A search from the end that may start no later than position 0 is a test for a prefix;
        // with the status off, the text must not begin this way.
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
    // Stops the test here, since front() and back() on an empty list are undefined.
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
        // The image of the origin is the translation alone; taking it from the image of (1, 0, 0)
        // leaves the scaled x axis.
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
    // The inner turn of 1.5 * 90 = 135 degrees acts on the point first, then the first ring's own
    // turn carries the result. Turns about different axes do not commute, so swapping the two
    // would give another point.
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

// The status line in rows of so many cells: after the way's name and at the
// double spaces between figures where a row can end there, else at a space,
// else anywhere.
TEST(StatusRows, BrokenWhereTheyReadAsUnits)
{
    const std::string gl = "WebGL 2 feedback: field 8.0 ms  mesh 61.2 ms  frame 80.2 ms  (V next, T hide)";
    const std::string gpu = "WebGPU compute: field 0.12 ms  mesh 57.3 ms  frame 88.2 ms  (V next, T hide)";
    struct Case {
        std::string line;
        size_t cells;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {gl, gl.size(), {gl}},
        {gl, 36, {"WebGL 2 feedback: field 8.0 ms", "mesh 61.2 ms  frame 80.2 ms", "(V next, T hide)"}},
        {gpu, 27, {"WebGPU compute:", "field 0.12 ms  mesh 57.3 ms", "frame 88.2 ms", "(V next, T hide)"}},
        {"frame 123.4 ms", 10, {"frame", "123.4 ms"}},
        {"readback:", 4, {"read", "back", ":"}},
        {"", 10, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(break_status_line(c.line, c.cells), c.rows) << c.line << " in " << c.cells;
    // At any width every row fits, starts and ends with a character, and the
    // rows hold the line's characters in order.
    for (size_t cells = 1; cells <= gl.size(); ++cells) {
        std::string all, kept;
        for (const std::string &row : break_status_line(gl, cells)) {
            ASSERT_FALSE(row.empty());
            EXPECT_LE(row.size(), cells);
            EXPECT_NE(row.front(), ' ') << cells;
            EXPECT_NE(row.back(), ' ') << cells;
            all += row;
        }
        for (const char ch : gl)
            if (ch != ' ')
                kept += ch;
        all.erase(std::remove(all.begin(), all.end(), ' '), all.end());
        EXPECT_EQ(all, kept) << cells;
    }
}

namespace
{

// A status line of feedback's at so many milliseconds a pass, on a screen
// w x h by `layout`'s rules.
FramePlan status_plan(int w, int h, ScreenLayout layout, bool status = true)
{
    DemoState s;
    s.winwide = w;
    s.winhigh = h;
    s.layout = layout;
    s.status = status ? 1 : 0;
    s.vertices = VertexPath::feedback;
    PassTimes t;
    t.per_pass = t.field_measured = t.mesh_measured = t.started = true;
    t.path = VertexPath::feedback;
    t.field.add(8.0);
    t.mesh.add(61.2);
    t.frame.add(80.2);
    return plan_frame(s, t, {.api = "WebGL 2"});
}

// WCAG's relative luminance of an sRGB colour, and the contrast of two.
double luminance(const std::array<double, 3> &c)
{
    double l = 0.0;
    const std::array<double, 3> weight = {0.2126, 0.7152, 0.0722};
    for (size_t i = 0; i < 3; ++i)
        l += weight[i] * (c[i] <= 0.04045 ? c[i] / 12.92 : std::pow((c[i] + 0.055) / 1.055, 2.4));
    return l;
}

double contrast(const std::array<double, 3> &a, const std::array<double, 3> &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// On a phone's 390 pixels the page's status line is three rows that end a gap
// before the Controls button's column, stacked up from its baseline on a box.
TEST(StatusRows, APhoneScreenBreaksTheLineOnItsBox)
{
    const FramePlan p = status_plan(390, 844, ScreenLayout::page);
    const std::string line = "WebGL 2 feedback: field 8.0 ms  mesh 61.2 ms  frame 80.2 ms  (V next, T hide)";
    ASSERT_EQ(p.status.text, line);
    ASSERT_EQ(p.status_rows.size(), 3u);
    const std::array<std::pair<const char *, int>, 3> rows = {
        {{"WebGL 2 feedback: field 8.0 ms", 36}, {"mesh 61.2 ms  frame 80.2 ms", 23}, {"(V next, T hide)", 10}}};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(p.status_rows[i].text, rows[i].first);
        EXPECT_EQ(p.status_rows[i].x, 10);
        EXPECT_EQ(p.status_rows[i].y, rows[i].second);
        const double end = 10 + 8.0 * static_cast<double>(p.status_rows[i].text.size());
        EXPECT_LE(end, 390 - kPageButtonColumn - kLayoutGap) << i;
    }
    // 3 pixels round the rows' cells: from 3 below the last baseline to 10
    // above the first, 30 cells wide.
    EXPECT_EQ(p.status_box.x, 7);
    EXPECT_EQ(p.status_box.y, 4);
    EXPECT_EQ(p.status_box.w, 8 * 30 + 6);
    EXPECT_EQ(p.status_box.h, 13 * 3 + 6);
    EXPECT_LE(p.status_box.x + p.status_box.w, 390 - kPageButtonColumn);
    EXPECT_EQ(p.status_box_color, kStatusBoxColor);
    EXPECT_LT(kStatusBoxColor[3], 1.0f) << "the mesh shows through";
}

// Where the line fits, as at 800 x 600 and on a landscape phone, it is drawn
// as it was, on the page on its box; the window never breaks it nor boxes it.
TEST(StatusRows, WideScreensAndTheWindowKeepOneLine)
{
    struct Case {
        int w, h;
        ScreenLayout layout;
        bool box;
    };
    for (const Case c : {Case{800, 600, ScreenLayout::page, true}, Case{844, 390, ScreenLayout::page, true},
                         Case{800, 600, ScreenLayout::window, false}, Case{390, 844, ScreenLayout::window, false},
                         Case{200, 200, ScreenLayout::window, false}}) {
        const FramePlan p = status_plan(c.w, c.h, c.layout);
        ASSERT_EQ(p.status_rows.size(), 1u) << c.w;
        EXPECT_EQ(p.status_rows[0].text, p.status.text);
        EXPECT_EQ(p.status_rows[0].x, p.status.x);
        EXPECT_EQ(p.status_rows[0].y, p.status.y);
        EXPECT_EQ(p.status.y, kStatusBaseline);
        if (c.box) {
            EXPECT_EQ(p.status_box.x, 7) << c.w;
            EXPECT_EQ(p.status_box.y, 4) << c.w;
            EXPECT_EQ(p.status_box.w, 8 * static_cast<int>(p.status.text.size()) + 6) << c.w;
            EXPECT_EQ(p.status_box.h, 13 + 6) << c.w;
        } else {
            EXPECT_EQ(p.status_box.w * p.status_box.h, 0) << c.w;
        }
        const FramePlan off = status_plan(c.w, c.h, c.layout, false);
        EXPECT_TRUE(off.status_rows.empty());
        EXPECT_EQ(off.status_box.w * off.status_box.h, 0);
    }
}

// The help's green on the box reads at better than 6 to 1 (WCAG asks 4.5 of
// small text) over a white mesh and over the background, where it reads at
// 1.4 to 1 over white without the box.
TEST(StatusRows, TheBoxKeepsTheGreenReadable)
{
    const std::array<double, 3> green = {kHelpColor[0], kHelpColor[1], kHelpColor[2]};
    for (const auto under : {std::array<double, 3>{1.0, 1.0, 1.0},
                             std::array<double, 3>{kClearColor[0], kClearColor[1], kClearColor[2]}}) {
        std::array<double, 3> box{};
        const double a = kStatusBoxColor[3];
        for (size_t i = 0; i < 3; ++i)
            box[i] = a * kStatusBoxColor[i] + (1.0 - a) * under[i];
        EXPECT_GT(contrast(green, box), 6.0) << under[0];
    }
    EXPECT_LT(contrast(green, {1.0, 1.0, 1.0}), 1.5);
}
