// The mesh as a person sees it, read from the window's framebuffer, and the GL
// state the mesh draw leaves behind. Pictures are compared with a ray-cast model of
// the transform, ramp and fog, written here in double precision.
#include "core/state.h"
#include "desktop/renderer/opengl/objects.h"
#include "desktop/renderer/opengl/renderer.h"
#include "tests/desktop/support/gl_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{

constexpr double kPi = 3.14159265358979323846;
constexpr double kBackground[3] = {0.3, 0.4, 0.5};
constexpr double kTolerance = 2.0 / 255.0;

struct Vec3 {
    double x, y, z;
};

// translate (0, -0.75, -3.5) . rotate tilt about x . scale (3, 3, 1) . translate (-0.5, -0.5, 0)
Vec3 object_to_eye(Vec3 p, double tilt_deg)
{
    const double a = tilt_deg * kPi / 180.0;
    const double x = 3.0 * (p.x - 0.5), y = 3.0 * (p.y - 0.5), z = p.z;
    return {x, y * std::cos(a) - z * std::sin(a) - 0.75, y * std::sin(a) + z * std::cos(a) - 3.5};
}

Vec3 eye_to_object(Vec3 e, double tilt_deg)
{
    const double a = tilt_deg * kPi / 180.0;
    const double y = e.y + 0.75, z = e.z + 3.5;
    return {e.x / 3.0 + 0.5, (y * std::cos(a) + z * std::sin(a)) / 3.0 + 0.5, -y * std::sin(a) + z * std::cos(a)};
}

// 60-degree perspective: focal length 1 / tan(30 degrees).
const double kFocal = 1.0 / std::tan(kPi / 6.0);

double window_y(Vec3 e, int h) { return (kFocal * e.y / -e.z + 1.0) * h / 2.0; }
double window_x(Vec3 e, int w, int h) { return (kFocal * h / w * e.x / -e.z + 1.0) * w / 2.0; }

// Two-texel ramp, linear between the texel centres at 0.25 and 0.75.
std::array<double, 3> ramp(double s)
{
    const double t = std::clamp(2.0 * s - 0.5, 0.0, 1.0);
    return {1.0 - t, 1.0 - t, 1.0};
}

double fog_factor(double eye_distance) { return std::clamp((5.5 - eye_distance) / 3.5, 0.0, 1.0); }

std::array<double, 3> fogged(std::array<double, 3> c, double eye_distance)
{
    const double f = fog_factor(eye_distance);
    for (int i = 0; i < 3; ++i)
        c[i] = f * c[i] + (1.0 - f) * kBackground[i];
    return c;
}

struct Box {
    double x0, x1, y0, y1;
    bool contains(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// A flat field at one height, seen at one tilt. The grid's outline comes from the
// vertices the frame drew: inside `inner` a point is surely on it, outside `outer` surely off.
struct Scene {
    double tilt, height;
    int w, h;
    Box inner, outer;
};

// Where the eye ray through window point (px, py) meets the field's plane.
std::optional<Vec3> hit_eye(const Scene &sc, double px, double py)
{
    const Vec3 dir = {(2.0 * px / sc.w - 1.0) * sc.w / sc.h / kFocal, (2.0 * py / sc.h - 1.0) / kFocal, -1.0};
    const double a = sc.tilt * kPi / 180.0;
    const Vec3 n = {0.0, -std::sin(a), std::cos(a)}; // the plane's normal, turned like the grid
    const Vec3 p0 = object_to_eye({0.5, 0.5, sc.height}, sc.tilt);
    const double along = n.y * dir.y + n.z * dir.z;
    if (std::fabs(along) < 1e-12)
        return std::nullopt;
    const double t = (n.y * p0.y + n.z * p0.z) / along;
    if (t <= 0.0)
        return std::nullopt;
    return Vec3{t * dir.x, t * dir.y, t * dir.z};
}

enum class Cover { on, off, edge };

// Classifies a pixel by its centre and eight points 1.5 pixels around it, and gives
// the nearest and farthest eye distance among those that hit the grid.
Cover classify(const Scene &sc, int px, int py, double &near_d, double &far_d)
{
    int on = 0, off = 0;
    near_d = 1e9;
    far_d = 0.0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const std::optional<Vec3> e = hit_eye(sc, px + 0.5 + 1.5 * dx, py + 0.5 + 1.5 * dy);
            if (!e) {
                ++off;
                continue;
            }
            const Vec3 o = eye_to_object(*e, sc.tilt);
            if (sc.inner.contains(o.x, o.y)) {
                ++on;
                near_d = std::min(near_d, -e->z);
                far_d = std::max(far_d, -e->z);
            } else if (!sc.outer.contains(o.x, o.y)) {
                ++off;
            }
        }
    return on == 9 ? Cover::on : off == 9 ? Cover::off : Cover::edge;
}

bool in_preview(const Scene &sc, int px, int py, double margin)
{
    return px + 1 > sc.w * 0.5 - 128 - margin && px < sc.w * 0.5 + 128 + margin && py + 1 > sc.h * 0.7 - 128 - margin &&
           py < sc.h * 0.7 + 128 + margin;
}

std::array<double, 3> mesh_colour(const Scene &sc, int px, int py)
{
    const std::optional<Vec3> e = hit_eye(sc, px + 0.5, py + 0.5);
    return fogged(ramp(sc.height), e ? -e->z : 0.0);
}

std::array<double, 3> rgb_at(const Picture &pic, int x, int y)
{
    const unsigned char *p = pic.at(x, y);
    return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0};
}

