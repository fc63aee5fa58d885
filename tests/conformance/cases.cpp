// The conformance cases, each a script of steps over the adapter: what each
// pass draws against the tests' own model, what it leaves bound, what a
// failure says, what the times mean, the paths, and a remake.
#include "tests/conformance/conformance.h"

#include "core/frame.h"
#include "core/help_text.h"
#include "core/png_decode.h"
#include "core/scene.h"
#include "tests/model/field.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{

// One step: true when done, false to be called again (after any reads land).
using Step = std::function<bool()>;
using Script = std::vector<Step>;

struct Case {
    const char *name;
    Script (*make)();
};

const ConformanceAdapter *adapter = nullptr;
std::vector<std::string> failures;
std::string not_applicable;
// The drawing buffer's size now: the adapter's, until a case resizes it.
int buffer_wide = 0, buffer_high = 0;
Script script;
size_t at = 0;
int again = 0;
// A step that waits for the device (timestamps, a frame's worth of results)
// asks again at most this many times.
constexpr int kMostAgain = 2000;
// Frames drawn at most while waiting for a pass's times to come back: the
// waits end as soon as the times are in, which on an idle machine is within
// a few frames, but WebGPU's readings land by mapAsync, which on a busy
// machine's SwiftShader has been seen to give two in 120 frames.
constexpr int kMostFrames = 480;

void fail(const std::string &line) { failures.push_back(line); }

template <typename... Args> std::string say(const char *format, Args... args)
{
    char line[512];
    std::snprintf(line, sizeof line, format, args...);
    return line;
}

const Renderer &renderer() { return *adapter->renderer; }

// The contract's calls the cases make beside the passes, in one place.
// An answer still on its way counts as made here: the objects are made at the
// call, and a failure the API reports later shows in the steps that draw.
bool make_objects(int n, std::string &why) { return renderer().make_objects(n, *adapter->logo, why) != Answer::no; }

// A call that may answer later, and its answer once it has come.
struct Asked {
    bool asked = false;
    Answer answer = Answer::later;
    std::string why;
};

// A step that makes the objects for n x n with `logo` (the adapter's when
// null) and waits for the answer over the steps after it; `no` fails with
// `what` unless `no_expected`.
Step making(int n, const DecodedImage *(*logo)(), std::string what, std::shared_ptr<Asked> into = nullptr,
            bool no_expected = false)
{
    if (!into)
        into = std::make_shared<Asked>();
    return [n, logo, what, into, no_expected] {
        Asked &a = *into;
        if (!a.asked) {
            a.asked = true;
            a.answer = renderer().make_objects(n, logo ? *logo() : *adapter->logo, a.why);
        } else {
            a.answer = renderer().answer(a.why);
        }
        if (a.answer == Answer::later)
            return false;
        if (a.answer == Answer::no && !no_expected)
            fail(what + ": no: " + a.why);
        return true;
    };
}

bool prepare_path(VertexPath path)
{
    std::string why;
    if (renderer().prepare_path(path, why))
        return true;
    fail(std::string("prepare_path(") + vertex_path_name(path) + "): false: " + why);
    return false;
}

// The default state at the adapter's size, as a frame's plan.
DemoState standard_state()
{
    DemoState s;
    s.winwide = buffer_wide;
    s.winhigh = buffer_high;
    s.layout = adapter->layout;
    return s;
}

// The plan of `s` on a drawing buffer of `density` pixels a window pixel.
FramePlan plan_of(const DemoState &s, float density = 1.0f)
{
    static const PassTimes none;
    FrameSurface surface;
    surface.buffer_wide = static_cast<int>(std::lround(s.winwide * density));
    surface.buffer_high = static_cast<int>(std::lround(s.winhigh * density));
    surface.density = density;
    return plan_frame(s, none, surface);
}

// Ripples up, centres apart, a twirl: a field with every term in it.
DemoState busy_state()
{
    DemoState s = standard_state();
    s.ripple_freq = 41.0f;
    s.ripple_scale = 0.2f;
    s.ripple_xlate = 1.3f;
    s.twirl_angle = 0.7f;
    s.center = {0.3f, 0.7f, 0.8f, 0.25f};
    return s;
}

const model::Logo &logo()
{
    static const model::Logo red = adapter->logo->error.empty() ? model::logo_of(*adapter->logo) : model::Logo{};
    return red;
}

model::Field model_of(const FieldPlan &f)
{
    model::Field m;
    m.freq = f.ripple.ripple_freq;
    m.scale = f.ripple.ripple_scale;
    m.phase = f.ripple.ripple_xlate;
    m.logo_scale = f.ripple.logo_scale;
    m.twirl = f.ripple.twirl_angle;
    m.centers = {f.ripple.centers[0], f.ripple.centers[1], f.ripple.centers[2], f.ripple.centers[3]};
    return m;
}

// The field against the model of the plan's: the largest differences of x, y, z and w.
std::array<double, 4> field_error(const ConformanceField &got, const FieldPlan &plan)
{
    std::array<double, 4> worst{};
    const model::Field m = model_of(plan);
    const int n = plan.n;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            std::array<double, 4> want = model::texel(m, c, r, !got.float_target, logo(), n);
            for (size_t k = 0; k < 4; ++k) {
                if (!got.float_target)
                    want[k] = model::unorm8(want[k]);
                const double v = got.xyzw[(static_cast<size_t>(r) * n + c) * 4 + k];
                worst[k] = std::max(worst[k], std::abs(v - want[k]));
            }
        }
    return worst;
}

void expect_model_field(const ConformanceField &got, const FieldPlan &plan, const std::string &what)
{
    if (got.n != plan.n || got.xyzw.size() != static_cast<size_t>(plan.n) * plan.n * 4) {
        fail(what + ": the field read back is not " + std::to_string(plan.n) + " by " + std::to_string(plan.n));
        return;
    }
    const std::array<double, 4> worst = field_error(got, plan);
    // Linear filtering of the logo carries 8 bits of weight on some GL renderers: 1/256 of a texel step.
    const double xy = got.float_target ? 5e-4 : 1.5 / 255;
    const double z = (got.float_target ? 5e-4 : 1.5 / 255) + plan.ripple.logo_scale / 256.0;
    if (worst[0] > xy || worst[1] > xy || worst[2] > z || worst[3] > 0.0)
        fail(say("%s: the field differs from the model by x %.3g, y %.3g, z %.3g, w %.3g", what.c_str(), worst[0],
                 worst[1], worst[2], worst[3]));
}

// Pixels of `b` that differ from `a`'s by more than `tolerance` in a channel.
struct Difference {
    int count = 0;
    int left = 1 << 30, bottom = 1 << 30, right = -1, top = -1; // their box
};

Difference difference(const ConformanceImage &a, const ConformanceImage &b, int tolerance = 0)
{
    Difference d;
    if (a.width != b.width || a.height != b.height) {
        d.count = -1;
        return d;
    }
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const unsigned char *p = a.at(x, y), *q = b.at(x, y);
            if (std::abs(p[0] - q[0]) > tolerance || std::abs(p[1] - q[1]) > tolerance ||
                std::abs(p[2] - q[2]) > tolerance) {
                ++d.count;
                d.left = std::min(d.left, x), d.right = std::max(d.right, x);
                d.bottom = std::min(d.bottom, y), d.top = std::max(d.top, y);
            }
        }
    return d;
}

bool expect_size(const ConformanceImage &img, const std::string &what)
{
    if (img.width == buffer_wide && img.height == buffer_high &&
        img.rgb.size() == static_cast<size_t>(img.width) * img.height * 3)
        return true;
    fail(say("%s: the window read back is %d by %d, not the plan's %d by %d", what.c_str(), img.width, img.height,
             buffer_wide, buffer_high));
    return false;
}

void expect_same(const ConformanceImage &a, const ConformanceImage &b, int tolerance, const std::string &what)
{
    if (!expect_size(a, what) || !expect_size(b, what))
        return;
    const Difference d = difference(a, b, tolerance);
    if (d.count != 0)
        fail(say("%s: %d pixels differ, from (%d, %d) to (%d, %d)", what.c_str(), d.count, d.left, d.bottom, d.right,
                 d.top));
}

