// The ripple phase: 0.1 down per frame, forever, with whole turns added back
// once it passes the bound so that it never loses float precision.
#include "core/animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{

// The bits of a float and back (std::bit_cast, which the page's C++ library lacks).
uint32_t bits_of(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
float float_of(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

constexpr double kTwoPi = 6.283185307179586;

// What the unmended step gives: the nearest float to phase - 0.1.
float specified_step(float phase) { return static_cast<float>(static_cast<double>(phase) - 0.1); }

double half_ulp(float x) { return 0.5 * (std::nextafter(std::fabs(x), INFINITY) - std::fabs(x)); }

// The phase movement of one step, with a wrap counted as the turns it adds back.
double unwrapped_step(float from, float to)
{
    const double step = static_cast<double>(to) - from;
    return to > from ? step - kPhaseWrapBound : step;
}

} // namespace

TEST(RipplePhase, BoundIsAWholeNumberOfTurns)
{
    const double turns = kPhaseWrapBound / kTwoPi;
    EXPECT_NEAR(turns, std::round(turns), 1e-12);
    EXPECT_GT(kPhaseWrapBound, 1000.0); // identical to the specified phase for the first minutes
}

TEST(RipplePhase, BeforeTheBoundItIsTheSpecifiedSequence)
{
    float phase = 0.0f;
    long frames = 0;
    while (specified_step(phase) >= -kPhaseWrapBound) {
        ASSERT_EQ(next_ripple_phase(phase), specified_step(phase)) << "frame " << frames;
        phase = specified_step(phase);
        ++frames;
    }
    EXPECT_NEAR(frames, kPhaseWrapBound / 0.1, 20.0);
    EXPECT_GT(next_ripple_phase(phase), -0.1f); // and this step wraps
}

// Every float the phase can hold, from just below the bound up to -1/32, makes
// a step of 0.1 to within half a float spacing and stays in the range: so it
// never freezes or stutters, for 10^9 frames or any other number.
TEST(RipplePhase, EveryPhaseInTheRangeStepsByOneTenth)
{
    const float lowest = static_cast<float>(-kPhaseWrapBound - 0.1);
    const uint32_t first = bits_of(-0.03125f);
    const uint32_t last = bits_of(lowest);
    double worst = 0.0;
    for (uint32_t bits = first; bits <= last; ++bits) { // negative floats: bits up, value down
        const float phase = float_of(bits);
        const float next = next_ripple_phase(phase);
        const double error = std::fabs(unwrapped_step(phase, next) + 0.1);
        if (error > half_ulp(next) + 1e-12 || next >= 0.0f || next < lowest)
            FAIL() << "phase " << phase << " steps to " << next;
        worst = std::max(worst, error);
    }
    // Float spacing at the bound is 2^-12: the step is never off by more than 0.12%.
    EXPECT_LE(worst, 0x1p-13);
    for (float phase : {0.0f, -0.01f, -1e-30f, 0.05f})
        EXPECT_NEAR(next_ripple_phase(phase), phase - 0.1, 1e-8) << phase;
}

// The phase after a wrap against the unwrapped value p - 0.1 in double precision:
// every sin(dist x freq + phase) of the field agrees to float precision, far
// closer than the unmended float, whose spacing there is 2.4e-4.
TEST(RipplePhase, WrapLeavesTheFieldUnchanged)
{
    const float top = static_cast<float>(-kPhaseWrapBound + 0.2);
    int wraps = 0;
    for (float phase = static_cast<float>(-kPhaseWrapBound - 0.1); phase <= top; phase = std::nextafter(phase, 0.0f)) {
        const float next = next_ripple_phase(phase);
        if (next <= phase)
            continue;
        ++wraps;
        // wrapped values may lie above -1/32, outside the sweep above: they step on as well
        ASSERT_NEAR(next_ripple_phase(next), next - 0.1, half_ulp(next_ripple_phase(next)) + 1e-12) << next;
        const double unwrapped = static_cast<double>(phase) - 0.1;
        for (double freq : {0.0, 1.0, 30.0, 50.0})
            for (int i = 0; i <= 100; ++i) {
                const double x = i * std::sqrt(2.0) / 100.0 * freq;
                ASSERT_NEAR(std::sin(x + next), std::sin(x + unwrapped), 1e-8) << phase << " at " << x;
            }
    }
    EXPECT_GT(wraps, 300); // every float within 0.1 of the bound
}

// A literal run past the frame where the unmended phase would freeze (-2^21,
// after about 2.1e7 frames): the phase stays in range and its total movement,
// wraps counted as whole turns, is 0.1 per frame.
TEST(RipplePhase, LongRunKeepsMoving)
{
    constexpr long kFrames = 30'000'000;
    float phase = 0.0f;
    double moved = 0.0;
    long wraps = 0;
    for (long n = 0; n < kFrames; ++n) {
        const float next = next_ripple_phase(phase);
        if (next > phase)
            ++wraps;
        moved += unwrapped_step(phase, next);
        phase = next;
    }
    EXPECT_GE(phase, -kPhaseWrapBound - 0.1);
    EXPECT_LT(phase, 0.0f);
    EXPECT_NEAR(wraps, kFrames * 0.1 / kPhaseWrapBound, 1.0);
    // Each step is 0.1 within 2^-13; the rounding in one float binade always
    // goes the same way, so the total may be off by that much a step, no more.
    EXPECT_NEAR(moved, -0.1 * kFrames, kFrames * 0x1p-13);
}
