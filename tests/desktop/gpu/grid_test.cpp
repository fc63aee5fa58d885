// The field at a size other than the default (ONDALIX_TEST_GRID points a side):
// the objects made for it, every texel of vbo against the model, the preview of
// the whole field, and the start-up's renderer-limit and out-of-memory paths.
#include "core/preview.h"
#include "core/state.h"
#include "desktop/platform/startup.h"
#include "desktop/renderer/opengl/field.h"
#include "tests/desktop/gpu/heightfield_frame.h"
#include "tests/desktop/support/gl_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace
{

// Before main, so that GlEnvironment's initGL makes every object at this size,
// as --grid does for the program.
const int kGrid = (demo.fieldsize = ONDALIX_TEST_GRID);

// llvmpipe lands within 1.5e-6 of the model at 128; a wrong size, middle or
// texel centre is off by a good part of a spacing (1/kGrid) or more.
constexpr double kTolerance = 1e-5;

void expect_field(const Frame &frame, const char *what, const model::Logo &logo = {},
                  double height_tolerance = kTolerance)
{
    ASSERT_EQ(frame.texels.size(), static_cast<size_t>(kGrid) * kGrid);
    double worst[4] = {0, 0, 0, 0};
    int worst_at[4] = {-1, -1, -1, -1};
    for (int r = 0; r < kGrid; ++r)
        for (int c = 0; c < kGrid; ++c) {
            const std::array<double, 4> want = model::texel(frame.used, c, r, false, logo, kGrid);
            const std::array<float, 4> &have = frame.texels[static_cast<size_t>(kGrid * r + c)];
            for (size_t k = 0; k < 4; ++k) {
                const double e = std::isnan(have[k]) ? INFINITY : std::fabs(have[k] - want[k]);
                if (!(e <= worst[k])) {
                    worst[k] = e;
                    worst_at[k] = kGrid * r + c;
                }
            }
        }
    const double tolerance[4] = {kTolerance, kTolerance, height_tolerance, 0.0};
    for (size_t k = 0; k < 4; ++k)
        EXPECT_LE(worst[k], tolerance[k])
            << what << ": "
            << "xyzw"[k] << " worst at texel (" << worst_at[k] % kGrid << ", " << worst_at[k] / kGrid << ")";
}

model::Logo read_logo()
{
    model::Logo out;
    const GLint bound = gl_integer(GL_TEXTURE_BINDING_2D);
    glBindTexture(GL_TEXTURE_2D, gl2().logo);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &out.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &out.height);
    out.red.resize(static_cast<size_t>(out.width) * out.height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_FLOAT, out.red.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    return out;
}

GLint texture_level(GLenum target, GLenum binding, GLuint name, GLenum what)
{
    const GLint bound = gl_integer(binding);
    GLint v = -1;
    glBindTexture(target, name);
    glGetTexLevelParameteriv(target, 0, what, &v);
    glBindTexture(target, static_cast<GLuint>(bound));
    return v;
}

GLint rectangle_level(GLuint name, GLenum what)
{
    return texture_level(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_BINDING_RECTANGLE_ARB, name, what);
}

// The renderer's largest rectangle texture, reported one point short of the field.
void (*g_real_get_integer)(GLenum, GLint *) = nullptr;
void small_rectangle_limit(GLenum what, GLint *out)
{
    g_real_get_integer(what, out);
    if (what == GL_MAX_RECTANGLE_TEXTURE_SIZE_ARB)
        *out = kGrid - 1;
}

// The index buffer asks for more than any memory holds: the GL's own GL_OUT_OF_MEMORY.
void (*g_real_buffer_data)(GLenum, GLsizeiptr, const void *, GLenum) = nullptr;
void huge_index_buffer(GLenum target, GLsizeiptr size, const void *data, GLenum usage)
{
    if (target == GL_ELEMENT_ARRAY_BUFFER)
        g_real_buffer_data(target, GLsizeiptr{1} << 60, nullptr, usage);
    else
        g_real_buffer_data(target, size, data, usage);
}

// The field's texture asks for 8192 by 8192 texels, a gigabyte in floats and a
// quarter of one in bytes, where the address space has room for neither: the
// GL's own GL_OUT_OF_MEMORY, and a target that no format completes.
void (*g_real_tex_image)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void *) = nullptr;
void huge_field_texture(GLenum target, GLint level, GLint internal_format, GLsizei w, GLsizei h, GLint border,
                        GLenum format, GLenum type, const void *data)
{
    if (target == GL_TEXTURE_RECTANGLE_ARB)
        w = h = 8192;
    g_real_tex_image(target, level, internal_format, w, h, border, format, type, data);
}

