// The logo and the rings on a real context: the relief the ripple pass raises
// from a file, what a bad file leaves behind, and the three tumbling tori.
#include "core/state.h"
#include "desktop/renderer/opengl/field.h"
#include "desktop/renderer/opengl/objects.h"
#include "desktop/renderer/opengl/renderer.h"
#include "tests/desktop/support/gl_helpers.h"
#include "tests/model/field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

using Field = std::vector<std::array<float, 4>>;

std::string fixture(const std::string &name) { return ONDALIX_PNG_FIXTURES "/" + name; }

// Rows follow each other, 128 texels to a row, and the height is the third component of each
// texel. The indices aren't checked, so callers must keep c and r within 0 to 127.
float z_at(const Field &f, int c, int r) { return f[static_cast<size_t>(128 * r + c)][2]; }

// The comparison with 0 is exact, without tolerance, and the first texel that stands up is
// reported with its place.
testing::AssertionResult flat(const Field &f)
{
    for (int r = 0; r < 128; ++r)
        for (int c = 0; c < 128; ++c)
            if (z_at(f, c, r) != 0.0f)
                return testing::AssertionFailure() << "height " << z_at(f, c, r) << " at (" << c << ", " << r << ")";
    return testing::AssertionSuccess();
}

// The rings' pass: 60-degree perspective over 128 texels, near 0.8, far 8.
constexpr double kNear = 0.8, kFar = 8.0;
// A length of 1 at eye distance 1 spans about 110.85 texels. At distance d it spans 110.85 / d,
// which is why the projections below divide by the distance.
constexpr double kTexelsPerUnitAtOne = 64.0 / 0.57735026918962573; // 64 / tan(30 degrees)

// Takes the distance along the view axis through the perspective projection to a window depth of 0
// to 1, then to a height. The near plane gives (1 + 0.02) x 4 = 4.08 and the far plane 0.08, so a
// texel covered by a ring is never 0. The tests rely on this to tell a ring from the flat field.
double ring_height(double eye_distance)
{
    const double ndc = (kFar + kNear) / (kFar - kNear) - 2.0 * kFar * kNear / ((kFar - kNear) * eye_distance);
    const double depth = 0.5 * ndc + 0.5;
    return ((1.0 - depth) + 0.02) * 4.0;
}

// A ring facing the eye: its centre line's radius in texels, and the height of
// its crest, the tube's top, 2.5 x 0.09 nearer than the rings' centre.
double ring_radius(double outer) { return 2.5 * outer * kTexelsPerUnitAtOne / 5.5; }
// At distance 5.275 the depth is about 0.9426, so the crest stands (0.0574 + 0.02) x 4, about
// 0.31. The centre line at 5.5 gives only about 0.282.
const double kCrestHeight = ring_height(5.5 - 2.5 * 0.09);

// The rings' model-view transforms, in double precision, as glTranslate, glScale
// and glRotate build them: each ring under all the rotations before its own.
using Mat = std::array<std::array<double, 4>, 4>;

