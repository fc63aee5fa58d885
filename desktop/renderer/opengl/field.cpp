// The target is float where it completes so, else 8-bit; the ripples and rings
// are drawn into it and read into vbo without leaving the GL.
#include "desktop/renderer/opengl/field.h"

#include "core/anglemap.h"
#include "core/frame.h"
#include "core/png_decode.h"
#include "core/ripple_glsl.h"
#include "core/ripple_params.h"
#include "core/scene.h"
#include "desktop/renderer/opengl/objects.h"
#include "desktop/renderer/opengl/screen.h"
#include "desktop/renderer/opengl/shader.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstdio>
#include <vector>

// The fall-back is open once, on pass 0, and only from the float format. A renderer without float
// starts at GL_RGBA8, so its first incomplete status is final, as is any incomplete status on pass
// 1.
FormatStep completeness_step(int pass, GLenum status, GLint internal_format)
{
    if (status == GL_FRAMEBUFFER_COMPLETE_EXT)
        return FormatStep::next_pass;
    if (pass == 0 && internal_format == GL_RGBA32F_ARB)
        return FormatStep::fall_back_to_rgba8;
    return FormatStep::fail;
}

std::string fbo_status_message(GLenum status)
{
    // The fixed text takes 18 characters and a 32-bit status at most 8 hex digits, so 64 bytes
    // hold the line. Status 0x8CDD prints as "8cdd".
    char message[64];
    std::snprintf(message, sizeof message, "Error, FBO status %04x", static_cast<unsigned>(status));
    return message;
}

std::string field_limit_message(int n, const FieldLimits &limits)
{
    // The checks run in this order and the first limit exceeded is the one named. With n = 4096, a
    // texture limit of 8192 and a renderbuffer limit of 2048, the line names the renderbuffer and
    // 2048. A field exactly as large as a limit passes.
    const struct {
        GLint limit;
        const char *what;
    } checks[] = {{limits.max_rectangle_texture, "rectangle texture"},
                  {limits.max_renderbuffer, "renderbuffer"},
                  {std::min(limits.max_viewport[0], limits.max_viewport[1]), "viewport"}};
    for (const auto &check : checks)
        if (n > check.limit) {
            char message[160];
            std::snprintf(message, sizeof message,
                          "The field of %d by %d points does not fit this renderer: its largest %s is %d by %d", n, n,
                          check.what, static_cast<int>(check.limit), static_cast<int>(check.limit));
            return message;
        }
    return {};
}

std::string out_of_memory_message(int n, bool out_of_memory)
{
    // The GL query stays in field_memory_problem, so this wording depends on its arguments alone
    // and needs no context.
    if (!out_of_memory)
        return {};
    char message[128];
    std::snprintf(message, sizeof message, "The renderer has not enough memory for the field of %d by %d points", n, n);
    return message;
}

std::string field_limits_problem()
{
    // Zeroed first because a query the GL rejects writes nothing: the limit then stays 0 and any
    // positive n is reported as not fitting. gl2().n must be set before this runs.
    FieldLimits limits{};
    glGetIntegerv(GL_MAX_RECTANGLE_TEXTURE_SIZE_ARB, &limits.max_rectangle_texture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE_EXT, &limits.max_renderbuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, limits.max_viewport);
    return field_limit_message(gl2().n, limits);
}

std::string field_memory_problem()
{
    // Every flag that is set, not only the first: an earlier error must not hide this one.
    bool out_of_memory = false;
    // Reading an error also clears it, so a later call hears only of errors raised since this one.
    // The bound of 8 ends the loop even if the context keeps returning errors.
    for (int i = 0; i < 8; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR)
            break;
        out_of_memory = out_of_memory || error == GL_OUT_OF_MEMORY;
    }
    return out_of_memory_message(gl2().n, out_of_memory);
}

