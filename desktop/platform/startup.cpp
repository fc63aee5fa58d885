// The freeglut window: its start on the OpenGL renderer, its frames (in the
// order program.cpp keeps) with the swap, and its callbacks.
#include "desktop/platform/startup.h"

#include "core/scene.h"
#include "desktop/platform/apis.h"
#include "desktop/platform/input.h"
#include "desktop/platform/program.h"
#include "desktop/platform/window_manager.h"
#include "desktop/renderer/opengl/renderer.h"

#include <GL/freeglut.h>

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
    init_window_system(argc, argv);
    glutInitWindowSize(kWindowWidth, kWindowHeight);
    glutInitDisplayString("double rgb depth samples=4");
    glutCreateWindow("Ondalix");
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