int channel(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

bool is_clear(const unsigned char *p, const FramePlan &plan)
{
    for (int k = 0; k < 3; ++k)
        if (std::abs(p[k] - channel(plan.clear_color[static_cast<size_t>(k)])) > 2)
            return false;
    return true;
}

// The preview's square in pixels: left, bottom, right, top (exclusive).
std::array<int, 4> preview_box(const FramePlan &plan)
{
    float l = 1e9f, b = 1e9f, r = -1e9f, t = -1e9f;
    for (const PreviewCorner &c : plan.preview) {
        l = std::min(l, c.x), r = std::max(r, c.x), b = std::min(b, c.y), t = std::max(t, c.y);
    }
    return {static_cast<int>(std::lround(l)), static_cast<int>(std::lround(b)), static_cast<int>(std::lround(r)),
            static_cast<int>(std::lround(t))};
}

// The model's colour of the preview at window point (x, y): the field's x, y
// and z as red, green and blue at the texel under the point, the square
// showing the whole field, its first row along the square's bottom. A point
// within `edge` of a texel's side may show the texel across it: the largest
// difference is the nearer of the two.
int preview_difference(const FramePlan &plan, double x, double y, const unsigned char *p, double edge = 0.0)
{
    const std::array<int, 4> box = preview_box(plan);
    const double u = (x - box[0]) / (box[2] - box[0]), v = (y - box[1]) / (box[3] - box[1]);
    const int n = plan.field.n;
    const auto texels = [n, edge](double at) {
        const int a = std::clamp(static_cast<int>(std::floor(at * n - edge)), 0, n - 1);
        const int b = std::clamp(static_cast<int>(std::floor(at * n + edge)), 0, n - 1);
        return std::pair{a, b};
    };
    const auto [c0, c1] = texels(u);
    const auto [r0, r1] = texels(v);
    int best = 1 << 30;
    for (const int c : {c0, c1})
        for (const int r : {r0, r1}) {
            const std::array<double, 4> f = model::texel(model_of(plan.field), c, r, false, logo(), n);
            int d = 0;
            for (size_t k = 0; k < 3; ++k)
                d = std::max(d, std::abs(p[k] - channel(static_cast<float>(f[k]))));
            best = std::min(best, d);
        }
    return best;
}

// The box the mesh can reach: every grid point of the model's field through
// the plan's modelview and projection, in pixels, a pixel wider each side.
std::array<int, 4> mesh_box(const FramePlan &plan)
{
    const Mat4 mv = plan.mesh_modelview, pr = plan.mesh_projection;
    const auto apply = [](const Mat4 &m, const std::array<double, 4> &v) {
        std::array<double, 4> out{};
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k)
                out[static_cast<size_t>(row)] += m[static_cast<size_t>(k * 4 + row)] * v[static_cast<size_t>(k)];
        return out;
    };
    const model::Field m = model_of(plan.field);
    double l = 1e9, b = 1e9, r = -1e9, t = -1e9;
    const int n = plan.field.n;
    for (int row = 0; row < n; ++row)
        for (int c = 0; c < n; ++c) {
            const std::array<double, 4> f = model::texel(m, c, row, false, logo(), n);
            const std::array<double, 4> clip = apply(pr, apply(mv, {f[0], f[1], f[2], 1.0}));
            if (clip[3] <= 0.0)
                continue;
            const double x = (clip[0] / clip[3] * 0.5 + 0.5) * plan.buffer_wide;
            const double y = (clip[1] / clip[3] * 0.5 + 0.5) * plan.buffer_high;
            l = std::min(l, x), r = std::max(r, x), b = std::min(b, y), t = std::max(t, y);
        }
    return {static_cast<int>(std::floor(l)) - 1, static_cast<int>(std::floor(b)) - 1,
            static_cast<int>(std::ceil(r)) + 1, static_cast<int>(std::ceil(t)) + 1};
}

bool inside(const std::array<int, 4> &box, int x, int y)
{
    return x >= box[0] && x <= box[2] && y >= box[1] && y <= box[3];
}

// The boxes the text's cells take: 8 pixels a character from x, a line's
// glyphs from 4 below its baseline to 11 above it.
bool in_text(const FramePlan &plan, int x, int y)
{
    const auto in_line = [&](const TextLine &line) {
        return !line.text.empty() && x >= line.x - 1 && x <= line.x + 8 * static_cast<int>(line.text.size()) + 1 &&
               y >= line.y - 5 && y <= line.y + 12;
    };
    if (plan.show_status && in_line(plan.status))
        return true;
    const PixelBox &b = plan.help_box;
    if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h)
        return true;
    return std::any_of(plan.help.begin(), plan.help.end(), in_line);
}

void expect_nothing_bound(const std::string &after)
{
    const std::string left = adapter->bound_state();
    if (!left.empty())
        fail("after " + after + ": " + left + " left bound or enabled");
}

// Shared by a case's steps.
template <typename T> std::shared_ptr<T> shared() { return std::make_shared<T>(); }

// Each pass alone: the field pass makes the model's field; the preview shows
// it and clears the rest; the mesh and the text draw only where they can reach
// (what they draw there is MeshRampAndFog's, WireframeLines' and TextGlyphs').
Script each_pass_alone()
{
    struct S {
        FramePlan plan;
        ConformanceField field, busy_field;
        ConformanceImage preview, mesh, text;
    };
    auto s = shared<S>();
    return {
        [s] {
            prepare_path(VertexPath::readback);
            FramePlan busy = plan_of(busy_state());
            renderer().draw_pass(FramePass::field, busy);
            adapter->read_field(VertexPath::readback, busy.field.n, s->busy_field);
            s->plan = plan_of(standard_state());
            s->plan.show_status = true;
            s->plan.status.text = "conformance: field 1.0 ms  mesh 2.0 ms  frame 3.0 ms";
            renderer().draw_pass(FramePass::field, s->plan);
            adapter->read_field(VertexPath::readback, s->plan.field.n, s->field);
            renderer().draw_pass(FramePass::preview, s->plan);
            adapter->read_window(s->preview);
            renderer().draw_pass(FramePass::mesh, s->plan);
            adapter->read_window(s->mesh);
            return true;
        },
        [s] {
            // The text on the preview alone, in a call of its own: each read
            // shows what the calls before it in the same step drew.
            renderer().draw_pass(FramePass::field, s->plan);
            renderer().draw_pass(FramePass::preview, s->plan);
            renderer().draw_pass(FramePass::text, s->plan);
            adapter->read_window(s->text);
            return true;
        },
        [s] {
            expect_model_field(s->busy_field, plan_of(busy_state()).field, "the field pass of a busy state");
            expect_model_field(s->field, s->plan.field, "the field pass");
            if (!expect_size(s->preview, "the preview pass") || !expect_size(s->mesh, "the mesh pass") ||
                !expect_size(s->text, "the text pass"))
                return true;
            const std::array<int, 4> box = preview_box(s->plan);
            int outside = 0, wrong = 0, worst = 0;
            for (int y = 0; y < s->preview.height; ++y)
                for (int x = 0; x < s->preview.width; ++x) {
                    const unsigned char *p = s->preview.at(x, y);
                    if (x < box[0] - 1 || x > box[2] || y < box[1] - 1 || y > box[3])
                        outside += !is_clear(p, s->plan);
                    else if (x >= box[0] + 1 && x < box[2] - 1 && y >= box[1] + 1 && y < box[3] - 1) {
                        const int d = preview_difference(s->plan, x + 0.5, y + 0.5, p);
                        worst = std::max(worst, d);
                        wrong += d > 8;
                    }
                }
            if (outside != 0)
                fail(say("the preview pass: %d pixels outside the preview are not the clear colour", outside));
            if (wrong != 0)
                fail(say("the preview pass: %d pixels of the preview differ from the model's field by more than 8 "
                         "(worst %d)",
                         wrong, worst));
            const std::array<int, 4> reach = mesh_box(s->plan);
            const Difference mesh = difference(s->preview, s->mesh, 0);
            if (mesh.count < (reach[2] - reach[0]) * (reach[3] - reach[1]) / 10)
                fail(say("the mesh pass: only %d pixels drawn", mesh.count));
            int stray = 0;
            for (int y = 0; y < s->mesh.height; ++y)
                for (int x = 0; x < s->mesh.width; ++x)
                    if (!inside(reach, x, y) && std::memcmp(s->preview.at(x, y), s->mesh.at(x, y), 3) != 0)
                        ++stray;
            if (stray != 0)
                fail(say("the mesh pass: %d pixels changed outside where the mesh can reach", stray));
            const Difference text = difference(s->preview, s->text, 0);
            if (text.count < 100)
                fail(say("the text pass: only %d pixels drawn", text.count));
            int strays = 0;
            for (int y = 0; y < s->text.height; ++y)
                for (int x = 0; x < s->text.width; ++x)
                    if (std::memcmp(s->preview.at(x, y), s->text.at(x, y), 3) != 0 && !in_text(s->plan, x, y))
                        ++strays;
            if (strays != 0)
                fail(say("the text pass: %d pixels changed outside the text's cells", strays));
            return true;
        },
    };
}