// Needs gl2().n and the extension rows filled beforehand, since they give the size and the first
// format to try. The texture's image is specified only inside the complete_target callback, after
// the depth buffer is attached, so each status covers both attachments.
bool setup_heightfield_target(std::string &why)
{
    const GLint internal_format = float_formats() ? GL_RGBA32F_ARB : GL_RGBA8;
    const GLenum pixel_type = float_formats() ? GL_FLOAT : GL_UNSIGNED_BYTE;

    glGenFramebuffersEXT(1, &gl2().fb);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, gl2().fb);

    glGenRenderbuffersEXT(1, &gl2().rb);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, gl2().rb);
    // The same n by n as the colour texture; draw_rings needs this depth to keep the nearest ring
    // surface at each point.
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT, gl2().n, gl2().n);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, gl2().rb);

    glGenTextures(1, &gl2().tx);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, gl2().tx);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // The pixel type stays that of the float flag after a fall-back: no data is passed.
    const TargetFormat format = complete_target(internal_format, [&](GLint candidate) {
        // Each call specifies the image anew under the same texture name, so a fall-back replaces
        // the float image and needs no second texture. The callback relies on fb and tx still
        // being bound from above.
        glTexImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, candidate, gl2().n, gl2().n, 0, GL_RGBA, pixel_type, nullptr);
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_RECTANGLE_ARB, gl2().tx, 0);
        return glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    });
    if (!format.complete) {
        // A texture image that could not be allocated leaves the target incomplete
        // too: memory is what the user must hear of then.
        why = field_memory_problem();
        // The status text is used only when no memory error was found, so a failure always hands
        // back a non-empty reason.
        if (why.empty())
            why = format.message;
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
        glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
        return false;
    }

    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
    return true;
}

