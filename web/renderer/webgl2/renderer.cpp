// The page's WebGL 2 renderer: start-up, restore after a lost context, and the
// frame in its order into the multisampled target.
#include "web/renderer/webgl2/renderer.h"

#include "core/report.h"
#include "core/scene.h"
#include "web/renderer/webgl2/field.h"
#include "web/renderer/webgl2/objects.h"
#include "web/renderer/webgl2/path_words.h"
#include "web/renderer/webgl2/screen.h"
#include "web/renderer/webgl2/text.h"
#include "web/renderer/webgl2/timing.h"
#include "web/renderer/webgl2/vertices.h"

#include <GLES3/gl3.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>

namespace
{

Webgl2Objects objects;

bool make_all(int n, const DecodedImage &logo, bool float_ok, std::string &why)
{
    // Everything but the timing, which goes on through a lost context.
    Webgl2Timing timing = std::move(objects.timing);
    objects = Webgl2Objects{};
    objects.timing = std::move(timing);
    objects.n = n;
    objects.logo_image = &logo;
    setup_timing(objects.timing);
    if (!make_field_objects(objects, float_ok, why))
        return false;
    make_path_objects(objects);
    make_screen_objects(objects);
    make_text_objects(objects);
    return true;
}

// The frame is drawn into a 4-sample target of the renderer's own and resolved
// into the single-sample drawing buffer, so that the field pass, which comes
// first, does not split the multisampled pass in two.
void bind_msaa_target(Webgl2Objects &gl, int w, int h)
{
    if (gl.msaa_fb == 0 || w != gl.msaa_wide || h != gl.msaa_high) {
        if (gl.msaa_fb == 0) {
            glGenFramebuffers(1, &gl.msaa_fb);
            glGenRenderbuffers(1, &gl.msaa_color);
            glGenRenderbuffers(1, &gl.msaa_depth);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, gl.msaa_color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGB8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, gl.msaa_depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_DEPTH_COMPONENT24, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, gl.msaa_fb);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gl.msaa_color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gl.msaa_depth);
        gl.msaa_wide = w;
        gl.msaa_high = h;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, gl.msaa_fb);
}

void resolve_msaa_target(const Webgl2Objects &gl)
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl.msaa_fb);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, gl.msaa_wide, gl.msaa_high, 0, 0, gl.msaa_wide, gl.msaa_high, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    // The samples are not needed after the resolve: said so, a tiled GPU need
    // not write them back to memory, and the next frame's clear need not wait for them.
    const GLenum gone[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
    glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 2, gone);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool float_colour_targets()
{
    return emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(), "EXT_color_buffer_float") != 0;
}

// The canvas's context is GLUT's window, current since the platform made it.
Answer start(const void *, std::string &) { return Answer::yes; }

bool context_lost() { return emscripten_is_webgl_context_lost(emscripten_webgl_get_current_context()) != 0; }

// Once the context was seen lost, until the objects are made again; and a
// remake_objects asked for again once the browser has given the context back.
bool gone = false;
bool remaking = false;

// The restored context has no objects and none of its extensions enabled.
Answer remake_now(std::string &why)
{
    return make_all(objects.n, *objects.logo_image, float_colour_targets(), why) ? Answer::yes : Answer::no;
}

Answer remade(Answer a)
{
    if (a == Answer::yes)
        gone = false;
    return a;
}

// Only remake_objects answers later: while the browser keeps the context.
Answer answer(std::string &why)
{
    if (!remaking) {
        why = "The WebGL 2 renderer has no answer on its way.";
        return Answer::no;
    }
    if (context_lost())
        return Answer::later;
    remaking = false;
    return remade(remake_now(why));
}

Answer make_objects(int n, const DecodedImage &logo, std::string &why)
{
    const bool float_ok = float_colour_targets();
    std::printf("%s %s\n", reinterpret_cast<const char *>(glGetString(GL_RENDERER)),
                reinterpret_cast<const char *>(glGetString(GL_VERSION)));
    const bool timer_queries = emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(),
                                                                 "EXT_disjoint_timer_query_webgl2") != 0;
    std::printf("%s\n%s\n%s\n%s\n", kReportSeparator, row_line("EXT_color_buffer_float", float_ok ? 1 : 0).c_str(),
                row_line("EXT_disjoint_timer_query_webgl2", timer_queries ? 1 : 0).c_str(), kReportSeparator);
    gone = false;
    return make_all(n, logo, float_ok, why) ? Answer::yes : Answer::no;
}

