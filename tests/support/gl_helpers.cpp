// Helpers for the in-process GPU tests.
#include "tests/support/gl_helpers.h"

#include "app/frame.h"
#include "app/projection.h"
#include "app/startup.h"

#include <GL/freeglut.h>

#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

namespace {
std::string g_startup_output;
Picture *g_picture = nullptr; // set while run_frame_picture runs display()
} // namespace

// Linked ahead of freeglut's own, so display() runs unchanged and the frame can be
// read between its last drawing and the real swap.
void glutSwapBuffers()
{
    if (g_picture) {
        g_picture->width = winwide;
        g_picture->height = winhigh;
        g_picture->rgb = read_window_rgb();
    }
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
    testing::internal::CaptureStdout();
    initGL();
    std::fflush(stdout);
    g_startup_output = testing::internal::GetCapturedStdout();
    reshapeGLUT(800, 600);
}

const std::string &startup_output() { return g_startup_output; }

GLint gl_integer(GLenum what)
{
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
    std::vector<std::array<float, 4>> out(static_cast<size_t>(fieldsize) * static_cast<size_t>(fieldsize));
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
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
    std::vector<unsigned char> out(static_cast<size_t>(winwide) * winhigh * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, winwide, winhigh, GL_RGB, GL_UNSIGNED_BYTE, out.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return out;
}

void resize_window(int w, int h)
{
    // The window itself takes the size, so that read-backs cover all that was drawn.
    // freeglut may redraw while its events are handled here: the tests draw themselves.
    glutDisplayFunc([] {});
    glutReshapeWindow(w, h);
    for (int i = 0; i < 400 && (glutGet(GLUT_WINDOW_WIDTH) != w || glutGet(GLUT_WINDOW_HEIGHT) != h); ++i) {
        glutMainLoopEvent();
        usleep(5000);
    }
    // The renderer takes the new drawable size at a swap.
    glutSwapBuffers();
    reshapeGLUT(w, h);
}