void setup_transfer_buffer()
{
    glGenBuffers(1, &gl2().vbo);
    glBindBuffer(GL_ARRAY_BUFFER, gl2().vbo);
    // Storage only, with undefined contents until the first readback fills it. For n = 512 it is
    // 512 * 512 * 16 = 4194304 bytes, which must match what read_target writes.
    glBufferData(GL_ARRAY_BUFFER, field_bytes(gl2().n), nullptr, GL_STREAM_COPY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

namespace
{

// A generic lambda because it is used twice below: once to measure the text, once to write it into
// an array of that length. In the shader, deltas packs the offsets from two centres as xy pairs,
// and deltac is the offset from the middle of the quad. Texture coordinate 1 is scaled by
// fieldsize because rectangle textures are addressed in texels: 0.5 in a field of 512 becomes 256.
constexpr auto write_ripplevs = [](auto &out) {
    write_ripple_uniforms_glsl(out);
    out.put(R"(
varying vec4 deltas;
varying vec2 deltac;

void main()
{
    deltas = gl_MultiTexCoord0.stst - centers;
    deltac = gl_MultiTexCoord0.st - 0.5;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_TexCoord[1] = gl_MultiTexCoord0 * fieldsize;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
)");
};
constexpr auto kRippleVs = make_text<text_length(write_ripplevs)>(write_ripplevs);

} // namespace

// Points into an array with static storage, so it stays valid for the whole run.
const char *const ripplevs = kRippleVs.text.data();

// The directive before any other text: GLSL 1.10 knows sampler2DRect only from the extension.
const std::string ripplefs = std::string("#extension GL_ARB_texture_rectangle : enable\n") + ripple_glsl + R"(
uniform sampler2D unit0;
uniform sampler2DRect unit1;
varying vec4 deltas;
varying vec2 deltac;

void main()
{
    gl_FragColor = ripple_point(deltas, deltac, texture2D(unit0, gl_TexCoord[0].st).r,
                                texture2DRect(unit1, gl_TexCoord[1].st).r);
}
)";

void setup_ripple_program()
{
    gl2().ripple_vs = load_shader(GL_VERTEX_SHADER_ARB, ripplevs);
    gl2().ripple_fs = load_shader(GL_FRAGMENT_SHADER_ARB, ripplefs.c_str());
    gl2().ripple_pr = glCreateProgramObjectARB();
    glAttachObjectARB(gl2().ripple_pr, gl2().ripple_vs);
    glAttachObjectARB(gl2().ripple_pr, gl2().ripple_fs);
    link_program(gl2().ripple_pr);

    // glUniform calls act on the program in use, so it is made current first. The values stay with
    // the program until it is linked again, which is why draw_ripples doesn't send them. The unit
    // numbers must agree with bind_field_textures.
    glUseProgramObjectARB(gl2().ripple_pr);
    glUniform1iARB(get_location(gl2().ripple_pr, "unit0"), 0);
    glUniform1iARB(get_location(gl2().ripple_pr, "unit1"), 1);
    glUniform1fARB(get_location(gl2().ripple_pr, "fieldsize"), static_cast<float>(gl2().n));
    glUseProgramObjectARB(0);
}

void draw_ripples(const FieldPlan &field)
{
    bind_field_textures(true);
    glUseProgramObjectARB(gl2().ripple_pr);
    // Only parameters marked as changing per frame are sent, and the program must already be in
    // use for that.
    for (const RippleParam &p : kRippleParams)
        if (p.upload == ParamUpload::frame)
            set_ripple_uniform(gl2().ripple_pr, p, field.ripple);

    // Positions run from 0 to n while texture coordinates run from 0 to 1, so the quad covers the
    // target only under the field projection that draw_target loads.
    const float n = static_cast<float>(field.n);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(n, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(n, n);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(0.0f, n);
    glEnd();

    glUseProgramObjectARB(0);
    bind_field_textures(false);
}

// Only blue is written, leaving the other components undefined; the colour mask in draw_rings
// keeps them out of the target.
const std::string bluefs = std::string(ring_stamp_glsl) + R"(
void main()
{
    gl_FragColor.b = ring_height(gl_FragCoord.z);
}
)";

// GL_COMPILE records each torus without drawing it. The lists hold no transform, so draw_rings can
// place them by modelview and capture_ring_triangles can replay them in object space.
void setup_ring_lists()
{
    for (size_t i = 0; i < kTori.size(); ++i) {
        gl2().dlist[i] = glGenLists(1);
        glNewList(gl2().dlist[i], GL_COMPILE);
        glutSolidTorus(kTori[i].inner, kTori[i].outer, kTori[i].sides, kTori[i].segments);
        glEndList();
    }
}

// With no vertex shader attached, the fixed-function pipeline transforms the vertices, so the
// matrices loaded in draw_rings take effect directly.
void setup_rings_program()
{
    gl2().blue_fs = load_shader(GL_FRAGMENT_SHADER_ARB, bluefs.c_str());
    gl2().blue_pr = glCreateProgramObjectARB();
    glAttachObjectARB(gl2().blue_pr, gl2().blue_fs);
    link_program(gl2().blue_pr);
}

void draw_rings(const FieldPlan &field)
{
    set_view(field.n, field.n, field.rings_projection);
    // Depth alone is cleared: last frame's rings must not hide this frame's, while the ripples
    // already in the colour target must survive.
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glUseProgramObjectARB(gl2().blue_pr);
    glColorMask(GL_FALSE, GL_FALSE, GL_TRUE, GL_FALSE);

    // Each ring's modelview holds the turns of the rings before it.
    for (size_t i = 0; i < gl2().dlist.size(); ++i) {
        glLoadMatrixd(field.ring_modelview[i].data());
        glCallList(gl2().dlist[i]);
    }
    glLoadIdentity();

    // The mask is context state. Left at blue only, it would also restrict the next frame's
    // ripples and every later draw or clear.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUseProgramObjectARB(0);
    glDisable(GL_DEPTH_TEST);
}

void setup_angle_map()
{
    // Both factors are widened before multiplying, so the count isn't computed in int. The GL
    // copies the data during glTexImage2D, so the vector may go at the end of the function.
    std::vector<float> scratch(static_cast<size_t>(gl2().n) * static_cast<size_t>(gl2().n));
    compute_angle_map(gl2().n, scratch);

    glGenTextures(1, &gl2().atanmap);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, gl2().atanmap);
    // One float per point is supplied as luminance, which the shader reads back through .r in
    // either format. The 8-bit format clamps values to 0..1 and keeps 256 levels. The choice
    // follows the float flag, not the target's final format, so the map stays float even if the
    // target fell back to RGBA8.
    glTexImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, float_formats() ? GL_RGBA32F_ARB : GL_LUMINANCE8, gl2().n, gl2().n, 0,
                 GL_LUMINANCE, GL_FLOAT, scratch.data());
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
    glActiveTexture(GL_TEXTURE0);
}

