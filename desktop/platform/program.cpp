// The renderer in use, the frame loop's order, the keys and the window mode,
// shared by the freeglut and the GLFW windows.
#include "desktop/platform/program.h"

#include "core/frame.h"
#include "core/keys.h"
#include "core/png_decode.h"
#include "core/scene.h"
#include "core/state.h"
#include "desktop/platform/window_manager.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace
{

const Renderer *renderer = nullptr;

// The logo, decoded once for the renderer's objects, which keep it in use.
DecodedImage logo_image;

// The frame plan, kept from frame to frame so that planning allocates nothing.
FramePlan frame_plan;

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
            int w = 0, h = 0;
            screen_size(w, h);
            ask_window_place(0, 0, w, h);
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
    const VertexKeyStep step = press_vertex_key(*renderer, demo.vertices, told);
    for (const std::string &line : step.lines)
        std::puts(line.c_str());
    demo.vertices = step.path;
    demo.status = 1;
}

[[noreturn]] void fail(const std::string &why)
{
    std::puts(why.c_str());
    std::fflush(stdout);
    std::exit(EXIT_FAILURE);
}

// The desktop has nothing else to do meanwhile: an answer that comes later is
// waited for here.
bool settled(Answer a, std::string &why)
{
    while (a == Answer::later) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        a = renderer->answer(why);
    }
    return a == Answer::yes;
}

} // namespace

void start_renderer_or_exit(const Renderer &r, const void *surface)
{
    renderer = &r;
    std::string why;
    if (!settled(renderer->start(surface, why), why))
        fail(why);
}

const Renderer &renderer_in_use() { return *renderer; }

void make_objects_or_exit()
{
    logo_image = decode_png(kLogoFile);
    std::string why;
    if (!settled(renderer->make_objects(demo.fieldsize, logo_image, why), why))
        fail(why);
}

void remake_lost_objects_or_exit()
{
    std::string why;
    if (!renderer->objects_lost(why))
        return;
    std::puts(why.c_str());
    if (!settled(renderer->remake_objects(why), why))
        fail(why);
}

bool start_vertex_path(VertexPath p)
{
    std::string why;
    if (!renderer->prepare_path(p, why)) {
        std::puts(why.c_str());
        return false;
    }
    demo.vertices = p;
    demo.status = 1;
    return true;
}

void run_window_frame()
{
    update_demo(demo);
    plan_frame(frame_plan, demo, renderer->pass_times(), {.api = renderer->api});
    renderer->draw_frame(frame_plan);
    renderer->present();
    remake_lost_objects_or_exit();
}

void character_key(unsigned char k)
{
    if (k == 'V' || k == 'v')
        next_vertex_path();
    else if (apply_key(demo, k))
        request_window_mode();
}

// Every pass sets its own viewport and projection from the plan.
void window_resized(int w, int h)
{
    demo.winwide = w;
    demo.winhigh = h;
    window_mode_reshaped(w, h);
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