// The matrices act on column vectors, so in a product the right-hand one applies first.
// Multiplying each new rotation on the right is how the GL matrix calls compose.
Mat mul(const Mat &a, const Mat &b)
{
    Mat m{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                m[i][j] += a[i][k] * b[k][j];
    return m;
}

// The axis is scaled to unit length first, as glRotate does, because callers pass axes such as (0,
// 1, 1). An axis of zero length would divide by zero.
Mat rotation(double degrees, double x, double y, double z)
{
    const double n = std::sqrt(x * x + y * y + z * z);
    x /= n, y /= n, z /= n;
    const double c = std::cos(degrees * 3.141592653589793 / 180.0), s = std::sin(degrees * 3.141592653589793 / 180.0);
    return {{{x * x * (1 - c) + c, x * y * (1 - c) - z * s, x * z * (1 - c) + y * s, 0},
             {y * x * (1 - c) + z * s, y * y * (1 - c) + c, y * z * (1 - c) - x * s, 0},
             {x * z * (1 - c) - y * s, y * z * (1 - c) + x * s, z * z * (1 - c) + c, 0},
             {0, 0, 0, 1}}};
}

// The running product is copied after each ring's rotations, so a later ring inherits all the
// earlier ones. For angles of 40 and 25, the second ring turns by a further 60 and 37.5 degrees
// and the third by 80 and 50 on top of that. The order of the factors matters, as rotations don't
// commute.
std::array<Mat, 3> ring_transforms(RingAngles a)
{
    Mat m = {{{2.5, 0, 0, 0}, {0, 2.5, 0, 0}, {0, 0, 2.5, -5.5}, {0, 0, 0, 1}}};
    const double r1 = a.rot1, r2 = a.rot2;
    m = mul(mul(m, rotation(r1, 0, 1, 1)), rotation(r2, 1, 0, 0));
    const Mat m0 = m;
    m = mul(mul(m, rotation(1.5 * r1, -1, 1, 0)), rotation(1.5 * r2, 0, 0, 1));
    const Mat m1 = m;
    m = mul(mul(m, rotation(2 * r1, -1, 0, 1)), rotation(2 * r2, 0, 1, 0));
    return {m0, m1, m};
}

// Reads the depth attachment of the field's own framebuffer, so that one has to be bound for the
// call. Framebuffer 0 is bound again before returning.
std::vector<float> read_fb_depth()
{
    std::vector<float> depth(128 * 128);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, gl2().fb);
    glReadPixels(0, 0, 128, 128, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    return depth;
}

// A flat field (no ripples, no logo) in which only the rings stand.
Field rings_on_flat_field(RingAngles before)
{
    demo.ripple_scale = 0.0f;
    // This only drops the texture name from the shared state and deletes nothing. A test that
    // needs the logo afterwards must save the name and put it back.
    gl2().logo = 0;
    demo.rings = 1;
    set_ring_angles(before);
    // The frame steps the angles before it draws, so the rings stand one step past the angles
    // passed in. Callers read current_ring_angles() afterwards to learn what was drawn.
    run_frame();
    return read_vbo();
}

} // namespace

class LogoRelief : public testing::TestWithParam<std::string>
{
};

