// The help overlay on a real context: where its lines land, and the state it
// leaves for the rest of the frame and the next.
#include "core/state.h"
#include "desktop/renderer/opengl/screen.h"
#include "tests/desktop/support/gl_helpers.h"

#include <GL/freeglut.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// The text colour (0.2, 1.0, 0.2) in the 8-bit window.
bool is_text(const Picture &p, int x, int y)
{
    const unsigned char *c = p.at(x, y);
    return c[0] == 51 && c[1] == 255 && c[2] == 51;
}

// A glyph of the 8 by 13 font reaches 2 rows below its raster position and 10 above.
constexpr int kBelow = 2, kAbove = 10;

// The key list as a user reads it.
constexpr std::array<const char *, 15> kExpectedLines = {
    "Press the following keys:", " up and down arrow for tilt",
    " W toggles wireframe",      " M toggles mesh",
    " F toggles fullscreen",     " R toggles rings",
    " { or } adj ripple freq",   " [ or ] adj ripple scale",
    " ' or ; adj logo scale",    " , or . adj twirl angle",
    " H toggles help",           " V cycles vertex paths",
    " T toggles status line",    " D toggles data path",
    " G toggles times graph",
};
constexpr int kLines = static_cast<int>(kExpectedLines.size());
// The rows from the top that the block covers: the last line's descent.
constexpr int kBlockRows = 10 + 13 * (kLines - 1) + kBelow + 1;

// Checks the help block of a picture of a window `h` pixels high: every text pixel
// lies in the 13-row band of a line that starts inside the window, between the
// line's first visible character and its end; every such line shows its first and
// last characters.
void expect_help_block(const Picture &p, int h)
{
    ASSERT_EQ(p.height, h);
    std::vector<int> line_of_row(static_cast<size_t>(h), 0);
    for (int n = 1; n <= kLines; ++n) {
        const int y = h - 10 - 13 * (n - 1);
        if (y < 0)
            continue; // an invalid raster position draws nothing
        for (int r = y - kBelow; r <= y + kAbove; ++r)
            if (r >= 0 && r < h)
                line_of_row[static_cast<size_t>(r)] = n;
    }
    std::array<int, kLines + 1> first{}, last{};
    first.fill(1 << 30);
    last.fill(-1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < p.width; ++x) {
            if (!is_text(p, x, y))
                continue;
            const int n = line_of_row[static_cast<size_t>(y)];
            ASSERT_NE(n, 0) << "text pixel outside every line's band at (" << x << ", " << y << ")";
            first[static_cast<size_t>(n)] = std::min(first[static_cast<size_t>(n)], x);
            last[static_cast<size_t>(n)] = std::max(last[static_cast<size_t>(n)], x);
        }
    for (int n = 1; n <= kLines; ++n) {
        const char *text = kExpectedLines[static_cast<size_t>(n - 1)];
        const int len = static_cast<int>(std::strlen(text));
        const int lead = text[0] == ' ' ? 1 : 0;
        const int y = h - 10 - 13 * (n - 1);
        if (y < 0) {
            EXPECT_EQ(last[static_cast<size_t>(n)], -1) << "line " << n;
            continue;
        }
        // Characters are 8 pixels wide from x = 10 on.
        EXPECT_GE(first[static_cast<size_t>(n)], 10 + 8 * lead) << "line " << n;
        EXPECT_LT(first[static_cast<size_t>(n)], 10 + 8 * (lead + 1)) << "line " << n;
        EXPECT_GE(last[static_cast<size_t>(n)], 10 + 8 * (len - 1)) << "line " << n;
        EXPECT_LT(last[static_cast<size_t>(n)], 10 + 8 * len) << "line " << n;
    }
}

TEST(HelpOverlay, FifteenLinesInTheTopLeftCorner) { expect_help_block(run_frame_picture(), 600); }

TEST(HelpOverlay, StaysAnchoredTopLeftAfterResizes)
{
    for (const auto &[w, h] : std::vector<std::pair<int, int>>{{1024, 768}, {640, 300}, {1000, 100}}) {
        resize_window(w, h);
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        expect_help_block(run_frame_picture(), h);
    }
}

// Glyph for glyph: the overlay's text pixels are those of the expected lines
// written in the same font at the same places, and nowhere else.
TEST(HelpOverlay, ShowsTheFifteenLinesLetterForLetter)
{
    demo.showmesh = 0;
    const Picture overlay = run_frame_picture();
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0.0, 800.0, 0.0, 600.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(0.2f, 1.0f, 0.2f);
    for (int n = 1; n <= kLines; ++n) {
        glRasterPos2i(10, 600 - 10 - 13 * (n - 1));
        for (const char *c = kExpectedLines[static_cast<size_t>(n - 1)]; *c; ++c)
            glutBitmapCharacter(GLUT_BITMAP_8_BY_13, static_cast<unsigned char>(*c));
    }
    glColor3f(1.0f, 1.0f, 1.0f);
    Picture expected{800, 600, read_window_rgb()};
    int differ = 0, first_x = -1, first_y = -1, text = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            text += is_text(expected, x, y);
            if (is_text(overlay, x, y) != is_text(expected, x, y) && differ++ == 0)
                first_x = x, first_y = y;
        }
    EXPECT_GT(text, 1000);
    EXPECT_EQ(differ, 0) << "first at (" << first_x << ", " << first_y << ")";
}

TEST(HelpOverlay, HelpOffDrawsNoText)
{
    demo.help = 0;
    const Picture p = run_frame_picture();
    for (int y = 600 - kBlockRows; y < 600; ++y)
        for (int x = 0; x < 240; ++x)
            ASSERT_FALSE(is_text(p, x, y)) << x << ", " << y;
}

