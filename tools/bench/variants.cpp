// The kinds: the system's own, the floor, and the renderer's other ways to make
// the vertices (the CPU upload on one core and on all, the vertex texture
// fetch, transform feedback and a compute shader), each a field pass and a mesh
// pass of the renderer's own.
#include "tools/bench/variants.h"

#include "core/frame.h"
#include "core/state.h"
#include "desktop/platform/apis.h"
#include "desktop/platform/startup.h"
#include "tools/bench/gl_inside.h"
#include "tools/bench/present.h"
#include "tools/bench/stats.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;
std::array<std::string, kVariants> skipped;
std::array<double, kSplitPasses> split_seconds{};

// (b) is the floor; the others are the paths of --vertices and key V, each
// under its kind and label from the ways' table, (a) the program's own.
std::array<Variant, kVariants> make_variants()
{
    std::array<Variant, kVariants> kinds;
    kinds[0] = {"b", "floor (field drawn once)", VertexPath::readback, true, false};
    for (size_t i = 0; i < kVertexPaths; ++i) {
        const VertexWay &way = kVertexWays[i];
        kinds[i + 1] = {way.bench_kind, way.bench_label, way.path, false, true};
    }
    std::sort(kinds.begin(), kinds.end(),
              [](const Variant &a, const Variant &b) { return std::strcmp(a.key, b.key) < 0; });
    return kinds;
}

const std::array<Variant, kVariants> kVariantTable = make_variants();

const Renderer &opengl = *desktop_api(DesktopApi::opengl).renderer;

// The plan of the demo state as it stands, drawn the kind's way.
FramePlan plan_of(const Variant &v)
{
    DemoState state = demo;
    state.vertices = v.path;
    return plan_frame(state, opengl.pass_times(), {.api = opengl.api});
}

void draw_variant(const Variant &v)
{
    const FramePlan plan = plan_of(v);
    if (!v.keeps_field) {
        opengl.draw_frame(plan);
        return;
    }
    opengl.draw_pass(FramePass::preview, plan);
    if (plan.mesh)
        opengl.draw_pass(FramePass::mesh, plan);
    opengl.draw_pass(FramePass::text, plan);
}

} // namespace

void Variant::prepare() const
{
    if (keeps_field)
        opengl.draw_pass(FramePass::field, plan_of(*this));
}

bool setup_variants()
{
    for (size_t i = 0; i < kVariants; ++i) {
        const VertexPath p = kVariantTable[i].path;
        // A path the renderer does not run is skipped with its line; one it runs must be made.
        const bool runs = (opengl.runnable_paths() & path_bit(p)) != 0;
        std::string why;
        if (!opengl.prepare_path(p, why)) {
            if (runs)
                return false;
            skipped[i] = why;
        }
    }
    return true;
}

void stop_variants() { stop_cpu_field_workers(); }

const std::array<Variant, kVariants> &variants() { return kVariantTable; }

const std::string &variant_skipped(size_t i) { return skipped[i]; }

namespace
{
template <typename Compute> double median_ms_of(Compute &&compute)
{
    std::vector<double> ms;
    for (int i = 0; i < 21; ++i) {
        const Clock::time_point t = Clock::now();
        compute();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
    }
    return summarize(ms).median;
}
} // namespace

double time_cpu_field()
{
    return median_ms_of([] { compute_cpu_field_alone(plan_field(demo)); });
}

std::array<double, kVariants> time_fields()
{
    std::array<double, kVariants> out;
    out.fill(-1.0);
    for (size_t i = 0; i < kVariants; ++i) {
        const Variant &v = kVariantTable[i];
        if (!v.own_part || !skipped[i].empty())
            continue;
        const FramePlan plan = plan_of(v);
        std::vector<double> ms;
        for (int k = 0; k < 11; ++k) {
            opengl.finish();
            const Clock::time_point t = Clock::now();
            opengl.draw_pass(FramePass::field, plan);
            opengl.finish();
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
        }
        out[i] = summarize(ms).median;
    }
    return out;
}
double time_cpu_field_threads()
{
    return median_ms_of([] { compute_cpu_field_on_threads(plan_field(demo)); });
}

const std::array<const char *, kSplitPasses> kSplitPassNames = {"field", "preview", "mesh", "text", "present"};

namespace
{

Clock::time_point split_at;

void lap(SplitPass pass)
{
    opengl.finish();
    const Clock::time_point now = Clock::now();
    split_seconds[pass] = std::chrono::duration<double>(now - split_at).count();
    split_at = now;
}

// (a)'s frame pass by pass, as the renderer's draw_frame orders them, then its present.
void split_display()
{
    update_demo(demo);
    const FramePlan plan = plan_frame(demo, opengl.pass_times());
    split_at = Clock::now();
    opengl.draw_pass(FramePass::field, plan);
    lap(kField);
    opengl.draw_pass(FramePass::preview, plan);
    lap(kPreview);
    if (plan.mesh)
        opengl.draw_pass(FramePass::mesh, plan);
    lap(kMesh);
    opengl.draw_pass(FramePass::text, plan);
    lap(kText);
    opengl.present();
    lap(kPresent);
    glutPostRedisplay();
}

void present_display()
{
    update_demo(demo);
    FramePlan plan = plan_frame(demo, opengl.pass_times(), {.api = opengl.api});
    clear_only(plan);
    opengl.draw_pass(FramePass::preview, plan);
    glutSwapBuffers();
    glutPostRedisplay();
}

// The kind that kind_display draws.
const Variant *shown = &kVariantTable[0];

// The platform's display() with the kind's frame.
void kind_display()
{
    update_demo(demo);
    draw_variant(*shown);
    glutSwapBuffers();
    glutPostRedisplay();
}

} // namespace

void show_split() { glutDisplayFunc(split_display); }
void show_present() { glutDisplayFunc(present_display); }

void show_kind(size_t i)
{
    shown = &kVariantTable[i];
    glutDisplayFunc(i == 0 ? display : kind_display);
}

void draw_kind(size_t i)
{
    draw_variant(kVariantTable[i]);
    glutSwapBuffers();
}

const std::array<double, kSplitPasses> &last_split_seconds() { return split_seconds; }
