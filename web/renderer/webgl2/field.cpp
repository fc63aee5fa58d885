// The height-field pass of the page: the ripple program into the target fb/tx,
// the rings stamped over it, and the readback into vbo, as on the desktop.
#include "web/renderer/webgl2/field.h"

#include "core/anglemap.h"
#include "core/frame.h"
#include "core/matrix.h"
#include "core/png_decode.h"
#include "core/ripple_glsl.h"
#include "core/scene.h"
#include "web/renderer/geometry.h"
#include "web/renderer/webgl2/objects.h"
#include "web/renderer/webgl2/shader.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{

// make_field_objects runs first and fills the Webgl2Objects that the drawing functions then take
// as const. For a frame, draw_heightfield shades a quad over n x n pixels with the ripple program
// and, when the plan asks for rings, lets them replace the blue channel alone. read_heightfield
// then copies the result into vbo, so it has to follow the drawing. The passes share helpers that
// bind their inputs and unbind them again, so none may count on bindings left by another.
constexpr auto write_ripplevs = [](auto &out) {
    out.put("#version 300 es\n");
    write_ripple_uniforms_glsl(out);
    out.put(R"(layout(location = 0) in vec2 vertex;
out vec4 deltas;
out vec2 deltac;
out vec2 st;

void main()
{
    deltas = vertex.xyxy - centers;
    deltac = vertex - 0.5;
    st = vertex;
    gl_Position = vec4(vertex * 2.0 - 1.0, 0.0, 1.0);
}
)");
};
// The text's length is a template argument, so the writer runs at compile time and has to stay
// usable in a constant expression.
constexpr auto kRippleVs = make_text<text_length(write_ripplevs)>(write_ripplevs);

} // namespace

const char *const ripplevs = kRippleVs.text.data();

// The version directive must open the shader, so it goes ahead of the shared ripple code. The logo
// is sampled at st, but the angle map is fetched by pixel: the fragment centred at (3.5, 7.5)
// reads texel (3, 7). The map and the target therefore need the same side.
const std::string ripplefs = std::string("#version 300 es\nprecision highp float;\n") + ripple_glsl + R"(
uniform sampler2D unit0;
uniform highp sampler2D unit1;
in vec4 deltas;
in vec2 deltac;
in vec2 st;
out vec4 color;

void main()
{
    color = ripple_point(deltas, deltac, texture(unit0, st).r, texelFetch(unit1, ivec2(gl_FragCoord.xy), 0).r);
}
)";

const char *const ringvs = R"(#version 300 es
uniform mat4 mvp;
layout(location = 0) in vec3 vertex;
void main() { gl_Position = mvp * vec4(vertex, 1.0); }
)";

// The height comes from the fragment's window depth, so the projection in mvp decides it as well
// as the depth test. The zeros in the other channels are masked off in draw_rings.
const std::string bluefs = std::string("#version 300 es\nprecision highp float;\n") + ring_stamp_glsl + R"(
out vec4 color;
void main() { color = vec4(0.0, 0.0, ring_height(gl_FragCoord.z), 0.0); }
)";

namespace
{

// Needs gl.fb bound already, and leaves tx bound. The status is returned rather than handled so
// that the caller can try again with the other format; a second call replaces the storage of the
// same texture.
GLenum attach_target(const Webgl2Objects &gl, bool as_float)
{
    glBindTexture(GL_TEXTURE_2D, gl.tx);
    glTexImage2D(GL_TEXTURE_2D, 0, as_float ? GL_RGBA32F : GL_RGBA8, gl.n, gl.n, 0, GL_RGBA,
                 as_float ? GL_FLOAT : GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gl.tx, 0);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER);
}

