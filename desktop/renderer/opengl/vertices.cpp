// Each way is a field pass and a mesh pass, its objects made on first use; a
// way this renderer cannot run keeps the line that says why.
#include "desktop/renderer/opengl/vertices.h"

#include "core/ripple_glsl.h"
#include "core/scene.h"
#include "desktop/renderer/opengl/field.h"
#include "desktop/renderer/opengl/objects.h"
#include "desktop/renderer/opengl/ring_capture.h"
#include "desktop/renderer/opengl/screen.h"
#include "desktop/renderer/opengl/shader.h"
#include "desktop/renderer/thread_pool.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <vector>

namespace
{

int field_n() { return gl2().n; }
size_t field_points() { return static_cast<size_t>(field_n()) * static_cast<size_t>(field_n()); }

constexpr GLenum kVertexFetchUnit = GL_TEXTURE0 + kFetchTextureUnit;
constexpr GLenum kRingDepthUnit = GL_TEXTURE0 + kRingDepthTextureUnit;

// feedback and compute make the field one grid point `cr` at a time, by
// field_point_glsl; the angle map is a rectangle texture here.
const char *const angle_uniform = "uniform sampler2DRect unit1;\n";

// The preview shows the same field: tx is filled from vbo on the GL's side.
void preview_from_vbo(const FieldPlan &field)
{
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, gl2().vbo);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, gl2().tx);
    glTexSubImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, 0, 0, field.n, field.n, GL_RGBA, GL_FLOAT, nullptr);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
}

void upload_cpu_texels(const FieldPlan &field)
{
    glBindBuffer(GL_ARRAY_BUFFER, gl2().vbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(gl2().cpu_texels.size() * sizeof(float)),
                    gl2().cpu_texels.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    preview_from_vbo(field);
}

// feedback, compute: the rings pass of the program, into a depth texture of their own.
void draw_ring_depth(const FieldPlan &field)
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, gl2().ring_fb);
    draw_rings(field);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

// The ripple program's uniforms, as draw_ripples sets them, and the rings' switch.
void set_field_uniforms(GLuint program, const FieldPlan &field)
{
    for (const RippleParam &p : kRippleParams)
        if (p.upload == ParamUpload::frame || p.upload == ParamUpload::point_frame)
            set_core_ripple_uniform(program, p, field.ripple);
}

// The textures a field shader samples besides unit 0's logo and unit 1's angle map.
void bind_ring_depth(GLuint texture)
{
    glActiveTexture(kRingDepthUnit);
    glBindTexture(GL_TEXTURE_2D, texture);
    glActiveTexture(GL_TEXTURE0);
}

// The mesh's vertex stage of vertex-fetch. Returns 0 when it does not link,
// after the kit has printed the program's log.
GLhandleARB build_fetch_program()
{
    const GLhandleARB shader = load_shader(GL_VERTEX_SHADER_ARB, fetchvs);
    const GLhandleARB program = glCreateProgramObjectARB();
    glAttachObjectARB(program, shader);
    link_program(program);
    // Only flagged: it goes with the program.
    glDeleteObjectARB(shader);
    GLint linked = 0;
    glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    if (!linked) {
        glDeleteObjectARB(program);
        return 0;
    }
    glUseProgramObjectARB(program);
    glUniform1iARB(get_location(program, "field"), static_cast<GLint>(kVertexFetchUnit - GL_TEXTURE0));
    glUseProgramObjectARB(0);
    return program;
}

// A field program of one stage, whose `before_link` may name captured outputs;
// 0 as for build_fetch_program.
GLuint build_field_program(GLenum stage, const std::string &source, void (*before_link)(GLuint))
{
    const GLuint shader = load_core_shader(stage, source.c_str());
    const GLuint program = glCreateProgram();
    glAttachShader(program, shader);
    if (before_link)
        before_link(program);
    link_core_program(program);
    glDeleteShader(shader);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        glDeleteProgram(program);
        return 0;
    }
    glUseProgram(program);
    glUniform1i(get_core_location(program, "unit0"), 0);
    glUniform1i(get_core_location(program, "unit1"), 1);
    glUniform1i(get_core_location(program, "ringdepth"), static_cast<GLint>(kRingDepthUnit - GL_TEXTURE0));
    glUniform1f(get_core_location(program, "fieldsize"), static_cast<float>(field_n()));
    glUseProgram(0);
    return program;
}

void capture_field_point(GLuint program)
{
    const char *const names[] = {"field_point"};
    glTransformFeedbackVaryings(program, 1, names, GL_INTERLEAVED_ATTRIBS);
}

bool setup_ring_depth()
{
    if (gl2().ring_fb != 0)
        return true;
    glGenTextures(1, &gl2().ring_depth);
    bind_ring_depth(gl2().ring_depth);
    glActiveTexture(kRingDepthUnit);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, field_n(), field_n(), 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    glActiveTexture(GL_TEXTURE0);
    bind_ring_depth(0);
    glGenFramebuffersEXT(1, &gl2().ring_fb);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, gl2().ring_fb);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, gl2().ring_depth, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    return status == GL_FRAMEBUFFER_COMPLETE_EXT;
}

