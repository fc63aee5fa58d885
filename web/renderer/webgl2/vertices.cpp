// The page's field passes of each vertex path, and what the renderer needs for them.
#include "web/renderer/webgl2/vertices.h"

#include "core/cpu_field.h"
#include "core/frame.h"
#include "core/geometry.h"
#include "core/ripple_glsl.h"
#include "core/scene.h"
#include "web/renderer/webgl2/field.h"
#include "web/renderer/webgl2/objects.h"
#include "web/renderer/webgl2/shader.h"

#include <emscripten.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace
{

// One point per grid point, captured into vbo and drawn as one pixel at its
// texel of tx for the preview. The 8-bit form packs the texel into a word as
// the 8-bit target's readback stores it.
std::string feedback_vs(bool bytes)
{
    return std::string("#version 300 es\nprecision highp float;\nprecision highp sampler2D;\n") +
           (bytes ? "#define BYTES\n" : "") + ripple_glsl + ring_stamp_glsl + field_point_glsl + R"(
uniform sampler2D unit1;
layout(location = 0) in vec2 vertex; // the grid point's column and row
#ifdef BYTES
flat out uint point;
#else
flat out vec4 point;
#endif

void main()
{
    ivec2 cr = ivec2(vertex);
    vec4 p = field_at(cr, texelFetch(unit1, cr, 0).r);
#ifdef BYTES
    uvec4 b = uvec4(round(clamp(p, 0.0, 1.0) * 255.0));
    point = b.x | (b.y << 8u) | (b.z << 16u) | (b.w << 24u);
#else
    point = p;
#endif
    gl_Position = vec4((vec2(cr) + 0.5) / fieldsize * 2.0 - 1.0, 0.0, 1.0);
    gl_PointSize = 1.0;
}
)";
}

// The point's texel as the field's target holds it: a word's bytes are exact
// steps of 1/255, which the 8-bit target stores back as the same bytes.
std::string feedback_fs(bool bytes)
{
    return std::string("#version 300 es\nprecision highp float;\n") + (bytes ? "#define BYTES\n" : "") + R"(
#ifdef BYTES
flat in uint point;
#else
flat in vec4 point;
#endif
out vec4 color;
void main()
{
#ifdef BYTES
    color = vec4((uvec4(point) >> uvec4(0u, 8u, 16u, 24u)) & 0xffu) / 255.0;
#else
    color = point;
#endif
}
)";
}

constexpr GLenum kRingDepthUnit = GL_TEXTURE0 + kRingDepthTextureUnit;

GLsizei field_points(const Webgl2Objects &gl) { return static_cast<GLsizei>(gl.n) * gl.n; }

bool make_ring_depth(Webgl2Objects &gl)
{
    gl.ring_depth = make_texture(GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, gl.n, gl.n, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &gl.ring_fb);
    glBindFramebuffer(GL_FRAMEBUFFER, gl.ring_fb);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, gl.ring_depth, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        std::printf("The rings' depth target is incomplete (status %04x): no feedback path\n",
                    static_cast<unsigned>(status));
    return status == GL_FRAMEBUFFER_COMPLETE;
}

void make_feedback(Webgl2Objects &gl)
{
    gl.feedback_pr = 0;
    if (!make_ring_depth(gl))
        return;
    const GLuint program =
        link_program(load_shader(GL_VERTEX_SHADER, feedback_vs(!gl.float_target).c_str()),
                     load_shader(GL_FRAGMENT_SHADER, feedback_fs(!gl.float_target).c_str()), "point");
    if (!linked(program)) {
        std::printf("The transform feedback program does not build: no feedback path\n");
        return;
    }
    glUseProgram(program);
    glUniform1i(get_location(program, "unit0"), 0);
    glUniform1i(get_location(program, "unit1"), 1);
    glUniform1i(get_location(program, "ringdepth"), static_cast<GLint>(kRingDepthUnit - GL_TEXTURE0));
    glUniform1f(get_location(program, "fieldsize"), static_cast<float>(gl.n));
    glUseProgram(0);
    gl.feedback_pr = program;
}

// The processor's field with the page's own rings, in the 8-bit target's steps
// where it has one; no logo where the GL holds none.
void make_cpu(Webgl2Objects &gl)
{
    RingTriangles rings;
    for (size_t i = 0; i < kTori.size(); ++i)
        rings[i] = torus_triangles(make_torus(kTori[i].inner, kTori[i].outer, kTori[i].sides, kTori[i].segments));
    gl.cpu_field.angle_8bit = gl.cpu_field.texels_8bit = !gl.float_target;
    setup_cpu_field(gl.cpu_field, gl.n, gl.logo != 0 ? gl.logo_image : nullptr, std::move(rings));
    gl.cpu_texels.assign(static_cast<size_t>(field_points(gl)) * 4, 0.0f);
    gl.cpu_bytes.assign(gl.float_target ? 0 : gl.cpu_texels.size(), 0);
}

