// The GL state the one-time initialisation hands to the first frame, that no
// frame relies on what is left bound, and the window it runs in.
#include "desktop/renderer/opengl/objects.h"
#include "desktop/renderer/opengl/renderer.h"
#include "tests/desktop/support/gl_helpers.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Starting from -1 means a query GL rejects, which writes nothing, cannot pass for an unbound 0.
GLint integer(GLenum what)
{
    GLint v = -1;
    glGetIntegerv(what, &v);
    return v;
}

} // namespace

// The one-time set-up leaves nothing bound or enabled: every pass binds and
// switches on what it draws with, so no frame relies on what start-up left.
TEST(InitState, NothingLeftBoundOrEnabled)
{
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING_EXT), 0);
    EXPECT_EQ(integer(GL_RENDERBUFFER_BINDING_EXT), 0);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_NE(gl2().tx, 0u);
    EXPECT_NE(gl2().hmap, 0u);
    EXPECT_NE(gl2().atanmap, 0u);

    const GLenum targets[] = {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_RECTANGLE_ARB,
                              GL_TEXTURE_CUBE_MAP};
    const GLenum bindings[] = {GL_TEXTURE_BINDING_1D, GL_TEXTURE_BINDING_2D, GL_TEXTURE_BINDING_3D,
                               GL_TEXTURE_BINDING_RECTANGLE_ARB, GL_TEXTURE_BINDING_CUBE_MAP};
    const GLenum texgen[] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
    for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE0}) {
        glActiveTexture(unit);
        for (GLenum t : targets)
            EXPECT_FALSE(glIsEnabled(t)) << "unit " << unit - GL_TEXTURE0 << ", target " << std::hex << t;
        for (GLenum b : bindings)
            EXPECT_EQ(integer(b), 0) << "unit " << unit - GL_TEXTURE0 << ", binding " << std::hex << b;
        for (GLenum g : texgen)
            EXPECT_FALSE(glIsEnabled(g)) << "unit " << unit - GL_TEXTURE0 << ", texgen " << std::hex << g;
    }

    EXPECT_EQ(glGetHandleARB(GL_PROGRAM_OBJECT_ARB), 0u);
    EXPECT_EQ(integer(GL_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(integer(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(integer(GL_PIXEL_PACK_BUFFER_BINDING), 0);
    EXPECT_EQ(integer(GL_PIXEL_UNPACK_BUFFER_BINDING), 0);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), 4);
}

// Between two draws of one plan, foreign textures on every target of units 0
// and 1 and other clear, fog, texture-coordinate and unpack settings, as some
// other drawing in the same context would leave them: the frame is the same,
// on every path, since each pass binds and sets all it draws with from the plan.
TEST(PassState, AFrameReliesOnNothingLeftBound)
{
    demo.rings = 1;
    demo.twirl_angle = 3.0f; // the angle map counts
    const unsigned char black[4] = {0, 0, 0, 0};
    GLuint junk[3] = {0, 0, 0};
    glGenTextures(3, junk);
    for (const VertexPath p : {VertexPath::readback, VertexPath::cpu, VertexPath::cpu_threads, VertexPath::vertex_fetch,
                               VertexPath::feedback, VertexPath::compute}) {
        std::string why;
        if (!(opengl2_renderer.runnable_paths() & path_bit(p)) || !opengl2_renderer.prepare_path(p, why))
            continue;
        SCOPED_TRACE(vertex_path_name(p));
        demo.vertices = p;
        const FramePlan plan = plan_frame(demo, PassTimes{}, {.api = opengl2_renderer.api});
        opengl2_renderer.draw_frame(plan);
        const std::vector<unsigned char> clean = read_window_rgb();

        for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE0}) {
            glActiveTexture(unit);
            glBindTexture(GL_TEXTURE_1D, junk[0]);
            glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA8, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
            glBindTexture(GL_TEXTURE_2D, junk[1]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
            glBindTexture(GL_TEXTURE_RECTANGLE_ARB, junk[2]);
            glTexImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
        }
        const GLfloat green[4] = {0.0f, 1.0f, 0.0f, 1.0f}, x_plane[4] = {1.0f, 0.0f, 0.0f, 0.0f};
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glFogi(GL_FOG_MODE, GL_EXP);
        glFogf(GL_FOG_START, 0.0f);
        glFogf(GL_FOG_END, 1.0f);
        glFogfv(GL_FOG_COLOR, green);
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
        glTexGenfv(GL_S, GL_OBJECT_PLANE, x_plane);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 8);

        opengl2_renderer.draw_frame(plan);
        const std::vector<unsigned char> cluttered = read_window_rgb();
        size_t differ = 0;
        for (size_t i = 0; i < clean.size(); ++i)
            differ += clean[i] != cluttered[i];
        EXPECT_EQ(differ, 0u);

        for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE0}) {
            glActiveTexture(unit);
            glBindTexture(GL_TEXTURE_1D, 0);
            glBindTexture(GL_TEXTURE_2D, 0);
            glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    glDeleteTextures(3, junk);
}

TEST(StartWindow, RequestedDisplayModeAndSize)
{
    GLboolean doublebuffer = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doublebuffer);
    EXPECT_TRUE(doublebuffer);
    EXPECT_GT(integer(GL_DEPTH_BITS), 0);
    EXPECT_GT(integer(GL_RED_BITS), 0);
    // The sample count is pinned to 4, while the depth and red sizes only have to exist.
    EXPECT_EQ(integer(GL_SAMPLES), 4);
    EXPECT_EQ(glutGet(GLUT_WINDOW_WIDTH), 800);
    EXPECT_EQ(glutGet(GLUT_WINDOW_HEIGHT), 600);
}

// A pass whose part the plan turns off draws nothing: the mesh pass alone over
// the preview leaves the preview as it was.
TEST(PassState, MeshPassDrawsNothingWithTheMeshOff)
{
    demo.showmesh = 0;
    const FramePlan plan = plan_frame(demo, PassTimes{}, {.api = opengl2_renderer.api});
    opengl2_renderer.draw_pass(FramePass::field, plan);
    opengl2_renderer.draw_pass(FramePass::preview, plan);
    const std::vector<unsigned char> before = read_window_rgb();
    opengl2_renderer.draw_pass(FramePass::mesh, plan);
    EXPECT_TRUE(read_window_rgb() == before);
}
