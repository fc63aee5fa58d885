// The perspective's aspect ratio and the mesh's view.
#include "core/projection.h"

#include "core/matrix.h"
#include "core/preview.h"
#include "core/scene.h"
#include "core/tunables.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr double kPi = 3.141592653589793;
// The grid is fitted with this much room to spare.
constexpr double kFitMargin = 1.05;
// The least part of the screen's width the grid spans above the Controls panel's band.
constexpr double kGridLeastWidth = 0.5;

// How far the flat grid's corners lie off the view's axis, as tangents of the
// angles from the eye, over every tilt the arrow keys reach.
struct GridSpread {
    double side, down, up;
};

GridSpread grid_spread()
{
    GridSpread g = {0.0, 0.0, 0.0};
    const TunableRow &tilt = tunable(&DemoState::tilt);
    for (double t = tilt.min; t <= tilt.max; t += tilt.step) {
        const Mat4 m = mesh_modelview(t);
        for (const double u : {0.0, 1.0})
            for (const double v : {0.0, 1.0}) {
                const double x = m[0] * u + m[4] * v + m[12];
                const double y = m[1] * u + m[5] * v + m[13];
                const double depth = -(m[2] * u + m[6] * v + m[14]);
                g.side = std::max(g.side, std::abs(x) / depth);
                g.down = std::max(g.down, -y / depth);
                g.up = std::max(g.up, y / depth);
            }
    }
    return g;
}

} // namespace

double perspective_aspect(int w, int h)
{
    if (h == 0)
        return 1.0;
    return static_cast<double>(static_cast<float>(w) / static_cast<float>(h));
}

MeshView mesh_view(int w, int h, ScreenLayout layout)
{
    if (layout == ScreenLayout::window || h <= w || w <= 0)
        return {kFieldOfView, 0.0};
    // The highest the grid may reach: kLayoutGap below the preview, in clip
    // space, kept in the lower three quarters of a screen too short for both.
    const PreviewPlace at = preview_place(w, h, layout);
    const double below = at.y - at.side / 2.0 - kLayoutGap;
    const double limit = std::clamp(2.0 * below / h - 1.0, -0.5, 1.0);

    const GridSpread g = grid_spread();
    const double aspect = perspective_aspect(w, h);
    // tan(fovy / 2) for the grid between the limit and `floor`, and its middle:
    // never narrower than the window's; the grid as wide as the screen at most.
    const auto fit = [&](double floor) {
        double t = std::tan(kFieldOfView * kPi / 360.0);
        t = std::max(t, kFitMargin * g.side / aspect);
        t = std::max(t, kFitMargin * g.down / -floor);
        t = std::max(t, kFitMargin * (g.down + g.up) / (limit - floor));
        return MeshView{std::atan(t) * 360.0 / kPi, std::min(0.0, limit - kFitMargin * g.up / t)};
    };
    // Above the Controls panel's band, kLayoutGap clear of it, so that the open
    // panel leaves the whole grid in view; where that would leave the grid half
    // the screen's width or less, the grid takes the room down to the bottom edge.
    const double band = 2.0 * (kPageButtonBand + kPagePanelLeast + kLayoutGap) / h - 1.0;
    if (band < 0.0 && band < limit) {
        const MeshView above = fit(band);
        if (g.side / (std::tan(above.fovy * kPi / 360.0) * aspect) > kGridLeastWidth)
            return above;
    }
    return fit(-1.0);
}

double mesh_floor(int w, int h, ScreenLayout layout)
{
    const MeshView view = mesh_view(w, h, layout);
    const double lowest = view.middle - grid_spread().down / std::tan(view.fovy * kPi / 360.0);
    return (lowest + 1.0) / 2.0 * h;
}

BufferSize fit_buffer(int w, int h, int most_wide, int most_high)
{
    if (w <= most_wide && h <= most_high)
        return {w, h};
    const double k = std::min(static_cast<double>(most_wide) / w, static_cast<double>(most_high) / h);
    // The side that sets the factor lands on its limit exactly, not a pixel short of it.
    const auto side = [k](int n, int most) {
        return std::clamp(static_cast<int>(std::floor(n * k + 1e-9)), 1, std::max(most, 1));
    };
    return {side(w, most_wide), side(h, most_high)};
}