double max_diff(std::array<double, 3> a, std::array<double, 3> b)
{
    return std::max({std::fabs(a[0] - b[0]), std::fabs(a[1] - b[1]), std::fabs(a[2] - b[2])});
}

bool same_bytes(const unsigned char *a, const unsigned char *b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

struct Comparison {
    int mesh = 0;            // pixels surely on the grid, all matching the model colour
    int mesh_in_preview = 0; // of those, inside the preview square
    int near = 0;            // ... and 2.0 units or nearer: the ramp colour unfogged
    int far = 0;             // ... and 5.5 units or farther: exactly the background
    int background = 0;      // pixels surely off the grid and off the preview
    int bad = 0;
    double worst = 0.0;
    std::string first_bad;
};

Comparison compare(const Picture &pic, const Scene &sc)
{
    Comparison r;
    // The top-right corner is far from grid, preview and text: the clear colour's bytes.
    const unsigned char *bg = pic.at(sc.w - 1, sc.h - 1);
    auto fail = [&](int x, int y, const std::string &what) {
        if (r.bad++ == 0) {
            std::ostringstream s;
            const unsigned char *p = pic.at(x, y);
            s << "pixel (" << x << ", " << y << ") is " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]) << ", "
              << what;
            r.first_bad = s.str();
        }
    };
    for (int y = 0; y < sc.h; ++y)
        for (int x = 0; x < sc.w; ++x) {
            double near_d, far_d;
            const Cover c = classify(sc, x, y, near_d, far_d);
            if (c == Cover::on) {
                ++r.mesh;
                r.mesh_in_preview += in_preview(sc, x, y, 0.0);
                if (near_d >= 5.5) {
                    ++r.far;
                    if (!same_bytes(pic.at(x, y), bg))
                        fail(x, y, "expected the background colour");
                    continue;
                }
                r.near += far_d <= 2.0;
                const std::array<double, 3> want = mesh_colour(sc, x, y);
                const double d = max_diff(rgb_at(pic, x, y), want);
                r.worst = std::max(r.worst, d);
                if (d > kTolerance) {
                    std::ostringstream s;
                    s << "expected " << want[0] << " " << want[1] << " " << want[2];
                    fail(x, y, s.str());
                }
            } else if (c == Cover::off && !in_preview(sc, x, y, 2.0)) {
                ++r.background;
                if (!same_bytes(pic.at(x, y), bg))
                    fail(x, y, "expected the background colour");
            }
        }
    if (r.bad)
        r.first_bad +=
            "; " + std::to_string(r.bad) + " pixels wrong, largest colour difference " + std::to_string(r.worst);
    return r;
}