bool objects_lost(std::string &why)
{
    gone = gone || context_lost();
    if (gone)
        why = "the WebGL context was lost";
    return gone;
}

Answer remake_objects(std::string &why)
{
    if (context_lost()) {
        remaking = true;
        return Answer::later;
    }
    return remade(remake_now(why));
}

VertexPathSet paths() { return runnable_paths(objects); }
std::string skips() { return vertex_path_skips(objects); }

// Every path's objects are made with the renderer's, so that a lost context
// makes them all again: a path is prepared when it was made.
bool prepare_path(VertexPath p, std::string &why)
{
    why = path_line(objects, p);
    return why.empty();
}

// One pass of the frame; the window's passes into the multisampled target,
// each returning with no framebuffer bound.
void run_pass(FramePass pass, const FramePlan &plan)
{
    Webgl2Objects &gl = objects;
    // Whatever the caller left bound: every pass binds on the first unit, into no vertex array object.
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    if (pass == FramePass::field) {
        const double processor_ms = make_field(gl, plan.field);
        add_processor_ms(gl.timing, processor_ms);
        return;
    }
    bind_msaa_target(gl, plan.buffer_wide, plan.buffer_high);
    switch (pass) {
    case FramePass::field: break;
    case FramePass::preview:
        clear_window(plan);
        draw_preview(gl, plan);
        break;
    case FramePass::mesh:
        if (plan.mesh)
            draw_mesh(gl, plan);
        break;
    case FramePass::text:
        draw_help(gl, plan);
        if (plan.show_status)
            draw_status(gl, plan);
        draw_overlays(gl, plan);
        break;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void draw_frame(const FramePlan &plan)
{
    Webgl2Timing &t = objects.timing;
    begin_timed_frame(t, plan);
    if (!plan.keep_field) {
        begin_timed_pass(t, TimedPass::field);
        run_pass(FramePass::field, plan);
        end_timed_pass(t);
    }
    run_pass(FramePass::preview, plan);
    if (plan.mesh)
        begin_timed_pass(t, TimedPass::mesh);
    run_pass(FramePass::mesh, plan);
    end_timed_pass(t);
    run_pass(FramePass::text, plan);
    resolve_msaa_target(objects);
    end_timed_frame(t);
}

// A window pass alone goes through the 4-sample target too, resolved into the
// drawing buffer, so that it costs what it costs in the frame.
void draw_pass(FramePass pass, const FramePlan &plan)
{
    run_pass(pass, plan);
    if (pass != FramePass::field)
        resolve_msaa_target(objects);
}

// The browser shows the canvas when the task that drew it ends.
void present() {}

Answer finish()
{
    glFinish();
    return Answer::yes;
}

// The largest renderbuffer and viewport the context takes; the browser may
// still make the drawing buffer smaller than that, which the platform follows.
int largest_buffer_side()
{
    if (emscripten_webgl_get_current_context() == 0)
        return 0;
    GLint renderbuffer = 0;
    std::array<GLint, 2> viewport{};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport.data());
    return std::min({renderbuffer, viewport[0], viewport[1]});
}

const PassTimes &pass_times() { return objects.timing.timer.times(); }

DataPathWords path_words() { return webgl2_data_path_words(objects.float_target); }

} // namespace

const Webgl2Objects &webgl2_objects() { return objects; }

const Renderer webgl2_renderer = {
    .api = "WebGL 2",
    .path_needs = &kWebgl2PathNeeds,
    .start = start,
    .answer = answer,
    .make_objects = make_objects,
    .objects_lost = objects_lost,
    .remake_objects = remake_objects,
    .runnable_paths = paths,
    .vertex_path_skips = skips,
    .prepare_path = prepare_path,
    .draw_frame = draw_frame,
    .draw_pass = draw_pass,
    .present = present,
    .finish = finish,
    .largest_buffer_side = largest_buffer_side,
    .pass_times = pass_times,
    .data_path_words = path_words,
};