struct GlState {
    GLint mode = 0, projection_depth = 0, modelview_depth = 0;
    std::array<GLfloat, 16> projection{}, modelview{};
    std::array<GLfloat, 4> color{}, raster{}, raster_color{};
    GLint raster_valid = 0;
    bool operator==(const GlState &) const = default;
};

GlState gl_state()
{
    GlState s;
    glGetIntegerv(GL_MATRIX_MODE, &s.mode);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &s.projection_depth);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &s.modelview_depth);
    glGetFloatv(GL_PROJECTION_MATRIX, s.projection.data());
    glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview.data());
    glGetFloatv(GL_CURRENT_COLOR, s.color.data());
    glGetFloatv(GL_CURRENT_RASTER_POSITION, s.raster.data());
    glGetFloatv(GL_CURRENT_RASTER_COLOR, s.raster_color.data());
    glGetIntegerv(GL_CURRENT_RASTER_POSITION_VALID, &s.raster_valid);
    return s;
}

TEST(HelpOverlay, LeavesMatricesModeColourAndRasterPositionAsFound)
{
    run_frame();
    for (GLenum mode : {GL_MODELVIEW, GL_PROJECTION}) {
        // A perspective and a transform that are not the overlay's own.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(-1.0, 1.0, -0.75, 0.75, 0.8, 8.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(0.1f, -0.2f, -3.0f);
        glRotatef(-60.0f, 1.0f, 0.0f, 0.0f);
        glColor4f(0.7f, 0.6f, 0.5f, 0.4f);
        glRasterPos3f(0.25f, 0.5f, 0.0f);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glMatrixMode(mode);
        const GlState before = gl_state();
        ASSERT_EQ(before.raster_valid, GL_TRUE);
        opengl2_renderer.draw_pass(FramePass::text, plan_frame(demo, PassTimes{}));
        EXPECT_TRUE(gl_state() == before) << "entered with matrix mode " << mode;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    glMatrixMode(GL_MODELVIEW);
}

TEST(HelpOverlay, NextFrameIsNotTinted)
{
    run_frame();
    const Picture p = run_frame_picture();
    GLfloat color[4];
    glGetFloatv(GL_CURRENT_COLOR, color);
    EXPECT_EQ((std::array<GLfloat, 4>{color[0], color[1], color[2], color[3]}),
              (std::array<GLfloat, 4>{1.0f, 1.0f, 1.0f, 1.0f}));
    // The same preview and mesh, from the same field, drawn with white set on purpose.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    const FramePlan plan = plan_frame(demo, PassTimes{});
    opengl2_renderer.draw_pass(FramePass::preview, plan);
    opengl2_renderer.draw_pass(FramePass::mesh, plan);
    const std::vector<unsigned char> white = read_window_rgb();
    int differ = 0, first_x = -1, first_y = -1;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            if (x < 240 && y >= 600 - kBlockRows)
                continue; // the help block
            if (std::memcmp(p.at(x, y), &white[(static_cast<size_t>(y) * 800 + x) * 3], 3) != 0 && differ++ == 0) {
                first_x = x;
                first_y = y;
            }
        }
    EXPECT_EQ(differ, 0) << "first at (" << first_x << ", " << first_y << ")";
}

TEST(HelpOverlay, PreviewShowsTheTexelsUnchangedAfterAnOverlay)
{
    demo.showmesh = 0;
    run_frame();
    const Picture p = run_frame_picture();
    // tx still holds the field of that frame.
    std::vector<float> texels(128 * 128 * 4);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, gl2().tx);
    glGetTexImage(GL_TEXTURE_RECTANGLE_ARB, 0, GL_RGBA, GL_FLOAT, texels.data());
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
    int worst = 0;
    for (int j = 0; j < 128; ++j)
        for (int i = 0; i < 128; ++i)
            for (int c = 0; c < 3; ++c) {
                const double v =
                    std::clamp(static_cast<double>(texels[(static_cast<size_t>(j) * 128 + i) * 4 + c]), 0.0, 1.0);
                const int expected = static_cast<int>(v * 255.0 + 0.5);
                // Each texel covers a 2 by 2 block from (272, 292).
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        worst = std::max(worst, std::abs(p.at(272 + 2 * i + dx, 292 + 2 * j + dy)[c] - expected));
            }
    EXPECT_LE(worst, 1);
}

// The box under a page's status line, as the contract has every renderer draw
// it where a plan has one (the window's own plans have none): the box's colour
// blended by its alpha over what is there, the rows on it, the blend off after.
TEST(StatusLineBox, APagesPlanDrawsItsRowsOnTheBlendedBox)
{
    demo.help = 0;
    demo.status = 1;
    demo.layout = ScreenLayout::page;
    const FramePlan plan = plan_frame(demo, PassTimes{});
    ASSERT_EQ(plan.status_rows.size(), 1u);
    const PixelBox b = plan.status_box;
    ASSERT_GT(b.w * b.h, 0);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    opengl2_renderer.draw_pass(FramePass::text, plan);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const Picture p{800, 600, read_window_rgb()};
    const auto &c = plan.status_box_color;
    int text = 0;
    for (int y = b.y - 2; y < b.y + b.h + 2; ++y)
        for (int x = b.x - 2; x < b.x + b.w + 2; ++x) {
            const bool inside = x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h;
            if (is_text(p, x, y)) {
                ASSERT_TRUE(inside) << x << ", " << y;
                ++text;
                continue;
            }
            for (int k = 0; k < 3; ++k) {
                const double want = inside ? 255.0 * (c[3] * c[static_cast<size_t>(k)] + (1.0 - c[3])) : 255.0;
                ASSERT_NEAR(p.at(x, y)[k], want, 1.5) << x << ", " << y << " channel " << k;
            }
        }
    EXPECT_GT(text, 200);
}

} // namespace