GLuint uniform_red_texture()
{
    std::vector<unsigned char> texels(4 * 4 * 4);
    for (size_t i = 0; i < texels.size(); i += 4) {
        texels[i] = 255;
        texels[i + 3] = 255;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return name;
}

// Every height equal to `height`: no ripples, and a logo of full red everywhere
// raised by a logo scale of `height`. No help text over the picture.
void flat_field(double height)
{
    static const GLuint red = uniform_red_texture();
    gl2().logo = red;
    demo.ripple_scale = 0.0f;
    demo.logo_scale = static_cast<float>(height);
    demo.help = 0;
}

struct Frame {
    Picture picture;
    Scene scene;
    std::vector<Vec3> far_row; // the vertices of row 127 as drawn
};

// One frame of the system, and the scene model fitted to the vertices it drew.
Frame draw(double height)
{
    Frame f;
    f.picture = run_frame_picture();
    const std::vector<std::array<float, 4>> v = read_vbo();
    auto at = [&](int row, int col) { return v[static_cast<size_t>(row) * demo.fieldsize + col]; };
    Box inner = {-1e9, 1e9, -1e9, 1e9}, outer = {1e9, -1e9, 1e9, -1e9};
    for (int k = 0; k < demo.fieldsize; ++k) {
        inner.x0 = std::max<double>(inner.x0, at(k, 0)[0]);
        outer.x0 = std::min<double>(outer.x0, at(k, 0)[0]);
        inner.x1 = std::min<double>(inner.x1, at(k, 127)[0]);
        outer.x1 = std::max<double>(outer.x1, at(k, 127)[0]);
        inner.y0 = std::max<double>(inner.y0, at(0, k)[1]);
        outer.y0 = std::min<double>(outer.y0, at(0, k)[1]);
        inner.y1 = std::min<double>(inner.y1, at(127, k)[1]);
        outer.y1 = std::max<double>(outer.y1, at(127, k)[1]);
    }
    for (const auto &p : v)
        EXPECT_NEAR(p[2], height, 1e-6) << "the field is not flat at the intended height";
    f.scene = {demo.tilt, height, f.picture.width, f.picture.height, inner, outer};
    for (int c = 0; c < demo.fieldsize; ++c)
        f.far_row.push_back({at(127, c)[0], at(127, c)[1], at(127, c)[2]});
    return f;
}

// Window row of the grid's far edge at window column x: the projected polyline
// through the vertices of row 127.
double far_edge_y(const Frame &f, int x = 400)
{
    const double px = x + 0.5;
    for (size_t c = 0; c + 1 < f.far_row.size(); ++c) {
        const Vec3 a = object_to_eye(f.far_row[c], f.scene.tilt);
        const Vec3 b = object_to_eye(f.far_row[c + 1], f.scene.tilt);
        const double ax = window_x(a, f.scene.w, f.scene.h), bx = window_x(b, f.scene.w, f.scene.h);
        if (px >= ax && px <= bx) {
            const double t = (px - ax) / (bx - ax);
            return (1.0 - t) * window_y(a, f.scene.h) + t * window_y(b, f.scene.h);
        }
    }
    return -1.0;
}

// A pixel showing the mesh: the model's colour there, and not the background (which
// the fogged plane beyond the grid would also match).
bool shows_mesh(const Frame &f, int x, int y)
{
    const std::array<double, 3> seen = rgb_at(f.picture, x, y);
    return max_diff(seen, mesh_colour(f.scene, x, y)) <= kTolerance &&
           max_diff(seen, {kBackground[0], kBackground[1], kBackground[2]}) > 2.0 * kTolerance;
}

// Highest window row at column x that shows the mesh.
int measured_top(const Frame &f, int x)
{
    for (int y = f.scene.h - 1; y >= 0; --y)
        if (shows_mesh(f, x, y))
            return y;
    return -1;
}

// Leftmost and rightmost pixels of window row y that show the mesh.
std::pair<int, int> measured_span(const Frame &f, int y)
{
    int left = -1, right = -1;
    for (int x = 0; x < f.scene.w; ++x)
        if (shows_mesh(f, x, y)) {
            if (left < 0)
                left = x;
            right = x;
        }
    return {left, right};
}

// The per-frame switches of the mesh draw, as the GL reports them.
std::string mesh_switches()
{
    GLint mode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, mode);
    auto name = [](GLint m) { return m == GL_FILL ? "fill" : m == GL_LINE ? "line" : "other"; };
    std::ostringstream s;
    s << "array buffer " << gl_integer(GL_ARRAY_BUFFER_BINDING) << ", element buffer "
      << gl_integer(GL_ELEMENT_ARRAY_BUFFER_BINDING) << ", vertex array " << int(glIsEnabled(GL_VERTEX_ARRAY))
      << ", polygon " << name(mode[0]) << " " << name(mode[1]) << ", fog " << int(glIsEnabled(GL_FOG))
      << ", depth test " << int(glIsEnabled(GL_DEPTH_TEST)) << ", gen s " << int(glIsEnabled(GL_TEXTURE_GEN_S))
      << ", 1-D " << int(glIsEnabled(GL_TEXTURE_1D));
    return s.str();
}

} // namespace