// A pass whose part the plan turns off draws nothing; a pass draws its own
// part alone, leaving what the passes before it drew (no preview in the mesh
// or text pass, no window in the field pass). Each on a preview of its own.
Script off_draws_nothing()
{
    struct Check {
        const char *what;
        FramePass pass;
        FramePlan plan;
        ConformanceImage before, after;
        bool preview_only; // only the preview's pixels out of the pass's reach must stay
    };
    struct S {
        FramePlan plan;
        std::vector<Check> checks;
    };
    auto s = shared<S>();
    s->plan = plan_of(standard_state());
    FramePlan off = s->plan;
    off.mesh = false;
    off.help.clear();
    off.show_status = false;
    // Elsewhere than the preview drawn before: a pass that draws the preview
    // again shows it there.
    FramePlan moved = s->plan;
    for (PreviewCorner &c : moved.preview)
        c.x += 2.0f * static_cast<float>(buffer_wide);
    s->checks = {{"the mesh pass with the plan's mesh off", FramePass::mesh, off, {}, {}, false},
                 {"the text pass with no key list and no status line", FramePass::text, off, {}, {}, false},
                 {"the field pass after the preview", FramePass::field, s->plan, {}, {}, false},
                 {"the mesh pass", FramePass::mesh, moved, {}, {}, true},
                 {"the text pass", FramePass::text, moved, {}, {}, true}};
    Script out;
    for (size_t i = 0; i < s->checks.size(); ++i)
        out.push_back([s, i] {
            Check &c = s->checks[i];
            prepare_path(VertexPath::readback);
            renderer().draw_pass(FramePass::field, s->plan);
            renderer().draw_pass(FramePass::preview, s->plan);
            adapter->read_window(c.before);
            renderer().draw_pass(c.pass, c.plan);
            adapter->read_window(c.after);
            return true;
        });
    out.push_back([s] {
        const std::array<int, 4> box = preview_box(s->plan), reach = mesh_box(s->plan);
        for (const Check &c : s->checks) {
            if (!c.preview_only) {
                expect_same(c.before, c.after, 0, c.what);
                continue;
            }
            if (!expect_size(c.before, c.what) || !expect_size(c.after, c.what))
                continue;
            // The preview's square away from the pass's own reach is as the preview pass left it.
            int gone = 0;
            for (int y = box[1]; y < box[3]; ++y)
                for (int x = box[0]; x < box[2]; ++x)
                    if (!(c.pass == FramePass::mesh && inside(reach, x, y)) &&
                        !(c.pass == FramePass::text && in_text(s->plan, x, y)) &&
                        std::memcmp(c.before.at(x, y), c.after.at(x, y), 3) != 0)
                        ++gone;
            if (gone != 0)
                fail(say("%s: %d pixels of the preview drawn before it changed (it draws the preview itself)", c.what,
                         gone));
        }
        return true;
    });
    return out;
}

// Nothing bound or enabled on return from any pass or frame, and no pass
// relies on what another left: each draws the same after the bindings are
// put back to the API's defaults before it, and after a caller's own objects
// were left bound.
Script state_on_return()
{
    struct S {
        FramePlan plan;
        ConformanceImage usual, cleared, disturbed;
        ConformanceField field, disturbed_field;
    };
    auto s = shared<S>();
    return {
        [s] {
            prepare_path(VertexPath::readback);
            s->plan = plan_of(standard_state());
            expect_nothing_bound("make_objects");
            const std::pair<FramePass, const char *> passes[] = {{FramePass::field, "the field pass"},
                                                                 {FramePass::preview, "the preview pass"},
                                                                 {FramePass::mesh, "the mesh pass"},
                                                                 {FramePass::text, "the text pass"}};
            for (const auto &[pass, name] : passes) {
                renderer().draw_pass(pass, s->plan);
                expect_nothing_bound(name);
            }
            renderer().draw_frame(s->plan);
            expect_nothing_bound("a frame");
            for (const auto &[pass, name] : passes)
                renderer().draw_pass(pass, s->plan);
            adapter->read_window(s->usual);
            for (const auto &[pass, name] : passes) {
                adapter->clear_bindings();
                renderer().draw_pass(pass, s->plan);
            }
            adapter->read_window(s->cleared);
            adapter->read_field(VertexPath::readback, s->plan.field.n, s->field);
            if (adapter->disturb_bindings) {
                for (const auto &[pass, name] : passes) {
                    adapter->disturb_bindings();
                    renderer().draw_pass(pass, s->plan);
                }
                adapter->clear_bindings();
                adapter->read_window(s->disturbed);
                adapter->read_field(VertexPath::readback, s->plan.field.n, s->disturbed_field);
            }
            return true;
        },
        [] {
            // A renderer that relied on its bindings has lost them: its objects
            // made again, for the cases after this one.
            std::string why;
            if (!make_objects(kFieldSize, why))
                fail("make_objects after the bindings were put back: false: " + why);
            return true;
        },
        [s] {
            expect_same(s->usual, s->cleared, 0, "the passes, each after the bindings were put back to the defaults");
            expect_model_field(s->field, s->plan.field, "the field pass after the bindings were put back");
            if (adapter->disturb_bindings) {
                expect_same(s->usual, s->disturbed, 0, "the passes, each after a caller's objects were left bound");
                expect_model_field(s->disturbed_field, s->plan.field,
                                   "the field pass after a caller's objects were left bound");
            }
            return true;
        },
    };
}

// A field the renderer cannot make: false, and one line that says why; one it
// can, of another size than the default, made and drawn as the model's (so
// that a renderer which can make no other field fails here, not passes); the
// default size is made again after it.
Script failure_is_false_and_one_line()
{
    struct S {
        FramePlan plan, other;
        ConformanceField field, other_field;
        std::shared_ptr<Asked> other_made = std::make_shared<Asked>(), huge = std::make_shared<Asked>();
    };
    auto s = shared<S>();
    DemoState other = standard_state();
    other.fieldsize = 64;
    s->other = plan_of(other);
    return {
        making(s->other.field.n, nullptr, "make_objects for a 64 by 64 field", s->other_made),
        [s] {
            if (s->other_made->answer != Answer::yes)
                return true;
            prepare_path(VertexPath::readback);
            renderer().draw_pass(FramePass::field, s->other);
            adapter->read_field(VertexPath::readback, s->other.field.n, s->other_field);
            return true;
        },
        making(1 << 15, nullptr, "", s->huge, true),
        [s] {
            const std::string &why = s->huge->why;
            if (s->huge->answer == Answer::yes)
                fail("make_objects for a 32768 by 32768 field: yes");
            else if (why.empty())
                fail("make_objects for a 32768 by 32768 field: no without a line");
            else if (why.find('\n') != std::string::npos)
                fail("make_objects for a 32768 by 32768 field: more than one line: " + why);
            return true;
        },
        making(kFieldSize, nullptr, "make_objects for the default field after a failure"),
        [s] {
            prepare_path(VertexPath::readback);
            s->plan = plan_of(standard_state());
            renderer().draw_pass(FramePass::field, s->plan);
            adapter->read_field(VertexPath::readback, s->plan.field.n, s->field);
            return true;
        },
        [s] {
            if (!s->other_field.xyzw.empty())
                expect_model_field(s->other_field, s->other.field, "the field pass of a 64 by 64 field");
            expect_model_field(s->field, s->plan.field, "the field pass after a failed make_objects");
            return true;
        },
    };
}

