// The height field on the float target: every texel of vbo after a frame
// against the double-precision model, and the state the pass leaves behind.
#include "core/state.h"
#include "desktop/platform/startup.h"
#include "desktop/renderer/opengl/field.h"
#include "tests/desktop/gpu/heightfield_frame.h"
#include "tests/desktop/support/gl_helpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace
{

// The GPU evaluates in single precision: sin() of arguments up to about 70
// (dist x freq), twirl angles up to about 33 radians, interpolated texture
// coordinates. llvmpipe lands within 1.5e-6 of the model; the tolerance leaves
// room for other float hardware, while a wrong term, sign or constant is off by
// 1e-3 or far more.
constexpr double kPositionTolerance = 1e-5;
constexpr double kHeightTolerance = 1e-5;
// Near the phase bound the float sum dist x freq + phase is itself only good
// to half a spacing at 3300 (1.2e-4 rad), times the amplitude 2 x scale.
constexpr double kPhaseSpacingAtBound = 0x1p-12;

struct Worst {
    double error = 0.0;
    int c = -1, r = -1;
};

void expect_field(const std::vector<std::array<float, 4>> &got, const model::Field &f, const char *what,
                  double height_tolerance = kHeightTolerance, const model::Logo &logo = {})
{
    std::array<Worst, 4> worst{};
    for (int r = 0; r < 128; ++r)
        for (int c = 0; c < 128; ++c) {
            const std::array<double, 4> want = model::texel(f, c, r, false, logo);
            const std::array<float, 4> &have = got[static_cast<size_t>(128 * r + c)];
            for (size_t k = 0; k < 4; ++k) {
                const double e = std::isnan(have[k]) ? INFINITY : std::fabs(have[k] - want[k]);
                if (!(e <= worst[k].error))
                    worst[k] = {e, c, r};
            }
        }
    const char *names = "xyzw";
    const double tolerance[4] = {kPositionTolerance, kPositionTolerance, height_tolerance, 0.0};
    for (size_t k = 0; k < 4; ++k)
        EXPECT_LE(worst[k].error, tolerance[k])
            << what << ": " << names[k] << " worst at texel (" << worst[k].c << ", " << worst[k].r << ")";
}

model::Logo read_logo()
{
    model::Logo out;
    if (gl2().logo == 0)
        return out;
    glBindTexture(GL_TEXTURE_2D, gl2().logo);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &out.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &out.height);
    out.red.resize(static_cast<size_t>(out.width) * out.height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_FLOAT, out.red.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return out;
}

void expect_field(const Frame &frame, const char *what, double height_tolerance = kHeightTolerance)
{
    expect_field(frame.texels, frame.used, what, height_tolerance);
}

} // namespace

TEST(HeightField, FloatTargetAndAngleMapFormats)
{
    ASSERT_TRUE(float_formats());
    const FieldObjects objects = read_field_objects();
    EXPECT_EQ(objects.target_format, GL_RGBA32F_ARB);
    EXPECT_EQ(objects.angle_format, GL_RGBA32F_ARB);
    for (int r = 0; r < 128; ++r)
        for (int c = 0; c < 128; ++c)
            ASSERT_EQ(objects.angles[static_cast<size_t>(128 * r + c)], model::angle_fraction(c, r, false))
                << c << "," << r;
    EXPECT_EQ(objects.buffer_size, 262144);
    EXPECT_EQ(objects.buffer_usage, GL_STREAM_COPY);
}

