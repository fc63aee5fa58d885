// The six ways to make the vertices: readback (the program's own pair of
// passes), the processor on one core and on all, a vertex texture fetch,
// transform feedback and a compute shader; and the timer queries and status
// line that show what each pass costs.
#include "desktop/renderer/vertices.h"

#include "core/ripple_glsl.h"
#include "core/scene.h"
#include "core/state.h"
#include "desktop/renderer/field.h"
#include "desktop/renderer/objects.h"
#include "desktop/renderer/screen.h"
#include "desktop/renderer/shader.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;
double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

int field_n() { return demo.fieldsize; }
size_t field_points() { return static_cast<size_t>(field_n()) * static_cast<size_t>(field_n()); }

std::array<std::string, kVertexPaths> problems;
VertexPathSet runnable = path_bit(VertexPath::readback);
VertexPathSet made = path_bit(VertexPath::readback);

CpuField cpu_field;
std::vector<float> cpu_texels; // one frame of cpu or cpu-threads
GLuint grid = 0;               // vertex-fetch, feedback: texel coordinates of every grid point
GLhandleARB fetch_pr = 0;
constexpr GLenum kFetchUnit = GL_TEXTURE2; // tx for the vertex stage, apart from unit 0's 1-D ramp
GLhandleARB feedback_pr = 0, compute_pr = 0;
GLuint ring_fb = 0, ring_depth = 0; // feedback, compute: the rings' nearest depth, rasterised as the rings pass does
constexpr GLenum kRingDepthUnit = GL_TEXTURE3;

// cpu-threads: worker threads over bands of rows, started once; the caller computes band 0.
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
        joined_at_exit = std::atexit(stop_vertex_paths) == 0;
    pool.quit = false;
    pool.bands = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned band = 1; band < pool.bands; ++band)
        pool.threads.emplace_back(pool_worker, band);
}

// feedback and compute make the field one grid point `cr` at a time, by
// field_point_glsl; the angle map is a rectangle texture here.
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

// feedback: one point per grid point, captured into vbo; nothing is rasterised.
std::string feedback_source()
{
    return std::string("#version 130\n#extension GL_ARB_texture_rectangle : require\n"
                       "#define ANGLE_AT(p) texture2DRect(unit1, vec2(p) + 0.5).r\n") +
           ripple_glsl + ring_stamp_glsl + field_point_glsl + angle_uniform +
           "out vec4 field_point;\n\nvoid main()\n{\n    ivec2 cr = ivec2(gl_Vertex.xy);\n"
           "    field_point = field_at(cr, ANGLE_AT(cr));\n    gl_Position = vec4(0.0);\n}\n";
}

// compute: one invocation per grid point, writing vbo as a storage buffer.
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

// feedback, compute: the rings pass of the program, into a depth texture of their own.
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

// The textures a field shader samples besides unit 0's logo and unit 1's angle map.
void bind_ring_depth(GLuint texture)
{
    glActiveTexture(kRingDepthUnit);
    glBindTexture(GL_TEXTURE_2D, texture);
    glActiveTexture(GL_TEXTURE0);
}

// Triangles of one display list in object space: drawn in feedback mode under
// identity matrices and a 2 x 2 viewport, window (x, y, z) = (x + 1, y + 1, (z + 1) / 2).
std::vector<std::array<float, 3>> capture_triangles(GLuint list)
{
    std::vector<GLfloat> buf(1 << 20);
    glFeedbackBuffer(static_cast<GLsizei>(buf.size()), GL_3D, buf.data());
    glRenderMode(GL_FEEDBACK);
    glCallList(list);
    const GLint n = glRenderMode(GL_RENDER);
    std::vector<std::array<float, 3>> out;
    auto vertex = [&](GLint at) {
        return std::array<float, 3>{buf[at] - 1.0f, buf[at + 1] - 1.0f, 2.0f * buf[at + 2] - 1.0f};
    };
    for (GLint i = 0; i < n;) {
        const GLint token = static_cast<GLint>(buf[static_cast<size_t>(i)]);
        if (token == GL_POLYGON_TOKEN) {
            const GLint count = static_cast<GLint>(buf[static_cast<size_t>(i + 1)]);
            const GLint first = i + 2;
            for (GLint k = 1; k + 1 < count; ++k) {
                out.push_back(vertex(first));
                out.push_back(vertex(first + 3 * k));
                out.push_back(vertex(first + 3 * (k + 1)));
            }
            i = first + 3 * count;
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            i += 2;
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            i += 7;
        } else {
            i += 4; // point, bitmap and pixel tokens carry one vertex
        }
    }
    return out;
}

