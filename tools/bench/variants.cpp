// The four frames: the system's own, the floor, the CPU upload and the vertex
// texture fetch, made from the system's own passes wherever they are the same.
#include "tools/bench/variants.h"

#include "app/frame.h"
#include "app/state.h"
#include "gpu/shader.h"
#include "heightfield/ripple.h"
#include "heightfield/rings.h"
#include "heightfield/target.h"
#include "input/help.h"
#include "mesh/mesh.h"
#include "tools/bench/cpu_field.h"
#include "tools/bench/stats.h"

#include <GL/freeglut.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

CpuField cpu_field;
std::vector<float> cpu_texels; // one frame of (c), made once
GLuint grid = 0;               // (d): texel coordinates of every grid point
GLhandleARB fetch_pr = 0;
constexpr GLenum kFetchUnit = GL_TEXTURE2; // tx for the vertex stage, apart from unit 0's 1-D ramp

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

void finish_frame()
{
    if (help)
        drawHelp();
    glutSwapBuffers();
    glutPostRedisplay();
}

void no_prepare() {}

// (b): the field of one pass stays in tx and vbo.
void prepare_floor() { renderheightfield(); }

void frame_floor()
{
    draw_preview();
    if (showmesh)
        draw_mesh();
    finish_frame();
}

void frame_cpu()
{
    step_ripple_phase();
    if (rings)
        set_ring_angles(next_ring_angles(current_ring_angles()));
    compute_cpu_field(cpu_field, std::span<float, 128 * 128 * 4>(cpu_texels.data(), cpu_texels.size()));
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, kFieldBytes, cpu_texels.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The preview shows the same field: tx is filled from the buffer on the GL's side.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, vbo);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, tx);
    glTexSubImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, 0, 0, kFieldSize, kFieldSize, GL_RGBA, GL_FLOAT, nullptr);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    frame_floor();
}

void draw_fetch_mesh()
{
    mesh_state_on();
    glUseProgramObjectARB(fetch_pr);
    draw_grid(grid, 2);
    glUseProgramObjectARB(0);
    mesh_state_off();
}

void frame_fetch()
{
    draw_heightfield();
    draw_preview();
    if (showmesh)
        draw_fetch_mesh();
    finish_frame();
}

using Clock = std::chrono::steady_clock;
std::array<double, kSplitPasses> split_seconds{};

const std::array<Variant, 4> kVariants = {{
    {"a", "render to vertex array", no_prepare, display},
    {"b", "floor (field drawn once)", prepare_floor, frame_floor},
    {"c", "CPU field + glBufferSubData", no_prepare, frame_cpu},
    {"d", "vertex texture fetch", no_prepare, frame_fetch},
}};

} // namespace

bool setup_variants(const char *logo_path)
{
    setup_cpu_field(cpu_field, logo_path);
    cpu_texels.assign(kFieldSize * kFieldSize * 4, 0.0f);

    std::vector<float> coords;
    coords.reserve(kFieldSize * kFieldSize * 2);
    for (int r = 0; r < kFieldSize; ++r)
        for (int c = 0; c < kFieldSize; ++c) {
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
    return true;
}

const std::array<Variant, 4> &variants() { return kVariants; }

std::span<const float> cpu_field_texels() { return cpu_texels; }

double time_cpu_field()
{
    std::vector<double> ms;
    for (int i = 0; i < 21; ++i) {
        const Clock::time_point t = Clock::now();
        compute_cpu_field(cpu_field, std::span<float, 128 * 128 * 4>(cpu_texels.data(), cpu_texels.size()));
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
    }
    return summarize(ms).median;
}

const std::array<const char *, kSplitPasses> kSplitPassNames = {"ripples and rings into tx", "readback into vbo",
                                                               "clear and preview", "mesh", "help and swap"};

void frame_split()
{
    Clock::time_point t = Clock::now();
    auto lap = [&t](SplitPass pass) {
        glFinish();
        const Clock::time_point now = Clock::now();
        split_seconds[pass] = std::chrono::duration<double>(now - t).count();
        t = now;
    };
    draw_heightfield();
    lap(kFieldDraw);
    read_heightfield();
    lap(kReadback);
    draw_preview();
    lap(kPreview);
    if (showmesh)
        draw_mesh();
    lap(kMesh);
    finish_frame();
    lap(kHelpAndSwap);
}

const std::array<double, kSplitPasses> &last_split_seconds() { return split_seconds; }