// Both centres in the middle, the start values, and the logo as it was loaded
// (none: its term is 0; else the model samples the texture read back).
// Both centres in the middle, the start values, and the shipped logo, which
// the model samples from the texture read back.
TEST(HeightField, StartState)
{
    ASSERT_NE(gl2().logo, 0u) << "the shipped logo did not load";
    EXPECT_EQ(demo.center, (std::array<float, 4>{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(demo.ripple_xlate, 0.0f);
    run_frame();
    EXPECT_EQ(demo.ripple_xlate, -0.1f);
    // llvmpipe filters an 8-bit texture in 8-bit fixed point: the sampled red
    // is good to one level, 1/255, measured at exactly that.
    const double logo_tolerance = demo.logo_scale * 1.5 / 255;
    expect_field(read_vbo(), used_by_frame(), "start", kHeightTolerance + logo_tolerance, read_logo());
}

TEST(HeightField, NoLogoGivesNoRelief)
{
    gl2().logo = 0;
    model::Field flat;
    flat.scale = 0.0;
    const Frame frame = frame_with(flat);
    for (const auto &t : frame.texels)
        ASSERT_EQ(t[2], 0.0f);
    expect_field(frame, "no logo");
}

TEST(HeightField, RipplesWithoutLogo)
{
    gl2().logo = 0;
    struct Case {
        const char *what;
        model::Field f;
        float phase;
    } cases[] = {
        {"start values", {}, 0.0f},
        {"dense, strong ripples", {50.0, 0.45, 0, 0.5, 0, {0.3, 0.7, 0.8, 0.25}}, -2.0f},
        {"centres apart", {12.0, 0.2, 0, 0.5, 0, {0.1, 0.5, 0.9, 0.5}}, -17.3f},
    };
    for (const Case &c : cases) {
        demo.ripple_xlate = c.phase;
        expect_field(frame_with(c.f), c.what);
    }
}

// The spiral: the middle turns by almost the whole angle, the corners by about
// 0.3 of it, and points near the corners leave the unit square.
TEST(HeightField, Twirl)
{
    gl2().logo = 0;
    for (double twirl : {30.0, -30.0, 1.0}) {
        model::Field f;
        f.twirl = twirl;
        const Frame frame = frame_with(f);
        expect_field(frame, twirl > 0 ? "twirl +" : "twirl -");
        int outside = 0;
        for (const auto &t : frame.texels)
            outside += t[0] < 0.0f || t[0] > 1.0f || t[1] < 0.0f || t[1] > 1.0f;
        if (std::fabs(twirl) == 30.0) {
            EXPECT_GT(outside, 100) << twirl;
        }
    }
    // Without twirl every vertex stays within 3/4 of a spacing of its texel centre.
    model::Field none;
    const Frame field = frame_with(none);
    for (int r = 0; r < 128; ++r)
        for (int c = 0; c < 128; ++c) {
            EXPECT_NEAR(texel_at(field, c, r, 0), (c + 0.5) / 128, 0.75 / 128);
            EXPECT_NEAR(texel_at(field, c, r, 1), (r + 0.5) / 128, 0.75 / 128);
        }
    EXPECT_NEAR(texel_at(field, 64, 64, 0), 0.5, 1e-6);
    EXPECT_NEAR(texel_at(field, 64, 64, 1), 0.5 + std::sqrt(2.0) / 256, 1e-6);
}

// One centre in the corner (0, 0): its ripple vanishes at distance 1 and comes
// back with (sqrt 2 - 1)^2, about 0.17, of its peak at the far corner.
TEST(HeightField, CentreInACorner)
{
    gl2().logo = 0;
    model::Field f;
    f.centers = {0.0, 0.0, 0.5, 0.5};
    expect_field(frame_with(f), "corner");

    // With no rings the amplitude factor shows directly: both centres in the
    // corner, sin(phase) = 1.
    model::Field amp;
    amp.freq = 0.0;
    amp.scale = 0.45;
    amp.centers = {0.0, 0.0, 0.0, 0.0};
    demo.ripple_xlate = static_cast<float>(model::kPi / 2 + 0.1);
    const Frame field = frame_with(amp);
    expect_field(field, "corner, amplitude");
    const double peak = 2 * 0.45;
    const double near_corner = std::pow(1.0 - std::sqrt(2.0) * 0.5 / 128, 2);
    EXPECT_NEAR(texel_at(field, 0, 0, 2) / peak, near_corner, 1e-5);
    const double far = std::hypot(127.5 / 128, 127.5 / 128);
    EXPECT_NEAR(texel_at(field, 127, 127, 2) / peak, (far - 1) * (far - 1), 1e-5);
    EXPECT_NEAR(texel_at(field, 127, 127, 2) / peak, 0.17, 0.005);
    // Distance 1 lies between columns 127 and 128 of row 0: almost nothing left there.
    EXPECT_LT(std::fabs(texel_at(field, 127, 0, 2)) / peak, 1e-4);
}

// ripple_freq 0: no rings; every point rises and falls together as sin(phase).
TEST(HeightField, ZeroFrequencyRisesAndFallsTogether)
{
    gl2().logo = 0;
    model::Field f;
    f.freq = 0.0;
    f.scale = 0.3;
    demo.ripple_xlate = 1.0f;
    for (int frame = 0; frame < 40; ++frame) {
        const Frame field = frame_with(f);
        if (frame % 8 == 0)
            expect_field(field, "freq 0");
        const double s = std::sin(demo.ripple_xlate);
        for (int r = 0; r < 128; r += 9)
            for (int c = 0; c < 128; c += 9) {
                const double d = std::hypot((c + 0.5) / 128 - 0.5, (r + 0.5) / 128 - 0.5);
                ASSERT_NEAR(texel_at(field, c, r, 2), 2 * 0.3 * s * (1 - d) * (1 - d), kHeightTolerance);
            }
    }
}

// Near the bound the phase is large, after the wrap it is small; the field of
// the wrapping frame is that of the unwrapped phase.
TEST(HeightField, PhaseAtAndAcrossTheWrap)
{
    gl2().logo = 0;
    model::Field f;
    f.scale = 0.45;
    f.freq = 50.0;
    const double amplitude = 2 * f.scale;
    const float before = static_cast<float>(-kPhaseWrapBound + 0.15);
    demo.ripple_xlate = before;
    expect_field(frame_with(f), "at the bound", kHeightTolerance + amplitude * kPhaseSpacingAtBound);

    const double last = demo.ripple_xlate;
    const Frame wrapped = frame_with(f);
    EXPECT_GT(wrapped.used.phase, -0.1);
    model::Field unwrapped = wrapped.used;
    unwrapped.phase = last - 0.1;
    expect_field(wrapped.texels, unwrapped, "across the wrap", kHeightTolerance + amplitude * kPhaseSpacingAtBound);
}

// What renderheightfield leaves for the frame: the window's framebuffer bound, no
// program, no pack buffer, unit 0 active, the 128 x 128 viewport; and no texture
// on unit 0 or 1, where it bound the logo and the angle map for itself.
TEST(HeightField, StateAfterThePass)
{
    for (int with_rings : {0, 1}) {
        demo.rings = with_rings;
        renderheightfield(plan_field(demo));
        GLint value = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &value);
        EXPECT_EQ(value, 0) << "rings " << with_rings;
        glGetIntegerv(GL_CURRENT_PROGRAM, &value);
        EXPECT_EQ(value, 0) << "rings " << with_rings;
        glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING_ARB, &value);
        EXPECT_EQ(value, 0) << "rings " << with_rings;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
        EXPECT_EQ(value, GL_TEXTURE0) << "rings " << with_rings;
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, 128, 128}))
            << "rings " << with_rings;
        glActiveTexture(GL_TEXTURE1);
        glGetIntegerv(GL_TEXTURE_BINDING_RECTANGLE_ARB, &value);
        glActiveTexture(GL_TEXTURE0);
        EXPECT_EQ(value, 0) << "rings " << with_rings;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
        EXPECT_EQ(value, 0) << "rings " << with_rings;
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    }
}

