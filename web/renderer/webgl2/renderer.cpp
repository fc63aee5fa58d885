// The page's WebGL 2 renderer: start-up, restore after a lost context, and the
// frame in its order into the multisampled target.
#include "web/renderer/webgl2/renderer.h"

#include "core/report.h"
#include "core/scene.h"
#include "web/renderer/webgl2/field.h"
#include "web/renderer/webgl2/paths.h"
#include "web/renderer/webgl2/screen.h"
#include "web/renderer/webgl2/text.h"
#include "web/renderer/webgl2/timing.h"

#include <GLES3/gl3.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <string>

namespace
{

bool make_all(bool float_ok, std::string &why)
{
    glClearColor(kClearColor[0], kClearColor[1], kClearColor[2], kClearColor[3]);
    if (!setup_heightfield(float_ok, why))
        return false;
    setup_paths();
    setup_mesh();
    setup_text();
    return true;
}

// The frame is drawn into a 4-sample target of the page's own and resolved into
// the single-sample drawing buffer, so that the field pass, which comes first,
// does not split the multisampled pass in two.
GLuint msaa_fb = 0, msaa_color = 0, msaa_depth = 0;
int msaa_wide = 0, msaa_high = 0;

void bind_msaa_target(int w, int h)
{
    if (msaa_fb == 0 || w != msaa_wide || h != msaa_high) {
        if (msaa_fb == 0) {
            glGenFramebuffers(1, &msaa_fb);
            glGenRenderbuffers(1, &msaa_color);
            glGenRenderbuffers(1, &msaa_depth);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, msaa_color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGB8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, msaa_depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_DEPTH_COMPONENT24, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, msaa_fb);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa_color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaa_depth);
        msaa_wide = w;
        msaa_high = h;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, msaa_fb);
}

void resolve_msaa_target()
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_fb);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, msaa_wide, msaa_high, 0, 0, msaa_wide, msaa_high, GL_COLOR_BUFFER_BIT, GL_NEAREST);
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

bool make_objects(std::string &why)
{
    const bool float_ok = float_colour_targets();
    std::printf("%s %s\n", reinterpret_cast<const char *>(glGetString(GL_RENDERER)),
                reinterpret_cast<const char *>(glGetString(GL_VERSION)));
    setup_timing();
    std::printf("%s\n%s\n%s\n%s\n", kReportSeparator, row_line("EXT_color_buffer_float", float_ok ? 1 : 0).c_str(),
                row_line("EXT_disjoint_timer_query_webgl2", has_timer_queries() ? 1 : 0).c_str(), kReportSeparator);
    return make_all(float_ok, why);
}

bool remake_objects(std::string &why)
{
    msaa_fb = msaa_color = msaa_depth = 0;
    // The restored context has no objects and none of its extensions enabled.
    const bool float_ok = float_colour_targets();
    setup_timing();
    return make_all(float_ok, why);
}

// One pass of the frame into the bound target; the window's passes into the
// multisampled one.
void run_pass(FramePass pass, const FramePlan &plan)
{
    switch (pass) {
    case FramePass::field: make_field(plan.field); break;
    case FramePass::preview:
        clear_window();
        draw_preview(plan);
        break;
    case FramePass::mesh:
        if (plan.mesh)
            draw_mesh(plan);
        break;
    case FramePass::text:
        draw_help(plan);
        if (plan.show_status)
            draw_status(plan);
        break;
    }
}

void draw_frame(const FramePlan &plan)
{
    begin_pass(FramePass::field);
    if (!plan.keep_field)
        run_pass(FramePass::field, plan);
    begin_pass(FramePass::preview);
    bind_msaa_target(plan.buffer_wide, plan.buffer_high);
    run_pass(FramePass::preview, plan);
    begin_pass(FramePass::mesh);
    run_pass(FramePass::mesh, plan);
    begin_pass(FramePass::text);
    run_pass(FramePass::text, plan);
    resolve_msaa_target();
    end_frame_timing();
}

// A window pass alone goes through the 4-sample target too, resolved into the
// drawing buffer, so that it costs what it costs in the frame.
void draw_pass(FramePass pass, const FramePlan &plan)
{
    if (pass == FramePass::field) {
        run_pass(pass, plan);
        return;
    }
    bind_msaa_target(plan.buffer_wide, plan.buffer_high);
    run_pass(pass, plan);
    resolve_msaa_target();
}

} // namespace

const Renderer webgl2_renderer = {"WebGL 2",         make_objects, remake_objects, runnable_paths,
                                  vertex_path_skips, draw_frame,   draw_pass,      pass_times};
