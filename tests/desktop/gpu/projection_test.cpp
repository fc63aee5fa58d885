// The viewport and projections `reshape` leaves in the GL, and the window size
// the reshape callback records.
#include "core/state.h"
#include "desktop/renderer/opengl/screen.h"
#include "tests/desktop/support/gl_helpers.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{

std::array<double, 16> projection_matrix()
{
    std::array<double, 16> m{};
    glGetDoublev(GL_PROJECTION_MATRIX, m.data());
    return m;
}

std::array<GLint, 4> viewport()
{
    std::array<GLint, 4> v{};
    glGetIntegerv(GL_VIEWPORT, v.data());
    return v;
}

// gluPerspective's matrix, column by column, in double precision.
std::array<double, 16> perspective_model(double fovy_degrees, double aspect, double znear, double zfar)
{
    const double f = 1.0 / std::tan(fovy_degrees * 3.141592653589793 / 360.0);
    std::array<double, 16> m{};
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (zfar + znear) / (znear - zfar);
    m[11] = -1.0;
    m[14] = 2.0 * zfar * znear / (znear - zfar);
    return m;
}

void expect_matrix_near(const std::array<double, 16> &got, const std::array<double, 16> &want)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(got[i], want[i], 1e-6 * std::max(1.0, std::fabs(want[i]))) << "element " << i;
}

GLint matrix_mode()
{
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    return mode;
}

} // namespace

// The callback records the size; the next frame's mesh pass takes its perspective.
TEST(Reshape, WindowCallbackRecordsTheSizeAndTheFrameTakesThePerspective)
{
    resize_window(1000, 500);
    EXPECT_EQ(demo.winwide, 1000);
    EXPECT_EQ(demo.winhigh, 500);
    run_frame();
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 1000, 500}));
    EXPECT_EQ(matrix_mode(), GL_MODELVIEW);
    expect_matrix_near(projection_matrix(), perspective_model(60.0, 2.0, 0.8, 8.0));
}

TEST(Reshape, OrthographicIsOneUnitAPixelFromTheBottomLeft)
{
    set_view(128, 128, reshape_projection(128, 128, true));
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 128, 128}));
    EXPECT_EQ(matrix_mode(), GL_MODELVIEW);
    const auto m = projection_matrix();
    // (0, 0) and (128, 128) land on the corners of clip space, -1 and +1.
    for (double v : {0.0, 128.0}) {
        EXPECT_NEAR(m[0] * v + m[12], v == 0.0 ? -1.0 : 1.0, 1e-6) << v;
        EXPECT_NEAR(m[5] * v + m[13], v == 0.0 ? -1.0 : 1.0, 1e-6) << v;
    }
    EXPECT_EQ(demo.winwide, 800) << "passes do not change the recorded window size";
    EXPECT_EQ(demo.winhigh, 600);
}

TEST(Reshape, ZeroHeightGivesAFinitePerspective)
{
    set_view(800, 0, reshape_projection(800, 0, false));
    expect_matrix_near(projection_matrix(), perspective_model(60.0, 1.0, 0.8, 8.0));
}