namespace
{

// The status query of the real GL, replaced through epoxy's dispatch pointer so
// that the real set-up runs against a scripted renderer.
using StatusQuery = GLenum (*)(GLenum);
StatusQuery g_real_status = nullptr;
std::vector<GLenum> g_script; // statuses to return first, before the real ones
std::vector<GLint> g_formats; // internal format of tx at each query

GLenum scripted_status(GLenum target)
{
    GLint format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_RECTANGLE_ARB, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    g_formats.push_back(format);
    const GLenum real = g_real_status(target);
    if (g_formats.size() <= g_script.size())
        return g_script[g_formats.size() - 1];
    return real;
}

// While it lives, the set-up of the target meets the scripted statuses; then the
// real query and the start-up's own target come back, the one made meanwhile
// deleted.
struct ScriptedStatus {
    GLuint old_fb = gl2().fb, old_rb = gl2().rb, old_tx = gl2().tx;
    GLint old_rb_binding = gl_integer(GL_RENDERBUFFER_BINDING_EXT);

    explicit ScriptedStatus(std::vector<GLenum> statuses)
    {
        g_real_status = epoxy_glCheckFramebufferStatusEXT;
        g_script = std::move(statuses);
        g_formats.clear();
        epoxy_glCheckFramebufferStatusEXT = scripted_status;
    }
    ~ScriptedStatus()
    {
        epoxy_glCheckFramebufferStatusEXT = g_real_status;
        if (gl2().fb != old_fb) {
            glDeleteFramebuffersEXT(1, &gl2().fb);
            glDeleteRenderbuffersEXT(1, &gl2().rb);
            glDeleteTextures(1, &gl2().tx);
            gl2().fb = old_fb, gl2().rb = old_rb, gl2().tx = old_tx;
        }
        glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, static_cast<GLuint>(old_rb_binding));
    }
    ScriptedStatus(const ScriptedStatus &) = delete;
    ScriptedStatus &operator=(const ScriptedStatus &) = delete;
};