// The processor's field into vbo, and the same texels into tx for the preview
// from the processor's memory: an upload through a pixel-unpack buffer from vbo
// is one Chromium copies on the processor and says so on the console. The
// processor's time is the second's.
double field_cpu(Webgl2Objects &gl, const FieldPlan &field)
{
    const double start = emscripten_get_now();
    compute_cpu_field(gl.cpu_field, field, gl.cpu_texels, 0, field.n);
    const void *texels = gl.cpu_texels.data();
    GLsizeiptr bytes = static_cast<GLsizeiptr>(gl.cpu_texels.size() * sizeof(float));
    if (!gl.float_target) {
        for (size_t i = 0; i < gl.cpu_texels.size(); ++i)
            gl.cpu_bytes[i] = static_cast<unsigned char>(std::lround(gl.cpu_texels[i] * 255.0f));
        texels = gl.cpu_bytes.data();
        bytes = static_cast<GLsizeiptr>(gl.cpu_bytes.size());
    }
    glBindBuffer(GL_ARRAY_BUFFER, gl.vbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, texels);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, gl.tx);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, field.n, field.n, GL_RGBA, gl.float_target ? GL_FLOAT : GL_UNSIGNED_BYTE,
                    texels);
    glBindTexture(GL_TEXTURE_2D, 0);
    return emscripten_get_now() - start;
}

// The points are captured into vbo and, in the same draw, each written to its
// texel of tx for the preview.
void field_feedback(const Webgl2Objects &gl, const FieldPlan &field)
{
    if (field.rings) {
        glBindFramebuffer(GL_FRAMEBUFFER, gl.ring_fb);
        glViewport(0, 0, field.n, field.n);
        draw_rings(gl, field);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, gl.fb);
    glViewport(0, 0, field.n, field.n);
    glActiveTexture(kRingDepthUnit);
    glBindTexture(GL_TEXTURE_2D, gl.ring_depth);
    use_ripple_inputs(gl, gl.feedback_pr, field);
    set_ripple_uniforms(gl.feedback_pr, field.ripple, ParamUpload::point_frame);

    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, gl.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, gl.grid);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBeginTransformFeedback(GL_POINTS);
    glDrawArrays(GL_POINTS, 0, field.n * field.n);
    glEndTransformFeedback();
    glDisableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);

    glActiveTexture(kRingDepthUnit);
    glBindTexture(GL_TEXTURE_2D, 0);
    end_ripple_inputs();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace

void make_path_objects(Webgl2Objects &gl)
{
    // Column and row of every grid point, in vbo's order of texels.
    std::vector<float> points;
    points.reserve(static_cast<size_t>(field_points(gl)) * 2);
    for (int r = 0; r < gl.n; ++r)
        for (int c = 0; c < gl.n; ++c) {
            points.push_back(static_cast<float>(c) + kGridPointOffset);
            points.push_back(static_cast<float>(r) + kGridPointOffset);
        }
    glGenBuffers(1, &gl.grid);
    glBindBuffer(GL_ARRAY_BUFFER, gl.grid);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(points.size() * sizeof(float)), points.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    make_feedback(gl);
    make_cpu(gl);
}

namespace
{

// False when p's program or target did not build here.
bool made(const Webgl2Objects &gl, VertexPath p)
{
    switch (p) {
    case VertexPath::vertex_fetch: return gl.fetch_pr != 0;
    case VertexPath::feedback: return gl.feedback_pr != 0;
    case VertexPath::readback:
    case VertexPath::cpu:
    case VertexPath::cpu_threads:
    case VertexPath::compute: break;
    }
    return true;
}

// The page's line for each path it does not run: those WebGL 2 has not, and
// those whose objects did not build here.
std::array<std::string, kVertexPaths> path_problems(const Webgl2Objects &gl)
{
    std::array<std::string, kVertexPaths> problems;
    for (const VertexWay &way : kVertexWays) {
        std::string &line = problems[static_cast<size_t>(way.path)];
        const PathNeeds &needs = kWebgl2PathNeeds[static_cast<size_t>(way.path)];
        line = path_problem(way.path, needs, {});
        if (line.empty() && !made(gl, way.path))
            line = path_unmade(way.path, needs);
    }
    return problems;
}

} // namespace

VertexPathSet runnable_paths(const Webgl2Objects &gl)
{
    const std::array<std::string, kVertexPaths> problems = path_problems(gl);
    VertexPathSet paths = 0;
    for (size_t i = 0; i < kVertexPaths; ++i)
        if (problems[i].empty())
            paths |= path_bit(static_cast<VertexPath>(i));
    return paths;
}

std::string vertex_path_skips(const Webgl2Objects &gl) { return path_skips("page", path_problems(gl)); }

std::string path_line(const Webgl2Objects &gl, VertexPath p) { return path_problems(gl)[static_cast<size_t>(p)]; }

double make_field(Webgl2Objects &gl, const FieldPlan &field)
{
    switch (field.path) {
    case VertexPath::cpu: return field_cpu(gl, field);
    case VertexPath::vertex_fetch: draw_heightfield(gl, field); break;
    case VertexPath::feedback: field_feedback(gl, field); break;
    case VertexPath::readback: renderheightfield(gl, field); break;
    // Not on WebGL 2 (kWebgl2PathNeeds): runnable_paths never offers them.
    case VertexPath::cpu_threads:
    case VertexPath::compute: break;
    }
    return 0.0;
}
