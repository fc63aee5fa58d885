// The ring angles: their first step, and the 720-degree mend that keeps them
// tumbling at full speed however long the program runs.
#include "core/animation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// The tumbling the GL sees: each rotation angle modulo a whole turn.
double turn(double degrees) { return std::fmod(degrees, 360.0); }

void expect_same_rotations(float before, float after)
{
    for (float k : {1.0f, 1.5f, 2.0f}) {
        const double d = std::remainder(turn(k * before) - turn(k * after), 360.0);
        EXPECT_NEAR(d, 0.0, 1e-3) << k << " x " << before << " against " << k << " x " << after;
    }
}

} // namespace

TEST(RingAngles, FirstStep)
{
    const RingAngles a = next_ring_angles({0.0f, 0.0f});
    EXPECT_EQ(a.rot1, 0.5f);
    EXPECT_EQ(a.rot2, 0.3f);
}

TEST(RingAngles, BroughtBackBy720PastTheBound)
{
    // Unmended, the next angles would be these sums.
    const float r1 = 1439.5f, r2 = 1439.9f;
    const float unmended1 = 0.5f + r1;
    const float unmended2 = static_cast<float>(static_cast<double>(r2) + 0.3);
    const RingAngles a = next_ring_angles({r1, r2});
    EXPECT_EQ(a.rot1, unmended1 - 720.0f);
    EXPECT_FLOAT_EQ(a.rot2, unmended2 - 720.0f);
    expect_same_rotations(unmended1, a.rot1);
    expect_same_rotations(unmended2, a.rot2);
}

TEST(RingAngles, StepsStayWholeForEver)
{
    // The angles stay below the bound, so every state the program can reach is
    // reached within the first wraps; ten million frames cross thousands of them,
    // and a billion frames would see the same states again.
    RingAngles a{0.0f, 0.0f};
    int wraps1 = 0, wraps2 = 0;
    for (int frame = 0; frame < 10'000'000; ++frame) {
        const RingAngles n = next_ring_angles(a);
        double d1 = n.rot1 - a.rot1, d2 = n.rot2 - a.rot2;
        if (d1 < 0) {
            d1 += 720.0;
            ++wraps1;
        }
        if (d2 < 0) {
            d2 += 720.0;
            ++wraps2;
        }
        // One float step at the bound is 1.2e-4 degrees.
        if (std::fabs(d1 - 0.5) > 1.3e-4 || std::fabs(d2 - 0.3) > 1.3e-4 || n.rot1 >= kRingAngleBound ||
            n.rot2 >= kRingAngleBound) {
            FAIL() << "frame " << frame << ": " << a.rot1 << ", " << a.rot2 << " -> " << n.rot1 << ", " << n.rot2;
        }
        a = n;
    }
    EXPECT_GT(wraps1, 6000);
    EXPECT_GT(wraps2, 4000);
}
