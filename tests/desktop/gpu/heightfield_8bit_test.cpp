// The height field on a renderer without float textures: an RGBA8 target and
// an 8-bit angle map, read back as floats k/255.
#include "tests/desktop/gpu/heightfield_frame.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// A read-back value is a level k/255, and the level the model's value rounds
// to once clamped. The GPU's float result may sit on the other side of a
// midpoint by its own rounding (about 1.5e-6, or 4e-4 of a level): then the
// neighbouring level is right too.
constexpr double kMidpointSlack = 0.005;

bool is_level(float got) { return std::fabs(got * 255.0 - std::nearbyint(got * 255.0)) < 1e-4; }

bool stored_as(double model_value, float got)
{
    const double want = std::clamp(model_value, 0.0, 1.0) * 255.0;
    return is_level(got) && std::fabs(want - std::nearbyint(got * 255.0)) <= 0.5 + kMidpointSlack;
}

struct Counts {
    int troughs = 0; // heights the model has below 0, read back as 0
    int clamped = 0; // positions outside the unit square, read back as 0 or 1
};

Counts expect_quantised(const Frame &frame, const char *what)
{
    Counts counts;
    for (int r = 0; r < 128; ++r)
        for (int c = 0; c < 128; ++c) {
            const std::array<double, 4> want = model::texel(frame.used, c, r, true);
            const std::array<float, 4> &got = frame.texels[static_cast<size_t>(128 * r + c)];
            for (size_t k = 0; k < 4; ++k)
                if (!stored_as(want[k], got[k])) {
                    ADD_FAILURE() << what << ": texel (" << c << ", " << r << ") component "
                                  << "xyzw"[k] << " reads " << got[k] << ", model " << want[k] << " stores as "
                                  << model::unorm8(want[k]);
                    return counts;
                }
            if (want[2] < 0.0) {
                EXPECT_EQ(got[2], 0.0f) << what << ": trough at (" << c << ", " << r << ")";
                ++counts.troughs;
            }
            for (size_t k = 0; k < 2; ++k)
                if (want[k] < 0.0 || want[k] > 1.0) {
                    EXPECT_EQ(got[k], want[k] < 0.0 ? 0.0f : 1.0f) << what << ": (" << c << ", " << r << ")";
                    ++counts.clamped;
                }
        }
    return counts;
}

} // namespace

TEST(HeightField8Bit, FormatsFollowTheFloatFlag)
{
    ASSERT_FALSE(float_formats());
    const FieldObjects objects = read_field_objects();
    EXPECT_EQ(objects.target_format, GL_RGBA8);
    EXPECT_EQ(objects.angle_format, GL_LUMINANCE8);
    for (int r = 0; r < 128; ++r)
        for (int c = 0; c < 128; ++c)
            ASSERT_NEAR(objects.angles[static_cast<size_t>(128 * r + c)], model::angle_fraction(c, r, true), 1e-7)
                << c << "," << r;
    EXPECT_EQ(objects.buffer_size, 262144);
    EXPECT_EQ(startup_output().find("FBO"), std::string::npos) << startup_output();
}

// Every texel, still four floats, against the model stored in 8 bits: the
// troughs are a flat floor at 0, never negative.
TEST(HeightField8Bit, HeightsClampedAndQuantised)
{
    gl2().logo = 0;
    model::Field start;
    Counts counts = expect_quantised(frame_with(start), "start");
    EXPECT_GT(counts.troughs, 1000);

    model::Field strong{50.0, 0.45, 0, 0.5, 0, {0.3, 0.7, 0.8, 0.25}};
    demo.ripple_xlate = -2.0f;
    counts = expect_quantised(frame_with(strong), "strong ripples");
    EXPECT_GT(counts.troughs, 1000);
}

// Positions follow the 8-bit angle map (steps of 1/255 of a turn): near the
// corners the untwirled vertices stray by up to about two spacings. Twirled
// points beyond the square are clamped to its edge.
TEST(HeightField8Bit, PositionsFollowTheEightBitAngleMap)
{
    gl2().logo = 0;
    model::Field none;
    const Frame flat = frame_with(none);
    expect_quantised(flat, "no twirl");
    double stray = 0.0;
    for (int r = 0; r < 128; ++r)
        for (int c = 0; c < 128; ++c)
            stray = std::max(stray, std::hypot(texel_at(flat, c, r, 0) - (c + 0.5) / 128,
                                               texel_at(flat, c, r, 1) - (r + 0.5) / 128));
    EXPECT_GT(stray, 1.0 / 128);
    EXPECT_LT(stray, 2.5 / 128);

    for (double twirl : {30.0, -30.0}) {
        model::Field f;
        f.twirl = twirl;
        const Counts counts = expect_quantised(frame_with(f), twirl > 0 ? "twirl +" : "twirl -");
        EXPECT_GT(counts.clamped, 100) << twirl;
    }
}
