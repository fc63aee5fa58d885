// Helpers for the in-process GPU tests.
#include "tests/desktop/support/gl_helpers.h"

#include "core/state.h"
#include "desktop/platform/startup.h"
#include "desktop/renderer/opengl/field.h"
#include "desktop/renderer/opengl/objects.h"
#include "desktop/renderer/opengl/renderer.h"
#include "desktop/renderer/opengl/screen.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

namespace
{
// Lets GPU tests draw the program's own frames in one shared window, read them back, and leave
// everything as the next case expects it. SetUp makes the window and renderer objects once; the
// guard then takes a snapshot before each case, puts it back afterwards and compares the GL state.
// Pictures travel through g_picture: run_frame_picture points it at a local Picture, display()
// reaches the glutSwapBuffers defined here, and that fills the Picture before the real swap.
std::string g_startup_output;
Picture *g_picture = nullptr; // set while run_frame_picture runs display()

// Everything a case may change that the next one must find as it was: the
// demo state, the renderer's facts and frame objects, the window's size. The
// paths' objects stay, made once for the whole run.
struct SavedState {
    DemoState demo;
    OpenGL2Data gl;
    int window_width, window_height;
};

// Copies object names such as vbo, not what the buffers and textures hold.
SavedState take_demo_state() { return {demo, gl2(), glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT)}; }

void put_back(const SavedState &s)
{
    // The size goes back before demo does, so whatever the reshape writes into demo is overwritten
    // by the saved copy.
    if (glutGet(GLUT_WINDOW_WIDTH) != s.window_width || glutGet(GLUT_WINDOW_HEIGHT) != s.window_height) {
        glutLeaveFullScreen();
        resize_window(s.window_width, s.window_height);
    }
    // Null brings back freeglut's default reshape handler; a display callback may not be null,
    // hence the empty one.
    glutReshapeFunc(nullptr);
    glutDisplayFunc([] {});
    demo = s.demo;
    // Assigned member by member because a whole copy would also roll back the members meant to
    // outlast the case. A new member that a case may change must be added here.
    OpenGL2Data &o = gl2();
    o.n = s.gl.n, o.logo_image = s.gl.logo_image;
    o.glCoreVersion = s.gl.glCoreVersion, o.extension = s.gl.extension;
    o.fb = s.gl.fb, o.rb = s.gl.rb, o.tx = s.gl.tx, o.vbo = s.gl.vbo, o.ibo = s.gl.ibo;
    o.hmap = s.gl.hmap, o.atanmap = s.gl.atanmap, o.logo = s.gl.logo;
    o.ripple_vs = s.gl.ripple_vs, o.ripple_fs = s.gl.ripple_fs, o.ripple_pr = s.gl.ripple_pr;
    o.blue_fs = s.gl.blue_fs, o.blue_pr = s.gl.blue_pr, o.dlist = s.gl.dlist;
}

// What initGL leaves and every pass must leave as it found it.
std::vector<std::pair<const char *, GLint>> gl_state()
{
    // The entries keep one fixed order, because OnTestEnd compares two snapshots by index.
    std::vector<std::pair<const char *, GLint>> out;
    auto get = [&](const char *name, GLenum what) { out.emplace_back(name, gl_integer(what)); };
    auto on = [&](const char *name, GLenum cap) { out.emplace_back(name, glIsEnabled(cap)); };
    get("framebuffer", GL_FRAMEBUFFER_BINDING_EXT);
    get("renderbuffer", GL_RENDERBUFFER_BINDING_EXT);
    get("program", GL_CURRENT_PROGRAM);
    get("array buffer", GL_ARRAY_BUFFER_BINDING);
    get("element array buffer", GL_ELEMENT_ARRAY_BUFFER_BINDING);
    get("pixel pack buffer", GL_PIXEL_PACK_BUFFER_BINDING_ARB);
    get("pixel unpack buffer", GL_PIXEL_UNPACK_BUFFER_BINDING_ARB);
    get("pack alignment", GL_PACK_ALIGNMENT);
    get("unpack alignment", GL_UNPACK_ALIGNMENT);
    get("active texture", GL_ACTIVE_TEXTURE);
    get("matrix mode", GL_MATRIX_MODE);
    get("modelview depth", GL_MODELVIEW_STACK_DEPTH);
    get("projection depth", GL_PROJECTION_STACK_DEPTH);
    get("attribute depth", GL_ATTRIB_STACK_DEPTH);
    get("client attribute depth", GL_CLIENT_ATTRIB_STACK_DEPTH);
    on("depth test", GL_DEPTH_TEST);
    on("fog", GL_FOG);
    on("blend", GL_BLEND);
    on("cull face", GL_CULL_FACE);
    on("lighting", GL_LIGHTING);
    on("vertex array", GL_VERTEX_ARRAY);
    on("texture coordinate generation S", GL_TEXTURE_GEN_S);
    // GL_POLYGON_MODE writes two values, front then back, so the array needs room for both; the
    // front one is recorded.
    GLint mode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, mode);
    out.emplace_back("polygon mode", mode[0]);
    GLboolean mask[4] = {0, 0, 0, 0};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    // One bit per channel: all four writable gives 1 + 2 + 4 + 8 = 15, and alpha masked off gives
    // 7.
    out.emplace_back("colour mask", mask[0] | mask[1] << 1 | mask[2] << 2 | mask[3] << 3);
    // Texture enables and bindings belong to the active unit, so each unit is selected in turn;
    // the caller's active unit was recorded above, before this changes it.
    for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1}) {
        glActiveTexture(unit);
        const bool first = unit == GL_TEXTURE0;
        on(first ? "unit 0 1-D texturing" : "unit 1 1-D texturing", GL_TEXTURE_1D);
        on(first ? "unit 0 2-D texturing" : "unit 1 2-D texturing", GL_TEXTURE_2D);
        on(first ? "unit 0 rectangle texturing" : "unit 1 rectangle texturing", GL_TEXTURE_RECTANGLE_ARB);
        get(first ? "unit 0 1-D texture" : "unit 1 1-D texture", GL_TEXTURE_BINDING_1D);
        get(first ? "unit 0 rectangle texture" : "unit 1 rectangle texture", GL_TEXTURE_BINDING_RECTANGLE_ARB);
    }
    glActiveTexture(GL_TEXTURE0);
    return out;
}