// A program of one stage through the renderer's shader kit: the mesh's fetch
// (a vertex stage captured nothing), or a field program whose `before_link`
// may name captured outputs. Returns 0 when it does not link, after the kit has
// printed the program's log and this line.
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
        std::printf("The %s program does not build\n", what);
        glDeleteObjectARB(program);
        return 0;
    }
    glUseProgramObjectARB(program);
    if (stage == GL_VERTEX_SHADER_ARB && !before_link) {
        glUniform1iARB(get_location(program, "field"), static_cast<GLint>(kFetchUnit - GL_TEXTURE0));
    } else {
        glUniform1iARB(get_location(program, "unit0"), 0);
        glUniform1iARB(get_location(program, "unit1"), 1);
        glUniform1iARB(get_location(program, "ringdepth"), static_cast<GLint>(kRingDepthUnit - GL_TEXTURE0));
        glUniform1fARB(get_location(program, "fieldsize"), static_cast<float>(field_n()));
    }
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
    if (ring_fb != 0)
        return true;
    glGenTextures(1, &ring_depth);
    bind_ring_depth(ring_depth);
    glActiveTexture(kRingDepthUnit);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, field_n(), field_n(), 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    glActiveTexture(GL_TEXTURE0);
    bind_ring_depth(0);
    glGenFramebuffersEXT(1, &ring_fb);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, ring_fb);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, ring_depth, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE_EXT) {
        std::printf("The rings' depth target is incomplete (status %04x)\n", static_cast<unsigned>(status));
        return false;
    }
    return true;
}

void setup_grid()
{
    if (grid != 0)
        return;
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
}

bool target_is_8bit()
{
    GLint bound = 0, format = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_RECTANGLE_ARB, &bound);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, tx);
    glGetTexLevelParameteriv(GL_TEXTURE_RECTANGLE_ARB, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, static_cast<GLuint>(bound));
    return format == GL_RGBA8;
}

void setup_cpu()
{
    if (!cpu_texels.empty())
        return;
    cpu_field.angle_8bit = !float_formats();
    cpu_field.texels_8bit = target_is_8bit();
    // The GL samples nothing while the program has no logo.
    const DecodedImage image = logo != 0 ? decode_png("logo.png") : DecodedImage{};
    setup_cpu_field(cpu_field, field_n(), &image, capture_ring_triangles());
    cpu_texels.assign(field_points() * 4, 0.0f);
}

// ---- Timing: one query object a pass a frame in a ring, read kQueryFrames
// frames later at the earliest, so that no frame waits for the GL.

constexpr size_t kQueryFrames = 4;
enum TimedPass { kFieldPass, kMeshPass, kTimedPasses };

struct QuerySlot {
    std::array<GLuint, kTimedPasses> query{};
    std::array<bool, kTimedPasses> pending{};
    double cpu_ms = 0.0; // the processor's part of the field pass, added to its GL time
};

bool timer_queries = false;
std::array<QuerySlot, kQueryFrames> slots;
size_t slot_at = 0;
PassTimes times;
VertexPath timed_path = VertexPath::readback;
bool timing = false;
Clock::time_point last_frame;
bool have_last_frame = false;

void collect(QuerySlot &slot)
{
    for (size_t pass = 0; pass < kTimedPasses; ++pass) {
        if (!slot.pending[pass])
            continue;
        GLint available = 0;
        glGetQueryObjectiv(slot.query[pass], GL_QUERY_RESULT_AVAILABLE, &available);
        if (!available)
            continue;
        GLuint64 ns = 0;
        glGetQueryObjectui64v(slot.query[pass], GL_QUERY_RESULT, &ns);
        const double ms = static_cast<double>(ns) * 1e-6;
        (pass == kFieldPass ? times.field : times.mesh).add(pass == kFieldPass ? ms + slot.cpu_ms : ms);
        slot.pending[pass] = false;
    }
}