GLint target_format()
{
    GLint format = 0;
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, gl2().tx);
    glGetTexLevelParameteriv(GL_TEXTURE_RECTANGLE_ARB, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
    return format;
}

} // namespace

TEST(HeightFieldTarget, FloatCompleteAtOnceIsQueriedTwiceSilently)
{
    EXPECT_EQ(startup_output().find("FBO"), std::string::npos) << startup_output();
    const ScriptedStatus script({});
    testing::internal::CaptureStdout();
    std::string why;
    EXPECT_TRUE(setup_heightfield_target(why));
    EXPECT_EQ(why, "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(g_formats, (std::vector<GLint>{GL_RGBA32F_ARB, GL_RGBA32F_ARB}));
    EXPECT_EQ(target_format(), GL_RGBA32F_ARB);
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    EXPECT_EQ(bound, 0);
}

// A renderer that offers float formats but cannot render into them.
TEST(HeightFieldTarget, FloatIncompleteFallsBackToRgba8Silently)
{
    const ScriptedStatus script({GL_FRAMEBUFFER_UNSUPPORTED_EXT});
    testing::internal::CaptureStdout();
    std::string why;
    EXPECT_TRUE(setup_heightfield_target(why));
    EXPECT_EQ(why, "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(g_formats, (std::vector<GLint>{GL_RGBA32F_ARB, GL_RGBA8}));
    EXPECT_EQ(target_format(), GL_RGBA8);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, gl2().fb);
    EXPECT_EQ(g_real_status(GL_FRAMEBUFFER_EXT), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

// No format completes: the message with pass 1's status, then exit status 1,
// from the real start-up. The message goes to stdout, shown here on stderr.
TEST(HeightFieldTargetDeathTest, NoFormatCompletesEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dup2(2, 1);
            const ScriptedStatus script({GL_FRAMEBUFFER_UNSUPPORTED_EXT, GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT});
            make_renderer_objects();
            std::puts("initGL went on");
            std::exit(0);
        },
        testing::ExitedWithCode(1), "Error, FBO status 8cd6\n$");
}
