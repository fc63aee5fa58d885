// The kinds: the system's own, the floor, the CPU upload on one core and on
// all, the vertex texture fetch, transform feedback and a compute shader, each
// a field pass and a mesh pass beside the system's own.
#include "tools/bench/variants.h"

#include "core/ripple_glsl.h"
#include "core/scene.h"
#include "core/state.h"
#include "desktop/platform/startup.h"
#include "desktop/renderer/field.h"
#include "desktop/renderer/objects.h"
#include "desktop/renderer/screen.h"
#include "desktop/renderer/shader.h"
#include "desktop/renderer/vertices.h"
#include "tools/bench/stats.h"

#include <GL/freeglut.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

int field_n() { return demo.fieldsize; }
size_t field_points() { return static_cast<size_t>(field_n()) * static_cast<size_t>(field_n()); }

CpuField cpu_field;
std::vector<float> cpu_texels; // one frame of (c) or (e), made once
GLuint grid = 0;               // (d), (f): texel coordinates of every grid point
GLhandleARB fetch_pr = 0;
constexpr GLenum kFetchUnit = GL_TEXTURE2; // tx for the vertex stage, apart from unit 0's 1-D ramp
GLhandleARB feedback_pr = 0, compute_pr = 0;
GLuint ring_fb = 0, ring_depth = 0; // (f), (g): the rings' nearest depth, rasterised as the rings pass does
constexpr GLenum kRingDepthUnit = GL_TEXTURE3;
std::array<std::string, kVariants> skipped;

// (e): worker threads over bands of rows, started once; the caller computes band 0.
struct RowPool {
    std::vector<std::thread> threads;
    std::mutex lock;
    std::condition_variable go, done;
    unsigned generation = 0, pending = 0, bands = 1;
    bool quit = false;
};
RowPool pool;

void compute_band(unsigned band)
{
    const int n = field_n();
    const int begin = static_cast<int>(static_cast<long>(n) * band / pool.bands);
    const int end = static_cast<int>(static_cast<long>(n) * (band + 1) / pool.bands);
    compute_cpu_field(cpu_field, demo, cpu_texels, begin, end);
}

void pool_worker(unsigned band)
{
    unsigned seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(pool.lock);
            pool.go.wait(hold, [&] { return pool.quit || pool.generation != seen; });
            if (pool.quit)
                return;
            seen = pool.generation;
        }
        compute_band(band);
        std::lock_guard<std::mutex> hold(pool.lock);
        if (--pool.pending == 0)
            pool.done.notify_one();
    }
}

void start_pool()
{
    // Whatever way the process ends, the workers are told to quit and joined
    // first: the pool's destructor would wait on them for ever.
    static bool joined_at_exit = false;
    if (!joined_at_exit)
        joined_at_exit = std::atexit(stop_variants) == 0;
    pool.bands = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned band = 1; band < pool.bands; ++band)
        pool.threads.emplace_back(pool_worker, band);
}

void compute_cpu_field_threads()
{
    {
        std::lock_guard<std::mutex> hold(pool.lock);
        pool.pending = pool.bands - 1;
        ++pool.generation;
    }
    pool.go.notify_all();
    compute_band(0);
    std::unique_lock<std::mutex> hold(pool.lock);
    pool.done.wait(hold, [] { return pool.pending == 0; });
}

// (f) and (g) make the field one grid point `cr` at a time, by field_point_glsl;
// the angle map is a rectangle texture here.
const char *const angle_uniform = "uniform sampler2DRect unit1;\n";

// The mesh reads its point from tx; texture coordinate and fog coordinate are
// what the fixed-function path derives from that point (s = z, depth in the eye).
const char *const fetchvs = R"(uniform sampler2DRect field;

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

