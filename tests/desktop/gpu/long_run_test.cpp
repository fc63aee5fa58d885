// A billion frames on: the ripple phase and the ring angles, stepped there by the
// program's own per-frame steps, still move the height field by the same small
// amount each frame as at the start of the run, with neither a stall nor a jump.
#include "core/state.h"
#include "desktop/renderer/opengl/field.h"
#include "desktop/renderer/opengl/objects.h"
#include "desktop/renderer/opengl/renderer.h"
#include "tests/desktop/support/gl_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

constexpr long long kLifetime = 1'000'000'000; // frames, some six months at 60 a second
constexpr int kFramesWatched = 40;

struct Late {
    float phase;
    RingAngles angles;
};

// The value that `frames` steps take 0 to. A step of a float falls into a cycle
// soon (Brent's method finds it), so the steps are taken up to the cycle's start
// and then only the remainder of the whole turns round it.
template <typename Step> float after(long long frames, Step step)
{
    long long power = 1, length = 1;
    float tortoise = 0.0f, hare = step(0.0f);
    while (tortoise != hare) {
        if (power == length) {
            tortoise = hare;
            power *= 2;
            length = 0;
        }
        hare = step(hare);
        ++length;
    }
    long long start = 0;
    tortoise = hare = 0.0f;
    for (long long i = 0; i < length; ++i)
        hare = step(hare);
    while (tortoise != hare) {
        tortoise = step(tortoise);
        hare = step(hare);
        ++start;
    }
    const long long steps = frames <= start ? frames : start + (frames - start) % length;
    float v = 0.0f;
    for (long long i = 0; i < steps; ++i)
        v = step(v);
    return v;
}

// Where the phase and the angles stand after `frames` frames with the rings on.
// The two angles step apart from each other.
Late after(long long frames)
{
    return {after(frames, next_ripple_phase),
            {after(frames,
                   [](float a) {
                       return next_ring_angles({a, 0.0f}).rot1;
                   }),
             after(frames, [](float b) {
                 return next_ring_angles({0.0f, b}).rot2;
             })}};
}

// Root mean square change of the heights between two read-backs.
double height_change(const std::vector<std::array<float, 4>> &a, const std::vector<std::array<float, 4>> &b)
{
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = static_cast<double>(a[i][2]) - static_cast<double>(b[i][2]);
        sum += d * d;
    }
    return std::sqrt(sum / static_cast<double>(a.size()));
}

// The change from each frame to the next over kFramesWatched frames.
std::vector<double> changes_per_frame()
{
    std::vector<double> out;
    run_frame();
    std::vector<std::array<float, 4>> last = read_vbo();
    for (int i = 0; i < kFramesWatched; ++i) {
        run_frame();
        std::vector<std::array<float, 4>> now = read_vbo();
        out.push_back(height_change(now, last));
        last = std::move(now);
    }
    return out;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Every late change within a factor of two of the typical change early in the run.
void expect_like(const std::vector<double> &late, const std::vector<double> &early, const char *what)
{
    const double typical = median(early);
    ASSERT_GT(typical, 0.0) << what << " do not move at the start";
    for (size_t i = 0; i < late.size(); ++i) {
        EXPECT_GT(late[i], 0.5 * typical) << what << ": frame " << i << " barely moves (a stall)";
        EXPECT_LT(late[i], 2.0 * typical) << what << ": frame " << i << " leaps (a jump)";
    }
}

struct Motion {
    std::vector<double> ripples, rings;
};

// The ripples alone (rings off), then the rings alone (on a flat field).
Motion watch()
{
    Motion m;
    demo.rings = 0;
    m.ripples = changes_per_frame();
    const float scale = demo.ripple_scale, logo = demo.logo_scale;
    demo.ripple_scale = 0.0f;
    demo.logo_scale = 0.0f;
    demo.rings = 1;
    m.rings = changes_per_frame();
    demo.ripple_scale = scale;
    demo.logo_scale = logo;
    return m;
}

void expect_smooth_after(const Late &late)
{
    const Motion early = watch();
    demo.ripple_xlate = late.phase;
    set_ring_angles(late.angles);
    const Motion later = watch();
    expect_like(later.ripples, early.ripples, "the ripples");
    expect_like(later.rings, early.rings, "the rings");
}

} // namespace

TEST(LongRun, SmoothAfterABillionFrames) { expect_smooth_after(after(kLifetime)); }

// And across the next wrap of the phase and rewind of the angles after that.
TEST(LongRun, SmoothThroughTheWrapsAfterABillionFrames)
{
    Late s = after(kLifetime);
    // A few frames before the phase next wraps, and the angles likewise.
    while (static_cast<double>(s.phase) - 0.1 * (kFramesWatched / 2) >= -kPhaseWrapBound)
        s.phase = next_ripple_phase(s.phase);
    while (s.angles.rot1 + 0.5f * (kFramesWatched / 2) < kRingAngleBound)
        s.angles = next_ring_angles(s.angles);
    expect_smooth_after(s);
}
