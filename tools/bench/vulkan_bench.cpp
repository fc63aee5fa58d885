// The Vulkan renderer's frames through its contract: (a) readback's frame, (b)
// the floor (its frame without the field pass, over the field (a) drew once),
// and each other way's frame; a frame is draw_frame, the present and the wait for the device and the
// X server, so the picture has reached the screen.
#include "tools/bench/vulkan_bench.h"

#include "core/frame.h"
#include "core/png_decode.h"
#include "core/scene.h"
#include "core/state.h"
#include "desktop/platform/apis.h"
#include "desktop/platform/startup.h"
#include "desktop/renderer/vulkan/renderer.h"
#include "tools/bench/stats.h"

#define GLFW_INCLUDE_VULKAN
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace
{

using Clock = std::chrono::steady_clock;

// Null until open_window makes it. The surface callbacks, resize_to and read_presented all read it
// here.
GLFWwindow *window = nullptr;
// One plan for the whole run, filled again by plan_frame for each frame.
FramePlan plan;
const Renderer &vulkan = *desktop_api(DesktopApi::vulkan).renderer;

// As the OpenGL bench judges its pictures.
constexpr int kTolerance = 8;
// Share of pixels that may lie over kTolerance before a picture counts as different: at 960 by
// 400, 384000 pixels, that is 960 of them.
constexpr double kShareLimit = 0.0025;

struct Kind {
    const char *key, *name;
    VertexPath path;
    // Makes frame() keep the field already drawn, so another frame has to draw that field first.
    bool floor;
};

// The floor has no entry of its own in kVertexWays, so it is put in right behind readback, whose
// path it shares. The order matters: run_vulkan_bench takes entry 0 as the reference for the
// pictures and for the time ratio.
std::vector<Kind> kinds()
{
    std::vector<Kind> out;
    for (const VertexWay &way : kVertexWays) {
        out.push_back({way.bench_kind, way.bench_label, way.path, false});
        if (way.path == VertexPath::readback)
            out.push_back({"b", "floor: field drawn once", VertexPath::readback, true});
    }
    return out;
}

// finish() waits for the device, and XSync returns only once the X server has handled the requests
// sent before it. Without both, a timed frame could end early and read_presented could fetch an
// older picture.
void wait_presented()
{
    vulkan.finish();
    XSync(glfwGetX11Display(), False);
}

// One whole frame, from planning to the screen. With `step` the demo state moves on first; without
// it the frame shows the state as it stands, which the picture comparison relies on.
void frame(const Kind &k, bool step)
{
    if (step)
        update_demo(demo);
    plan_frame(plan, demo, vulkan.pass_times(), FrameSurface{vulkan.api});
    // Set after planning and for every kind, true or false, because the plan is shared and a
    // floor's value must not reach the next kind's frame.
    plan.keep_field = k.floor;
    vulkan.draw_frame(plan);
    vulkan.present();
    wait_presented();
    glfwPollEvents();
}

// The window's pixels as they reached the X server, bottom row first.
std::vector<uint8_t> read_presented()
{
    const int w = demo.winwide, h = demo.winhigh;
    // Three bytes a pixel, rows without padding. The size comes from the demo state, so resize_to
    // has to have stored the real one before.
    std::vector<uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    XImage *img = XGetImage(glfwGetX11Display(), glfwGetX11Window(window), 0, 0, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (!img)
        return out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Row 0 of an X image is the top one, so the rows are turned: with h = 400, y = 0
            // reads row 399.
            const unsigned long p = XGetPixel(img, x, h - 1 - y);
            uint8_t *o = &out[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3];
            // The mask's trailing zeros give the shift: with a red mask of 0xff0000 it is 16, and
            // pixel 0x123456 gives red 0x12. This expects channels of 8 bits.
            o[0] = static_cast<uint8_t>((p & img->red_mask) >> __builtin_ctzl(img->red_mask));
            o[1] = static_cast<uint8_t>((p & img->green_mask) >> __builtin_ctzl(img->green_mask));
            o[2] = static_cast<uint8_t>((p & img->blue_mask) >> __builtin_ctzl(img->blue_mask));
        }
    // Frees the pixel data together with the image structure.
    XDestroyImage(img);
    return out;
}

// A window manager may apply a new size late or not at all, so this polls until the framebuffer
// has the size asked for and gives up after 10 seconds. Only an exact match returns true.
bool resize_to(int w, int h)
{
    glfwSetWindowSize(window, w, h);
    const Clock::time_point start = Clock::now();
    int fw = 0, fh = 0;
    while (std::chrono::duration<double>(Clock::now() - start).count() < 10.0) {
        glfwPollEvents();
        glfwGetFramebufferSize(window, &fw, &fh);
        if (fw == w && fh == h)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Stored on failure too, so the demo state describes the window as it really is.
    demo.winwide = fw;
    demo.winhigh = fh;
    return fw == w && fh == h;
}

bool open_window(int grid, const DecodedImage &logo)
{
    if (!glfwInit())
        return false;
    // The window gets no OpenGL context; GLFW makes a Vulkan surface only for such a window.
    glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
    window = glfwCreateWindow(kWindowWidth, kWindowHeight, "Ondalix", nullptr, nullptr);
    if (!window)
        return false;
    // At the screen's corner, so that every pixel can be read back from the X server.
    glfwSetWindowPos(window, 0, 0);
    uint32_t count = 0;
    // The array belongs to GLFW and is not freed here. It is null when GLFW finds no way to make
    // Vulkan surfaces, and the extension list then stays empty.
    const char **names = glfwGetRequiredInstanceExtensions(&count);
    VulkanWindow w;
    if (names)
        w.instance_extensions.assign(names, names + count);
    w.create_surface = [](VkInstance instance, VkSurfaceKHR *surface) {
        return glfwCreateWindowSurface(instance, window, nullptr, surface);
    };
    w.framebuffer_size = [](int &wide, int &high) { glfwGetFramebufferSize(window, &wide, &high); };
    // The renderer is handed a pointer to this, so it is static and outlives the function.
    static VulkanWindow surface;
    surface = std::move(w);
    std::string why;
    // The objects are made only after start() has answered yes; any other answer from either call
    // ends the bench with the reason in `why`.
    if (vulkan.start(&surface, why) != Answer::yes || vulkan.make_objects(grid, logo, why) != Answer::yes) {
        std::printf("bench: %s\n", why.c_str());
        return false;
    }
    // Paths are prepared here, before any frame is timed. One that fails is reported and the
    // others go on.
    for (const Kind &k : kinds())
        if ((vulkan.runnable_paths() & path_bit(k.path)) && !vulkan.prepare_path(k.path, why))
            std::printf("bench: (%s) %s skipped: %s\n", k.key, k.name, why.c_str());
    return true;
}

bool runs(const Kind &k) { return (vulkan.runnable_paths() & path_bit(k.path)) != 0; }

} // namespace

int run_vulkan_bench(int grid, const std::vector<BenchConfig> &configs, int rounds, int frames, int warmup,
                     const std::string &out)
{
    demo.fieldsize = grid;
    setcwd();
    const DecodedImage logo = decode_png(kLogoFile);
    if (!open_window(grid, logo))
        return 1;
    // Opened before any measuring, so a folder that cannot be written ends the run at once and not
    // after all the rounds.
    FILE *csv = std::fopen((out + "/vulkan-results.csv").c_str(), "w");
    if (!csv) {
        std::fprintf(stderr, "bench: cannot write into %s\n", out.c_str());
        return 1;
    }
    std::fprintf(csv, "grid,size,state,variant,name,frames,median_ms,p25_ms,p75_ms,min_ms,max_ms,fps,ratio_to_a,"
                      "picture_max_diff,picture_pixels_over_tolerance\n");
    std::printf("Ondalix bench on the Vulkan renderer; field %d by %d; %d rounds of %d frames per kind\n", grid, grid,
                rounds, frames);
    std::printf("%-10s %-8s %-32s %9s %17s %8s %7s %11s\n", "size", "state", "variant", "median ms", "p25-p75 ms",
                "fps", "vs (a)", "picture");
    const std::vector<Kind> all = kinds();
    bool agree = true;
    int measured = 0;
    for (const BenchConfig &cfg : configs) {
        demo.rings = cfg.rings;
        if (!resize_to(cfg.w, cfg.h)) {
            std::printf("bench: the window could not be made %dx%d; skipped\n", cfg.w, cfg.h);
            continue;
        }
        // Counts only configurations whose window size was reached; it decides the exit status at
        // the end.
        ++measured;
        char size[32];
        std::snprintf(size, sizeof size, "%dx%d", cfg.w, cfg.h);
        const char *state = cfg.rings ? "rings" : "default";
        // Every kind draws the frame of one and the same step of the demo state.
        std::vector<PictureDiff> diffs(all.size());
        std::vector<uint8_t> reference;
        const DemoState start = demo;
        for (size_t i = 0; i < all.size(); ++i) {
            if (!runs(all[i]))
                continue;
            // Back to the common state, as the kind before may have left its own path in it.
            demo = start;
            demo.vertices = all[i].path;
            // The floor's field is the one its kind (a) drew.
            if (all[i].floor)
                frame(all[0], false);
            frame(all[i], false);
            const std::vector<uint8_t> picture = read_presented();
            if (i == 0)
                reference = picture;
            // Kind 0 is compared with itself, so its own row shows no difference.
            diffs[i] = compare_pictures(reference, picture, kTolerance);
            agree = agree && diffs[i].share_over() <= kShareLimit;
        }
        demo = start;
        // Rounds in rotating order, so the machine's drift falls on every kind alike.
        std::vector<std::vector<double>> ms(all.size());
        for (int round = 0; round < rounds; ++round)
            for (size_t k = 0; k < all.size(); ++k) {
                // With five kinds, round 2 runs the indices 2, 3, 4, 0, 1.
                const size_t i = (k + static_cast<size_t>(round)) % all.size();
                if (!runs(all[i]))
                    continue;
                demo.vertices = all[i].path;
                // The kind run just before may have drawn a field of its own, so (a) draws one
                // again, untimed, for the floor to keep.
                if (all[i].floor)
                    frame(all[0], true);
                // Warm-up frames step the state like the timed ones but are not recorded.
                for (int f = 0; f < warmup; ++f)
                    frame(all[i], true);
                for (int f = 0; f < frames; ++f) {
                    // The time covers the step, the plan, the drawing, the present and the wait
                    // for the X server.
                    const Clock::time_point t0 = Clock::now();
                    frame(all[i], true);
                    ms[i].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                }
            }
        // The divisor of the "vs (a)" column: a median of 2 ms against 4 ms for (a) gives 0.50,
        // and 1000 / 2 gives 500 frames a second.
        const double a_median = summarize(ms[0]).median;
        for (size_t i = 0; i < all.size(); ++i) {
            if (!runs(all[i]))
                continue;
            const Summary s = summarize(ms[i]);
            char picture[32];
            std::snprintf(picture, sizeof picture, "%d, %.2f%%", diffs[i].max_diff, diffs[i].share_over() * 100.0);
            std::printf("%-10s %-8s (%s) %-28s %9.2f %8.2f-%-8.2f %8.1f %7.2f %11s\n", size, state, all[i].key,
                        all[i].name, s.median, s.p25, s.p75, 1000.0 / s.median, s.median / a_median, picture);
            std::fprintf(csv, "%d,%s,%s,%s,%s,%zu,%.4f,%.4f,%.4f,%.4f,%.4f,%.2f,%.4f,%d,%zu\n", grid, size, state,
                         all[i].key, all[i].name, s.count, s.median, s.p25, s.p75, s.min, s.max, 1000.0 / s.median,
                         s.median / a_median, diffs[i].max_diff, diffs[i].over);
        }
    }
    std::fclose(csv);
    std::printf("Pictures: %s\n", measured == 0 ? "none compared"
                                  : agree       ? "all kinds agree in every configuration"
                                                : "DISAGREE");
    glfwDestroyWindow(window);
    glfwTerminate();
    // Tested before `agree`, which is still true when no configuration was measured.
    if (measured == 0)
        return 1;
    return agree ? 0 : 3;
}
