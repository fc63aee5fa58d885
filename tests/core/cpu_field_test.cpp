// The processor's field: bands of rows computed apart make the whole field, the
// rings stamp their heights where their triangles cover it, and the 8-bit form
// stores what an 8-bit target would.
#include "core/cpu_field.h"
#include "core/scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

constexpr int kN = 32;

std::vector<float> whole(CpuField &f, const DemoState &s)
{
    std::vector<float> out(static_cast<size_t>(kN) * kN * 4, -7.0f);
    compute_cpu_field(f, plan_field(s), out, 0, kN);
    return out;
}

// A square wall of two triangles far larger than the rings, standing across
// the middle of the view, so that it covers the whole field wherever it turns.
RingTriangles big_square()
{
    RingTriangles rings;
    const float r = 50.0f;
    rings[0] = {{-r, -r, 0.0f}, {r, -r, 0.0f}, {r, r, 0.0f}, {-r, -r, 0.0f}, {r, r, 0.0f}, {-r, r, 0.0f}};
    return rings;
}

TEST(CpuField, BandsOfRowsMakeTheWholeField)
{
    CpuField f;
    setup_cpu_field(f, kN, nullptr, big_square());
    DemoState s;
    s.twirl_angle = 7.0f;
    s.rings = 1;
    s.rot1 = 20.0f;
    const std::vector<float> one = whole(f, s);
    std::vector<float> bands(one.size(), -7.0f);
    for (int begin : {0, 5, 19, 31})
        compute_cpu_field(f, plan_field(s), bands, begin, begin == 0 ? 5 : begin == 5 ? 19 : begin == 19 ? 31 : kN);
    EXPECT_EQ(bands, one);
}

TEST(CpuField, RingsStampTheirHeightOnlyWhileOn)
{
    CpuField f;
    setup_cpu_field(f, kN, nullptr, big_square());
    DemoState s;
    s.ripple_scale = 0.0f;
    const std::vector<float> flat = whole(f, s);
    s.rings = 1;
    const std::vector<float> stamped = whole(f, s);
    size_t covered = 0;
    for (size_t i = 0; i < flat.size(); i += 4) {
        EXPECT_EQ(flat[i + 2], 0.0f) << "no logo, no ripples: a flat field";
        EXPECT_EQ(stamped[i], flat[i]);
        EXPECT_EQ(stamped[i + 1], flat[i + 1]);
        if (stamped[i + 2] != 0.0f) {
            ++covered;
            // ring_height of a depth in 0..1.
            EXPECT_GE(stamped[i + 2], ring_height(1.0f));
            EXPECT_LE(stamped[i + 2], ring_height(0.0f));
        }
    }
    EXPECT_EQ(covered, flat.size() / 4) << "the wall covers the field";
}

TEST(CpuField, TheEightBitFormStoresLevelsOfAn8BitTarget)
{
    CpuField floats, bytes;
    bytes.angle_8bit = bytes.texels_8bit = true;
    setup_cpu_field(floats, kN, nullptr, {});
    setup_cpu_field(bytes, kN, nullptr, {});
    DemoState s;
    s.ripple_scale = 0.45f;
    s.twirl_angle = 30.0f;
    const std::vector<float> a = whole(floats, s), b = whole(bytes, s);
    size_t clamped = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const float level = b[i] * 255.0f;
        ASSERT_NEAR(level, std::nearbyint(level), 1e-3f) << i;
        ASSERT_GE(b[i], 0.0f);
        ASSERT_LE(b[i], 1.0f);
        clamped += a[i] < 0.0f || a[i] > 1.0f;
        // The angles are 8-bit too: positions move by up to a few levels.
        EXPECT_NEAR(b[i], std::clamp(a[i], 0.0f, 1.0f), i % 4 == 2 ? 0.5f / 255.0f + 1e-6f : 0.03f) << i;
    }
    EXPECT_GT(clamped, 100u) << "twirled points past the square and troughs below 0";
}

} // namespace