// The times: none per pass before the status line is first shown; with the
// plan's mesh off, no mesh time; a field pass drawn alone, no mesh time; a
// change of path starts them again, dropping what came before it. The counts
// stop at kStatusFrames, so each check starts from a count of 0.
Script times_meaning()
{
    struct S {
        FramePlan plan;
        int frames = 0;
        size_t frame0 = 0;
        VertexPath other = VertexPath::readback;
        bool over = false; // a count went past what the frames since the change can give
    };
    auto s = shared<S>();
    const auto counts = [] {
        const PassTimes &t = renderer().pass_times();
        return say("%d field, %d mesh and %d frame times", static_cast<int>(t.field.count()),
                   static_cast<int>(t.mesh.count()), static_cast<int>(t.frame.count()));
    };
    return {
        [s, counts] {
            prepare_path(VertexPath::readback);
            s->plan = plan_of(standard_state());
            s->plan.show_status = false;
            const PassTimes &t = renderer().pass_times();
            if (s->frames == 0 && (t.field.count() != 0 || t.mesh.count() != 0))
                fail("before the status line was ever shown: " + counts());
            renderer().draw_frame(s->plan);
            if (++s->frames < 10)
                return false;
            if (t.field.count() != 0 || t.mesh.count() != 0)
                fail("after 10 frames without the status line: " + counts());
            s->frames = 0;
            return true;
        },
        // The status line shown, the mesh off: the field's times come (where
        // the renderer times passes), the mesh's do not.
        [s] {
            s->plan.show_status = true;
            s->plan.mesh = false;
            renderer().draw_frame(s->plan);
            ++s->frames;
            const PassTimes &t = renderer().pass_times();
            return (!t.per_pass && s->frames >= 10) || t.field.count() >= 4 || s->frames >= kMostFrames;
        },
        [s, counts] {
            const PassTimes &t = renderer().pass_times();
            if (t.per_pass && t.field.count() < 4)
                fail(say("with the status line shown, in %d frames: ", s->frames) + counts());
            if (t.mesh.count() != 0)
                fail(say("with the plan's mesh off, in %d frames: ", s->frames) + counts());
            s->frames = 0;
            s->frame0 = t.frame.count();
            return true;
        },
        // The field pass alone, while the times are being taken: no mesh time,
        // and no frame.
        [s] {
            renderer().draw_pass(FramePass::field, s->plan);
            return ++s->frames >= 10;
        },
        [s, counts] {
            const PassTimes &t = renderer().pass_times();
            if (t.mesh.count() != 0)
                fail("after the field pass alone: " + counts());
            if (s->frame0 < kStatusFrames && t.frame.count() != s->frame0)
                fail(say("the field pass alone took %d frame times",
                         static_cast<int>(t.frame.count()) - static_cast<int>(s->frame0)));
            // Another path, the mesh on: the times start again with it.
            const VertexPathSet runs = renderer().runnable_paths();
            for (size_t i = 1; i < kVertexPaths && s->other == VertexPath::readback; ++i)
                if (runs & path_bit(static_cast<VertexPath>(i)))
                    s->other = static_cast<VertexPath>(i);
            if (!prepare_path(s->other))
                fail(std::string("path ") + vertex_path_name(s->other) + ": runnable, but not prepared");
            s->plan.field.path = s->other;
            s->plan.mesh = true;
            s->frames = 0;
            return true;
        },
        [s, counts] {
            renderer().draw_frame(s->plan);
            ++s->frames;
            const PassTimes &t = renderer().pass_times();
            const size_t most = static_cast<size_t>(s->frames);
            if (!s->over && (t.field.count() > most || t.mesh.count() > most || t.frame.count() > most)) {
                fail(say("%d frames after a change of path: ", s->frames) + counts());
                s->over = true;
            }
            return (!t.per_pass && s->frames >= 10) || (t.field.count() >= 4 && t.mesh.count() >= 4) ||
                   s->frames >= kMostFrames;
        },
        [s, counts] {
            const PassTimes &t = renderer().pass_times();
            // Times come: on a busy machine WebGPU's mapped readings may be few.
            if (t.per_pass && (t.field.count() < 1 || t.mesh.count() < 1))
                fail(say("with the mesh on, in %d frames: ", s->frames) + counts());
            prepare_path(VertexPath::readback);
            return true;
        },
    };
}

// Every path the renderer runs, prepared through the contract, makes the
// model's field, and the mesh drawn from it is readback's.
Script path_preparation()
{
    struct S {
        FramePlan plan;
        std::vector<VertexPath> paths;
        std::vector<ConformanceField> fields;
        std::vector<ConformanceImage> frames;
    };
    auto s = shared<S>();
    return {
        [s] {
            s->plan = plan_of(standard_state());
            const VertexPathSet runs = renderer().runnable_paths();
            s->paths.push_back(VertexPath::readback);
            for (size_t i = 1; i < kVertexPaths; ++i)
                if (runs & path_bit(static_cast<VertexPath>(i)))
                    s->paths.push_back(static_cast<VertexPath>(i));
            s->fields.resize(s->paths.size());
            s->frames.resize(s->paths.size());
            for (size_t i = 0; i < s->paths.size(); ++i) {
                if (!prepare_path(s->paths[i])) {
                    fail(std::string("path ") + vertex_path_name(s->paths[i]) + ": runnable, but not prepared");
                    continue;
                }
                FramePlan plan = s->plan;
                plan.field.path = s->paths[i];
                renderer().draw_pass(FramePass::field, plan);
                adapter->read_field(plan.field.path, plan.field.n, s->fields[i]);
                renderer().draw_pass(FramePass::preview, plan);
                renderer().draw_pass(FramePass::mesh, plan);
                adapter->read_window(s->frames[i]);
            }
            prepare_path(VertexPath::readback);
            return true;
        },
        [s] {
            for (size_t i = 0; i < s->paths.size(); ++i) {
                const std::string name = std::string("path ") + vertex_path_name(s->paths[i]);
                if (s->fields[i].xyzw.empty())
                    continue;
                expect_model_field(s->fields[i], s->plan.field, name);
                if (i == 0 || !expect_size(s->frames[i], name))
                    continue;
                // The processor's x and y move an edge across a pixel centre here and there.
                const Difference d = difference(s->frames[0], s->frames[i], 8);
                if (d.count > s->frames[i].width * s->frames[i].height / 1000)
                    fail(say("%s: %d pixels of its frame differ from readback's", name.c_str(), d.count));
            }
            return true;
        },
    };
}

// A loss and the recovery from it: the API takes the objects away as it may,
// the renderer says so (objects_lost), the platform has them made again, and
// the same plan draws the same pixels.
Script remake_keeps_the_frame()
{
    struct S {
        FramePlan plan;
        ConformanceImage before, after;
        int frames = 0;
    };
    auto s = shared<S>();
    return {
        [s] {
            prepare_path(VertexPath::readback);
            s->plan = plan_of(busy_state());
            s->plan.field.rings = true;
            renderer().draw_frame(s->plan);
            adapter->read_window(s->before);
            return true;
        },
        [] {
            if (adapter->lose_objects == nullptr)
                fail("the adapter cannot lose the API's objects");
            else
                adapter->lose_objects();
            return true;
        },
        // Frames drawn meanwhile draw nothing; one of them meets the loss. A
        // platform that watches for it (the page's) may have made the objects
        // again already, which it does only once objects_lost said so.
        [s] {
            std::string why;
            if (adapter->lose_objects == nullptr || renderer().objects_lost(why) || adapter->objects_back())
                return true;
            renderer().draw_frame(s->plan);
            renderer().present();
            if (++s->frames < kMostFrames)
                return false;
            fail(say("objects_lost never said the objects were lost, nor were they made again, in %d frames after the "
                     "loss",
                     s->frames));
            return true;
        },
        [] { return adapter->lose_objects == nullptr || adapter->objects_back(); },
        [s] {
            std::string why;
            if (renderer().objects_lost(why))
                fail("objects_lost after the objects were made again: true: " + why);
            prepare_path(VertexPath::readback);
            renderer().draw_frame(s->plan);
            adapter->read_window(s->after);
            return true;
        },
        [s] {
            expect_same(s->before, s->after, 0, "the frame after its objects were lost and made again");
            return true;
        },
    };
}