// The logo as a texture; 0, an unbound unit that reads black, where this GL cannot hold it.
GLuint logo_texture(const DecodedImage &img)
{
    // A decoding error comes first, so the size is checked only for an image that decoded.
    std::string problem = img.error;
    if (problem.empty()) {
        GLint max_side = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_side);
        problem = texture_size_problem(img.width, img.height, max_side);
    }
    if (!problem.empty()) {
        std::printf("Cannot load logo %s: %s\n", kLogoFile, problem.c_str());
        return 0;
    }
    const std::vector<unsigned char> rgba = rgba_bytes(img);
    const GLuint name = make_texture(GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(img.width), static_cast<GLsizei>(img.height), 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

void draw_ripples(const Webgl2Objects &gl, const FieldPlan &field)
{
    use_ripple_inputs(gl, gl.ripple_pr, field);
    draw_unit_quad(gl);
    end_ripple_inputs();
}

} // namespace

void draw_rings(const Webgl2Objects &gl, const FieldPlan &field)
{
    // Only depth is cleared, since the colour buffer holds the ripples that the rings are stamped
    // over.
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glUseProgram(gl.blue_pr);
    // Red, green and alpha keep what the ripple pass wrote.
    glColorMask(GL_FALSE, GL_FALSE, GL_TRUE, GL_FALSE);

    glEnableVertexAttribArray(0);
    for (size_t i = 0; i < gl.rings.size(); ++i) {
        glUniformMatrix4fv(get_location(gl.blue_pr, "mvp"), 1, GL_FALSE, field.ring_mvp[i].data());
        glBindBuffer(GL_ARRAY_BUFFER, gl.rings[i].vertices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.rings[i].indices);
        // The pointer records the array buffer bound at this moment, so it is set again for each
        // ring, after the bind.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glDrawElements(GL_TRIANGLES, gl.rings[i].count, GL_UNSIGNED_SHORT, nullptr);
    }
    glDisableVertexAttribArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    // The mask is context state and limits clears too; left as it was, the next ripple pass would
    // write blue alone.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
}

void use_ripple_inputs(const Webgl2Objects &gl, GLuint program, const FieldPlan &field)
{
    // Unit 1 goes first so that unit 0 is the active one on return, as the plain texture binds
    // elsewhere in this file expect.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, gl.atanmap);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gl.logo);
    glUseProgram(program);
    set_ripple_uniforms(program, field.ripple, ParamUpload::frame);
}

