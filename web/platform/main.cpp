// The page's platform layer: emscripten's GLUT for the callbacks, the browser
// window for the canvas size and density, the Fullscreen API for F, Pointer
// Events for fingers, the on-screen controls, the address's options and a
// context the browser may take away and give back.
#include "core/address.h"
#include "core/controls.h"
#include "core/frame.h"
#include "core/keys.h"
#include "core/png_decode.h"
#include "core/pointer.h"
#include "core/preview.h"
#include "core/projection.h"
#include "core/scene.h"
#include "core/state.h"
#include "web/platform/page.h"
#include "web/renderer/webgl2/renderer.h"
#include "web/renderer/webgpu/renderer.h"

#include <GL/glut.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// 1 when the request went to the browser, 0 when it has no Fullscreen API here.
// A refusal arrives later, as a rejected promise. The whole page goes full
// screen, not the canvas alone: the browser draws and focuses nothing outside
// the full-screen element, which would take the controls and their focus away.
// The bodies are JavaScript, which the C++ layout would break.
// clang-format off
EM_JS(int, enter_fullscreen, (), {
    var page = document.documentElement;
    if (document.fullscreenElement)
        return 1;
    if (!page.requestFullscreen || document.fullscreenEnabled === false)
        return 0;
    page.requestFullscreen().catch(function(e) { Module.fullscreenRefused(e); });
    return 1;
});

EM_JS(void, leave_fullscreen, (), {
    if (document.fullscreenElement)
        document.exitFullscreen().catch(function(e) { Module.fullscreenRefused(e); });
});

EM_JS(int, window_width, (), { return window.innerWidth; });
EM_JS(int, window_height, (), { return window.innerHeight; });
EM_JS(double, device_pixel_ratio, (), { return window.devicePixelRatio || 1; });
EM_JS(int, address_bytes, (), { return lengthBytesUTF8(location.search); });
EM_JS(void, address_query, (char *out, int size), { stringToUTF8(location.search, out, size); });
EM_JS(void, say_address_problem, (const char *line), { Module.addressProblem(UTF8ToString(line)); });
EM_JS(void, say_context_lost, (), { Module.contextLost(); });
EM_JS(void, say_context_restored, (), { Module.contextRestored(); });
EM_JS(void, say_device_lost, (const char *line), { Module.webgpuLost(UTF8ToString(line)); });
EM_JS(void, say_device_restored, (), { Module.webgpuRestored(); });

// The controls are made from the core's tables, so their names, ranges and
// steps are the keys' own.
EM_JS(void, add_toggle, (const char *name, int key), { Module.addToggle(UTF8ToString(name), key); });
EM_JS(void, add_slider, (const char *name, int index, double min, double max, double step, int decimals), {
    Module.addSlider(UTF8ToString(name), index, min, max, step, decimals);
});
EM_JS(void, show_toggle, (int key, int on), { Module.showToggle(key, on); });
// The vertex paths the renderer runs, in V's order as "number name" lines, and the API drawing.
EM_JS(void, add_path_choice, (const char *paths), { Module.addPathChoice(UTF8ToString(paths)); });
EM_JS(void, show_path, (int path), { Module.showPath(path); });
// The API drawing, and why WebGPU cannot be chosen ("" when it may be).
EM_JS(void, add_api_choice, (const char *api, const char *no_webgpu), {
    Module.addApiChoice(UTF8ToString(api), UTF8ToString(no_webgpu));
});
EM_JS(void, show_slider, (int index, double value), { Module.showSlider(index, value); });
// Where the preview is, and the lowest row the mesh reaches, in CSS pixels,
// for the controls to keep off them, and the least rows of the panel in the
// band below the mesh, which the mesh keeps clear where it can.
EM_JS(void, place_controls,
      (double left, double top, double right, double bottom, double mesh_bottom, double band_least),
      { Module.placeControls(left, top, right, bottom, mesh_bottom, band_least); });