TEST_P(LogoRelief, HeightIsRedSampledAtTexelCentreTimesLogoScale)
{
    const std::string path = GetParam();
    const DecodedImage img = decode_png(path.c_str());
    ASSERT_EQ(img.error, "");
    const model::Logo red = model::logo_of(img);
    gl2().logo = load_texture(img, path.c_str());
    ASSERT_NE(gl2().logo, 0u);
    demo.ripple_scale = 0.0f;
    // The tolerance shrinks with the scale, to about 0.00196 at 0.5 and 0.00099 at 0.25, so the
    // second round also shows that the relief follows the scale.
    for (float scale : {0.5f, 0.25f}) {
        demo.logo_scale = scale;
        run_frame();
        const Field f = read_vbo();
        double worst = 0.0;
        int worst_c = 0, worst_r = 0;
        for (int r = 0; r < 128; ++r)
            for (int c = 0; c < 128; ++c) {
                const double want = model::logo_red(red, (c + 0.5) / 128.0, (r + 0.5) / 128.0) * scale;
                const double err = std::fabs(z_at(f, c, r) - want);
                if (err > worst) {
                    worst = err;
                    worst_c = c;
                    worst_r = r;
                }
            }
        // The filter's weights carry 8 bits: 1/256 of one texel step at most.
        EXPECT_LE(worst, scale / 256.0 + 1e-5) << path << " at (" << worst_c << ", " << worst_r << ") scale " << scale;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, LogoRelief,
                         testing::Values(fixture("rgba8.png"), std::string(ONDALIX_BUILD_DIR "/resources/logo.png")),
                         [](const testing::TestParamInfo<std::string> &info) {
                             // Test names may hold only letters, digits and underscores, so a path
                             // can't serve as one. The names go by position and must keep the
                             // order of the values above.
                             return info.index == 0 ? std::string("NonSquareTestImage") : std::string("ShippedLogo");
                         });

TEST(Logo, ShippedLogoLoadsAtStartAndZeroScaleFlattensIt)
{
    EXPECT_EQ(startup_output().find("Cannot load logo"), std::string::npos) << startup_output();
    ASSERT_NE(gl2().logo, 0u);
    demo.ripple_scale = 0.0f;
    demo.logo_scale = 0.0f;
    run_frame();
    EXPECT_TRUE(flat(read_vbo()));
}

struct BadFile {
    const char *name;
    const char *reason;
};

class LogoBadFile : public testing::TestWithParam<BadFile>
{
};

TEST_P(LogoBadFile, PrintsOneLineAndMakesNoTexture)
{
    const std::string path = fixture(GetParam().name);
    // The 2D texture binding is compared before and after, since a failed load must not disturb
    // what the caller had bound.
    GLint bound_before = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound_before);
    testing::internal::CaptureStdout();
    const GLuint name = load_texture(decode_png(path.c_str()), path.c_str());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(name, 0u);
    EXPECT_EQ(out, "Cannot load logo " + path + ": " + GetParam().reason + "\n");
    GLint bound_after = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound_after);
    EXPECT_EQ(bound_after, bound_before);
    // The program runs on without relief: with no logo the term is 0 everywhere.
    gl2().logo = name;
    demo.ripple_scale = 0.0f;
    run_frame();
    EXPECT_TRUE(flat(read_vbo()));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LogoBadFile,
                         testing::Values(BadFile{"no_such_file.png", "No such file or directory"},
                                         BadFile{"bad_truncated_idat.png", "the file ends too early"},
                                         BadFile{"bad_huge_dims.png",
                                                 "image of 100000 by 100000 pixels is larger than 4096 by 4096"},
                                         BadFile{"bad_not_png.png", "not a PNG file"}),
                         [](const testing::TestParamInfo<BadFile> &info) {
                             // Cutting at the first dot turns "bad_not_png.png" into
                             // "bad_not_png", which is a valid test name. Each file name needs a
                             // dot, or resize would throw.
                             std::string name = info.param.name;
                             name.resize(name.find('.'));
                             return name;
                         });

TEST(Rings, FirstFrameShowsThreeRoundBandsWithTheirCrestHeight)
{
    // The exact angles expected below hold only if no frame with the rings on has run before this
    // one.
    ASSERT_EQ(current_ring_angles().rot1, 0.0f);
    demo.ripple_scale = 0.0f;
    gl2().logo = 0;
    demo.rings = 1;
    run_frame();
    EXPECT_EQ(current_ring_angles().rot1, 0.5f);
    EXPECT_EQ(current_ring_angles().rot2, 0.3f);
    const Field f = read_vbo();

    const double radii[3] = {ring_radius(0.9), ring_radius(0.65), ring_radius(0.4)};
    EXPECT_NEAR(radii[0], 45.0, 0.5);
    EXPECT_NEAR(radii[1], 33.0, 0.5);
    EXPECT_NEAR(radii[2], 20.0, 0.5);
    EXPECT_NEAR(kCrestHeight, 0.31, 0.005);
    // Along 32 rays out of the field's centre: three covered stretches, one per
    // ring, centred on its radius, each about two tube radii (9 texels) wide.
    for (int k = 0; k < 32; ++k) {
        // The half step keeps the rays off the field's axes; the first lies at 5.625 degrees,
        // measured from the direction of rising rows.
        const double angle = 2.0 * 3.141592653589793 * (k + 0.5) / 32.0;
        std::vector<std::pair<double, double>> stretches; // first and last covered radius
        std::vector<double> crest;
        bool inside = false;
        // Stopping short of 62 keeps both indices between 2 and 125, while the outermost ring ends
        // near radius 50. Steps of a quarter texel visit the same texel several times, which does
        // no harm.
        for (double rad = 0.0; rad < 62.0; rad += 0.25) {
            const int c = static_cast<int>(std::floor(64.0 + rad * std::sin(angle)));
            const int r = static_cast<int>(std::floor(64.0 + rad * std::cos(angle)));
            const float z = z_at(f, c, r);
            if (z != 0.0f) {
                if (!inside)
                    stretches.push_back({rad, rad}), crest.push_back(0.0);
                stretches.back().second = rad;
                crest.back() = std::max(crest.back(), static_cast<double>(z));
            }
            inside = z != 0.0f;
        }
        // This must stop the test on a wrong count, because the loop below indexes exactly three
        // stretches.
        ASSERT_EQ(stretches.size(), 3u) << "ray " << k;
        for (size_t i = 0; i < 3; ++i) {
            const double mid = (stretches[i].first + stretches[i].second) / 2.0;
            const double width = stretches[i].second - stretches[i].first;
            // A ray meets the smallest ring first while radii starts with the largest, hence 2 -
            // i.
            EXPECT_NEAR(mid, radii[2 - i], 1.5) << "ray " << k << ", ring " << 2 - i;
            EXPECT_NEAR(width, 9.0, 2.5) << "ray " << k << ", ring " << 2 - i;
            EXPECT_NEAR(crest[i], kCrestHeight, 0.01) << "ray " << k << ", ring " << 2 - i;
        }
    }
}