void setup_grid()
{
    if (gl2().grid != 0)
        return;
    std::vector<float> coords;
    coords.reserve(field_points() * 2);
    for (int r = 0; r < field_n(); ++r)
        for (int c = 0; c < field_n(); ++c) {
            coords.push_back(static_cast<float>(c) + kGridPointOffset);
            coords.push_back(static_cast<float>(r) + kGridPointOffset);
        }
    glGenBuffers(1, &gl2().grid);
    glBindBuffer(GL_ARRAY_BUFFER, gl2().grid);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(coords.size() * sizeof(float)), coords.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

} // namespace

bool target_is_8bit()
{
    GLint bound = 0, format = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_RECTANGLE_ARB, &bound);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, gl2().tx);
    glGetTexLevelParameteriv(GL_TEXTURE_RECTANGLE_ARB, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, static_cast<GLuint>(bound));
    return format == GL_RGBA8;
}

namespace
{

void setup_cpu()
{
    if (!gl2().cpu_texels.empty())
        return;
    gl2().cpu_field.angle_8bit = !float_formats();
    gl2().cpu_field.texels_8bit = target_is_8bit();
    // A desktop GL's texture unit filters the logo in fixed point, llvmpipe's exactly so.
    gl2().cpu_field.logo_fixed_point = true;
    // The GL samples nothing while the program has no logo.
    setup_cpu_field(gl2().cpu_field, field_n(), gl2().logo != 0 ? gl2().logo_image : nullptr, capture_ring_triangles());
    gl2().cpu_texels.assign(field_points() * 4, 0.0f);
}

void field_feedback(const FieldPlan &field)
{
    if (field.rings)
        draw_ring_depth(field);
    bind_field_textures(true);
    bind_ring_depth(gl2().ring_depth);
    glUseProgram(gl2().feedback_pr);
    set_field_uniforms(gl2().feedback_pr, field);
    glEnable(GL_RASTERIZER_DISCARD);
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, gl2().vbo);
    glEnableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, gl2().grid);
    glVertexPointer(2, GL_FLOAT, 0, nullptr);
    glBeginTransformFeedback(GL_POINTS);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(field.n) * field.n);
    glEndTransformFeedback();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    glDisable(GL_RASTERIZER_DISCARD);
    glUseProgram(0);
    bind_ring_depth(0);
    bind_field_textures(false);
    preview_from_vbo(field);
}

void field_compute(const FieldPlan &field)
{
    if (field.rings)
        draw_ring_depth(field);
    bind_field_textures(true);
    bind_ring_depth(gl2().ring_depth);
    glUseProgram(gl2().compute_pr);
    set_field_uniforms(gl2().compute_pr, field);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, gl2().vbo);
    const GLuint groups = static_cast<GLuint>((field.n + 7) / 8);
    glDispatchCompute(groups, groups, 1);
    // A barrier names the reads that come after the shader's writes, not the
    // writes: the mesh fetches vbo as its vertex array, and the preview copies
    // it into tx as a pixel-unpack buffer.
    glMemoryBarrier(GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT | GL_PIXEL_BUFFER_BARRIER_BIT);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, 0);
    glUseProgram(0);
    bind_ring_depth(0);
    bind_field_textures(false);
    preview_from_vbo(field);
}

void draw_fetch_mesh(const FramePlan &plan)
{
    mesh_state_on(plan);
    glActiveTexture(kVertexFetchUnit);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, gl2().tx);
    glUseProgramObjectARB(gl2().fetch_pr);
    draw_grid(gl2().grid, 2, plan.field.n);
    glUseProgramObjectARB(0);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
    glActiveTexture(GL_TEXTURE0);
    mesh_state_off();
}

} // namespace

// The mesh reads its point from tx; texture coordinate and fog coordinate are
// what the fixed-function path derives from that point (s = z, depth in the eye).
const char *const fetchvs = R"(#extension GL_ARB_texture_rectangle : enable
uniform sampler2DRect field;

void main()
{
    vec4 p = texture2DRect(field, gl_Vertex.xy);
    vec4 eye = gl_ModelViewMatrix * p;
    gl_Position = gl_ProjectionMatrix * eye;
    gl_TexCoord[0] = vec4(p.z, 0.0, 0.0, 1.0);
    gl_FogFragCoord = abs(eye.z);
    gl_FrontColor = gl_Color;
}
)";

// feedback: one point per grid point, captured into vbo; nothing is rasterised.
// The + 0.5 reads the angle map at its texel's centre (see setup_grid).
std::string feedback_source()
{
    return std::string("#version 130\n#extension GL_ARB_texture_rectangle : require\n"
                       "#define ANGLE_AT(p) texture2DRect(unit1, vec2(p) + 0.5).r\n") +
           ripple_glsl + ring_stamp_glsl + field_point_glsl + angle_uniform +
           "out vec4 field_point;\n\nvoid main()\n{\n    ivec2 cr = ivec2(gl_Vertex.xy);\n"
           "    field_point = field_at(cr, ANGLE_AT(cr));\n    gl_Position = vec4(0.0);\n}\n";
}

