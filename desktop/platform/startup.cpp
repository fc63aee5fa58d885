// The freeglut window: its start on the OpenGL renderer, its frames (in the
// order program.cpp keeps) with the swap, and its callbacks.
#include "desktop/platform/startup.h"

#include "core/scene.h"
#include "desktop/platform/apis.h"
#include "desktop/platform/input.h"
#include "desktop/platform/options.h"
#include "desktop/platform/program.h"
#include "desktop/platform/window_manager.h"
#include "desktop/renderer/opengl/renderer.h"

#include <GL/freeglut.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace
{

// freeglut's own messages, led by its name, on standard output as one line
// each, as GLFW's are on Vulkan; freeglut's words may hold line breaks.
void print_freeglut_line(const char *fmt, va_list ap)
{
    char text[1024];
    std::vsnprintf(text, sizeof text, fmt, ap);
    for (char *c = text; *c; ++c)
        if (*c == '\n')
            *c = ' ';
    std::printf("freeglut: %s\n", text);
    std::fflush(stdout);
}

void freeglut_warning(const char *fmt, va_list ap) { print_freeglut_line(fmt, ap); }

// freeglut ends the process only when no error callback is given.
void freeglut_error(const char *fmt, va_list ap)
{
    print_freeglut_line(fmt, ap);
    std::exit(EXIT_FAILURE);
}

// argv without its -geometry options and their values; the new count.
int without_geometry(int argc, char **argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-geometry") == 0 && i + 1 < argc)
            ++i;
        else
            argv[kept++] = argv[i];
    }
    argv[kept] = nullptr;
    return kept;
}

} // namespace

void make_renderer_objects()
{
    static const OpenglSurface window{glutSwapBuffers};
    start_renderer_or_exit(*desktop_api(DesktopApi::opengl).renderer, &window);
    make_objects_or_exit();
}

void display()
{
    run_window_frame();
    glutPostRedisplay();
}

void reshapeGLUT(int w, int h) { window_resized(w, h); }

void create_window(int *argc, char **argv)
{
    glutInitErrorFunc(freeglut_error);
    glutInitWarningFunc(freeglut_warning);
    // -geometry is read here, not by glutInit, which takes a place alone with
    // a size it never read, and whose size the program's would replace.
    const std::optional<WindowGeometry> asked = asked_geometry({argv + 1, argv + *argc});
    *argc = without_geometry(*argc, argv);
    const int w = asked && asked->size ? asked->w : kWindowWidth, h = asked && asked->size ? asked->h : kWindowHeight;
    glutInitWindowSize(w, h);
    use_window_size(w, h);
    init_window_system(argc, argv);
    if (asked && asked->place) {
        int x = 0, y = 0;
        geometry_corner(*asked, w, h, glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT), x, y);
        glutInitWindowPosition(x, y);
    }
    glutInitDisplayString("double rgb depth samples=4");
    glutCreateWindow("Ondalix");
    window_shown();
    if (!asked || !asked->place)
        place_unplaced_window();
    name_window_for_desktops();
}

void register_callbacks()
{
    glutReshapeFunc(reshapeGLUT);
    glutDisplayFunc(display);
    glutKeyboardFunc(key);
    glutSpecialFunc(specialkey);
    glutMouseFunc(mouse);
    glutMotionFunc(motion);
}