// A presented frame is the frame drawn: drawn, read, presented, then read
// from what the surface shows, after a frame of another field was shown.
Script present_shows_the_frame()
{
    struct S {
        FramePlan first, plan;
        ConformanceImage drawn, shown;
    };
    auto s = shared<S>();
    s->first = plan_of(busy_state());
    // No mesh: the window's samples resolved at the swap differ from one read
    // sample at the mesh's edges, and the preview and the text have none.
    s->plan = plan_of(standard_state());
    s->plan.mesh = false;
    return {
        [s] {
            prepare_path(VertexPath::readback);
            renderer().draw_frame(s->first);
            renderer().present();
            return true;
        },
        [s] {
            if (adapter->read_presented == nullptr) {
                fail("the adapter cannot read what the surface shows");
                return true;
            }
            renderer().draw_frame(s->plan);
            adapter->read_window(s->drawn);
            renderer().present();
            adapter->read_presented(s->shown);
            return true;
        },
        [s] {
            if (adapter->read_presented != nullptr)
                expect_same(s->drawn, s->shown, 0, "the presented frame");
            return true;
        },
    };
}

// A picture of full red, 4 by 4: with the ripples off the field is one height,
// the logo's scale, wherever the mesh is.
const DecodedImage &flat_logo()
{
    static const DecodedImage image = [] {
        DecodedImage d;
        d.width = d.height = 4;
        d.pixels = std::make_unique<uint32_t[]>(16);
        for (size_t i = 0; i < 16; ++i)
            d.pixels[i] = 0xFFFF0000u;
        return d;
    }();
    return image;
}

// The default objects again after a case that made its own.
Step make_default_objects() { return making(kFieldSize, nullptr, "make_objects for the default field again"); }

const DecodedImage *flat_logo_pointer() { return &flat_logo(); }

std::array<double, 4> apply(const Mat4 &m, const std::array<double, 4> &v)
{
    std::array<double, 4> out{};
    for (size_t row = 0; row < 4; ++row)
        for (size_t k = 0; k < 4; ++k)
            out[row] += m[k * 4 + row] * v[k];
    return out;
}

Mat4 product(const Mat4 &a, const Mat4 &b)
{
    Mat4 out{};
    for (size_t col = 0; col < 4; ++col)
        for (size_t row = 0; row < 4; ++row)
            for (size_t k = 0; k < 4; ++k)
                out[col * 4 + row] += a[k * 4 + row] * b[col * 4 + k];
    return out;
}

// Where the ray through buffer point (x, y) meets the grid's plane at height h
// in the grid's own units, and how far from the eye along its depth; false
// where it meets it behind the eye.
struct Hit {
    double u = 0.0, v = 0.0, distance = 0.0;
};

bool hit_plane(const FramePlan &plan, double h, double x, double y, Hit &out)
{
    const Mat4 mv = plan.mesh_modelview, pr = plan.mesh_projection;
    const Mat4 m = product(pr, mv);
    const double nx = x / plan.buffer_wide * 2.0 - 1.0, ny = y / plan.buffer_high * 2.0 - 1.0;
    const double a11 = m[0] - nx * m[3], a12 = m[4] - nx * m[7], b1 = -(m[8] - nx * m[11]) * h - (m[12] - nx * m[15]);
    const double a21 = m[1] - ny * m[3], a22 = m[5] - ny * m[7], b2 = -(m[9] - ny * m[11]) * h - (m[13] - ny * m[15]);
    const double det = a11 * a22 - a12 * a21;
    if (std::abs(det) < 1e-12)
        return false;
    out.u = (b1 * a22 - a12 * b2) / det;
    out.v = (a11 * b2 - a21 * b1) / det;
    const std::array<double, 4> clip = apply(m, {out.u, out.v, h, 1.0});
    if (clip[3] <= 0.0 || clip[2] < -clip[3] || clip[2] > clip[3])
        return false;
    out.distance = -apply(mv, {out.u, out.v, h, 1.0})[2];
    return true;
}

enum class Cover { on, off, edge };

// Pixel (x, y) against a flat grid at height h: surely on it (its centre and
// eight points 1.5 pixels around it well inside the grid), surely off, or
// on its edge. `hit` is the centre's.
Cover cover(const FramePlan &plan, double h, int x, int y, Hit &hit)
{
    int on = 0, off = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            Hit p;
            if (!hit_plane(plan, h, x + 0.5 + 1.5 * dx, y + 0.5 + 1.5 * dy, p)) {
                ++off;
                continue;
            }
            if (dx == 0 && dy == 0)
                hit = p;
            if (p.u > 0.03 && p.u < 0.97 && p.v > 0.03 && p.v < 0.97)
                ++on;
            else if (p.u < -0.03 || p.u > 1.03 || p.v < -0.03 || p.v > 1.03)
                ++off;
        }
    return on == 9 ? Cover::on : off == 9 ? Cover::off : Cover::edge;
}

// The mesh's colour of a grid at height h, `distance` from the eye: the ramp's
// two texels, white and blue, linear between their centres at a quarter and
// three quarters, then linear fog from the plan's start to its end.
std::array<double, 3> mesh_model(const FramePlan &plan, double h, double distance)
{
    const double t = std::clamp(2.0 * h - 0.5, 0.0, 1.0);
    const std::array<double, 3> ramp = {1.0 - t, 1.0 - t, 1.0};
    const double f = std::clamp((plan.fog_end - distance) / (plan.fog_end - plan.fog_start), 0.0, 1.0);
    std::array<double, 3> out{};
    for (size_t k = 0; k < 3; ++k)
        out[k] = f * ramp[k] + (1.0 - f) * plan.fog_color[k];
    return out;
}

int worst_channel(const unsigned char *p, const std::array<double, 3> &want)
{
    int d = 0;
    for (size_t k = 0; k < 3; ++k)
        d = std::max(d, std::abs(p[k] - static_cast<int>(std::lround(std::clamp(want[k], 0.0, 1.0) * 255.0))));
    return d;
}

// The field a flat plan made: its one height, or a failure.
bool flat_height(const ConformanceField &f, const std::string &what, double &h)
{
    if (f.xyzw.empty()) {
        fail(what + ": no field read back");
        return false;
    }
    h = f.xyzw[2];
    double worst = 0.0;
    for (size_t i = 2; i < f.xyzw.size(); i += 4)
        worst = std::max(worst, std::abs(f.xyzw[i] - h));
    if (worst > 1e-4) {
        fail(say("%s: the field of a logo of full red without ripples is not flat: heights %.4g apart", what.c_str(),
                 worst));
        return false;
    }
    return true;
}

// A flat grid's plan: the ripples off, the logo of full red raised to height h.
FramePlan flat_plan(double h)
{
    DemoState s = standard_state();
    s.ripple_scale = 0.0f;
    s.logo_scale = static_cast<float>(h);
    s.help = 0;
    FramePlan plan = plan_of(s);
    // Nearer than 3 unfogged, farther than 4 all fog: each part of the range in view.
    plan.fog_start = 3.0f;
    plan.fog_end = 4.0f;
    return plan;
}