TEST(MeshPicture, FlatFieldIsAFoggedWhiteTrapezoid)
{
    flat_field(0.0);
    const Frame f = draw(0.0);
    const Comparison c = compare(f.picture, f.scene);
    EXPECT_EQ(c.bad, 0) << c.first_bad;
    EXPECT_GT(c.mesh, 80000);
    EXPECT_GT(c.background, 80000);

    // Near the eye at the bottom: nearly white; towards the far edge: nearly the background.
    const std::array<double, 3> near = rgb_at(f.picture, 400, 2);
    const std::array<double, 3> far = rgb_at(f.picture, 400, static_cast<int>(far_edge_y(f)) - 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(near[i], 0.85) << i;
        EXPECT_LT(far[i] - kBackground[i], 0.2) << i;
        EXPECT_GT(far[i] - kBackground[i], 0.05) << i;
    }
    // Widening towards the viewer, symmetric about the middle.
    const auto [near_left, near_right] = measured_span(f, 2);
    const auto [far_left, far_right] = measured_span(f, static_cast<int>(far_edge_y(f)) - 3);
    EXPECT_GT(near_right - near_left, 1.5 * (far_right - far_left));
    EXPECT_NEAR(near_left + near_right, f.scene.w - 1, 3);
    EXPECT_NEAR(far_left + far_right, f.scene.w - 1, 3);
}

TEST(MeshPicture, FarEdgeFollowsTilt)
{
    struct Case {
        float tilt;
        double lowest, highest; // where the far edge must lie, in window rows
    };
    // -60: on the horizontal centre line; -90: flat below the eye, lower; -40: higher.
    const Case cases[] = {{-60.0f, 297.0, 301.0}, {-90.0f, 200.0, 240.0}, {-40.0f, 330.0, 360.0}};
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "tilt " << k.tilt);
        flat_field(0.0);
        demo.tilt = k.tilt;
        const Frame f = draw(0.0);
        const Comparison c = compare(f.picture, f.scene);
        EXPECT_EQ(c.bad, 0) << c.first_bad;

        EXPECT_GE(far_edge_y(f), k.lowest);
        EXPECT_LE(far_edge_y(f), k.highest);
        for (int x : {300, 400, 500})
            EXPECT_NEAR(measured_top(f, x) + 0.5, far_edge_y(f, x), 1.5) << "column " << x;
    }
}

TEST(MeshPicture, FarEdgeSpansTheMiddleFortyPerCent)
{
    flat_field(0.0);
    const Frame f = draw(0.0);
    const Scene &sc = f.scene;
    auto span_x = [&](double v) {
        return std::pair{window_x(object_to_eye({sc.inner.x0, v, 0.0}, demo.tilt), sc.w, sc.h),
                         window_x(object_to_eye({sc.inner.x1, v, 0.0}, demo.tilt), sc.w, sc.h)};
    };
    const auto [edge_left, edge_right] = span_x(sc.inner.y1);
    EXPECT_GT((edge_right - edge_left) / sc.w, 0.39);
    EXPECT_LT((edge_right - edge_left) / sc.w, 0.42);

    // Just below the edge, where whole pixels are on the grid.
    const int y = static_cast<int>(far_edge_y(f)) - 3;
    const std::optional<Vec3> e = hit_eye(sc, sc.w / 2.0, y + 0.5);
    ASSERT_TRUE(e);
    const auto [left, right] = span_x(eye_to_object(*e, demo.tilt).y);
    const auto [seen_left, seen_right] = measured_span(f, y);
    EXPECT_NEAR(seen_left, left, 2.0);
    EXPECT_NEAR(seen_right + 1, right, 2.0);
}

