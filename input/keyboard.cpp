// Keyboard controls.
#include "input/keyboard.h"

#include "app/state.h"
#include "input/window_manager.h"

#include <GL/freeglut.h>

namespace {

// The clamps are strict and one-sided: only the bound a key moves towards is tested.
void raise(float &v, float delta, float bound)
{
    v = step_single(v, delta);
    if (v > bound)
        v = bound;
}

void lower(float &v, float delta, float bound)
{
    v = step_single(v, -delta);
    if (v < bound)
        v = bound;
}

void raise_fine(float &v, double delta, float bound)
{
    v = step_double(v, delta);
    if (v > bound)
        v = bound;
}

void lower_fine(float &v, double delta, float bound)
{
    v = step_double(v, -delta);
    if (v < bound)
        v = bound;
}

void flip(int &v) { v = !v; }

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

float step_single(float value, float delta) { return value + delta; }

float step_double(float value, double delta) { return static_cast<float>(static_cast<double>(value) + delta); }

void key(unsigned char k, int, int)
{
    switch (k) {
    case '}': raise(ripple_freq, 1.0f, 50.0f); break;
    case '{': lower(ripple_freq, 1.0f, 0.0f); break;
    case ']':
        ripple_scale = step_double(ripple_scale, 0.0125);
        // Compared with the double 0.45: the float nearest it lies just below.
        if (static_cast<double>(ripple_scale) > 0.45)
            ripple_scale = 0.45f;
        break;
    case '[': lower_fine(ripple_scale, 0.0125, 0.0f); break;
    case '\'': raise_fine(logo_scale, 0.05, 0.5f); break;
    case ';': lower_fine(logo_scale, 0.05, 0.0f); break;
    case '.': raise_fine(twirl_angle, 0.1, 30.0f); break;
    case ',': lower_fine(twirl_angle, 0.1, -30.0f); break;
    case 'F':
    case 'f':
        flip(fullscreen);
        request_window_mode();
        break;
    case 'H':
    case 'h': flip(help); break;
    case 'M':
    case 'm': flip(showmesh); break;
    case 'R':
    case 'r': flip(rings); break;
    case 'W':
    case 'w': flip(wireframe); break;
    default: break;
    }
}

void specialkey(int k, int, int)
{
    switch (k) {
    case GLUT_KEY_UP: lower(tilt, 2.0f, -90.0f); break;
    case GLUT_KEY_DOWN: raise(tilt, 2.0f, -40.0f); break;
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
