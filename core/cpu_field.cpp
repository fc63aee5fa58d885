// The field computed on the processor, for the front ends' cpu paths and the bench.
#include "core/cpu_field.h"

#include "core/anglemap.h"
#include "core/matrix.h"
#include "core/scene.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{

// GL_LINEAR with clamp to edge; texture row 0 is the image's top row.
float sample_logo_red(const CpuField &f, float s, float t)
{
    // Without a logo the relief is zero. Returning here also keeps the clamps below from getting
    // an upper bound of -1.
    if (f.logo_red.empty())
        return 0.0f;
    const int w = static_cast<int>(f.logo_width), h = static_cast<int>(f.logo_height);
    // Indices outside the image take the nearest edge texel, so callers may ask for column -1 or
    // w.
    auto at = [&](int i, int j) {
        return int{f.logo_red[static_cast<size_t>(std::clamp(j, 0, h - 1) * w + std::clamp(i, 0, w - 1))]};
    };
    if (f.logo_fixed_point) {
        // The coordinate rounded to 1/256 of a texel, then each of the three
        // lerps rounded back to 8 bits, halves up.
        const int u = static_cast<int>(std::nearbyint(s * static_cast<float>(w * 256))) - 128;
        const int v = static_cast<int>(std::nearbyint(t * static_cast<float>(h * 256))) - 128;
        // The 128 taken off above is half a texel. The low 8 bits are the weight and the shift
        // rounds down, also below zero: s * w = 0.25 gives u = 64 - 128 = -64, so i = -1 and a =
        // 192.
        const int a = u & 0xff, b = v & 0xff, i = u >> 8, j = v >> 8;
        // From 10 to 20 at weight 128: (1280 + 128) >> 8 = 5, giving 15.
        auto lerp = [](int x, int y, int weight) { return x + ((weight * (y - x) + 128) >> 8); };
        const int red = lerp(lerp(at(i, j), at(i + 1, j), a), lerp(at(i, j + 1), at(i + 1, j + 1), a), b);
        // As the GL turns an 8-bit value into a float.
        return static_cast<float>(red) * (1.0f / 255.0f);
    }
    // Texel centres lie at half units, so s = 0.5 / w gives u = 0, exactly texel 0.
    const float u = s * static_cast<float>(w) - 0.5f, v = t * static_cast<float>(h) - 0.5f;
    // Floor rather than a cast: left of the first centre u is negative, and truncation would give
    // texel 0 with a negative weight.
    const float fu = std::floor(u), fv = std::floor(v);
    const float a = u - fu, b = v - fv;
    const int i = static_cast<int>(fu), j = static_cast<int>(fv);
    auto red = [&](int x, int y) { return static_cast<float>(at(x, y)) / 255.0f; };
    return (1 - a) * (1 - b) * red(i, j) + a * (1 - b) * red(i + 1, j) + (1 - a) * b * red(i, j + 1) +
           a * b * red(i + 1, j + 1);
}

// A value as an 8-bit normalised channel stores it, read back as a float as the GL does.
float unorm8(float v) { return std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f) * (1.0f / 255.0f); }

// Decides a pixel centre lying exactly on an edge. Two triangles sharing an edge walk it in
// opposite directions once both have positive area, so just one of them takes the pixel.
bool top_left(float ax, float ay, float bx, float by) { return (ay == by && bx < ax) || by < ay; }