EM_JS(int, controls_focused, (), {
    var e = document.activeElement;
    return e && e.closest && e.closest('#controls') ? 1 : 0;
});
// 1 while a drop-down choice of the panel has the focus.
EM_JS(int, choice_focused, (), {
    var e = document.activeElement;
    return e && e.tagName === 'SELECT' && e.closest('#controls') ? 1 : 0;
});
// The index of the slider that has the focus, or -1.
EM_JS(int, focused_slider, (), { return Module.focusedSlider(); });

// Fingers and pens as Pointer Events on the canvas; the mouse stays with GLUT.
// Held down here, a pointer makes up no mouse events for GLUT.
EM_JS(void, listen_to_fingers, (), {
    var canvas = Module.canvas;
    function finger(kind) {
        return function(e) {
            if (e.pointerType === 'mouse')
                return;
            if (kind === 0) {
                e.preventDefault();
                if (canvas.setPointerCapture)
                    canvas.setPointerCapture(e.pointerId);
            }
            Module._ondalix_finger(kind, e.pointerId, e.clientX, e.clientY);
        };
    }
    canvas.addEventListener('pointerdown', finger(0));
    canvas.addEventListener('pointermove', finger(1));
    canvas.addEventListener('pointerup', finger(2));
    canvas.addEventListener('pointercancel', finger(2));
});
// Whether the browser offers WebGL 2 at all, asked on a small canvas before
// the page's own (the page on ?api=webgpu asks only when it comes to WebGL 2).
EM_JS(void, ask_whether_webgl2, (), { Module.beforeWebGL2(); });
EM_JS(void, say_no_webgl2, (int w, int h), { Module.noWebGL2(w, h); });
EM_JS(void, say_stopped, (), { Module.stopped(); });
EM_JS(void, say_no_fullscreen, (), { Module.noFullscreen(); });
// A new canvas element in the old one's place, for WebGL 2 after WebGPU had the old one.
EM_JS(void, fresh_canvas, (), { Module.freshCanvas(); });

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