// The mesh's pixels against the model of the ramp and the fog: a flat grid at
// heights on each texel of the ramp and between them, every pixel surely on
// the grid in the ramp's colour of its height fogged by its distance, and the
// fog's three parts (none, some, all) each seen.
Script mesh_ramp_and_fog()
{
    struct Shot {
        double asked;
        FramePlan plan;
        ConformanceField field;
        ConformanceImage image;
    };
    struct S {
        std::vector<Shot> shots;
    };
    auto s = shared<S>();
    for (const double h : {0.1, 0.5, 0.625, 0.9})
        s->shots.push_back({h, flat_plan(h), {}, {}});
    Script out;
    out.push_back(making(kFieldSize, flat_logo_pointer, "make_objects with a logo of full red"));
    for (size_t i = 0; i < s->shots.size(); ++i)
        out.push_back([s, i] {
            Shot &shot = s->shots[i];
            prepare_path(VertexPath::readback);
            renderer().draw_pass(FramePass::field, shot.plan);
            adapter->read_field(VertexPath::readback, shot.plan.field.n, shot.field);
            renderer().draw_pass(FramePass::preview, shot.plan);
            renderer().draw_pass(FramePass::mesh, shot.plan);
            adapter->read_window(shot.image);
            return true;
        });
    out.push_back([s] {
        int unfogged = 0, fogged = 0, hidden = 0;
        for (const Shot &shot : s->shots) {
            const std::string what = say("the mesh of a flat field at height %.3g", shot.asked);
            double h = 0.0;
            if (!flat_height(shot.field, what, h) || !expect_size(shot.image, what))
                continue;
            int on = 0, wrong = 0, worst = 0;
            std::string first;
            for (int y = 0; y < shot.image.height; ++y)
                for (int x = 0; x < shot.image.width; ++x) {
                    Hit hit;
                    if (cover(shot.plan, h, x, y, hit) != Cover::on)
                        continue;
                    ++on;
                    unfogged += hit.distance < shot.plan.fog_start - 0.05;
                    hidden += hit.distance > shot.plan.fog_end + 0.05;
                    fogged += hit.distance > shot.plan.fog_start + 0.05 && hit.distance < shot.plan.fog_end - 0.05;
                    const std::array<double, 3> want = mesh_model(shot.plan, h, hit.distance);
                    const int d = worst_channel(shot.image.at(x, y), want);
                    worst = std::max(worst, d);
                    if (d > 3 && wrong++ == 0) {
                        const unsigned char *p = shot.image.at(x, y);
                        first = say("(%d, %d) at %.2f from the eye is %d %d %d, not %.0f %.0f %.0f", x, y, hit.distance,
                                    p[0], p[1], p[2], want[0] * 255, want[1] * 255, want[2] * 255);
                    }
                }
            if (on < 20000)
                fail(say("%s: only %d pixels surely on the grid", what.c_str(), on));
            if (wrong != 0)
                fail(say("%s: %d of %d pixels on the grid differ from the ramp and fog by more than 3 (worst %d); "
                         "first ",
                         what.c_str(), wrong, on, worst) +
                     first);
        }
        if (unfogged < 1000 || fogged < 1000 || hidden < 1000)
            fail(say("the mesh's fog: %d pixels nearer than its start, %d within it and %d past its end", unfogged,
                     fogged, hidden));
        return true;
    });
    out.push_back(make_default_objects());
    return out;
}

// The wireframe draws the grid's lines: near the eye, where a cell is several
// pixels wide, what the preview pass left shows between lines in the ramp's
// colour.
Script wireframe_lines()
{
    struct S {
        FramePlan plan;
        ConformanceField field;
        ConformanceImage before, image;
    };
    auto s = shared<S>();
    s->plan = flat_plan(0.5);
    s->plan.fog_start = kFogStart;
    s->plan.fog_end = kFogEnd;
    s->plan.wireframe = true;
    return {
        making(kFieldSize, flat_logo_pointer, "make_objects with a logo of full red"),
        [s] {
            prepare_path(VertexPath::readback);
            renderer().draw_pass(FramePass::field, s->plan);
            adapter->read_field(VertexPath::readback, s->plan.field.n, s->field);
            renderer().draw_pass(FramePass::preview, s->plan);
            adapter->read_window(s->before);
            renderer().draw_pass(FramePass::mesh, s->plan);
            adapter->read_window(s->image);
            return true;
        },
        [s] {
            const char *what = "the wireframe mesh";
            double h = 0.0;
            if (flat_height(s->field, what, h) && expect_size(s->before, what) && expect_size(s->image, what)) {
                int tested = 0, gaps = 0, lines = 0;
                for (int y = 0; y < s->image.height; ++y)
                    for (int x = 0; x < s->image.width; ++x) {
                        Hit hit;
                        if (cover(s->plan, h, x, y, hit) != Cover::on || hit.distance > 3.0)
                            continue;
                        ++tested;
                        gaps += std::memcmp(s->before.at(x, y), s->image.at(x, y), 3) == 0;
                        lines += worst_channel(s->image.at(x, y), mesh_model(s->plan, h, hit.distance)) <= 25;
                    }
                if (tested < 10000 || gaps < tested / 10 || lines < tested / 20)
                    fail(say("%s: of %d pixels within 3 of the eye, %d show what was there and %d the ramp's "
                             "colour, where lines show both",
                             what, tested, gaps, lines));
            }
            return true;
        },
        make_default_objects(),
    };
}

// freeglut's copy of the 8 by 13 font, which the window's text is drawn with,
// is of an older drawing of these characters than core/font8x13.h's.
constexpr const char *kRedrawnGlyphs = "'*-BD`";
constexpr int kGlyphWide = 8, kGlyphHigh = 13;

// The text's glyphs cell by cell against the font: the key list's lines and a
// known status line, over the background alone (the preview moved out of the
// way). A pixel the font lights is the text's colour; one it does not is not.
Script text_glyphs()
{
    struct S {
        FramePlan plan;
        ConformanceImage image;
    };
    auto s = shared<S>();
    DemoState st = standard_state();
    st.help = 1;
    st.status = 1;
    s->plan = plan_of(st);
    for (PreviewCorner &c : s->plan.preview)
        c.x += 2.0f * static_cast<float>(buffer_wide);
    s->plan.mesh = false;
    const std::string known = "Ondalix 0123456789 gjpqy field mesh frame";
    s->plan.status.text = known;
    s->plan.status_rows = {{kHelpLeft, kStatusBaseline, known}};
    if (s->plan.status_box.w > 0)
        s->plan.status_box.w = kGlyphWide * static_cast<int>(known.size()) + 2 * kStatusBoxMargin;
    return {
        [s] {
            if (adapter->glyph_rows == nullptr) {
                fail("the adapter gives no font to read the text's cells by");
                return true;
            }
            prepare_path(VertexPath::readback);
            renderer().draw_pass(FramePass::field, s->plan);
            renderer().draw_pass(FramePass::preview, s->plan);
            renderer().draw_pass(FramePass::text, s->plan);
            adapter->read_window(s->image);
            return true;
        },
        [s] {
            if (adapter->glyph_rows == nullptr || !expect_size(s->image, "the text pass"))
                return true;
            std::array<double, 3> ink{};
            for (size_t k = 0; k < 3; ++k)
                ink[k] = s->plan.text_color[k];
            std::vector<TextLine> lines = s->plan.help;
            lines.insert(lines.end(), s->plan.status_rows.begin(), s->plan.status_rows.end());
            int lit = 0, unlit = 0;
            std::string first;
            const auto wrong = [&](int &count, const TextLine &line, size_t i, int row, int col) {
                if (count++ == 0)
                    first = say("'%c' of \"%s\" row %d column %d", line.text[i], line.text.c_str(), row, col);
            };
            int cells = 0;
            for (const TextLine &line : lines)
                for (size_t i = 0; i < line.text.size(); ++i) {
                    const unsigned char c = static_cast<unsigned char>(line.text[i]);
                    if (std::strchr(kRedrawnGlyphs, c) != nullptr)
                        continue;
                    ++cells;
                    const unsigned char *rows = adapter->glyph_rows(c);
                    for (int r = 0; r < kGlyphHigh; ++r)
                        for (int col = 0; col < kGlyphWide; ++col) {
                            const int x = line.x + kGlyphWide * static_cast<int>(i) + col;
                            const int y = line.y - adapter->glyph_descent + kGlyphHigh - 1 - r;
                            if (x < 0 || y < 0 || x >= s->image.width || y >= s->image.height)
                                continue;
                            const int d = worst_channel(s->image.at(x, y), ink);
                            if (rows[r] & (0x80 >> col)) {
                                if (d > 3)
                                    wrong(lit, line, i, r, col);
                            } else if (d < 40) {
                                wrong(unlit, line, i, r, col);
                            }
                        }
                }
            if (cells < 100)
                fail(say("the text pass: only %d cells to look at", cells));
            if (lit != 0 || unlit != 0)
                fail(say("the text pass: %d pixels the font lights are not the text's colour and %d it does not "
                         "light are; first at ",
                         lit, unlit) +
                     first);
            return true;
        },
    };
}