// Depth-tested rasterisation of the rings, as the rings pass does: the nearest
// fragment's ring height replaces the height. Only rows
// [row_begin, row_end) are touched, in the depth scratch as in `out`.
void rasterise_rings(CpuField &f, const FieldPlan &plan, std::span<float> out, int row_begin, int row_end)
{
    const int N = f.n;
    const float half = static_cast<float>(N) * 0.5f;
    // 1.0 is the far plane. Clearing only this band's rows keeps bands on other threads
    // undisturbed.
    std::fill(f.depth.begin() + static_cast<ptrdiff_t>(row_begin) * N,
              f.depth.begin() + static_cast<ptrdiff_t>(row_end) * N, 1.0f);
    for (size_t ring = 0; ring < plan.ring_mvp.size(); ++ring) {
        const Mat4f &pm = plan.ring_mvp[ring];
        const auto &tris = f.ring_triangles[ring];
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            float wx[3], wy[3], wz[3];
            for (size_t k = 0; k < 3; ++k) {
                const auto &v = tris[i + k];
                float clip[4];
                // The matrix is stored by columns, so a row's terms are four apart; the vertex's w
                // is taken as 1.
                for (int row = 0; row < 4; ++row)
                    clip[row] = pm[static_cast<size_t>(row)] * v[0] + pm[static_cast<size_t>(4 + row)] * v[1] +
                                pm[static_cast<size_t>(8 + row)] * v[2] + pm[static_cast<size_t>(12 + row)];
                // Clip space to window: after the divide, -1 .. 1 becomes 0 .. N in x and y, and 0
                // .. 1 in depth.
                wx[k] = (clip[0] / clip[3]) * half + half;
                wy[k] = (clip[1] / clip[3]) * half + half;
                wz[k] = (clip[2] / clip[3]) * 0.5f + 0.5f;
            }
            // Twice the signed area; its sign tells the winding.
            float area = (wx[1] - wx[0]) * (wy[2] - wy[0]) - (wy[1] - wy[0]) * (wx[2] - wx[0]);
            // A triangle seen edge-on covers nothing, and its area would be the divisor of the
            // depth below.
            if (area == 0.0f)
                continue;
            if (area < 0.0f) { // no culling: both windings drawn
                std::swap(wx[1], wx[2]);
                std::swap(wy[1], wy[2]);
                std::swap(wz[1], wz[2]);
                area = -area;
            }
            // The bounding box, cut to the field's columns and the band's rows; a triangle outside
            // leaves an empty range and the loops do not run.
            const int x0 = std::max(0, static_cast<int>(std::floor(std::min({wx[0], wx[1], wx[2]}))));
            const int x1 = std::min(N - 1, static_cast<int>(std::ceil(std::max({wx[0], wx[1], wx[2]}))));
            const int y0 = std::max(row_begin, static_cast<int>(std::floor(std::min({wy[0], wy[1], wy[2]}))));
            const int y1 = std::min(row_end - 1, static_cast<int>(std::ceil(std::max({wy[0], wy[1], wy[2]}))));
            for (int py = y0; py <= y1; ++py)
                for (int px = x0; px <= x1; ++px) {
                    const float cx = static_cast<float>(px) + 0.5f, cy = static_cast<float>(py) + 0.5f;
                    float e[3];
                    bool inside = true;
                    // The loop stops at the first edge that fails, leaving later e[k] unset; they
                    // are read only when all three edges passed.
                    for (int k = 0; k < 3 && inside; ++k) {
                        // Edge k is the one opposite vertex k, so e[k] is also that vertex's
                        // weight in the depth.
                        const int a = (k + 1) % 3, b = (k + 2) % 3;
                        e[k] = (wx[b] - wx[a]) * (cy - wy[a]) - (wy[b] - wy[a]) * (cx - wx[a]);
                        inside = e[k] > 0.0f || (e[k] == 0.0f && top_left(wx[a], wy[a], wx[b], wy[b]));
                    }
                    if (!inside)
                        continue;
                    // The three weights add up to the area, so the division makes them sum to 1.
                    const float z = (e[0] * wz[0] + e[1] * wz[1] + e[2] * wz[2]) / area;
                    const size_t at = static_cast<size_t>(py) * static_cast<size_t>(N) + static_cast<size_t>(px);
                    // Strictly nearer: at equal depth the fragment drawn first stays.
                    if (z < f.depth[at]) {
                        f.depth[at] = z;
                        // ring_stamp_glsl's arithmetic; the agreement check compares the two.
                        out[at * 4 + 2] = ring_height(z);
                    }
                }
        }
    }
}

} // namespace

