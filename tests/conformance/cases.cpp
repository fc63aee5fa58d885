// The conformance cases, each a script of steps over the adapter: what each
// pass draws against the tests' own model, what it leaves bound, what a
// failure says, what the times mean, the paths, and a remake.
#include "tests/conformance/conformance.h"

#include "core/frame.h"
#include "core/png_decode.h"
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
    s.winwide = adapter->width;
    s.winhigh = adapter->height;
    s.layout = adapter->layout;
    return s;
}

FramePlan plan_of(const DemoState &s)
{
    static const PassTimes none;
    FrameSurface surface;
    surface.buffer_wide = adapter->width;
    surface.buffer_high = adapter->height;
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
    if (img.width == adapter->width && img.height == adapter->height &&
        img.rgb.size() == static_cast<size_t>(img.width) * img.height * 3)
        return true;
    fail(say("%s: the window read back is %d by %d, not the plan's %d by %d", what.c_str(), img.width, img.height,
             adapter->width, adapter->height));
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

// The model's colour of the preview at pixel (x, y): the field's x, y and z as
// red, green and blue at the texel under the pixel's centre, the square
// showing the whole field, its first row along the square's bottom.
std::array<int, 3> preview_model(const FramePlan &plan, int x, int y)
{
    const std::array<int, 4> box = preview_box(plan);
    const double u = (x + 0.5 - box[0]) / (box[2] - box[0]), v = (y + 0.5 - box[1]) / (box[3] - box[1]);
    const int n = plan.field.n;
    const int c = std::clamp(static_cast<int>(std::floor(u * n)), 0, n - 1);
    const int r = std::clamp(static_cast<int>(std::floor(v * n)), 0, n - 1);
    const std::array<double, 4> f = model::texel(model_of(plan.field), c, r, false, logo(), n);
    return {channel(static_cast<float>(f[0])), channel(static_cast<float>(f[1])), channel(static_cast<float>(f[2]))};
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
// it and clears the rest; the mesh and the text draw only where they can reach.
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
                        const std::array<int, 3> want = preview_model(s->plan, x, y);
                        int d = 0;
                        for (int k = 0; k < 3; ++k)
                            d = std::max(d, std::abs(p[k] - want[static_cast<size_t>(k)]));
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
        c.x += 2.0f * static_cast<float>(adapter->width);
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

// A field the renderer cannot make: false, and one line that says why; the
// default size is made again after it.
Script failure_is_false_and_one_line()
{
    struct S {
        FramePlan plan;
        ConformanceField field;
    };
    auto s = shared<S>();
    return {
        [s] {
            std::string why;
            const bool made = make_objects(1 << 15, why);
            if (made)
                fail("make_objects for a 32768 by 32768 field: true");
            if (why.empty())
                fail("make_objects for a 32768 by 32768 field: false without a line");
            if (why.find('\n') != std::string::npos)
                fail("make_objects for a 32768 by 32768 field: more than one line: " + why);
            why.clear();
            if (!make_objects(kFieldSize, why))
                fail("make_objects for the default field after a failure: false: " + why);
            prepare_path(VertexPath::readback);
            s->plan = plan_of(standard_state());
            renderer().draw_pass(FramePass::field, s->plan);
            adapter->read_field(VertexPath::readback, s->plan.field.n, s->field);
            return true;
        },
        [s] {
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

// Objects made again keep the frame: the same plan draws the same pixels, after
// the API lost them where it can.
Script remake_keeps_the_frame()
{
    struct S {
        FramePlan plan;
        ConformanceImage before, after;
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
            if (adapter->lose_objects) {
                adapter->lose_objects();
                return true;
            }
            std::string why;
            if (renderer().remake_objects(why) == Answer::no)
                fail("remake_objects: false: " + why);
            return true;
        },
        [] { return adapter->objects_back == nullptr || adapter->objects_back(); },
        [s] {
            renderer().draw_frame(s->plan);
            adapter->read_window(s->after);
            return true;
        },
        [s] {
            expect_same(s->before, s->after, 0, "the frame after its objects were made again");
            return true;
        },
    };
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
    script.clear();
    at = 0;
    again = 0;
    for (const Case &c : kCases)
        if (name == c.name)
            script = c.make();
    if (script.empty())
        fail("no case named " + name);
}

bool conformance_step()
{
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