namespace
{

// Drawing-buffer pixels a CSS pixel: the device's, up to a cap, so that a
// dense phone screen stays fast.
constexpr double kMaxDensity = 2.0;

double density = 1.0;
// The canvas in CSS pixels, and its drawing buffer's size as set on the element
// and as the browser made it.
int css_wide = 800, css_high = 600;
int canvas_wide = 800, canvas_high = 600;
int buffer_wide = 0, buffer_high = 0;

// The renderer the page draws with: WebGL 2, or WebGPU once ?api=webgpu has its device.
const Renderer *renderer = &webgl2_renderer;
// The frame plan, kept from frame to frame so that planning allocates nothing.
FramePlan frame_plan;
// The passes' times of the last frames, for the graph of key G.
TimesGraph times_graph;

EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context() { return emscripten_webgl_get_current_context(); }

// The address's options, kept for a start that waits for the WebGPU device.
AddressOptions options;
// The logo, decoded once for the renderer and any renderer after it.
DecodedImage logo;
// Why the page draws with WebGL 2 where the address asked for WebGPU; empty otherwise.
std::string no_webgpu;
// Set when the page can no longer draw: its message is up, and frames stop.
bool halted = false;

// What the page waits for the renderer's answer to (core/renderer.h's Answer):
// its start, its objects, its objects made again after a loss.
enum class Awaited { nothing, start, objects, objects_again };
Awaited awaited = Awaited::nothing;
// The renderer lost its objects, and has not made them again yet.
bool objects_gone = false;
// Set once the page runs: its callbacks, controls and frames.
bool running = false;

// ?vertices=NAME: the path from the start, its status line shown. A name the
// page does not run is one line on the page, and the default path.
void choose_vertex_path(const std::string &name)
{
    const VertexPathSet runnable = renderer->runnable_paths();
    const std::optional<VertexPath> path = parse_vertex_path(name);
    std::string why;
    if (path && (runnable & path_bit(*path)) && renderer->prepare_path(*path, why)) {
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
    const std::string line = "No vertex path \"" + address_shown(name) + "\" on this page, which has " + names +
                             "; drawing " + vertex_path_name(demo.vertices) + ".";
    std::printf("%s\n", line.c_str());
    say_address_problem(line.c_str());
}

// What the panel shows, to tell the controls only what changed; -1 and NaN
// for a control not shown yet.
std::array<int, kToggles.size()> shown_toggles;
std::array<double, kTunables.size()> shown_sliders;
int shown_path = -1;

void forget_shown_controls()
{
    shown_toggles.fill(-1);
    shown_sliders.fill(std::nan(""));
    shown_path = -1;
}

// Called every frame as well as after each change it knows of, so that the
// panel shows the state however it changed: a key, the address, the panel, a restore.
void show_controls()
{
    for (size_t i = 0; i < kToggles.size(); ++i) {
        const int on = toggle_value(demo, kToggles[i].key);
        if (on != shown_toggles[i])
            show_toggle(kToggles[i].key, shown_toggles[i] = on);
    }
    for (size_t i = 0; i < kTunables.size(); ++i) {
        const double value = demo.*kTunables[i].member;
        if (!(value == shown_sliders[i]))
            show_slider(static_cast<int>(i), shown_sliders[i] = value);
    }
    if (static_cast<int>(demo.vertices) != shown_path)
        show_path(shown_path = static_cast<int>(demo.vertices));
}

// Whether the field of an earlier frame stands in the renderer's objects.
bool field_made = false;

void display()
{
    if (halted)
        return;
    const bool keep = field_made && page_keeps_field();
    if (!keep)
        update_demo(demo);
    times_graph.add_frame(demo.vertices, renderer->pass_times());
    plan_page_frame(frame_plan, demo);
    frame_plan.keep_field = keep;
    // Lost objects draw nothing; the demo goes on until they are back.
    std::string gone;
    if (awaited == Awaited::nothing && !objects_gone && !renderer->objects_lost(gone)) {
        renderer->draw_frame(frame_plan);
        field_made = true;
    }
    show_controls();
    renderer->present();
    glutPostRedisplay();
}

// The paths the renderer runs and the API it draws with, again when the renderer changes.
void make_choices()
{
    std::string paths;
    for (size_t i = 0; i < kVertexPaths; ++i)
        if (renderer->runnable_paths() & path_bit(static_cast<VertexPath>(i)))
            paths += std::to_string(i) + " " + vertex_path_name(static_cast<VertexPath>(i)) + "\n";
    add_path_choice(paths.c_str());
    add_api_choice(renderer == &webgpu_renderer ? "webgpu" : "webgl2", no_webgpu.c_str());
    forget_shown_controls();
    show_controls();
}

void make_controls()
{
    forget_shown_controls();
    for (const ToggleControl &t : kToggles)
        add_toggle(t.name, t.key);
    for (size_t i = 0; i < kTunables.size(); ++i) {
        const TunableRow &t = kTunables[i];
        add_slider(t.slider, static_cast<int>(i), t.min, t.max, t.step, t.decimals);
    }
    make_choices();
}

// The layout is in CSS pixels, drawn into a buffer `density` times as fine.
// Past the browser's limit the buffer is smaller than asked, and the layout
// shrinks with it: the canvas stretches it, as it stretches a plain buffer.
void reshapeGLUT(int, int)
{
    int bw = canvas_wide, bh = canvas_high;
    emscripten_webgl_get_drawing_buffer_size(context(), &bw, &bh);
    demo.winwide = static_cast<int>(std::lround(bw / density));
    demo.winhigh = static_cast<int>(std::lround(bh / density));
    buffer_wide = bw;
    buffer_high = bh;
    const auto c = preview_corners(demo.winwide, demo.winhigh, demo.layout);
    const double kx = demo.winwide > 0 ? static_cast<double>(css_wide) / demo.winwide : 1.0;
    const double ky = demo.winhigh > 0 ? static_cast<double>(css_high) / demo.winhigh : 1.0;
    place_controls(c[0].x * kx, (demo.winhigh - c[2].y) * ky, c[2].x * kx, (demo.winhigh - c[0].y) * ky,
                   (demo.winhigh - mesh_floor(demo.winwide, demo.winhigh, demo.layout)) * ky, kPagePanelLeast);
}

// The canvas's size in CSS pixels, and the drawing buffer asked of it at the
// window's density. WebGPU's drawing buffer is a texture, which the device
// allows no wider or taller than maxTextureDimension2D, and WebGL 2's is held
// to the context's largest renderbuffer and viewport: past it both sides
// shrink by one factor, so that the canvas stretches the frame evenly.
void size_canvas()
{
    css_wide = window_width();
    css_high = window_height();
    density = std::clamp(device_pixel_ratio(), 1.0, kMaxDensity);
    canvas_wide = static_cast<int>(std::lround(css_wide * density));
    canvas_high = static_cast<int>(std::lround(css_high * density));
    const int most = renderer->largest_buffer_side();
    if (most > 0) {
        const BufferSize b = fit_buffer(canvas_wide, canvas_high, most, most);
        canvas_wide = b.wide;
        canvas_high = b.high;
    }
}

// The canvas fills the browser window, in and out of full screen, at the
// window's density. The browser may still make WebGL 2's buffer smaller than
// asked, and then cuts only the side past its limit (8192 x 600 for a canvas
// of 10000 x 600): the canvas is asked again for that buffer at its own aspect.
void fit_canvas()
{
    size_canvas();
    emscripten_set_canvas_element_size("#canvas", canvas_wide, canvas_high);
    if (renderer == &webgl2_renderer && context() != 0) {
        int bw = canvas_wide, bh = canvas_high;
        emscripten_webgl_get_drawing_buffer_size(context(), &bw, &bh);
        const BufferSize b = fit_buffer(canvas_wide, canvas_high, bw, bh);
        if (!(b == BufferSize{bw, bh})) {
            canvas_wide = b.wide;
            canvas_high = b.high;
            emscripten_set_canvas_element_size("#canvas", canvas_wide, canvas_high);
        }
    }
    reshapeGLUT(canvas_wide, canvas_high);
}

EM_BOOL window_resized(int, const EmscriptenUiEvent *, void *)
{
    fit_canvas();
    return EM_FALSE;
}

// GLUT's pointer positions are in the canvas's own pixels, the browser's in
// CSS pixels: both to layout pixels.
int layout_x(int x, int across) { return across > 0 ? x * demo.winwide / across : x; }
int layout_y(int y, int across) { return across > 0 ? y * demo.winhigh / across : y; }

// Leaving full screen by the browser's own means (Escape) is leaving it for F too.
EM_BOOL fullscreen_changed(int, const EmscriptenFullscreenChangeEvent *event, void *)
{
    demo.fullscreen = event->isFullscreen ? 1 : 0;
    show_controls();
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
    const VertexKeyStep step = press_vertex_key(*renderer, demo.vertices, told);
    for (const std::string &line : step.lines)
        std::printf("%s\n", line.c_str());
    demo.vertices = step.path;
    demo.status = 1;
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

// The keys a focused slider takes, by the browser's names for them, as a
// browser's slider takes them.
std::optional<SliderKey> slider_key(std::string_view key)
{
    constexpr std::array<std::pair<std::string_view, SliderKey>, 8> keys = {{
        {"ArrowUp", SliderKey::step_up},
        {"ArrowRight", SliderKey::step_up},
        {"ArrowDown", SliderKey::step_down},
        {"ArrowLeft", SliderKey::step_down},
        {"PageUp", SliderKey::page_up},
        {"PageDown", SliderKey::page_down},
        {"Home", SliderKey::home},
        {"End", SliderKey::end},
    }};
    for (const auto &[name, k] : keys)
        if (name == key)
            return k;
    return std::nullopt;
}

// Every key reaches the page here (GLUT is given no key function, so it takes
// none), and only those the page uses are kept from the browser: the key
// table's characters, the up and down arrows for the tilt, and a focused
// slider's own keys. A focused choice takes every key, as the browser's select does.
// The character is the one the layout made, not the key's US position: `{`
// is AltGr+7 on a German keyboard, `;` Shift+comma.
EM_BOOL key_down(int, const EmscriptenKeyboardEvent *event, void *)
{
    if (choice_focused())
        return EM_FALSE;
    const std::string_view key = event->key;
    // With Ctrl, Alt or Cmd the arrows and the slider's keys are the browser's.
    const bool modified = event->ctrlKey || event->altKey || event->metaKey;
    const int slider = focused_slider();
    if (const std::optional<SliderKey> step = slider_key(key);
        step && !modified && slider >= 0 && slider < static_cast<int>(kTunables.size())) {
        press_slider_key(demo, kTunables[static_cast<size_t>(slider)], *step);
        show_controls();
        return EM_TRUE;
    }
    if ((key == "ArrowUp" || key == "ArrowDown") && !modified) {
        apply_arrow_key(demo, key == "ArrowUp");
        show_controls();
        return EM_TRUE;
    }
    const unsigned char k = static_cast<unsigned char>(event->key[0]);
    if (k < 32 || k > 126 || event->key[1] != '\0' || browser_shortcut(event, k))
        return EM_FALSE;
    // Space presses a focused control.
    if (k == ' ' && controls_focused())
        return EM_FALSE;
    if (k == 'v' || k == 'V')
        next_vertex_path();
    else if (apply_key(demo, k))
        request_window_mode();
    show_controls();
    return EM_TRUE;
}

void mouse(int, int state, int x, int y)
{
    press_pointer(demo, state == GLUT_DOWN, layout_x(x, canvas_wide), layout_y(y, canvas_high));
}

// The pointer's moves with a button held, at the position they reach (the
// GLUT emulation reports each move at the one before it). The canvas fills
// the window from its corner, so window and canvas positions agree.
EM_BOOL pointer_moved(int, const EmscriptenMouseEvent *event, void *)
{
    if (event->buttons != 0)
        drag_pointer(demo, layout_x(static_cast<int>(event->clientX), css_wide),
                     layout_y(static_cast<int>(event->clientY), css_high));
    return EM_FALSE;
}

// Each finger on a centre holds it until it lifts; two fingers, both centres.
struct Finger {
    int id, centre;
};
std::array<Finger, 2> fingers = {{{-1, 0}, {-1, 0}}};

void watch_renderer(void *);

EM_BOOL context_lost(int, const void *, void *)
{
    fingers = {{{-1, 0}, {-1, 0}}};
    say_context_lost();
    watch_renderer(nullptr);
    return EM_TRUE; // so that the browser may give it back
}

EM_BOOL context_restored(int, const void *, void *)
{
    watch_renderer(nullptr);
    return EM_TRUE;
}

} // namespace

const Renderer &page_renderer() { return *renderer; }
const DecodedImage &page_logo() { return logo; }

// The floor's page (floor.cpp) says otherwise.
__attribute__((weak)) bool page_keeps_field() { return false; }

void plan_page_frame(FramePlan &plan, const DemoState &state)
{
    const DataPathWords words = state.datapath ? renderer->data_path_words() : DataPathWords{};
    plan_frame(plan, state, renderer->pass_times(),
               {renderer->api, buffer_wide, buffer_high, static_cast<float>(density), state.datapath ? &words : nullptr,
                &times_graph});
}

FramePlan plan_page_frame(const DemoState &state)
{
    FramePlan plan;
    plan_page_frame(plan, state);
    return plan;
}

extern "C" {

// The state follows what the browser granted, after a refused request.
EMSCRIPTEN_KEEPALIVE void ondalix_follow_fullscreen(int is_fullscreen)
{
    demo.fullscreen = is_fullscreen ? 1 : 0;
    show_controls();
}

EMSCRIPTEN_KEEPALIVE void ondalix_density_changed() { fit_canvas(); }

// A toggle pressed: what its key does, full screen asked within the press.
EMSCRIPTEN_KEEPALIVE void ondalix_control_toggle(int key)
{
    if (apply_key(demo, static_cast<unsigned char>(key)))
        request_window_mode();
    show_controls();
}

// A path chosen in the panel: the path V would reach, its status line shown as V shows it.
EMSCRIPTEN_KEEPALIVE void ondalix_control_path(int path)
{
    std::string why;
    if (path >= 0 && path < static_cast<int>(kVertexPaths) &&
        (renderer->runnable_paths() & path_bit(static_cast<VertexPath>(path)))) {
        if (renderer->prepare_path(static_cast<VertexPath>(path), why)) {
            demo.vertices = static_cast<VertexPath>(path);
            demo.status = 1;
        } else {
            std::printf("%s\n", why.c_str());
        }
    }
    show_controls();
}

EMSCRIPTEN_KEEPALIVE void ondalix_control_slide(int index, double value)
{
    if (index >= 0 && index < static_cast<int>(kTunables.size()))
        set_tunable(demo, kTunables[static_cast<size_t>(index)], value);
    show_controls();
}

// kind 0 a finger down, 1 a move, 2 up or cancelled; x, y in CSS pixels.
EMSCRIPTEN_KEEPALIVE void ondalix_finger(int kind, int id, double cx, double cy)
{
    const int x = layout_x(static_cast<int>(cx), css_wide), y = layout_y(static_cast<int>(cy), css_high);
    for (Finger &f : fingers)
        if (f.id == id) {
            if (kind == 1)
                move_center(demo, f.centre, x, y);
            else if (kind == 2)
                f = {-1, 0};
            return;
        }
    for (size_t i = 0; i < fingers.size() && kind == 0; ++i)
        if (fingers[i].id == -1) {
            // A tap away from both centres holds nothing.
            const int k = pick_free_center(demo, x, y, fingers[1 - i].centre);
            if (k != 0)
                fingers[i] = {id, k};
            return;
        }
}
}

namespace
{

// GLUT's window is the WebGL 2 context; false, said on the page, when there is none.
bool make_webgl2_window()
{
    ask_whether_webgl2();
    if (glutCreateWindow("Ondalix") != 0)
        return true;
    if (!no_webgpu.empty())
        std::printf("No WebGPU here: %s.\n", no_webgpu.c_str());
    std::printf("Required functionality not available on this renderer.\n");
    say_no_webgl2(canvas_wide, canvas_high);
    return false;
}

void stop_page(const std::string &why)
{
    std::printf("%s\n", why.c_str());
    say_stopped();
    halted = true;
}

void take_answer(Answer a, const std::string &why);

// The renderer's answer to `what`, now or, when it comes later, from watch_renderer.
void await_answer(Awaited what, Answer a, const std::string &why)
{
    awaited = what;
    if (a != Answer::later)
        take_answer(a, why);
}

void make_renderer_objects()
{
    std::string why;
    const Answer a = renderer->make_objects(demo.fieldsize, logo, why);
    await_answer(Awaited::objects, a, why);
}

// The listeners on the canvas element itself, made again for a new element.
void listen_to_canvas()
{
    emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, context_lost);
    emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_FALSE, context_restored);
    listen_to_fingers();
}

std::string no_webgpu_line() { return "No WebGPU here: " + no_webgpu + "; the page draws with WebGL 2."; }

// Why WebGPU gave way to WebGL 2, in the console and on the page once WebGL 2
// draws: where it cannot, the page's one message says that instead.
void say_no_webgpu()
{
    if (renderer != &webgl2_renderer || no_webgpu.empty())
        return;
    std::printf("%s\n", no_webgpu_line().c_str());
    say_address_problem(no_webgpu_line().c_str());
}

bool glut_ready = false;

void init_glut()
{
    if (glut_ready)
        return;
    glut_ready = true;
    int argc = 1;
    char name[] = "ondalix";
    char *argv[] = {name, nullptr};
    glutInit(&argc, argv);
    drop_glut_touch_and_wheel();
    size_canvas();
    glutInitWindowSize(canvas_wide, canvas_high);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
}

// WebGL 2's start: GLUT's window is its context; the page runs once its objects are made.
void start_webgl2_page()
{
    init_glut();
    if (make_webgl2_window())
        make_renderer_objects();
}

// The renderer's objects are made: the page's callbacks, controls and frames.
void run_page()
{
    init_glut();
    running = true;
    say_no_webgpu();
    make_controls();
    // The window's size asked before there was a context to hold it to its limits.
    if (renderer == &webgl2_renderer)
        fit_canvas();
    if (options.vertices)
        choose_vertex_path(*options.vertices);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, window_resized);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, fullscreen_changed);
    listen_to_canvas();
    glutReshapeFunc(reshapeGLUT);
    glutDisplayFunc(display);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, key_down);
    glutMouseFunc(mouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, pointer_moved);
    glutMainLoop();
}