void limit_address_space_to_what_is_used_and(rlim_t spare)
{
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    const rlimit limit{pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + spare, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
}

} // namespace

TEST(Grid, ObjectsFollowTheSize)
{
    ASSERT_EQ(demo.fieldsize, ONDALIX_TEST_GRID);
    EXPECT_EQ(rectangle_level(gl2().tx, GL_TEXTURE_WIDTH), kGrid);
    EXPECT_EQ(rectangle_level(gl2().tx, GL_TEXTURE_HEIGHT), kGrid);
    GLint rb_size[2] = {-1, -1};
    const GLint bound_rb = gl_integer(GL_RENDERBUFFER_BINDING_EXT);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, gl2().rb);
    glGetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_WIDTH_EXT, &rb_size[0]);
    glGetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_HEIGHT_EXT, &rb_size[1]);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, static_cast<GLuint>(bound_rb));
    EXPECT_EQ(rb_size[0], kGrid);
    EXPECT_EQ(rb_size[1], kGrid);
    GLint ibo_size = -1;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl2().ibo);
    glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &ibo_size);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    EXPECT_EQ(ibo_size, (kGrid - 1) * (kGrid - 1) * 6 * 4);
    GLfloat uniform = -1;
    glGetUniformfvARB(gl2().ripple_pr, glGetUniformLocationARB(gl2().ripple_pr, "fieldsize"), &uniform);
    EXPECT_EQ(uniform, static_cast<float>(kGrid));

    const FieldObjects objects = read_field_objects();
    EXPECT_EQ(objects.buffer_size, kGrid * kGrid * 16);
    EXPECT_EQ(rectangle_level(gl2().atanmap, GL_TEXTURE_WIDTH), kGrid);
    for (int r = 0; r < kGrid; ++r)
        for (int c = 0; c < kGrid; ++c)
            ASSERT_EQ(objects.angles[static_cast<size_t>(kGrid * r + c)], model::angle_fraction(c, r, false, kGrid))
                << c << "," << r;
}

TEST(Grid, FieldAgainstTheModel)
{
    const GLuint shipped = gl2().logo;
    ASSERT_NE(shipped, 0u);
    // llvmpipe filters the 8-bit logo in 8-bit fixed point: good to one level.
    expect_field(frame_with({}), "start values, shipped logo", read_logo(), kTolerance + 0.5 * 1.5 / 255);
    gl2().logo = 0;
    struct Case {
        const char *what;
        model::Field f;
        float phase;
    } cases[] = {
        {"start values", {}, 0.0f},
        {"dense ripples, centres apart", {50.0, 0.45, 0, 0.5, 0, {0.3, 0.7, 0.8, 0.25}}, -2.0f},
        {"twirl", {30.0, 0.05, 0, 0.5, 30.0, {0.5, 0.5, 0.5, 0.5}}, -5.0f},
        {"centre in a corner, twirl back", {12.0, 0.2, 0, 0.5, -30.0, {0.0, 0.0, 0.5, 0.5}}, -17.3f},
    };
    for (const Case &c : cases) {
        demo.ripple_xlate = c.phase;
        expect_field(frame_with(c.f), c.what);
    }
    // Without twirl the middle point lands at the field's middle, turned onto (0, 1).
    const Frame flat = frame_with({});
    const int m = kGrid / 2;
    EXPECT_NEAR(texel_at(flat, m, m, 0), 0.5, 1e-6);
    EXPECT_NEAR(texel_at(flat, m, m, 1), 0.5 + std::hypot(m + 0.5 - kGrid / 2.0, m + 0.5 - kGrid / 2.0) / kGrid, 1e-6);
    gl2().logo = shipped;
}