// The rings in the field: three tori facing the eye (both ring angles 0), each
// a circle of its radius through the rings' perspective, where the field's
// height is that of the tube's crest at its window depth; away from them, the
// model's field.
Script field_rings()
{
    struct S {
        FramePlan plan;
        ConformanceField field;
    };
    auto s = shared<S>();
    DemoState st = busy_state();
    st.rings = 1;
    st.rot1 = st.rot2 = 0.0f;
    s->plan = plan_of(st);
    return {
        [s] {
            prepare_path(VertexPath::readback);
            renderer().draw_pass(FramePass::field, s->plan);
            adapter->read_field(VertexPath::readback, s->plan.field.n, s->field);
            return true;
        },
        [s] {
            const ConformanceField &f = s->field;
            const int n = s->plan.field.n;
            if (f.n != n || f.xyzw.size() != static_cast<size_t>(n) * n * 4) {
                fail("the field with rings: not " + std::to_string(n) + " by " + std::to_string(n));
                return true;
            }
            // Texels a unit at distance 1, through the 60-degree perspective over n.
            const double focal = n / 2.0 / std::tan(kFieldOfView * model::kPi / 360.0);
            const double far = kFarPlane, near = kNearPlane;
            const auto height_at = [&](double distance) {
                const double ndc = (far + near) / (far - near) - 2.0 * far * near / ((far - near) * distance);
                return ((1.0 - (0.5 * ndc + 0.5)) + 0.02) * 4.0;
            };
            const double centre = -kRingsOffset[2];
            const double crest = height_at(centre - kRingsScale * kTori[0].inner);
            const double tolerance = f.float_target ? 0.004 : 0.004 + 1.5 / 255;
            const model::Field m = model_of(s->plan.field);
            int on = 0, crest_wrong = 0, off = 0, off_wrong = 0;
            double worst_crest = 0.0, worst_off = 0.0;
            for (int r = 0; r < n; ++r)
                for (int c = 0; c < n; ++c) {
                    const double rho = std::hypot(c + 0.5 - n / 2.0, r + 0.5 - n / 2.0);
                    double nearest = 1e9;
                    for (const Torus &t : kTori)
                        nearest = std::min(nearest, std::abs(rho - kRingsScale * t.outer * focal / centre));
                    const double z = f.xyzw[(static_cast<size_t>(r) * n + c) * 4 + 2];
                    if (nearest < 0.75) {
                        ++on;
                        worst_crest = std::max(worst_crest, std::abs(z - crest));
                        crest_wrong += std::abs(z - crest) > tolerance;
                    } else if (nearest > kRingsScale * kTori[0].inner * focal / centre + 1.5) {
                        ++off;
                        std::array<double, 4> want = model::texel(m, c, r, !f.float_target, logo(), n);
                        if (!f.float_target)
                            want[2] = model::unorm8(want[2]);
                        const double d = std::abs(z - want[2]);
                        worst_off = std::max(worst_off, d);
                        off_wrong += d > (f.float_target ? 5e-4 : 1.5 / 255) + s->plan.field.ripple.logo_scale / 256.0;
                    }
                }
            if (on < 300 || crest_wrong != 0)
                fail(say("the field with rings: %d of %d texels on the rings' circles are not at the crest's height "
                         "%.4f (worst by %.4f)",
                         crest_wrong, on, crest, worst_crest));
            if (off < 5000 || off_wrong != 0)
                fail(say("the field with rings: %d of %d texels away from the rings differ from the model (worst by "
                         "%.4g)",
                         off_wrong, off, worst_off));
            return true;
        },
    };
}

// The preview of `plan` against the model at `density` buffer pixels a window
// pixel: the field's texels inside its square, the clear colour outside it.
void expect_preview(const ConformanceImage &img, const FramePlan &plan, double density, const std::string &what)
{
    const std::array<int, 4> box = preview_box(plan);
    const auto at = [&](int k) { return static_cast<int>(std::lround(box[static_cast<size_t>(k)] * density)); };
    const int margin = static_cast<int>(std::ceil(density));
    int outside = 0, wrong = 0, worst = 0, inside_count = 0;
    std::string first, first_outside;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const unsigned char *p = img.at(x, y);
            if (x < at(0) - margin || x >= at(2) + margin || y < at(1) - margin || y >= at(3) + margin) {
                if (!is_clear(p, plan) && outside++ == 0)
                    first_outside = say(", first (%d, %d): %d %d %d", x, y, p[0], p[1], p[2]);
            } else if (x >= at(0) + margin && x < at(2) - margin && y >= at(1) + margin && y < at(3) - margin) {
                // A texel's side between buffer pixels: the rasteriser's rounding
                // picks either; at the corner of four, the page's renderers have
                // been seen to show another.
                const double wx = (x + 0.5) / density, wy = (y + 0.5) / density;
                const auto near_side = [&](double at, int lo, int hi) {
                    const double t = (at - lo) / (hi - lo) * plan.field.n;
                    return std::abs(t - std::round(t)) < 0.1;
                };
                if (near_side(wx, box[0], box[2]) && near_side(wy, box[1], box[3]))
                    continue;
                const int d = preview_difference(plan, wx, wy, p, 0.1);
                worst = std::max(worst, d);
                if (d > 8 && wrong++ == 0)
                    first = say(", first at (%d, %d)", x, y);
                ++inside_count;
            }
        }
    if (outside != 0)
        fail(say("%s: %d pixels outside the preview's square are not the clear colour", what.c_str(), outside) +
             first_outside);
    if (wrong != 0 || inside_count == 0)
        fail(say("%s: %d of %d pixels of the preview's square differ from the model's field by more than 8 (worst "
                 "%d)",
                 what.c_str(), wrong, inside_count, worst) +
             first);
}

// A density of 2: the window's half size drawn into the whole drawing buffer,
// every window pixel two buffer pixels each way.
Script density_two()
{
    struct S {
        FramePlan plan;
        ConformanceImage image;
    };
    auto s = shared<S>();
    DemoState st = standard_state();
    st.winwide = buffer_wide / 2;
    st.winhigh = buffer_high / 2;
    st.help = 0;
    st.showmesh = 0;
    s->plan = plan_of(st, 2.0f);
    return {
        [s] {
            if (s->plan.buffer_wide != buffer_wide || s->plan.buffer_high != buffer_high)
                fail(say("a plan at density 2 of a %d by %d window is for a %d by %d buffer", s->plan.winwide,
                         s->plan.winhigh, s->plan.buffer_wide, s->plan.buffer_high));
            prepare_path(VertexPath::readback);
            renderer().draw_frame(s->plan);
            adapter->read_window(s->image);
            return true;
        },
        [s] {
            if (expect_size(s->image, "a frame at density 2"))
                expect_preview(s->image, s->plan, 2.0, "a frame at density 2");
            return true;
        },
    };
}

// Resizes between frames, smaller and larger: each next frame fills the new
// size, and the size before them again after the buffer is given it back.
Script resize_between_frames()
{
    struct Size {
        FramePlan plan;
        ConformanceImage image;
    };
    struct S {
        std::vector<Size> sizes;
        ConformanceImage first;
    };
    auto s = shared<S>();
    const auto plan_at = [](int wide, int high) {
        DemoState st = standard_state();
        st.winwide = wide;
        st.winhigh = high;
        st.help = 0;
        st.showmesh = 0;
        return plan_of(st);
    };
    const int wide = buffer_wide, high = buffer_high;
    for (const auto &[w, h] :
         {std::pair{wide * 3 / 4, high * 2 / 3}, std::pair{wide * 5 / 4, high * 7 / 6}, std::pair{wide, high}})
        s->sizes.push_back({plan_at(w, h), {}});
    const auto frame = [](const FramePlan &plan, ConformanceImage &out) {
        prepare_path(VertexPath::readback);
        renderer().draw_frame(plan);
        adapter->read_window(out);
        renderer().present();
    };
    Script out;
    out.push_back([s, frame, plan_at, wide, high] {
        frame(plan_at(wide, high), s->first);
        return true;
    });
    for (size_t i = 0; i < s->sizes.size(); ++i) {
        out.push_back([s, i] {
            const FramePlan &plan = s->sizes[i].plan;
            if (adapter->resize == nullptr) {
                fail("the adapter cannot resize its drawing buffer");
                return true;
            }
            if (!adapter->resize(plan.buffer_wide, plan.buffer_high))
                return false;
            buffer_wide = plan.buffer_wide;
            buffer_high = plan.buffer_high;
            return true;
        });
        out.push_back([s, i, frame] {
            frame(s->sizes[i].plan, s->sizes[i].image);
            return true;
        });
        // The read lands before the next step.
        out.push_back([s, i] {
            const Size &size = s->sizes[i];
            const std::string what = say("the frame after a resize to %d by %d", buffer_wide, buffer_high);
            if (expect_size(size.image, what))
                expect_preview(size.image, size.plan, 1.0, what);
            return true;
        });
    }
    out.push_back([s] {
        expect_same(s->first, s->sizes.back().image, 0, "the frame after the size was given back");
        return true;
    });
    return out;
}