void start_timing()
{
    timing = true;
    timer_queries = epoxy_gl_version() >= 33 || epoxy_has_gl_extension("GL_ARB_timer_query");
    if (timer_queries)
        for (QuerySlot &slot : slots)
            glGenQueries(kTimedPasses, slot.query.data());
}

void begin_pass(TimedPass pass)
{
    if (timer_queries)
        glBeginQuery(GL_TIME_ELAPSED, slots[slot_at].query[pass]);
}

void end_pass(TimedPass pass)
{
    if (!timer_queries)
        return;
    glEndQuery(GL_TIME_ELAPSED);
    slots[slot_at].pending[pass] = true;
}

void draw_status() { drawString(kHelpLeft, kStatusBaseline, vertex_status_text().c_str()); }

} // namespace

void check_vertex_paths()
{
    GLint vertex_units = 0;
    glGetIntegerv(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, &vertex_units);
    const RendererFacts facts{epoxy_gl_version(), vertex_units >= 1, target_is_8bit()};
    runnable = 0;
    for (const VertexWay &way : kVertexWays) {
        problems[static_cast<size_t>(way.path)] = path_problem(way.path, way.opengl, facts);
        if (problems[static_cast<size_t>(way.path)].empty())
            runnable |= path_bit(way.path);
    }
}

VertexPathSet runnable_vertex_paths() { return runnable; }

const std::string &vertex_path_problem(VertexPath p) { return problems[static_cast<size_t>(p)]; }

std::string vertex_path_skips() { return path_skips("renderer", problems); }

bool setup_vertex_path(VertexPath p)
{
    if (made & path_bit(p))
        return true;
    if (!vertex_path_problem(p).empty()) {
        std::puts(vertex_path_problem(p).c_str());
        return false;
    }
    bool ok = true;
    switch (p) {
    case VertexPath::readback: break;
    case VertexPath::cpu: setup_cpu(); break;
    case VertexPath::cpu_threads:
        setup_cpu();
        start_pool();
        break;
    case VertexPath::vertex_fetch:
        setup_grid();
        fetch_pr = build_program(GL_VERTEX_SHADER_ARB, fetchvs, "vertex texture fetch", nullptr);
        ok = fetch_pr != 0;
        break;
    case VertexPath::feedback:
        setup_grid();
        feedback_pr = build_program(GL_VERTEX_SHADER, feedback_source(), "transform feedback", capture_field_point);
        ok = feedback_pr != 0 && setup_ring_depth();
        break;
    case VertexPath::compute:
        compute_pr = build_program(GL_COMPUTE_SHADER, compute_source(), "compute shader", nullptr);
        ok = compute_pr != 0 && setup_ring_depth();
        break;
    }
    if (ok) {
        made |= path_bit(p);
    } else {
        problems[static_cast<size_t>(p)] = path_unmade(p, vertex_way(p).opengl);
        runnable &= ~path_bit(p);
    }
    return ok;
}

void stop_vertex_paths()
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

void compute_cpu_field_once() { compute_cpu_field(cpu_field, demo, cpu_texels, 0, field_n()); }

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

unsigned cpu_field_threads() { return pool.bands; }

namespace
{

void field_cpu()
{
    compute_cpu_field_once();
    upload_cpu_texels();
}

void field_cpu_threads()
{
    compute_cpu_field_threads();
    upload_cpu_texels();
}

void field_feedback()
{
    if (demo.rings)
        draw_ring_depth();
    glBindTexture(GL_TEXTURE_2D, logo);
    bind_ring_depth(ring_depth);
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
    bind_ring_depth(0);
    preview_from_vbo();
}

void field_compute()
{
    if (demo.rings)
        draw_ring_depth();
    glBindTexture(GL_TEXTURE_2D, logo);
    bind_ring_depth(ring_depth);
    glUseProgramObjectARB(compute_pr);
    set_field_uniforms(compute_pr);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, vbo);
    const GLuint groups = static_cast<GLuint>((field_n() + 7) / 8);
    glDispatchCompute(groups, groups, 1);
    glMemoryBarrier(GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT | GL_PIXEL_BUFFER_BARRIER_BIT);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, 0);
    glUseProgramObjectARB(0);
    bind_ring_depth(0);
    preview_from_vbo();
}

