// Keyboard controls on GLUT: the shared key steps, and the window mode.
#include "input/keyboard.h"

#include "app/state.h"
#include "input/window_manager.h"

#include <GL/freeglut.h>

namespace {

// Reshapes that may still undo the request for the 800 by 600 window: leaving full
// screen puts back the size from before it (the window manager does, or freeglut
// itself), and that may come after our request. Bounded, so that a window manager
// that refuses the size is not asked for ever.
int restore_checks = 0;

void request_window_mode()
{
    restore_checks = 0;
    if (fullscreen) {
        if (window_manager_fullscreen()) {
            glutFullScreen();
        } else {
            // freeglut's own stand-in may leave the window a pixel off the screen's
            // corner: cover the screen by position and size, as a plain window.
            glutPositionWindow(0, 0);
            glutReshapeWindow(glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT));
        }
    } else {
        glutReshapeWindow(800, 600);
        restore_checks = 3;
    }
}

} // namespace

void key(unsigned char k, int, int)
{
    if (apply_key(k))
        request_window_mode();
}

void specialkey(int k, int, int)
{
    switch (k) {
    case GLUT_KEY_UP: apply_arrow_key(true); break;
    case GLUT_KEY_DOWN: apply_arrow_key(false); break;
    default: break;
    }
}

void window_mode_reshaped(int w, int h)
{
    if (restore_checks == 0)
        return;
    if (w == 800 && h == 600) {
        restore_checks = 0;
    } else {
        --restore_checks;
        glutReshapeWindow(800, 600);
    }
}