// The 256-pixel square shows the whole field: each pixel the texel its centre falls in.
TEST(Grid, PreviewShowsTheWholeField)
{
    demo.showmesh = 0;
    demo.help = 0;
    gl2().logo = 0;
    model::Field f;
    f.twirl = 3.0;
    set_state(f);
    const Picture picture = run_frame_picture();
    const std::vector<std::array<float, 4>> field = read_vbo();
    const auto corners = preview_corners(demo.winwide, demo.winhigh);
    const int left = static_cast<int>(corners[0].x), bottom = static_cast<int>(corners[0].y);
    int worst = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const int c = static_cast<int>((x + 0.5) * kGrid / 256), r = static_cast<int>((y + 0.5) * kGrid / 256);
            const std::array<float, 4> &t = field[static_cast<size_t>(kGrid * r + c)];
            const unsigned char *p = picture.at(left + x, bottom + y);
            for (int k = 0; k < 3; ++k)
                worst = std::max(worst,
                                 std::abs(p[k] - static_cast<int>(model::unorm8(t[static_cast<size_t>(k)]) * 255.0)));
        }
    EXPECT_LE(worst, 1);
    demo.showmesh = 1;
    demo.help = 1;
}

// A renderer whose largest rectangle texture is smaller than the field: one line, status 1.
TEST(GridDeathTest, BeyondTheRendererLimitEndsTheStart)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    char expected[200];
    std::snprintf(expected, sizeof expected,
                  "The field of %d by %d points does not fit this renderer: its largest rectangle texture is %d by "
                  "%d\n$",
                  kGrid, kGrid, kGrid - 1, kGrid - 1);
    EXPECT_EXIT(
        {
            dup2(2, 1);
            g_real_get_integer = epoxy_glGetIntegerv;
            epoxy_glGetIntegerv = small_rectangle_limit;
            make_renderer_objects();
            std::puts("initGL went on");
            std::exit(0);
        },
        testing::ExitedWithCode(1), expected);
}

TEST(GridDeathTest, OutOfMemoryEndsTheStart)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    char expected[200];
    std::snprintf(expected, sizeof expected, "The renderer has not enough memory for the field of %d by %d points\n$",
                  kGrid, kGrid);
    EXPECT_EXIT(
        {
            dup2(2, 1);
            g_real_buffer_data = epoxy_glBufferData;
            epoxy_glBufferData = huge_index_buffer;
            make_renderer_objects();
            std::puts("initGL went on");
            std::exit(0);
        },
        testing::ExitedWithCode(1), expected);
}

// Out of memory for the field's own target is said as such, not as the
// framebuffer status that the missing image leaves.
TEST(GridDeathTest, NoMemoryForTheTargetIsSaidAsMemory)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    char expected[200];
    std::snprintf(expected, sizeof expected, "The renderer has not enough memory for the field of %d by %d points\n$",
                  kGrid, kGrid);
    EXPECT_EXIT(
        {
            dup2(2, 1);
            g_real_tex_image = epoxy_glTexImage2D;
            epoxy_glTexImage2D = huge_field_texture;
            limit_address_space_to_what_is_used_and(rlim_t{64} << 20);
            make_renderer_objects();
            std::puts("initGL went on");
            std::exit(0);
        },
        testing::ExitedWithCode(1), expected);
}