// WebGL 2 in WebGPU's place, on a new canvas (the old one is WebGPU's for
// good), the state kept: before the page runs, or while it does.
void fall_back_to_webgl2(const std::string &why)
{
    no_webgpu = why;
    renderer = &webgl2_renderer;
    objects_gone = false;
    field_made = false;
    fresh_canvas();
    if (!running) {
        start_webgl2_page();
        return;
    }
    size_canvas();
    emscripten_set_canvas_element_size("#canvas", canvas_wide, canvas_high);
    std::string failed;
    if (!make_webgl2_window()) {
        halted = true;
        return;
    }
    if (renderer->make_objects(demo.fieldsize, logo, failed) != Answer::yes) {
        stop_page(failed);
        return;
    }
    if (!(renderer->runnable_paths() & path_bit(demo.vertices)))
        demo.vertices = VertexPath::readback;
    make_choices();
    listen_to_canvas();
    fit_canvas();
    say_no_webgpu();
}

// Objects that could not be made: where the device went with them, the page
// goes on with WebGL 2; else it stops with the renderer's line.
void objects_failed(const std::string &why)
{
    std::string gone;
    if (renderer == &webgpu_renderer && renderer->objects_lost(gone))
        fall_back_to_webgl2(why);
    else
        stop_page(why);
}