// compute: one invocation per grid point, writing vbo as a storage buffer;
// texelFetch takes the texel by its integer place, no centre needed.
std::string compute_source()
{
    return std::string("#version 430\n#define ANGLE_AT(p) texelFetch(unit1, p).r\n"
                       "layout(local_size_x = 8, local_size_y = 8) in;\n"
                       "layout(std430, binding = 0) writeonly buffer Field { vec4 field[]; };\n") +
           ripple_glsl + ring_stamp_glsl + field_point_glsl + angle_uniform +
           "\nvoid main()\n{\n    ivec2 cr = ivec2(gl_GlobalInvocationID.xy);\n"
           "    if (cr.x >= int(fieldsize) || cr.y >= int(fieldsize))\n        return;\n"
           "    field[cr.y * int(fieldsize) + cr.x] = field_at(cr, ANGLE_AT(cr));\n}\n";
}

const PathNeedsTable kOpenglPathNeeds = {{
    {}, // readback
    {}, // cpu
    {}, // cpu-threads
    {.vertex_textures = true},
    {.gl_version = 30, .version_brings = "transform feedback", .eight_bit = false},
    {.gl_version = 43, .version_brings = "a compute shader", .eight_bit = false},
}};

void check_vertex_paths()
{
    GLint vertex_units = 0;
    glGetIntegerv(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, &vertex_units);
    const RendererFacts facts{epoxy_gl_version(), vertex_units >= 1, target_is_8bit()};
    gl2().runnable = 0;
    for (const VertexWay &way : kVertexWays) {
        gl2().problems[static_cast<size_t>(way.path)] =
            path_problem(way.path, kOpenglPathNeeds[static_cast<size_t>(way.path)], facts);
        if (gl2().problems[static_cast<size_t>(way.path)].empty())
            gl2().runnable |= path_bit(way.path);
    }
}

VertexPathSet runnable_vertex_paths() { return gl2().runnable; }

const std::string &vertex_path_problem(VertexPath p) { return gl2().problems[static_cast<size_t>(p)]; }

std::string vertex_path_skips() { return path_skips("renderer", gl2().problems); }

bool setup_vertex_path(VertexPath p, std::string &why)
{
    if (gl2().made & path_bit(p))
        return true;
    if (!vertex_path_problem(p).empty()) {
        why = vertex_path_problem(p);
        return false;
    }
    bool ok = true;
    switch (p) {
    case VertexPath::readback: break;
    case VertexPath::cpu: setup_cpu(); break;
    case VertexPath::cpu_threads:
        setup_cpu();
        start_row_pool();
        break;
    case VertexPath::vertex_fetch:
        setup_grid();
        gl2().fetch_pr = build_fetch_program();
        ok = gl2().fetch_pr != 0;
        break;
    case VertexPath::feedback:
        setup_grid();
        gl2().feedback_pr = build_field_program(GL_VERTEX_SHADER, feedback_source(), capture_field_point);
        ok = gl2().feedback_pr != 0 && setup_ring_depth();
        break;
    case VertexPath::compute:
        gl2().compute_pr = build_field_program(GL_COMPUTE_SHADER, compute_source(), nullptr);
        ok = gl2().compute_pr != 0 && setup_ring_depth();
        break;
    }
    if (ok) {
        gl2().made |= path_bit(p);
    } else {
        gl2().problems[static_cast<size_t>(p)] = path_unmade(p, kOpenglPathNeeds[static_cast<size_t>(p)]);
        gl2().runnable &= ~path_bit(p);
        why = gl2().problems[static_cast<size_t>(p)];
    }
    return ok;
}

void stop_vertex_paths() { stop_row_pool(); }

void compute_cpu_field_once(const FieldPlan &field)
{
    compute_cpu_field(gl2().cpu_field, field, gl2().cpu_texels, 0, field.n);
}

void compute_cpu_field_threads(const FieldPlan &field)
{
    run_row_bands([&](unsigned band, unsigned bands) {
        const int begin = static_cast<int>(static_cast<long>(field.n) * band / bands);
        const int end = static_cast<int>(static_cast<long>(field.n) * (band + 1) / bands);
        compute_cpu_field(gl2().cpu_field, field, gl2().cpu_texels, begin, end);
    });
}

unsigned cpu_field_threads() { return row_pool_bands(); }

FramePasses vertex_path_passes(VertexPath p)
{
    switch (p) {
    case VertexPath::readback: break;
    // The processor's part goes on the processor's clock; the GL times the upload.
    case VertexPath::cpu: return {compute_cpu_field_once, upload_cpu_texels, draw_mesh};
    case VertexPath::cpu_threads: return {compute_cpu_field_threads, upload_cpu_texels, draw_mesh};
    // Its own part is the ripple pass without the readback; its other cost,
    // the texture fetch of every vertex, falls in its mesh pass.
    case VertexPath::vertex_fetch: return {nullptr, draw_heightfield, draw_fetch_mesh};
    case VertexPath::feedback: return {nullptr, field_feedback, draw_mesh};
    case VertexPath::compute: return {nullptr, field_compute, draw_mesh};
    }
    return {nullptr, renderheightfield, draw_mesh};
}
