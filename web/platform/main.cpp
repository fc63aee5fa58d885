// The page's platform layer: emscripten's GLUT for the callbacks, the browser
// window for the canvas size, and the Fullscreen API for F.
#include "core/keys.h"
#include "core/pointer.h"
#include "core/state.h"
#include "web/renderer/renderer.h"
#include "web/renderer/screen.h"

#include <GL/glut.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>

EM_JS(void, enter_fullscreen, (), {
    var stage = document.getElementById('stage');
    if (!document.fullscreenElement && stage.requestFullscreen)
        stage.requestFullscreen().catch(function(e) { console.log('Full screen refused: ' + e.message); });
});

EM_JS(void, leave_fullscreen, (), {
    if (document.fullscreenElement)
        document.exitFullscreen().catch(function(e) { console.log('Leaving full screen failed: ' + e.message); });
});

EM_JS(int, window_width, (), { return window.innerWidth; });
EM_JS(int, window_height, (), { return window.innerHeight; });
EM_JS(void, say_no_webgl2, (), { Module.noWebGL2(); });
EM_JS(void, say_stopped, (), { Module.stopped(); });

namespace {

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
    reshape(w, h);
}

// The canvas fills the browser window, in and out of full screen.
EM_BOOL window_resized(int, const EmscriptenUiEvent *event, void *)
{
    const int w = event->windowInnerWidth, h = event->windowInnerHeight;
    emscripten_set_canvas_element_size("#canvas", w, h);
    reshapeGLUT(w, h);
    return EM_FALSE;
}

// Leaving full screen by the browser's own means (Escape) is leaving it for F too.
EM_BOOL fullscreen_changed(int, const EmscriptenFullscreenChangeEvent *event, void *)
{
    demo.fullscreen = event->isFullscreen ? 1 : 0;
    return EM_FALSE;
}

void request_window_mode()
{
    // Within the key's own event handler, so the browser grants the request.
    if (demo.fullscreen)
        enter_fullscreen();
    else
        leave_fullscreen();
}

void key(unsigned char k, int, int)
{
    if (apply_key(demo, k))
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

void mouse(int, int state, int x, int y) { press_pointer(demo, state == GLUT_DOWN, x, y); }

// The pointer's moves with a button held, at the position they reach (the
// GLUT emulation reports each move at the one before it). The canvas fills
// the window from its corner, so window and canvas positions agree.
EM_BOOL pointer_moved(int, const EmscriptenMouseEvent *event, void *)
{
    if (event->buttons != 0)
        drag_pointer(demo, static_cast<int>(event->clientX), static_cast<int>(event->clientY));
    return EM_FALSE;
}

} // namespace

int main(int argc, char **argv)
{
    glutInit(&argc, argv);
    glutInitWindowSize(window_width(), window_height());
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH | GLUT_MULTISAMPLE);
    if (glutCreateWindow("Ondalix") == 0) {
        std::printf("Required functionality not available on this renderer.\n");
        say_no_webgl2();
        return 0;
    }
    if (!initGL()) {
        say_stopped();
        return 0;
    }
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, window_resized);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, fullscreen_changed);
    glutReshapeFunc(reshapeGLUT);
    glutDisplayFunc(display);
    glutKeyboardFunc(key);
    glutSpecialFunc(specialkey);
    glutMouseFunc(mouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, pointer_moved);
    glutMainLoop();
    return 0;
}
