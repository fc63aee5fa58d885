// The initialisation order and the frame order, and the contract over them.
#include "desktop/renderer/opengl/renderer.h"

#include "core/report.h"
#include "core/scene.h"
#include "desktop/renderer/opengl/capability.h"
#include "desktop/renderer/opengl/field.h"
#include "desktop/renderer/opengl/objects.h"
#include "desktop/renderer/opengl/path_words.h"
#include "desktop/renderer/opengl/screen.h"
#include "desktop/renderer/opengl/timing.h"
#include "desktop/renderer/opengl/vertices.h"

#include <chrono>

namespace
{

OpenglSurface surface;

Answer start(const void *on, std::string &)
{
    surface = on ? *static_cast<const OpenglSurface *>(on) : OpenglSurface{};
    return Answer::yes;
}

// The GL answers every call at once.
Answer answer(std::string &why)
{
    why = "The OpenGL 2 renderer has no answer on its way.";
    return Answer::no;
}

bool make_all(int n, const DecodedImage &image, std::string &why)
{
    gl2().n = n;
    gl2().logo_image = &image;
    // The capability check, and the field's size against the renderer's limits.
    if (!check_renderer()) {
        why = kRequiredMissing;
        return false;
    }
    why = field_limits_problem();
    if (!why.empty())
        return false;
    // Every object is made with nothing left bound: each pass binds and sets
    // what it draws with, from the plan.
    if (!setup_heightfield_target(why))
        return false;
    setup_transfer_buffer();
    setup_index_buffer();
    // The two largest objects are made: a renderer short of memory has said so by now.
    why = field_memory_problem();
    if (!why.empty())
        return false;
    setup_ring_lists();
    setup_ripple_program();
    setup_rings_program();
    setup_angle_map();
    setup_color_ramp();
    gl2().logo = load_texture(image, kLogoFile);
    check_vertex_paths();
    return true;
}

Answer make_objects(int n, const DecodedImage &image, std::string &why)
{
    return make_all(n, image, why) ? Answer::yes : Answer::no;
}

// The desktop's GL keeps its objects for the life of the context.
bool objects_lost(std::string &) { return false; }
Answer remake_objects(std::string &) { return Answer::yes; }

void present()
{
    if (surface.swap_buffers)
        surface.swap_buffers();
}

Answer finish()
{
    glFinish();
    return Answer::yes;
}

// The window system's limit is the only one.
int largest_buffer_side() { return 0; }

VertexPathSet runnable_paths() { return runnable_vertex_paths(); }

void field_pass(const FramePasses &passes, const FieldPlan &field)
{
    if (passes.processor) {
        const auto start = std::chrono::steady_clock::now();
        passes.processor(field);
        add_processor_ms(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    begin_timed_pass(TimedPass::field);
    passes.field(field);
    end_timed_pass(TimedPass::field);
}

void draw_frame(const FramePlan &plan)
{
    glActiveTexture(GL_TEXTURE0); // whatever unit the caller left active
    begin_timed_frame(plan.field.path, plan.show_status, plan.mesh);
    const FramePasses passes = vertex_path_passes(plan.field.path);
    if (!plan.keep_field)
        field_pass(passes, plan.field);
    draw_preview(plan);
    if (plan.mesh) {
        begin_timed_pass(TimedPass::mesh);
        passes.mesh(plan);
        end_timed_pass(TimedPass::mesh);
    }
    draw_text(plan);
    end_timed_frame();
}

void draw_pass(FramePass pass, const FramePlan &plan)
{
    glActiveTexture(GL_TEXTURE0); // whatever unit the caller left active
    const FramePasses passes = vertex_path_passes(plan.field.path);
    switch (pass) {
    case FramePass::field:
        if (passes.processor)
            passes.processor(plan.field);
        passes.field(plan.field);
        break;
    case FramePass::preview: draw_preview(plan); break;
    case FramePass::mesh:
        if (plan.mesh)
            passes.mesh(plan);
        break;
    case FramePass::text: draw_text(plan); break;
    }
}

bool prepare_path(VertexPath p, std::string &why) { return setup_vertex_path(p, why); }

const PassTimes &pass_times() { return timed_pass_times(); }

} // namespace

const Renderer opengl2_renderer = {
    .api = "OpenGL 2",
    .path_needs = &kOpenglPathNeeds,
    .start = start,
    .answer = answer,
    .make_objects = make_objects,
    .objects_lost = objects_lost,
    .remake_objects = remake_objects,
    .runnable_paths = runnable_paths,
    .vertex_path_skips = vertex_path_skips,
    .prepare_path = prepare_path,
    .draw_frame = draw_frame,
    .draw_pass = draw_pass,
    .present = present,
    .finish = finish,
    .largest_buffer_side = largest_buffer_side,
    .pass_times = pass_times,
    .data_path_words = opengl_data_path_words,
};