// (f): one point per grid point, captured into vbo; nothing is rasterised.
std::string feedback_source()
{
    return std::string("#version 130\n#extension GL_ARB_texture_rectangle : require\n"
                       "#define ANGLE_AT(p) texture2DRect(unit1, vec2(p) + 0.5).r\n") +
           ripple_glsl + ring_stamp_glsl + field_point_glsl + angle_uniform +
           "out vec4 field_point;\n\nvoid main()\n{\n    ivec2 cr = ivec2(gl_Vertex.xy);\n"
           "    field_point = field_at(cr, ANGLE_AT(cr));\n    gl_Position = vec4(0.0);\n}\n";
}

// (g): one invocation per grid point, writing vbo as a storage buffer.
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

// (b): the field its preparation made stays in tx and vbo.
void keep_field() {}

void no_prepare() {}

// The preview shows the same field: tx is filled from vbo on the GL's side.
void preview_from_vbo()
{
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, vbo);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, tx);
    glTexSubImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, 0, 0, field_n(), field_n(), GL_RGBA, GL_FLOAT, nullptr);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
}

void upload_cpu_texels()
{
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(cpu_texels.size() * sizeof(float)), cpu_texels.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    preview_from_vbo();
}

// The field passes of (c) to (g): the field into vbo, and tx for the preview.
void field_cpu()
{
    compute_cpu_field(cpu_field, demo, cpu_texels, 0, field_n());
    upload_cpu_texels();
}

void field_cpu_threads()
{
    compute_cpu_field_threads();
    upload_cpu_texels();
}

// (f), (g): the rings pass of the program, into a depth texture of their own.
void draw_ring_depth()
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, ring_fb);
    draw_rings();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

// The ripple program's uniforms, as draw_ripples sets them, and the rings' switch.
void set_field_uniforms(GLhandleARB program)
{
    glUniform4fvARB(get_location(program, "centers"), 1, demo.center.data());
    for (const UniformValue &u : ripple_uniforms(demo))
        glUniform1fARB(get_location(program, u.name), u.value);
    glUniform1iARB(get_location(program, "rings"), demo.rings);
}

void field_feedback()
{
    if (demo.rings)
        draw_ring_depth();
    glBindTexture(GL_TEXTURE_2D, logo);
    glUseProgramObjectARB(feedback_pr);
    set_field_uniforms(feedback_pr);
    glEnable(GL_RASTERIZER_DISCARD);
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, vbo);
    glEnableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, grid);
    glVertexPointer(2, GL_FLOAT, 0, nullptr);
    glBeginTransformFeedback(GL_POINTS);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(field_points()));
    glEndTransformFeedback();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    glDisable(GL_RASTERIZER_DISCARD);
    glUseProgramObjectARB(0);
    preview_from_vbo();
}

void field_compute()
{
    if (demo.rings)
        draw_ring_depth();
    glBindTexture(GL_TEXTURE_2D, logo);
    glUseProgramObjectARB(compute_pr);
    set_field_uniforms(compute_pr);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, vbo);
    const GLuint groups = static_cast<GLuint>((field_n() + 7) / 8);
    glDispatchCompute(groups, groups, 1);
    glMemoryBarrier(GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT | GL_PIXEL_BUFFER_BARRIER_BIT);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, 0);
    glUseProgramObjectARB(0);
    preview_from_vbo();
}

// (d)'s mesh pass: the mesh's state and draw of draw_mesh, its vertices read from tx.
void draw_fetch_mesh()
{
    mesh_state_on();
    glUseProgramObjectARB(fetch_pr);
    draw_grid(grid, 2);
    glUseProgramObjectARB(0);
    mesh_state_off();
}

using Clock = std::chrono::steady_clock;
std::array<double, kSplitPasses> split_seconds{};

// (d)'s own part is the ripple pass without the readback; its other cost, the
// texture fetch of every vertex, falls in its mesh pass.
const std::array<Variant, kVariants> kVariantTable = {{
    {"a", "render to vertex array", {renderheightfield, draw_mesh}, no_prepare, true},
    {"b", "floor (field drawn once)", {keep_field, draw_mesh}, renderheightfield, false},
    {"c", "CPU field + glBufferSubData", {field_cpu, draw_mesh}, no_prepare, true},
    {"d", "vertex texture fetch", {draw_heightfield, draw_fetch_mesh}, no_prepare, true},
    {"e", "CPU field on all cores", {field_cpu_threads, draw_mesh}, no_prepare, true},
    {"f", "transform feedback", {field_feedback, draw_mesh}, no_prepare, true},
    {"g", "compute shader", {field_compute, draw_mesh}, no_prepare, true},
}};