void draw_fetch_mesh()
{
    mesh_state_on();
    glActiveTexture(kFetchUnit);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, tx);
    glUseProgramObjectARB(fetch_pr);
    draw_grid(grid, 2);
    glUseProgramObjectARB(0);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
    glActiveTexture(GL_TEXTURE0);
    mesh_state_off();
}

} // namespace

FramePasses vertex_path_passes(VertexPath p)
{
    switch (p) {
    case VertexPath::readback: break;
    case VertexPath::cpu: return {field_cpu, draw_mesh};
    case VertexPath::cpu_threads: return {field_cpu_threads, draw_mesh};
    // Its own part is the ripple pass without the readback; its other cost,
    // the texture fetch of every vertex, falls in its mesh pass.
    case VertexPath::vertex_fetch: return {draw_heightfield, draw_fetch_mesh};
    case VertexPath::feedback: return {field_feedback, draw_mesh};
    case VertexPath::compute: return {field_compute, draw_mesh};
    }
    return {renderheightfield, draw_mesh};
}

void render_vertex_path_frame()
{
    if (demo.status && !timing)
        start_timing();
    const FramePasses passes = vertex_path_passes(demo.vertices);
    if (!timing) {
        render_frame(passes);
        return;
    }
    // A new path starts its medians afresh; queries still out belong to the old one.
    if (demo.vertices != timed_path) {
        timed_path = demo.vertices;
        times = PassTimes{};
        for (QuerySlot &slot : slots)
            slot.pending.fill(false);
    }
    times.per_pass = timer_queries;
    const Clock::time_point now = Clock::now();
    if (have_last_frame)
        times.frame.add(std::chrono::duration<double, std::milli>(now - last_frame).count());
    last_frame = now;
    have_last_frame = true;
    if (timer_queries)
        for (size_t k = 1; k <= kQueryFrames; ++k)
            collect(slots[(slot_at + k) % kQueryFrames]);
    // A slot still out after kQueryFrames frames is given up rather than waited for.
    QuerySlot &slot = slots[slot_at];
    slot.pending.fill(false);

    // The processor's part of cpu and cpu-threads goes on the processor's
    // clock, before the GL's part, the upload, is timed by the GL.
    void (*processor_part)() = nullptr;
    void (*field_part)() = passes.field;
    if (demo.vertices == VertexPath::cpu || demo.vertices == VertexPath::cpu_threads) {
        processor_part = demo.vertices == VertexPath::cpu ? compute_cpu_field_once : compute_cpu_field_threads;
        field_part = upload_cpu_texels;
    }
    slot.cpu_ms = 0.0;
    if (processor_part) {
        const Clock::time_point t = Clock::now();
        processor_part();
        slot.cpu_ms = ms_since(t);
    }
    begin_pass(kFieldPass);
    field_part();
    end_pass(kFieldPass);
    draw_preview();
    if (demo.showmesh) {
        begin_pass(kMeshPass);
        passes.mesh();
        end_pass(kMeshPass);
    }
    if (demo.help)
        drawHelp();
    if (demo.status)
        draw_status();
    slot_at = (slot_at + 1) % kQueryFrames;
}

std::string vertex_status_text() { return status_line(demo.vertices, times); }

const PassTimes &vertex_pass_times() { return times; }

RingTriangles capture_ring_triangles()
{
    // Identity matrices and a 2 x 2 viewport, all put back after.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glViewport(0, 0, 2, 2);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    RingTriangles rings;
    for (size_t i = 0; i < dlist.size(); ++i)
        rings[i] = capture_triangles(dlist[i]);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return rings;
}