SavedState g_before;
std::vector<std::pair<const char *, GLint>> g_gl_before;
// Set by the first leak and not cleared, so one case marks the whole run.
bool g_leaked = false;

} // namespace

void DemoStateGuard::OnTestStart(const testing::TestInfo &)
{
    g_before = take_demo_state();
    g_gl_before = gl_state();
}

void DemoStateGuard::OnTestEnd(const testing::TestInfo &test)
{
    // The GL state is read after this, so a change that the restoring itself makes counts against
    // the case too.
    put_back(g_before);
    const auto after = gl_state();
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i].second != g_gl_before[i].second) {
            // A leak is reported but not undone: the next OnTestStart takes the changed state as
            // its baseline, so later cases are not blamed for it.
            std::printf("%s.%s left GL state changed: %s %d, was %d\n", test.test_suite_name(), test.name(),
                        after[i].first, after[i].second, g_gl_before[i].second);
            g_leaked = true;
        }
}

bool gl_state_leaked() { return g_leaked; }

// Linked ahead of freeglut's own, so display() runs unchanged and the frame can be
// read between its last drawing and the real swap.
void glutSwapBuffers()
{
    // Null for swaps outside run_frame_picture, such as the one in resize_window. The read must
    // come before the swap, which leaves the back buffer undefined.
    if (g_picture) {
        g_picture->width = demo.winwide;
        g_picture->height = demo.winhigh;
        g_picture->rgb = read_window_rgb();
    }
    // RTLD_NEXT skips this definition and finds freeglut's; a plain call by name would recurse.
    // The lookup is done once.
    static const auto real_swap = reinterpret_cast<void (*)()>(dlsym(RTLD_NEXT, "glutSwapBuffers"));
    real_swap();
}

void GlEnvironment::SetUp()
{
    static int argc = 1;
    static char name[] = "ondalix-gpu-tests";
    static char *argv[] = {name, nullptr};
    create_window(&argc, argv);
    // The resources of the build tree, as setcwd finds them for the program.
    if (chdir(ONDALIX_BUILD_DIR "/resources") != 0)
        GTEST_FAIL() << "no resources directory in " ONDALIX_BUILD_DIR;
    // What the renderer prints while making its objects is kept for startup_output().
    testing::internal::CaptureStdout();
    make_renderer_objects();
    std::fflush(stdout);
    g_startup_output = testing::internal::GetCapturedStdout();
    reshapeGLUT(800, 600);
}

const std::string &startup_output() { return g_startup_output; }

GLint gl_integer(GLenum what)
{
    // Stays -1 if the GL rejects the query, since a failed glGetIntegerv writes nothing.
    GLint v = -1;
    glGetIntegerv(what, &v);
    return v;
}

void run_frame() { display(); }

Picture run_frame_picture()
{
    Picture picture;
    g_picture = &picture;
    display();
    g_picture = nullptr;
    return picture;
}

std::vector<std::array<float, 4>> read_vbo()
{
    // One point of four floats, 16 bytes, per field cell: a fieldsize of 256 would give 65536
    // points, or 1 MiB.
    std::vector<std::array<float, 4>> out(static_cast<size_t>(demo.fieldsize) * static_cast<size_t>(demo.fieldsize));
    glBindBuffer(GL_ARRAY_BUFFER, gl2().vbo);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(out.size() * sizeof out[0]), out.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return out;
}

Rgb read_window_pixel(int x, int y)
{
    float p[3] = {0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGB, GL_FLOAT, p);
    return {p[0], p[1], p[2]};
}

std::vector<unsigned char> read_window_rgb()
{
    std::vector<unsigned char> out(static_cast<size_t>(demo.winwide) * demo.winhigh * 3);
    // Rows must be tightly packed to fit the vector: at width 5 a row is 15 bytes, which an
    // alignment of 4 would pad to 16. The 4 set afterwards is the GL's default.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, demo.winwide, demo.winhigh, GL_RGB, GL_UNSIGNED_BYTE, out.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return out;
}

void resize_window(int w, int h)
{
    // The window itself takes the size, so that read-backs cover all that was drawn.
    // freeglut may redraw while its events are handled here: the tests draw themselves.
    glutDisplayFunc([] {});
    glutReshapeWindow(w, h);
    // The resize is only a request, so events are handled until it takes effect, for 400 waits of
    // 5 ms, about 2 seconds; after that the code goes on regardless.
    for (int i = 0; i < 400 && (glutGet(GLUT_WINDOW_WIDTH) != w || glutGet(GLUT_WINDOW_HEIGHT) != h); ++i) {
        glutMainLoopEvent();
        usleep(5000);
    }
    // The renderer takes the new drawable size at a swap.
    glutSwapBuffers();
    // Called directly because put_back leaves no reshape callback of the program registered.
    reshapeGLUT(w, h);
}