// A program of one stage through the renderer's shader kit; `before_link` may
// name captured outputs. Returns 0 when it does not link, after the kit has
// printed the program's log.
GLhandleARB build_program(GLenum stage, const std::string &source, const char *what, void (*before_link)(GLhandleARB))
{
    const GLhandleARB shader = load_shader(stage, source.c_str());
    const GLhandleARB program = glCreateProgramObjectARB();
    glAttachObjectARB(program, shader);
    if (before_link)
        before_link(program);
    link_program(program);
    // Only flagged: it goes with the program.
    glDeleteObjectARB(shader);
    GLint linked = 0;
    glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    if (!linked) {
        std::printf("bench: the %s program does not build\n", what);
        glDeleteObjectARB(program);
        return 0;
    }
    glUseProgramObjectARB(program);
    glUniform1iARB(get_location(program, "unit0"), 0);
    glUniform1iARB(get_location(program, "unit1"), 1);
    glUniform1iARB(get_location(program, "ringdepth"), static_cast<GLint>(kRingDepthUnit - GL_TEXTURE0));
    glUniform1fARB(get_location(program, "fieldsize"), static_cast<float>(field_n()));
    glUseProgramObjectARB(0);
    return program;
}

void capture_field_point(GLhandleARB program)
{
    const char *const names[] = {"field_point"};
    glTransformFeedbackVaryings(program, 1, names, GL_INTERLEAVED_ATTRIBS);
}

bool setup_ring_depth()
{
    glGenTextures(1, &ring_depth);
    glActiveTexture(kRingDepthUnit);
    glBindTexture(GL_TEXTURE_2D, ring_depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, field_n(), field_n(), 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    glActiveTexture(GL_TEXTURE0);
    glGenFramebuffersEXT(1, &ring_fb);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, ring_fb);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, ring_depth, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE_EXT) {
        std::printf("bench: the rings' depth target is incomplete (status %04x)\n", static_cast<unsigned>(status));
        return false;
    }
    return true;
}

} // namespace

bool setup_variants(const char *logo_path)
{
    // The GL samples nothing while the program has no logo.
    const DecodedImage image = logo != 0 ? decode_png(logo_path) : DecodedImage{};
    setup_cpu_field(cpu_field, field_n(), &image, capture_ring_triangles());
    cpu_texels.assign(field_points() * 4, 0.0f);
    start_pool();

    std::vector<float> coords;
    coords.reserve(field_points() * 2);
    for (int r = 0; r < field_n(); ++r)
        for (int c = 0; c < field_n(); ++c) {
            coords.push_back(static_cast<float>(c) + 0.5f);
            coords.push_back(static_cast<float>(r) + 0.5f);
        }
    glGenBuffers(1, &grid);
    glBindBuffer(GL_ARRAY_BUFFER, grid);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(coords.size() * sizeof(float)), coords.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    const GLhandleARB vs = load_shader(GL_VERTEX_SHADER_ARB, fetchvs);
    fetch_pr = glCreateProgramObjectARB();
    glAttachObjectARB(fetch_pr, vs);
    link_program(fetch_pr);
    GLint linked = 0;
    glGetObjectParameterivARB(fetch_pr, GL_OBJECT_LINK_STATUS_ARB, &linked);
    if (!linked) {
        std::printf("bench: the vertex texture fetch program does not link\n");
        return false;
    }
    glUseProgramObjectARB(fetch_pr);
    glUniform1iARB(get_location(fetch_pr, "field"), static_cast<GLint>(kFetchUnit - GL_TEXTURE0));
    glUseProgramObjectARB(0);
    glActiveTexture(kFetchUnit);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, tx);
    glActiveTexture(GL_TEXTURE0);

    const int version = epoxy_gl_version();
    if (version < 30) {
        skipped[5] = "transform feedback needs OpenGL 3.0";
    } else {
        feedback_pr = build_program(GL_VERTEX_SHADER, feedback_source(), "transform feedback", capture_field_point);
        if (!feedback_pr)
            return false;
    }
    if (version < 43) {
        skipped[6] = "a compute shader needs OpenGL 4.3";
    } else {
        compute_pr = build_program(GL_COMPUTE_SHADER, compute_source(), "compute shader", nullptr);
        if (!compute_pr)
            return false;
    }
    if (version >= 30 && !setup_ring_depth())
        return false;
    return true;
}

