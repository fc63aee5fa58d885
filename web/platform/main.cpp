// The page's platform layer: emscripten's GLUT for the callbacks, the browser
// window for the canvas size, and the Fullscreen API for F.
#include "core/keys.h"
#include "core/pointer.h"
#include "core/state.h"
#include "web/renderer/paths.h"
#include "web/renderer/renderer.h"
#include "web/renderer/screen.h"

#include <GL/glut.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cctype>
#include <cstdio>
#include <optional>
#include <string>

// 1 when the request went to the browser, 0 when it has no Fullscreen API here.
// A refusal arrives later, as a rejected promise.
// The bodies are JavaScript, which the C++ layout would break.
// clang-format off
EM_JS(int, enter_fullscreen, (), {
    var stage = document.getElementById('stage');
    if (document.fullscreenElement)
        return 1;
    if (!stage.requestFullscreen || document.fullscreenEnabled === false)
        return 0;
    stage.requestFullscreen().catch(function(e) { Module.fullscreenRefused(e); });
    return 1;
});

EM_JS(void, leave_fullscreen, (), {
    if (document.fullscreenElement)
        document.exitFullscreen().catch(function(e) { Module.fullscreenRefused(e); });
});

EM_JS(int, window_width, (), { return window.innerWidth; });
EM_JS(int, window_height, (), { return window.innerHeight; });
EM_JS(void, say_no_webgl2, (int w, int h), { Module.noWebGL2(w, h); });
EM_JS(void, say_stopped, (), { Module.stopped(); });
EM_JS(void, say_no_fullscreen, (), { Module.noFullscreen(); });
EM_JS(void, say_line, (const char *text), { Module.sayLine(UTF8ToString(text)); });

// The address's option `name` (?name=value) into `out`; -1 when it has none,
// else the value's length, cut to `size` - 1.
EM_JS(int, address_option, (const char *name, char *out, int size), {
    var value = new URLSearchParams(location.search).get(UTF8ToString(name));
    if (value === null)
        return -1;
    stringToUTF8(value, out, size);
    return Math.min(lengthBytesUTF8(value), size - 1);
});

// GLUT listens for touches and wheel turns on the window, where the browser
// makes listeners passive, so its preventDefault calls only log errors; and
// it reports a wheel turn as a press with no release. The page takes touches
// on the canvas itself and has no use for the wheel.
EM_JS(void, drop_glut_touch_and_wheel, (), {
    if (typeof GLUT === 'undefined')
        return;
    window.removeEventListener('touchstart', GLUT.touchHandler, true);
    window.removeEventListener('touchmove', GLUT.touchHandler, true);
    window.removeEventListener('touchend', GLUT.touchHandler, true);
    window.removeEventListener('mousewheel', GLUT.onMouseWheel, true);
    window.removeEventListener('DOMMouseScroll', GLUT.onMouseWheel, true);
});
// clang-format on

extern "C" {

// The state follows what the browser granted, after a refused request.
EMSCRIPTEN_KEEPALIVE void ondalix_follow_fullscreen(int is_fullscreen) { demo.fullscreen = is_fullscreen ? 1 : 0; }
}

namespace
{

int canvas_wide = 800, canvas_high = 600;

std::optional<std::string> page_option(const char *name)
{
    char value[256];
    const int length = address_option(name, value, sizeof value);
    if (length < 0)
        return std::nullopt;
    return std::string(value, static_cast<size_t>(length));
}

// ?vertices=NAME: the path from the start, its status line shown. A name the
// page does not run is one line on the page, and the default path.
void choose_vertex_path()
{
    const std::optional<std::string> name = page_option("vertices");
    if (!name)
        return;
    const VertexPathSet runnable = runnable_paths();
    const std::optional<VertexPath> path = parse_vertex_path(*name);
    if (path && (runnable & path_bit(*path))) {
        demo.vertices = *path;
        demo.status = 1;
        return;
    }
    std::string names;
    for (size_t i = 0; i < kVertexPaths; ++i) {
        const auto p = static_cast<VertexPath>(i);
        if (runnable & path_bit(p))
            names += std::string(names.empty() ? "" : ", ") + vertex_path_name(p);
    }
    const std::string line = "No vertex path \"" + *name + "\" on this page, which has " + names + "; drawing " +
                             vertex_path_name(demo.vertices) + ".";
    say_line(line.c_str());
}

void display()
{
    update_demo(demo);
    render_frame();
    glutSwapBuffers();
    glutPostRedisplay();
}

// The drawing buffer, not the canvas, is the window: past the browser's
// limit it is smaller than the canvas, which stretches it.
void reshapeGLUT(int w, int h)
{
    canvas_wide = w;
    canvas_high = h;
    int bw = w, bh = h;
    emscripten_webgl_get_drawing_buffer_size(emscripten_webgl_get_current_context(), &bw, &bh);
    demo.winwide = bw;
    demo.winhigh = bh;
    reshape(bw, bh);
}

// Canvas pixels to drawing-buffer pixels.
int buffer_x(int x) { return canvas_wide > 0 ? x * demo.winwide / canvas_wide : x; }
int buffer_y(int y) { return canvas_high > 0 ? y * demo.winhigh / canvas_high : y; }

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
    if (!demo.fullscreen) {
        leave_fullscreen();
    } else if (!enter_fullscreen()) {
        demo.fullscreen = 0;
        say_no_fullscreen();
    }
}

