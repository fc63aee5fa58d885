// Tori and grid edges.
#include "core/geometry.h"

#include <cmath>

// Builds a torus as an indexed mesh, unrolls such a mesh into plain vertices, and turns triangle
// indices into line pairs. The torus is stored as segments + 1 rings of sides + 1 vertices, and
// both its indices and torus_triangles rely on three floats a vertex.
TorusMesh make_torus(double inner, double outer, int sides, int segments)
{
    constexpr double two_pi = 6.283185307179586;
    TorusMesh t;
    for (int i = 0; i <= segments; ++i) {
        // The modulo brings the closing ring back to angle 0, so its positions equal the first
        // ring's exactly and the seam has no crack.
        const double phi = two_pi * (i % segments) / segments;
        for (int j = 0; j <= sides; ++j) {
            const double theta = two_pi * (j % sides) / sides;
            const double r = outer + inner * std::cos(theta);
            t.positions.push_back(static_cast<float>(r * std::cos(phi)));
            t.positions.push_back(static_cast<float>(r * std::sin(phi)));
            t.positions.push_back(static_cast<float>(inner * std::sin(theta)));
        }
    }
    const int row = sides + 1;
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < sides; ++j) {
            // With 4 sides a row is 5: i = 1, j = 2 gives v = 7, next = 12, and triangles 7, 12, 8
            // and 8, 12, 13. The indices fit 16 bits only while (segments + 1) * (sides + 1) is at
            // most 65536.
            const auto v = static_cast<uint16_t>(i * row + j);
            const auto next = static_cast<uint16_t>(v + row);
            for (uint16_t k : {v, next, static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 1), next,
                               static_cast<uint16_t>(next + 1)})
                t.indices.push_back(k);
        }
    return t;
}

void fill_grid_line_indices(std::span<const uint32_t> tri, std::span<uint32_t> out)
{
    for (size_t t = 0; t < tri.size() / 3; ++t) {
        const uint32_t a = tri[3 * t], b = tri[3 * t + 1], c = tri[3 * t + 2];
        // An edge shared by two triangles is written twice, once from each.
        const uint32_t lines[6] = {a, b, b, c, c, a};
        for (size_t k = 0; k < 6; ++k)
            out[6 * t + k] = lines[k];
    }
}

std::vector<std::array<float, 3>> torus_triangles(const TorusMesh &t)
{
    std::vector<std::array<float, 3>> out;
    out.reserve(t.indices.size());
    for (const uint16_t i : t.indices)
        out.push_back({t.positions[3u * i], t.positions[3u * i + 1], t.positions[3u * i + 2]});
    return out;
}