void bind_field_textures(bool on)
{
    // Assumes unit 0 is active on entry, as draw_frame and draw_pass ensure. A logo that failed to
    // load has name 0, so nothing is bound for it.
    glBindTexture(GL_TEXTURE_2D, on ? gl2().logo : 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, on ? gl2().atanmap : 0);
    glActiveTexture(GL_TEXTURE0);
}

GLuint load_texture(const DecodedImage &img, const char *path)
{
    std::string problem = img.error;
    if (problem.empty()) {
        GLint max_side = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_side);
        problem = texture_size_problem(img.width, img.height, max_side);
    }
    const GLsizei w = static_cast<GLsizei>(img.width), h = static_cast<GLsizei>(img.height);
    if (problem.empty()) {
        // The proxy asks whether the renderer can hold the image at all, so no
        // texture name is ever left without one.
        glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
        GLint proxy_width = 0;
        glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &proxy_width);
        // A proxy request that can't be met raises no error but reports a width of 0.
        if (proxy_width == 0)
            problem = "the renderer cannot hold a texture of its size";
    }
    if (!problem.empty()) {
        std::printf("Cannot load logo %s: %s\n", path, problem.c_str());
        return 0;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Each host-order word reads as alpha on top and red, green, blue below it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, img.pixels.get());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Only level 0 exists. The default minifying filter expects mipmaps, and would leave the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

namespace
{

// The ripples and the rings into fb, bound by the caller.
void draw_target(const FieldPlan &field)
{
    // The ripples go first because their quad writes all four channels, blue included, and would
    // wipe out rings drawn before it.
    set_view(field.n, field.n, field.field_projection);
    glLoadIdentity();
    draw_ripples(field);
    if (field.rings)
        draw_rings(field);
}

void read_target(const FieldPlan &field)
{
    // The pixels go straight into the vertex buffer: the read is queued on the
    // GL's command stream, ahead of the mesh draw that fetches from it.
    glBindBuffer(GL_PIXEL_PACK_BUFFER_ARB, gl2().vbo);
    // With a pack buffer bound, the null pointer means offset 0 in vbo, not a client address.
    // Values arrive as floats even from an 8-bit target, so the vertex layout is the same either
    // way. field.n must not exceed the n that vbo was sized for.
    glReadPixels(0, 0, field.n, field.n, GL_RGBA, GL_FLOAT, nullptr);
    // Left bound, it would turn the pointer of any later pixel read into a buffer offset.
    glBindBuffer(GL_PIXEL_PACK_BUFFER_ARB, 0);
}

} // namespace

void draw_heightfield(const FieldPlan &field)
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, gl2().fb);
    draw_target(field);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

void read_heightfield(const FieldPlan &field)
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, gl2().fb);
    read_target(field);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

// Does the work of the two halves above under a single framebuffer bind; the read must follow the
// draw to pick up this frame's heights.
void renderheightfield(const FieldPlan &field)
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, gl2().fb);
    draw_target(field);
    read_target(field);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}
