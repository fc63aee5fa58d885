// The frame loop: the state's step, the plan of its frame, the renderer's
// drawing of it and the swap.
#include "desktop/platform/startup.h"

#include "core/frame.h"
#include "core/png_decode.h"
#include "core/scene.h"
#include "core/state.h"
#include "desktop/platform/input.h"
#include "desktop/platform/window_manager.h"
#include "desktop/renderer/opengl/renderer.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

// The logo, decoded once for the renderer's objects, which keep it in use.
DecodedImage logo_image;

} // namespace

void make_renderer_objects()
{
    logo_image = decode_png(kLogoFile);
    std::string why;
    if (opengl2_renderer.make_objects(demo.fieldsize, logo_image, why))
        return;
    std::puts(why.c_str());
    std::fflush(stdout);
    std::exit(EXIT_FAILURE);
}

namespace
{

// The frame plan, kept from frame to frame so that planning allocates nothing.
FramePlan frame_plan;

} // namespace

void display()
{
    update_demo(demo);
    plan_frame(frame_plan, demo, opengl2_renderer.pass_times(), {.api = opengl2_renderer.api});
    opengl2_renderer.draw_frame(frame_plan);
    glutSwapBuffers();
    glutPostRedisplay();
}

// Every pass sets its own viewport and projection from the plan.
void reshapeGLUT(int w, int h)
{
    demo.winwide = w;
    demo.winhigh = h;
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
