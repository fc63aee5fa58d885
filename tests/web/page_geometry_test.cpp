// What the page computes on the processor in place of the desktop's GL: the
// tori, the grid's edges and the matrices of GLU and the matrix stack.
#include "core/geometry.h"
#include "core/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace
{

std::array<double, 4> apply(const Mat4 &m, std::array<double, 4> v)
{
    std::array<double, 4> r{};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k)
            r[static_cast<size_t>(i)] += m[static_cast<size_t>(4 * k + i)] * v[static_cast<size_t>(k)];
    return r;
}

} // namespace

// Every vertex lies on the tube's surface, the tessellation is that of the
// sides and segments asked for, and the triangles close the surface.
TEST(PageTorus, SurfaceAndTessellation)
{
    struct Case {
        double inner, outer;
        int sides, segments;
    };
    for (const Case c : {Case{0.09, 0.9, 40, 50}, Case{0.09, 0.65, 30, 40}, Case{0.09, 0.4, 20, 30}}) {
        const TorusMesh t = make_torus(c.inner, c.outer, c.sides, c.segments);
        ASSERT_EQ(t.positions.size(), 3u * static_cast<size_t>((c.sides + 1) * (c.segments + 1)));
        EXPECT_EQ(t.indices.size(), 6u * static_cast<size_t>(c.sides * c.segments));
        for (size_t i = 0; i < t.positions.size(); i += 3) {
            const double x = t.positions[i], y = t.positions[i + 1], z = t.positions[i + 2];
            const double from_circle = std::hypot(std::hypot(x, y) - c.outer, z);
            EXPECT_NEAR(from_circle, c.inner, 1e-6) << i / 3;
        }
        // Closed: every edge, by position, is shared by exactly two triangles.
        auto key = [&](uint16_t v) {
            auto q = [&](size_t k) { return std::lround(t.positions[3 * v + k] * 1e5); };
            return std::array<long, 3>{q(0), q(1), q(2)};
        };
        std::map<std::pair<std::array<long, 3>, std::array<long, 3>>, int> edges;
        for (size_t i = 0; i < t.indices.size(); i += 3)
            for (int e = 0; e < 3; ++e) {
                auto a = key(t.indices[i + static_cast<size_t>(e)]),
                     b = key(t.indices[i + static_cast<size_t>((e + 1) % 3)]);
                if (b < a)
                    std::swap(a, b);
                ++edges[{a, b}];
            }
        for (const auto &[edge, count] : edges)
            ASSERT_EQ(count, 2);
    }
}

TEST(PageGridLines, ThreeEdgesOfEveryTriangle)
{
    std::vector<uint32_t> tri(grid_index_count(kFieldSize)), lines(2 * grid_index_count(kFieldSize));
    fill_grid_indices(kFieldSize, tri);
    fill_grid_line_indices(tri, lines);
    EXPECT_EQ((std::vector<uint32_t>(lines.begin(), lines.begin() + 12)),
              (std::vector<uint32_t>{0, 1, 1, 128, 128, 0, 1, 129, 129, 128, 128, 1}));
    std::set<std::pair<uint32_t, uint32_t>> edges;
    for (size_t i = 0; i < lines.size(); i += 2)
        edges.insert(std::minmax(lines[i], lines[i + 1]));
    // 127 x 128 horizontal, as many vertical and 127 x 127 diagonal edges.
    EXPECT_EQ(edges.size(), 2u * 127 * 128 + 127 * 127);
}

// The matrices against what the GL defines them to be, at sample points.
TEST(PageMatrix, AsTheGLDefinesThem)
{
    // gluPerspective(60, 4/3, 0.8, 8): the near plane to -1, the far to +1.
    const Mat4 p = reshape_projection(800, 600, false);
    const auto near_pt = apply(p, {0.0, 0.0, -0.8, 1.0});
    const auto far_pt = apply(p, {0.0, 0.0, -8.0, 1.0});
    EXPECT_NEAR(near_pt[2] / near_pt[3], -1.0, 1e-12);
    EXPECT_NEAR(far_pt[2] / far_pt[3], 1.0, 1e-12);
    // The top of the 60-degree view at distance 1 is tan(30 degrees).
    const auto top = apply(p, {0.0, std::tan(3.141592653589793 / 6.0), -1.0, 1.0});
    EXPECT_NEAR(top[1] / top[3], 1.0, 1e-12);
    // One unit a pixel, and the identity for an empty window.
    const auto corner = apply(reshape_projection(800, 600, true), {800.0, 600.0, 0.0, 1.0});
    EXPECT_NEAR(corner[0], 1.0, 1e-12);
    EXPECT_NEAR(corner[1], 1.0, 1e-12);
    EXPECT_EQ(reshape_projection(0, 600, true), identity());
    // A rotation about an axis not of unit length: 120 degrees about (1, 1, 1)
    // takes x to y; then the translation applies last.
    const auto r = apply(multiply(translate(1.0, 2.0, 3.0), rotate(120.0, 2.0, 2.0, 2.0)), {1.0, 0.0, 0.0, 1.0});
    EXPECT_NEAR(r[0], 1.0, 1e-12);
    EXPECT_NEAR(r[1], 3.0, 1e-12);
    EXPECT_NEAR(r[2], 3.0, 1e-12);
    const auto s = apply(scale(3.0, 3.0, 1.0), {0.5, -1.0, 2.0, 1.0});
    EXPECT_EQ(s, (std::array<double, 4>{1.5, -3.0, 2.0, 1.0}));
}