TEST(MeshPicture, MeshHidesThePreviewWhereItPassesInFront)
{
    // At -40 the far edge rises well into the preview square.
    flat_field(0.0);
    demo.tilt = -40.0f;
    demo.showmesh = 0;
    const Picture alone = run_frame_picture();
    demo.showmesh = 1;
    const Frame f = draw(0.0);
    const Comparison c = compare(f.picture, f.scene);
    EXPECT_EQ(c.bad, 0) << c.first_bad;
    EXPECT_GT(c.mesh_in_preview, 5000);

    const int below = static_cast<int>(far_edge_y(f)) - 10;
    const int above = static_cast<int>(far_edge_y(f)) + 10;
    EXPECT_GT(max_diff(rgb_at(alone, 400, below), rgb_at(f.picture, 400, below)), 0.2);
    EXPECT_LE(max_diff(rgb_at(f.picture, 400, below), mesh_colour(f.scene, 400, below)), kTolerance);
    EXPECT_TRUE(same_bytes(alone.at(400, above), f.picture.at(400, above)));
}

TEST(MeshPicture, WireframeDrawsLinesThenFillReturns)
{
    // -120, beyond the keys' range, turns the grid's underside, its back faces, to the eye.
    for (const float t : {-60.0f, -120.0f}) {
        SCOPED_TRACE(testing::Message() << "tilt " << t);
        demo.tilt = t;
        flat_field(0.0);
        demo.wireframe = 1;
        Frame f = draw(0.0);
        GLint mode[2] = {0, 0};
        glGetIntegerv(GL_POLYGON_MODE, mode);
        EXPECT_EQ(mode[0], GL_FILL);
        EXPECT_EQ(mode[1], GL_FILL);

        // Within 3 units of the eye the cells are several pixels wide: lines with
        // background between them.
        int gaps = 0, lines = 0, tested = 0;
        const unsigned char *bg = f.picture.at(f.scene.w - 1, f.scene.h - 1);
        for (int y = 0; y < f.scene.h; ++y)
            for (int x = 300; x < 500; ++x) {
                double near_d, far_d;
                if (classify(f.scene, x, y, near_d, far_d) != Cover::on || far_d > 3.0)
                    continue;
                ++tested;
                gaps += same_bytes(f.picture.at(x, y), bg);
                lines += max_diff(rgb_at(f.picture, x, y), mesh_colour(f.scene, x, y)) <= 0.1;
            }
        ASSERT_GT(tested, 10000);
        EXPECT_GT(gaps, tested / 10);
        EXPECT_GT(lines, tested / 20);

        demo.wireframe = 0;
        f = draw(0.0);
        const Comparison c = compare(f.picture, f.scene);
        EXPECT_EQ(c.bad, 0) << c.first_bad;
        EXPECT_GT(c.mesh, 50000);
    }
}

