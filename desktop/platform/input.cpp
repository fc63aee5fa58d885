// Keys and the pointer on GLUT: the core's key steps and drag, and the window mode.
#include "desktop/platform/input.h"

#include "core/keys.h"
#include "core/pointer.h"
#include "core/scene.h"
#include "core/state.h"
#include "desktop/platform/window_manager.h"
#include "desktop/renderer/opengl/renderer.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <string>

namespace
{

// Reshapes that may still undo the request for the 800 by 600 window: leaving full
// screen puts back the size from before it (the window manager does), and that
// may come after our request. Bounded, so that a window manager that refuses the
// size is not asked for ever.
int restore_checks = 0;

// Where the window was before it covered the screen by itself, when no window
// manager did that for it.
bool placed = false;
int placed_x = 0, placed_y = 0;

// Each request says the whole state wanted, never "the other one", and goes out
// at once: presses read in one go end in the state of the last of them.
void request_window_mode()
{
    const bool restoring = restore_checks > 0;
    restore_checks = 0;
    const bool managed = window_manager_fullscreen();
    if (demo.fullscreen) {
        if (managed) {
            ask_window_manager_fullscreen(true);
        } else {
            // While a return is still on its way the window is not yet back where
            // it was: keep that place.
            if (!placed && !restoring && !window_origin(placed_x, placed_y))
                placed_x = placed_y = 0;
            placed = true;
            ask_window_place(0, 0, glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT));
        }
    } else {
        if (managed)
            ask_window_manager_fullscreen(false);
        if (placed)
            ask_window_place(placed_x, placed_y, kWindowWidth, kWindowHeight);
        else
            ask_window_size(kWindowWidth, kWindowHeight);
        placed = false;
        restore_checks = 3;
    }
}

// Key V: the next path whose objects can be made; the first press says which
// paths this renderer skips and why.
void next_vertex_path()
{
    static bool told = false;
    if (!told) {
        told = true;
        const std::string skips = opengl2_renderer.vertex_path_skips();
        if (!skips.empty())
            std::puts(skips.c_str());
    }
    const VertexPath from = demo.vertices;
    for (size_t tries = 0; tries < kVertexPaths; ++tries) {
        apply_vertex_key(demo, opengl2_renderer.runnable_paths());
        // A path that cannot be made says so and leaves the runnable set.
        std::string why;
        if (opengl2_renderer.prepare_path(demo.vertices, why))
            return;
        std::puts(why.c_str());
        demo.vertices = from;
    }
}

} // namespace

void key(unsigned char k, int, int)
{
    if (k == 'V' || k == 'v')
        next_vertex_path();
    else if (apply_key(demo, k))
        request_window_mode();
}

void specialkey(int k, int, int)
{
    switch (k) {
    case GLUT_KEY_UP: apply_arrow_key(demo, true); break;
    case GLUT_KEY_DOWN: apply_arrow_key(demo, false); break;
    default: break;
    }
}

void window_mode_reshaped(int w, int h)
{
    if (restore_checks == 0)
        return;
    if (w == kWindowWidth && h == kWindowHeight) {
        restore_checks = 0;
    } else {
        --restore_checks;
        ask_window_size(kWindowWidth, kWindowHeight);
    }
}

void mouse(int, int state, int x, int y) { press_pointer(demo, state == GLUT_DOWN, x, y); }

void motion(int x, int y) { drag_pointer(demo, x, y); }