// Call it before compute_cpu_field, and again whenever n, the logo or the rings change: the
// per-frame code takes the buffer sizes and the angle map as they stand here.
void setup_cpu_field(CpuField &f, int n, const DecodedImage *logo, RingTriangles rings)
{
    f.n = n;
    f.angle.resize(static_cast<size_t>(n) * static_cast<size_t>(n));
    compute_angle_map(n, f.angle);
    if (f.angle_8bit)
        for (float &a : f.angle)
            a = unorm8(a);
    f.depth.resize(static_cast<size_t>(n) * static_cast<size_t>(n));
    // Cleared first, so that a repeated set-up neither appends to the old logo nor keeps it when
    // there is none now.
    f.logo_red.clear();
    f.logo_width = f.logo_height = 0;
    if (logo && !logo->view().empty()) {
        f.logo_width = logo->width;
        f.logo_height = logo->height;
        // Red is bits 16 to 23 of each word; the cast drops the byte above. 0xFF804020 gives 0x80,
        // 128.
        for (const uint32_t word : logo->view())
            f.logo_red.push_back(static_cast<uint8_t>(word >> 16));
    }
    f.ring_triangles = std::move(rings);
}

// Writes only its own rows of `out` and the depth scratch, and only reads the angle map and logo;
// that is what lets disjoint bands run at once.
void compute_cpu_field(CpuField &f, const FieldPlan &plan, std::span<float> out, int row_begin, int row_end)
{
    const int N = f.n;
    const RippleParams &u = plan.ripple;
    const float x1 = u.centers[0], y1 = u.centers[1], x2 = u.centers[2], y2 = u.centers[3];
    const float phase = u.ripple_xlate;
    for (int r = row_begin; r < row_end; ++r) {
        // Sampled at texel centres, as a fragment shader is: at N = 128 row 0 has t = 0.5 / 128 =
        // 0.00390625.
        const float t = (static_cast<float>(r) + 0.5f) / static_cast<float>(N);
        for (int c = 0; c < N; ++c) {
            const float s = (static_cast<float>(c) + 0.5f) / static_cast<float>(N);
            const float d1 = std::sqrt((s - x1) * (s - x1) + (t - y1) * (t - y1));
            const float d2 = std::sqrt((s - x2) * (s - x2) + (t - y2) * (t - y2));
            // Squared below, so half the field away from its centre a wave keeps 0.25 of its
            // height.
            const float damp1 = 1.0f - d1, damp2 = 1.0f - d2;
            const float wave1 = std::sin(d1 * u.ripple_freq + phase) * (damp1 * damp1);
            const float wave2 = std::sin(d2 * u.ripple_freq + phase) * (damp2 * damp2);
            float z = (wave1 + wave2) * u.ripple_scale;
            z = z + sample_logo_red(f, s, t) * u.logo_scale;
            const float dx = s - 0.5f, dy = t - 0.5f;
            const float distc = std::sqrt(dx * dx + dy * dy);
            float a = f.angle[static_cast<size_t>(r) * static_cast<size_t>(N) + static_cast<size_t>(c)];
            // The map's fraction of a turn becomes an angle from -pi to pi. The twirl is then
            // strongest in the middle and fades with distance: a twirl_angle of 2 adds 1 radian at
            // distc = 0.5.
            a = a - 0.5f;
            a = a * 6.28318530718f;
            a = a + u.twirl_angle * (1.0f - distc);
            float *texel = &out[(static_cast<size_t>(r) * static_cast<size_t>(N) + static_cast<size_t>(c)) * 4];
            // The point keeps its distance from the middle and is only turned about it.
            texel[0] = 0.5f + distc * std::sin(a);
            texel[1] = 0.5f + distc * std::cos(a);
            texel[2] = z;
            texel[3] = 1.0f;
        }
    }
    // After the whole band is filled, since the rings overwrite the z written above.
    if (plan.rings)
        rasterise_rings(f, plan, out, row_begin, row_end);
    // Last, so that ring heights are rounded too. The clamp in unorm8 turns negative heights into
    // 0.
    if (f.texels_8bit)
        for (size_t i = static_cast<size_t>(row_begin) * static_cast<size_t>(N) * 4;
             i < static_cast<size_t>(row_end) * static_cast<size_t>(N) * 4; ++i)
            out[i] = unorm8(out[i]);
}