TEST(MeshState, AfterTheDrawEverythingIsOffAndUnbound)
{
    flat_field(0.0);
    const Frame f = draw(0.0);

    // The depth test was on during the draw: the mesh's depths are in the window's
    // depth buffer, and only where the mesh is.
    for (const auto &[x, y] : {std::pair{400, 20}, std::pair{400, 250}, std::pair{250, 280}}) {
        const std::optional<Vec3> e = hit_eye(f.scene, x + 0.5, y + 0.5);
        ASSERT_TRUE(e);
        const double n = 0.8, fa = 8.0;
        const double ndc = ((fa + n) / (n - fa) * e->z + 2.0 * fa * n / (n - fa)) / -e->z;
        GLfloat depth = -1.0f;
        glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        EXPECT_NEAR(depth, (ndc + 1.0) / 2.0, 1e-3) << x << ", " << y; // llvmpipe stores 2e-4 deeper
    }
    GLfloat depth = -1.0f;
    glReadPixels(10, 10, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_EQ(depth, 1.0f);

    demo.wireframe = 1;
    run_frame();

    EXPECT_EQ(mesh_switches(), "array buffer 0, element buffer 0, vertex array 0, polygon fill fill, fog 0, "
                               "depth test 0, gen s 0, 1-D 0");
    // The ramp is bound by the mesh pass for its draw and unbound after: no
    // later pass finds it there.
    EXPECT_NE(gl2().hmap, 0u);
    EXPECT_EQ(gl_integer(GL_TEXTURE_BINDING_1D), 0);
    EXPECT_EQ(gl_integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);

    // The matrices the draw left: the window's perspective and the mesh transform.
    GLfloat proj[16], mv[16];
    glGetFloatv(GL_PROJECTION_MATRIX, proj);
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    const double aspect = 800.0 / 600.0;
    EXPECT_NEAR(proj[0], kFocal / aspect, 1e-5);
    EXPECT_NEAR(proj[5], kFocal, 1e-5);
    EXPECT_NEAR(proj[10], (8.0 + 0.8) / (0.8 - 8.0), 1e-5);
    EXPECT_NEAR(proj[11], -1.0, 1e-6);
    EXPECT_NEAR(proj[14], 2.0 * 8.0 * 0.8 / (0.8 - 8.0), 1e-5);
    for (const Vec3 p : {Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0.3, 0.8, 0.6}}) {
        const Vec3 e = object_to_eye(p, -60.0);
        const double got[3] = {mv[0] * p.x + mv[4] * p.y + mv[8] * p.z + mv[12],
                               mv[1] * p.x + mv[5] * p.y + mv[9] * p.z + mv[13],
                               mv[2] * p.x + mv[6] * p.y + mv[10] * p.z + mv[14]};
        EXPECT_NEAR(got[0], e.x, 1e-5);
        EXPECT_NEAR(got[1], e.y, 1e-5);
        EXPECT_NEAR(got[2], e.z, 1e-5);
    }
}

TEST(MeshState, HiddenMeshTouchesNoneOfIt)
{
    demo.help = 0;
    demo.showmesh = 0;
    // Sentinels the mesh draw would reset.
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glEnableClientState(GL_VERTEX_ARRAY);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    for (GLenum cap : {GL_FOG, GL_DEPTH_TEST, GL_TEXTURE_GEN_S, GL_TEXTURE_1D})
        glEnable(cap);

    const std::string sentinels = mesh_switches();
    const Picture pic = run_frame_picture();
    EXPECT_EQ(mesh_switches(), sentinels);
    EXPECT_NE(sentinels.find("polygon line line, fog 1, depth test 1, gen s 1, 1-D 1"), std::string::npos) << sentinels;
    // The projection is still the preview's orthographic one.
    GLfloat proj[16];
    glGetFloatv(GL_PROJECTION_MATRIX, proj);
    EXPECT_FLOAT_EQ(proj[11], 0.0f);
    EXPECT_FLOAT_EQ(proj[0], 2.0f / 800.0f);

    // Below the preview nothing but the background.
    const unsigned char *bg = pic.at(799, 599);
    int other = 0;
    for (int y = 0; y < 280; ++y)
        for (int x = 0; x < 800; ++x)
            other += !same_bytes(pic.at(x, y), bg);
    EXPECT_EQ(other, 0);

    for (GLenum cap : {GL_FOG, GL_DEPTH_TEST, GL_TEXTURE_GEN_S, GL_TEXTURE_1D})
        glDisable(cap);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
}

TEST(MeshPicture, FollowsTheWindowsAspectRatio)
{
    resize_window(1000, 500);
    flat_field(0.0);
    const Frame f = draw(0.0);
    ASSERT_EQ(f.scene.w, 1000);
    const Comparison c = compare(f.picture, f.scene);
    EXPECT_EQ(c.bad, 0) << c.first_bad;
    EXPECT_GT(c.mesh, 80000);
}