TEST(Rings, TumbleUnderTheirAccumulatedTransformsWithHeightsInRange)
{
    for (RingAngles a : {RingAngles{40.0f, 25.0f}, RingAngles{133.5f, 301.1f}, RingAngles{700.0f, 90.0f},
                         RingAngles{1100.0f, 1300.0f}, RingAngles{1439.5f, 1439.9f}}) {
        const Field f = rings_on_flat_field(a);
        const RingAngles drawn = current_ring_angles();
        int covered = 0;
        for (const auto &t : f)
            if (t[2] != 0.0f) {
                ++covered;
                // The tubes reach 2.5 x 0.99 = 2.475 from the rings' centre, so their surface lies
                // between distances 3.025 and 7.975. That gives heights of about 0.811 down to
                // 0.081, and the bounds leave a little room on both sides.
                ASSERT_GE(t[2], 0.075f) << drawn.rot1 << ", " << drawn.rot2;
                ASSERT_LE(t[2], 0.815f) << drawn.rot1 << ", " << drawn.rot2;
            }
        // Without a minimum count, a frame with no rings would pass the range checks above.
        EXPECT_GT(covered, 1000) << drawn.rot1 << ", " << drawn.rot2;

        // Each ring's centre line, carried by the model's transform: the texel it
        // projects onto lies inside that ring's tube, so the nearest surface there
        // is no farther than the centre line itself.
        const std::array<Mat, 3> m = ring_transforms(drawn);
        const double outer[3] = {0.9, 0.65, 0.4};
        for (size_t k = 0; k < 3; ++k)
            for (int i = 0; i < 120; ++i) {
                const double phi = 2.0 * 3.141592653589793 * i / 120.0;
                const double p[4] = {outer[k] * std::cos(phi), outer[k] * std::sin(phi), 0.0, 1.0};
                double e[3] = {0, 0, 0};
                for (int row = 0; row < 3; ++row)
                    for (int col = 0; col < 4; ++col)
                        e[row] += m[k][static_cast<size_t>(row)][static_cast<size_t>(col)] * p[col];
                // The eye looks down the negative z axis, so the distance is -e[2]. Texel 64 is
                // the middle of the field.
                const int c = static_cast<int>(std::floor(64.0 + kTexelsPerUnitAtOne * e[0] / -e[2]));
                const int r = static_cast<int>(std::floor(64.0 + kTexelsPerUnitAtOne * e[1] / -e[2]));
                ASSERT_TRUE(c >= 0 && c < 128 && r >= 0 && r < 128) << "ring " << k << " leaves the field";
                // Only a lower bound can hold, since the tube's own surface or another ring may
                // lie nearer and stand higher.
                EXPECT_GE(z_at(f, c, r), ring_height(-e[2]) - 0.01)
                    << "ring " << k << " at " << i * 3 << " degrees, angles " << drawn.rot1 << ", " << drawn.rot2;
            }
    }
}

