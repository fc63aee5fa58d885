// Start-up: the window, the callbacks, and the frame loop.
#include "desktop/platform/startup.h"

#include "core/scene.h"
#include "core/state.h"
#include "desktop/platform/input.h"
#include "desktop/platform/window_manager.h"
#include "desktop/renderer/renderer.h"
#include "desktop/renderer/screen.h"

#include <GL/freeglut.h>

void display()
{
    update_demo(demo);
    render_frame();
    glutSwapBuffers();
    glutPostRedisplay();
}

void reshapeGLUT(int w, int h)
{
    demo.winwide = w;
    demo.winhigh = h;
    reshape(w, h, false);
    window_mode_reshaped(w, h);
}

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