void end_ripple_inputs()
{
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void draw_unit_quad(const Webgl2Objects &gl)
{
    glBindBuffer(GL_ARRAY_BUFFER, gl.quad_vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // The corners run round the square, so the fan makes two triangles that share corner (0, 0).
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glDisableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

bool make_field_objects(Webgl2Objects &gl, bool float_ok, std::string &why)
{
    static const float corners[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    glGenBuffers(1, &gl.quad_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, gl.quad_vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    glGenFramebuffers(1, &gl.fb);
    glBindFramebuffer(GL_FRAMEBUFFER, gl.fb);
    glGenRenderbuffers(1, &gl.rb);
    glBindRenderbuffer(GL_RENDERBUFFER, gl.rb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, gl.n, gl.n);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gl.rb);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // WebGL 2 filters no 32-bit float texture without OES_texture_float_linear:
    // a linear tx would sample as incomplete, black. Every read of it is at a
    // texel's centre anyway, and the preview shows texels as they are.
    gl.tx = make_texture(GL_NEAREST);
    gl.float_target = float_ok;
    GLenum status = attach_target(gl, gl.float_target);
    // Only the colour storage changes for the second try; the depth attachment stays. float_target
    // must record the outcome, because the angle map's format and the readback's type follow it.
    if (status != GL_FRAMEBUFFER_COMPLETE && gl.float_target) {
        gl.float_target = false;
        status = attach_target(gl, false);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        char line[32];
        // The words take 18 characters and an unsigned at most 8 hex digits, so with the
        // terminator 27 of the 32 bytes are used.
        std::snprintf(line, sizeof line, "Error, FBO status %04x", static_cast<unsigned>(status));
        why = line;
        return false;
    }

    // The transfer buffer: pixel-pack target of the readback, vertex array of the mesh.
    glGenBuffers(1, &gl.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, gl.vbo);
    // Sized for four floats a pixel, whichever format the target got: n = 256 gives 256 * 256 * 16
    // = 1048576 bytes, of which an 8-bit readback fills a quarter.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gl.n) * gl.n * 4 * 4, nullptr, GL_STREAM_COPY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    gl.ripple_pr =
        link_program(load_shader(GL_VERTEX_SHADER, ripplevs), load_shader(GL_FRAGMENT_SHADER, ripplefs.c_str()));
    glUseProgram(gl.ripple_pr);
    // Sampler units are kept by the program, so setting them once is enough; they must agree with
    // the units use_ripple_inputs binds.
    glUniform1i(get_location(gl.ripple_pr, "unit0"), 0);
    glUniform1i(get_location(gl.ripple_pr, "unit1"), 1);
    glUseProgram(0);

    gl.blue_pr = link_program(load_shader(GL_VERTEX_SHADER, ringvs), load_shader(GL_FRAGMENT_SHADER, bluefs.c_str()));
    for (size_t i = 0; i < kTori.size(); ++i) {
        const TorusMesh t = make_torus(kTori[i].inner, kTori[i].outer, kTori[i].sides, kTori[i].segments);
        Webgl2Objects::Ring &ring = gl.rings[i];
        glGenBuffers(1, &ring.vertices);
        glBindBuffer(GL_ARRAY_BUFFER, ring.vertices);
        // GL copies the data here, so the mesh may go at the end of each turn of the loop.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(t.positions.size() * sizeof(float)), t.positions.data(),
                     GL_STATIC_DRAW);
        glGenBuffers(1, &ring.indices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ring.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(t.indices.size() * sizeof(uint16_t)),
                     t.indices.data(), GL_STATIC_DRAW);
        ring.count = static_cast<GLsizei>(t.indices.size());
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    // The angle map as single floats, or as bytes where the field is 8-bit. The
    // desktop's OpenGL 2.1 has no one-channel red formats (they came with 3.0)
    // and stores luminance; ES 3.0 has R32F and R8, read through .r the same.
    std::vector<float> angles(static_cast<size_t>(gl.n) * static_cast<size_t>(gl.n));
    compute_angle_map(gl.n, angles);
    gl.atanmap = make_texture(GL_NEAREST);
    if (gl.float_target) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R32F, gl.n, gl.n, 0, GL_RED, GL_FLOAT, angles.data());
    } else {
        std::vector<unsigned char> bytes(angles.size());
        // Adding a half rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives
        // 255.5, cut to 255.
        for (size_t i = 0; i < angles.size(); ++i)
            bytes[i] = static_cast<unsigned char>(angles[i] * 255.0f + 0.5f);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, gl.n, gl.n, 0, GL_RED, GL_UNSIGNED_BYTE, bytes.data());
    }
    glBindTexture(GL_TEXTURE_2D, 0);

    // A logo that cannot be loaded leaves 0 here and does not fail the setup.
    gl.logo = logo_texture(*gl.logo_image);
    return true;
}

void draw_heightfield(const Webgl2Objects &gl, const FieldPlan &field)
{
    glBindFramebuffer(GL_FRAMEBUFFER, gl.fb);
    glViewport(0, 0, field.n, field.n);
    draw_ripples(gl, field);
    // The rings must come second, as the ripple quad covers the whole target and would overwrite
    // them.
    if (field.rings)
        draw_rings(gl, field);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void read_heightfield(const Webgl2Objects &gl, const FieldPlan &field)
{
    // The pixels go straight into the vertex buffer, queued ahead of the mesh draw.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl.fb);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, gl.vbo);
    // With a pixel-pack buffer bound, the null is an offset of 0 into vbo, not an address. The
    // type follows float_target, so whoever reads vbo must take it as four floats or four bytes a
    // pixel accordingly. field.n may not exceed gl.n, which sized both the target and the buffer.
    glReadPixels(0, 0, field.n, field.n, GL_RGBA, gl.float_target ? GL_FLOAT : GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

void renderheightfield(const Webgl2Objects &gl, const FieldPlan &field)
{
    draw_heightfield(gl, field);
    read_heightfield(gl, field);
}
