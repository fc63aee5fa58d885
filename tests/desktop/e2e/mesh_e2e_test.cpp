// The real program's default frame: the mesh below the preview, white near the
// eye and fading into the background towards its far edge.
#include "tests/desktop/support/each_api.h"
#include "tests/desktop/support/x_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// Distance of a pixel from the clear colour 0.3, 0.4, 0.5, in 0..1 units.
double from_background(const unsigned char *p)
{
    const double d[3] = {p[0] / 255.0 - 0.3, p[1] / 255.0 - 0.4, p[2] / 255.0 - 0.5};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

double median(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

} // namespace

class Mesh : public OnEachApi
{
};
ONDALIX_ON_EACH_API(Mesh);

TEST_P(Mesh, DefaultFrameShowsItBelowThePreviewWhiteNearAndFoggedFar)
{
    Program p(env(), ONDALIX_PROGRAM, "", args());
    ASSERT_TRUE(p.wait_window()) << p.output();
    p.settle();
    const ScreenRgb img = p.grab();
    ASSERT_EQ(img.width, 800);
    ASSERT_EQ(img.height, 600);

    // Rows counted from the top. The nearest rows run off the bottom of the window
    // around the middle; the mesh's far edge lies on the centre line, just inside
    // the preview (rows 52 to 308).
    std::vector<double> near, far;
    int untinted = 0, tested = 0;
    for (int y = 585; y < 598; ++y)
        for (int x = 350; x < 450; ++x) {
            const unsigned char *c = img.at(x, y);
            const int lo = std::min({c[0], c[1], c[2]}), hi = std::max({c[0], c[1], c[2]});
            ++tested;
            // White, slightly fogged towards the blue-grey: not tinted by the help's green.
            untinted += lo >= 200 && hi - lo <= 25 && c[1] <= c[2];
            near.push_back(from_background(c));
        }
    EXPECT_GT(untinted, tested * 9 / 10) << "bottom centre pixel " << int(img.at(400, 595)[0]) << " "
                                         << int(img.at(400, 595)[1]) << " " << int(img.at(400, 595)[2]);
    for (int y = 304; y < 312; ++y)
        for (int x = 260; x < 540; ++x)
            far.push_back(from_background(img.at(x, y)));
    const double near_d = median(near), far_d = median(far);
    EXPECT_GT(near_d, 0.45) << "nearly white near the eye";
    EXPECT_LT(far_d, 0.5 * near_d) << "fogged towards the far edge";
    EXPECT_GT(far_d, 0.04) << "the mesh, not the bare background, below the preview";

    // Beside the mesh at the bottom corners, and above the preview: the background.
    for (const auto &[x, y] : {std::pair{20, 590}, std::pair{780, 590}, std::pair{400, 30}})
        EXPECT_LT(from_background(img.at(x, y)), 0.02) << x << ", " << y;
    EXPECT_TRUE(p.running());
}