// The channel of `over` blended at `alpha` over `under`, as 8 bits.
int blended(int under, float over, float alpha)
{
    return static_cast<int>(std::lround(std::clamp(over, 0.0f, 1.0f) * alpha * 255.0f + under * (1.0f - alpha)));
}

// The data path's boxes and the times' graph where the plan puts them: each
// stage's box in its fill over the backdrop over what was drawn before, each
// line of the graph in its colour at its frames, and none where a frame has
// no time.
Script overlays_where_the_plan_puts_them()
{
    struct S {
        DataPathWords words;
        TimesGraph graph;
        FramePlan base, plan;
        ConformanceImage before, after;
    };
    auto s = shared<S>();
    return {
        [s] {
            s->words = renderer().data_path_words();
            // 5 ms fields, 30 ms frames, and meshes of 10 ms in five frames of every ten.
            PassTimes t;
            t.per_pass = t.field_measured = t.mesh_measured = true;
            for (int i = 0; i < 120; ++i) {
                t.field.add(5.0);
                t.frame.add(30.0);
                if (i % 10 < 5)
                    t.mesh.add(10.0);
                s->graph.add_frame(VertexPath::readback, t);
            }
            DemoState st = standard_state();
            st.help = 0;
            FrameSurface surface;
            surface.buffer_wide = adapter->width;
            surface.buffer_high = adapter->height;
            s->base = plan_frame(st, t, surface);
            st.datapath = st.graph = 1;
            surface.words = &s->words;
            surface.graph = &s->graph;
            s->plan = plan_frame(st, t, surface);
            prepare_path(VertexPath::readback);
            renderer().draw_pass(FramePass::field, s->base);
            renderer().draw_pass(FramePass::preview, s->base);
            adapter->read_window(s->before);
            renderer().draw_pass(FramePass::text, s->plan);
            adapter->read_window(s->after);
            return true;
        },
        [s] {
            if (!expect_size(s->before, "the overlays") || !expect_size(s->after, "the overlays"))
                return true;
            const FramePlan &p = s->plan;
            if (p.datapath.stages.size() != way_stages(VertexPath::readback).count || p.graph.plot.w == 0) {
                fail("the plan has no diagram or no graph");
                return true;
            }
            // Under the diagram's boxes the first box of its plan is its backdrop, and the graph's.
            const OverlayBox &diagram_back = p.datapath.boxes.front(), &graph_back = p.graph.boxes.front();
            const auto expect_color = [&](int x, int y, const std::array<int, 3> &want, const std::string &what) {
                const unsigned char *got = s->after.at(x, y);
                for (int k = 0; k < 3; ++k)
                    if (std::abs(got[k] - want[static_cast<size_t>(k)]) > 3) {
                        fail(say("%s at (%d, %d): %d %d %d, not %d %d %d", what.c_str(), x, y, got[0], got[1], got[2],
                                 want[0], want[1], want[2]));
                        return;
                    }
            };
            const auto over = [&](int x, int y, const OverlayBox &back) {
                std::array<int, 3> c{};
                for (size_t k = 0; k < 3; ++k)
                    c[k] = blended(s->before.at(x, y)[k], back.color[k], back.color[3]);
                return c;
            };
            for (size_t i = 0; i < p.datapath.stages.size(); ++i) {
                const OverlayBox &b = p.datapath.stages[i].box;
                // Inside the outline, below the last line's glyphs.
                const int x = b.x + b.w - 3, y = b.y + 2;
                std::array<int, 3> want = over(x, y, diagram_back);
                for (size_t k = 0; k < 3; ++k)
                    want[k] = blended(want[k], b.color[k], b.color[3]);
                expect_color(x, y, want, say("stage %d's box", static_cast<int>(i) + 1));
            }
            const OverlayBox &plot = p.graph.plot;
            const auto row = [&](double ms) {
                return plot.y + static_cast<int>(std::lround(ms / p.graph.scale_ms * (plot.h - 2)));
            };
            // The newest frame at the plot's right edge, back to frame 120 - plot.w.
            for (int x = plot.x + plot.w - 40; x < plot.x + plot.w; ++x) {
                const int frame = 119 - (plot.x + plot.w - 1 - x);
                expect_color(x, row(5.0),
                             {channel(kTimeColors[0][0]), channel(kTimeColors[0][1]), channel(kTimeColors[0][2])},
                             say("the field's line in frame %d", frame));
                expect_color(x, row(30.0),
                             {channel(kTimeColors[2][0]), channel(kTimeColors[2][1]), channel(kTimeColors[2][2])},
                             say("the frame's line in frame %d", frame));
                // A mesh time in frames 0 to 4 of ten; the line joins two frames in a row that have one.
                if (frame % 10 < 5)
                    expect_color(x, row(10.0),
                                 {channel(kTimeColors[1][0]), channel(kTimeColors[1][1]), channel(kTimeColors[1][2])},
                                 say("the mesh's line in frame %d", frame));
                else
                    expect_color(x, row(10.0), over(x, row(10.0), graph_back),
                                 say("the mesh's gap in frame %d", frame));
            }
            return true;
        },
    };
}

// Timing first: no case before it has shown a status line.
const Case kCases[] = {
    {"TimesMeaning", times_meaning},
    {"EachPassAlone", each_pass_alone},
    {"OffDrawsNothing", off_draws_nothing},
    {"StateOnReturn", state_on_return},
    {"PathPreparation", path_preparation},
    {"RemakeKeepsTheFrame", remake_keeps_the_frame},
    {"FailureIsFalseAndOneLine", failure_is_false_and_one_line},
    {"MeshRampAndFog", mesh_ramp_and_fog},
    {"WireframeLines", wireframe_lines},
    {"TextGlyphs", text_glyphs},
    {"FieldRings", field_rings},
    {"DensityTwo", density_two},
    {"ResizeBetweenFrames", resize_between_frames},
    {"PresentShowsTheFrame", present_shows_the_frame},
    {"OverlaysWhereThePlanPutsThem", overlays_where_the_plan_puts_them},
};

} // namespace

std::vector<std::string> conformance_cases()
{
    std::vector<std::string> out;
    for (const Case &c : kCases)
        out.push_back(c.name);
    return out;
}

void conformance_start(const ConformanceAdapter &a, const std::string &name)
{
    adapter = &a;
    failures.clear();
    not_applicable.clear();
    script.clear();
    at = 0;
    again = 0;
    buffer_wide = a.width;
    buffer_high = a.height;
    for (const auto &[c, why] : a.not_applicable)
        if (name == c) {
            not_applicable = why;
            return;
        }
    for (const Case &c : kCases)
        if (name == c.name)
            script = c.make();
    if (script.empty())
        fail("no case named " + name);
}

bool conformance_step()
{
    if (!not_applicable.empty())
        return true;
    if (adapter->pending() > 0)
        return false;
    if (at < script.size()) {
        if (script[at]()) {
            ++at;
            again = 0;
        } else if (++again > kMostAgain) {
            fail(say("step %d never finished", static_cast<int>(at) + 1));
            at = script.size();
        }
    }
    return at == script.size() && adapter->pending() == 0;
}

const std::vector<std::string> &conformance_failures() { return failures; }

const std::string &conformance_not_applicable() { return not_applicable; }