TEST(Rings, ReplaceTheHeightAndLeavePositionsAlone)
{
    ASSERT_NE(gl2().logo, 0u);
    // rings_on_flat_field sets the logo to 0, so the name is kept here and restored after the last
    // frame.
    const GLuint shipped = gl2().logo;
    // Each frame moves the phase on. Putting it back before the next one makes the frames draw
    // identical ripples, which the exact comparisons need.
    const float phase = demo.ripple_xlate;
    demo.rings = 0;
    run_frame();
    const Field ripples = read_vbo();

    demo.ripple_xlate = phase;
    set_ring_angles({0.0f, 0.0f});
    demo.rings = 1;
    run_frame();
    const Field both = read_vbo();

    demo.ripple_xlate = phase;
    const Field alone = rings_on_flat_field({0.0f, 0.0f});
    gl2().logo = shipped;

    int covered_on_relief = 0;
    for (size_t i = 0; i < both.size(); ++i) {
        EXPECT_EQ(both[i][0], ripples[i][0]) << i;
        EXPECT_EQ(both[i][1], ripples[i][1]) << i;
        EXPECT_EQ(both[i][3], ripples[i][3]) << i;
        // The frame with the rings alone serves as the mask: a height other than 0 there marks a
        // texel that a ring covers.
        if (alone[i][2] != 0.0f) {
            EXPECT_EQ(both[i][2], alone[i][2]) << "a ring texel takes the ring's height: " << i;
            covered_on_relief += std::fabs(ripples[i][2]) > 0.02f;
        } else {
            EXPECT_EQ(both[i][2], ripples[i][2]) << "elsewhere the ripples and the logo stay: " << i;
        }
    }
    // Guards against a vacuous pass: enough ring texels must lie where the relief beneath is
    // clearly not flat, or replacing a height would look the same as adding to it.
    EXPECT_GT(covered_on_relief, 300);
}

TEST(Rings, OffLeavesDepthAndAnglesThenResumes)
{
    // A depth the height-field pass never writes, in fb's depth buffer.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, gl2().fb);
    glClearDepth(0.25);
    glClear(GL_DEPTH_BUFFER_BIT);
    // The clear depth is context state that outlives this block, so it goes back to GL's default
    // of 1 before any frame runs.
    glClearDepth(1.0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    // The reference is read back instead of assumed to be 0.25, so the exact comparison below is
    // unaffected by any rounding in the depth buffer.
    const std::vector<float> cleared = read_fb_depth();
    ASSERT_NEAR(cleared[0], 0.25f, 1e-6);

    demo.rings = 0;
    for (int i = 0; i < 3; ++i)
        run_frame();
    EXPECT_EQ(read_fb_depth(), cleared);
    EXPECT_EQ(current_ring_angles().rot1, 0.0f);
    EXPECT_EQ(current_ring_angles().rot2, 0.0f);

    demo.rings = 1;
    run_frame();
    const std::vector<float> depth = read_fb_depth();
    EXPECT_EQ(depth[0], 1.0f) << "cleared where no ring lies";
    // The crest of a ring facing the eye has a depth of about 0.943, just under this limit.
    EXPECT_LT(*std::min_element(depth.begin(), depth.end()), 0.95f) << "the rings' depths";

    demo.rings = 0;
    for (int i = 0; i < 3; ++i)
        run_frame();
    EXPECT_EQ(current_ring_angles().rot1, 0.5f);
    EXPECT_EQ(current_ring_angles().rot2, 0.3f);
    demo.rings = 1;
    run_frame();
    EXPECT_EQ(current_ring_angles().rot1, 1.0f);
    // The sum is formed in double and then rounded to float, because 0.3 has no exact binary form
    // and a float addition could differ in the last bit. The first angle steps by 0.5, which is
    // exact, so a plain 1.0f will do there.
    EXPECT_EQ(current_ring_angles().rot2, static_cast<float>(static_cast<double>(0.3f) + 0.3));
}