// Key V: the next path the page runs; the first press says which it skips and why.
void next_vertex_path()
{
    static bool told = false;
    if (!told) {
        told = true;
        std::printf("%s\n", vertex_path_skips().c_str());
    }
    apply_vertex_key(demo, runnable_paths());
}

// Ctrl or Cmd with a key, and Alt with a letter or digit, are the browser's
// shortcuts; Ctrl+Alt is how Windows reports AltGr.
bool browser_shortcut(const EmscriptenKeyboardEvent *event, unsigned char k)
{
    if (event->metaKey)
        return true;
    if (event->ctrlKey && event->altKey)
        return false;
    return event->ctrlKey || (event->altKey && std::isalnum(k));
}

// The character the layout made, not the key's US position: `{` is AltGr+7
// on a German keyboard, `;` Shift+comma.
EM_BOOL key_down(int, const EmscriptenKeyboardEvent *event, void *)
{
    const unsigned char k = static_cast<unsigned char>(event->key[0]);
    if (k < 32 || k > 126 || event->key[1] != '\0' || browser_shortcut(event, k))
        return EM_FALSE;
    if (k == 'v' || k == 'V')
        next_vertex_path();
    else if (apply_key(demo, k))
        request_window_mode();
    return EM_TRUE;
}

void specialkey(int k, int, int)
{
    switch (k) {
    case GLUT_KEY_UP: apply_arrow_key(demo, true); break;
    case GLUT_KEY_DOWN: apply_arrow_key(demo, false); break;
    default: break;
    }
}

void mouse(int, int state, int x, int y) { press_pointer(demo, state == GLUT_DOWN, buffer_x(x), buffer_y(y)); }

// The pointer's moves with a button held, at the position they reach (the
// GLUT emulation reports each move at the one before it). The canvas fills
// the window from its corner, so window and canvas positions agree.
EM_BOOL pointer_moved(int, const EmscriptenMouseEvent *event, void *)
{
    if (event->buttons != 0)
        drag_pointer(demo, buffer_x(static_cast<int>(event->clientX)), buffer_y(static_cast<int>(event->clientY)));
    return EM_FALSE;
}

// One finger is the pointer; the first to touch the canvas until it lifts.
long touching = -1;

EM_BOOL touched(int type, const EmscriptenTouchEvent *event, void *)
{
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint &t = event->touches[i];
        if (!t.isChanged)
            continue;
        const int x = buffer_x(static_cast<int>(t.targetX)), y = buffer_y(static_cast<int>(t.targetY));
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART && touching == -1) {
            touching = t.identifier;
            press_pointer(demo, true, x, y);
        } else if (t.identifier == touching && type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
            drag_pointer(demo, x, y);
        } else if (t.identifier == touching && type != EMSCRIPTEN_EVENT_TOUCHSTART) {
            touching = -1;
            press_pointer(demo, false, x, y);
        }
    }
    return EM_TRUE; // no scrolling or zooming, and no mouse events made up from the touch
}

} // namespace

int main(int argc, char **argv)
{
    glutInit(&argc, argv);
    drop_glut_touch_and_wheel();
    glutInitWindowSize(window_width(), window_height());
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH | GLUT_MULTISAMPLE);
    if (glutCreateWindow("Ondalix") == 0) {
        std::printf("Required functionality not available on this renderer.\n");
        say_no_webgl2(window_width(), window_height());
        return 0;
    }
    if (!initGL()) {
        say_stopped();
        return 0;
    }
    choose_vertex_path();
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, window_resized);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, fullscreen_changed);
    glutReshapeFunc(reshapeGLUT);
    glutDisplayFunc(display);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, key_down);
    glutSpecialFunc(specialkey);
    glutMouseFunc(mouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, pointer_moved);
    emscripten_set_touchstart_callback("#canvas", nullptr, EM_FALSE, touched);
    emscripten_set_touchmove_callback("#canvas", nullptr, EM_FALSE, touched);
    emscripten_set_touchend_callback("#canvas", nullptr, EM_FALSE, touched);
    emscripten_set_touchcancel_callback("#canvas", nullptr, EM_FALSE, touched);
    glutMainLoop();
    return 0;
}