void take_answer(Answer a, const std::string &why)
{
    const Awaited was = std::exchange(awaited, Awaited::nothing);
    switch (was) {
    case Awaited::nothing: break;
    case Awaited::start:
        // No WebGPU here: the line at the bottom, and the page on WebGL 2.
        if (a == Answer::yes) {
            make_renderer_objects();
        } else {
            no_webgpu = why;
            renderer = &webgl2_renderer;
            start_webgl2_page();
        }
        break;
    case Awaited::objects:
        if (a == Answer::yes)
            run_page();
        else
            objects_failed(why);
        break;
    case Awaited::objects_again:
        if (a != Answer::yes) {
            objects_failed(why);
            break;
        }
        objects_gone = false;
        field_made = false;
        fit_canvas();
        if (renderer == &webgpu_renderer)
            say_device_restored();
        else
            say_context_restored();
        break;
    }
}

// Between the page's tasks: the answer the page waits for, once it has come,
// and a loss of the renderer's objects, which are then made again (the
// canvas's own loss is told by its event, the device's here). The page's
// frames may be held (a test's), so this runs on a timer of its own.
void watch_renderer(void *)
{
    if (halted)
        return;
    std::string why;
    if (awaited != Awaited::nothing) {
        const Answer a = renderer->answer(why);
        if (a != Answer::later)
            take_answer(a, why);
        return;
    }
    if (!running || objects_gone || !renderer->objects_lost(why))
        return;
    objects_gone = true;
    field_made = false;
    const std::string line = why;
    const Answer a = renderer->remake_objects(why);
    // A device the renderer will not come back from is not told as one it makes again.
    if (renderer == &webgpu_renderer && a != Answer::no)
        say_device_lost(line.c_str());
    await_answer(Awaited::objects_again, a, why);
}

} // namespace

int main()
{
    // The whole address, however long: a cut one would end in a value cut short.
    std::string query(static_cast<size_t>(address_bytes()) + 1, '\0');
    address_query(query.data(), static_cast<int>(query.size()));
    query.pop_back();
    options = parse_address(query);
    for (const std::string &line : options.problems) {
        std::printf("%s\n", line.c_str());
        say_address_problem(line.c_str());
    }
    demo.fieldsize = options.grid;
    demo.layout = ScreenLayout::page;
    logo = decode_png(kLogoFile);
    emscripten_set_interval(watch_renderer, 10, nullptr);
    if (options.api == PageApi::webgpu) {
        renderer = &webgpu_renderer;
        std::string why;
        const Answer a = renderer->start(nullptr, why);
        await_answer(Awaited::start, a, why);
    } else {
        start_webgl2_page();
    }
    return 0;
}
