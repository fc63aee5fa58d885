// Matrix kit.
#include "core/matrix.h"

#include "core/projection.h"
#include "core/scene.h"

#include <cmath>

namespace
{
constexpr double kPi = 3.141592653589793;
}

Mat4 identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

Mat4 multiply(const Mat4 &a, const Mat4 &b)
{
    Mat4 m{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            // Element (row r, column c) sits at 4 * c + r, and the sum runs along row r of `a` and
            // down column c of `b`. The result is a separate array, so a caller may assign it back
            // to one of the operands.
            double s = 0.0;
            for (int k = 0; k < 4; ++k)
                s += a[static_cast<size_t>(4 * k + r)] * b[static_cast<size_t>(4 * c + k)];
            m[static_cast<size_t>(4 * c + r)] = s;
        }
    return m;
}

Mat4 perspective(double fovy, double aspect, double near, double far)
{
    // Degrees * pi / 360 is half the angle in radians: 60 degrees gives tan 30 and f of about
    // 1.732. m[11] puts -z into w, so the later division shrinks distant points. With near 0.8 and
    // far 8, depth z = -0.8 ends at -1 and z = -8 at 1.
    const double f = 1.0 / std::tan(fovy * kPi / 360.0);
    Mat4 m{};
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (far + near) / (near - far);
    m[11] = -1.0;
    m[14] = 2.0 * far * near / (near - far);
    return m;
}

Mat4 ortho2d(double l, double r, double b, double t)
{
    Mat4 m = identity();
    // Maps l to -1 and r to 1, and b and t likewise. For 0 to 640 the factor is 0.003125 and the
    // shift -1, so x = 320 lands at 0. Equal bounds would divide by zero, so callers must rule
    // them out.
    m[0] = 2.0 / (r - l);
    m[5] = 2.0 / (t - b);
    m[10] = -1.0;
    m[12] = -(r + l) / (r - l);
    m[13] = -(t + b) / (t - b);
    return m;
}

Mat4 translate(double x, double y, double z)
{
    Mat4 m = identity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

Mat4 rotate(double degrees, double x, double y, double z)
{
    const double len = std::sqrt(x * x + y * y + z * z);
    // An axis of no length has no direction; returning here avoids dividing by zero and filling
    // the matrix with NaN.
    if (len == 0.0)
        return identity();
    x /= len;
    y /= len;
    z /= len;
    const double a = degrees * kPi / 180.0, c = std::cos(a), s = std::sin(a), t = 1.0 - c;
    // Each group of four is a column. At 90 degrees about z the first column is (0, 1, 0, 0), so x
    // turns onto y.
    return {t * x * x + c,
            t * x * y + s * z,
            t * x * z - s * y,
            0, //
            t * x * y - s * z,
            t * y * y + c,
            t * y * z + s * x,
            0, //
            t * x * z + s * y,
            t * y * z - s * x,
            t * z * z + c,
            0, //
            0,
            0,
            0,
            1};
}

Mat4 scale(double x, double y, double z)
{
    Mat4 m = identity();
    m[0] = x;
    m[5] = y;
    m[10] = z;
    return m;
}

Mat4f to_float(const Mat4 &m)
{
    Mat4f f{};
    for (size_t i = 0; i < 16; ++i)
        f[i] = static_cast<float>(m[i]);
    return f;
}

Mat4 reshape_projection(int w, int h, bool ortho)
{
    if (!ortho)
        return perspective(kFieldOfView, perspective_aspect(w, h), kNearPlane, kFarPlane);
    // An empty viewport would make ortho2d divide by zero.
    if (w == 0 || h == 0)
        return identity();
    return ortho2d(0.0, w, 0.0, h);
}

Mat4 mesh_modelview(double tilt)
{
    // Points meet these from right to left: centred, stretched, tilted, then moved into place.
    // Tilting before centring would swing the mesh about a corner of its coordinates instead of
    // its middle.
    return multiply(
        multiply(multiply(translate(kMeshOffset[0], kMeshOffset[1], kMeshOffset[2]), rotate(tilt, 1.0, 0.0, 0.0)),
                 scale(kMeshScale[0], kMeshScale[1], kMeshScale[2])),
        translate(kMeshCentre[0], kMeshCentre[1], kMeshCentre[2]));
}

Mat4 mesh_projection(int w, int h, ScreenLayout layout)
{
    const MeshView view = mesh_view(w, h, layout);
    // The shift below stands left of the perspective, so after the division by w it is the same at
    // every depth: a `middle` of 0.5 raises the picture by a quarter of the screen's height.
    if (view.fovy == kFieldOfView && view.middle == 0.0)
        return reshape_projection(w, h, false);
    // The middle moved in clip space: a shift of y by `middle` times w.
    return multiply(translate(0.0, view.middle, 0.0),
                    perspective(view.fovy, perspective_aspect(w, h), kNearPlane, kFarPlane));
}