void stop_variants()
{
    {
        std::lock_guard<std::mutex> hold(pool.lock);
        pool.quit = true;
    }
    pool.go.notify_all();
    for (std::thread &t : pool.threads)
        t.join();
    pool.threads.clear();
}

const std::array<Variant, kVariants> &variants() { return kVariantTable; }

const std::string &variant_skipped(size_t i) { return skipped[i]; }

unsigned cpu_field_threads() { return pool.bands; }

namespace
{
double median_ms_of(void (*compute)())
{
    std::vector<double> ms;
    for (int i = 0; i < 21; ++i) {
        const Clock::time_point t = Clock::now();
        compute();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
    }
    return summarize(ms).median;
}
void compute_cpu_field_once() { compute_cpu_field(cpu_field, demo, cpu_texels, 0, field_n()); }
} // namespace

double time_cpu_field() { return median_ms_of(compute_cpu_field_once); }

std::array<double, kVariants> time_fields()
{
    std::array<double, kVariants> out;
    out.fill(-1.0);
    for (size_t i = 0; i < kVariants; ++i) {
        const Variant &v = kVariantTable[i];
        if (!v.own_part || !skipped[i].empty())
            continue;
        std::vector<double> ms;
        for (int k = 0; k < 11; ++k) {
            glFinish();
            const Clock::time_point t = Clock::now();
            v.passes.field();
            glFinish();
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
        }
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        out[i] = summarize(ms).median;
    }
    return out;
}
double time_cpu_field_threads() { return median_ms_of(compute_cpu_field_threads); }

const std::array<const char *, kSplitPasses> kSplitPassNames = {"ripples and rings into tx", "readback into vbo",
                                                                "clear and preview", "mesh", "help and swap"};

namespace
{

Clock::time_point split_at;

void lap(SplitPass pass)
{
    glFinish();
    const Clock::time_point now = Clock::now();
    split_seconds[pass] = std::chrono::duration<double>(now - split_at).count();
    split_at = now;
}

void split_field()
{
    split_at = Clock::now();
    draw_heightfield();
    lap(kFieldDraw);
    read_heightfield();
    lap(kReadback);
}

// The preview lies between the two passes in the frame order.
void split_mesh()
{
    lap(kPreview);
    draw_mesh();
    lap(kMesh);
}

void split_display()
{
    update_demo(demo);
    render_frame({split_field, split_mesh});
    glutSwapBuffers();
    lap(kHelpAndSwap);
    glutPostRedisplay();
}

// The kind that kind_display draws.
const FramePasses *shown = &kVariantTable[0].passes;

// The platform's display() with the kind's passes.
void kind_display()
{
    update_demo(demo);
    render_frame(*shown);
    glutSwapBuffers();
    glutPostRedisplay();
}

} // namespace

void show_split() { glutDisplayFunc(split_display); }

void show_kind(size_t i)
{
    shown = &kVariantTable[i].passes;
    glutDisplayFunc(i == 0 ? display : kind_display);
}

void draw_kind(size_t i)
{
    render_frame(kVariantTable[i].passes);
    glutSwapBuffers();
}

const std::array<double, kSplitPasses> &last_split_seconds() { return split_seconds; }
