// The conformance cases on the desktop's Vulkan renderer, in process on a GLFW
// window of the test's own (a private Xvfb, lavapipe) with the validation
// layer's synchronisation checks on: its adapter to the runner's core, each
// case also failing on any message of the layer.
#include "core/font8x13.h"
#include "core/png_decode.h"
#include "core/scene.h"
#include "core/state.h"
#include "desktop/renderer/vulkan/renderer.h"
#include "desktop/renderer/vulkan/testing.h"
#include "tests/conformance/desktop_runner.h"

#define GLFW_INCLUDE_VULKAN
#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <utility>

namespace
{

GLFWwindow *window = nullptr;
std::vector<std::string> messages;

void read_window(ConformanceImage &out) { out.rgb = vulkan_read_window(out.width, out.height); }

void read_field(VertexPath path, int n, ConformanceField &out)
{
    out.n = n;
    out.float_target = true;
    out.xyzw.clear();
    for (const auto &texel : vulkan_read_field(path))
        out.xyzw.insert(out.xyzw.end(), texel.begin(), texel.end());
}

int pending() { return 0; }

// A lost device, told to the platform as the renderer tells it; the platform
// then makes every object again.
bool remade = false;
void lose_objects()
{
    remade = false;
    vulkan_lose_device();
}
bool objects_back()
{
    std::string why;
    if (vulkan_renderer.objects_lost(why))
        remade = vulkan_renderer.remake_objects(why) == Answer::yes;
    return remade;
}

const DecodedImage &the_logo()
{
    static const DecodedImage logo = decode_png(kLogoFile);
    return logo;
}

// The window's size, as a user's resize gives it: the window system's events
// handled until its framebuffer has it.
bool resize(int wide, int high)
{
    glfwSetWindowSize(window, wide, high);
    int w = 0, h = 0;
    for (int i = 0; i < 400; ++i) {
        glfwPollEvents();
        glfwGetFramebufferSize(window, &w, &h);
        if (w == wide && h == high)
            return true;
        usleep(5000);
    }
    return false;
}

ConformanceAdapter vulkan_adapter()
{
    ConformanceAdapter a;
    a.renderer = &vulkan_renderer;
    glfwGetFramebufferSize(window, &a.width, &a.height);
    a.layout = ScreenLayout::window;
    a.logo = &the_logo();
    a.read_window = read_window;
    a.read_field = read_field;
    a.pending = pending;
    a.lose_objects = lose_objects;
    a.objects_back = objects_back;
    a.resize = resize;
    a.glyph_rows = [](unsigned char c) { return glyph_rows(c).data(); };
    a.glyph_descent = kGlyphDescent;
    a.not_applicable = {{"StateOnReturn", "Vulkan binds nothing past a command buffer's end: no pass's state reaches "
                                          "a later pass or a caller's drawing"},
                        {"PresentShowsTheFrame", "a presented swapchain image is the presentation engine's: Vulkan "
                                                 "gives no read of it"}};
    return a;
}

bool start(int &, char **)
{
    if (!glfwInit()) {
        std::fprintf(stderr, "GLFW cannot open the display\n");
        return false;
    }
    glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
    window = glfwCreateWindow(kWindowWidth, kWindowHeight, "Ondalix", nullptr, nullptr);
    uint32_t count = 0;
    const char **names = glfwGetRequiredInstanceExtensions(&count);
    static VulkanWindow w;
    w.instance_extensions.assign(names, names + count);
    w.create_surface = [](VkInstance instance, VkSurfaceKHR *surface) {
        return glfwCreateWindowSurface(instance, window, nullptr, surface);
    };
    w.framebuffer_size = [](int &wide, int &high) { glfwGetFramebufferSize(window, &wide, &high); };
    std::string why;
    if (vulkan_renderer.start(&w, why) != Answer::yes) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return false;
    }
    vulkan_validate([](const std::string &m) { messages.push_back(m); });
    if (chdir(ONDALIX_BUILD_DIR "/resources") != 0) {
        std::fprintf(stderr, "no resources directory in %s\n", ONDALIX_BUILD_DIR);
        return false;
    }
    if (vulkan_renderer.make_objects(kFieldSize, the_logo(), why) != Answer::yes) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return false;
    }
    return true;
}

// What a case drew is shown, so the next finds no image waiting; the layer's
// messages are the case's failures.
std::vector<std::string> after_case()
{
    vulkan_renderer.present();
    std::vector<std::string> out;
    for (const std::string &m : messages)
        out.push_back("validation: " + m);
    messages.clear();
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    DesktopRunner runner;
    runner.api = "Vulkan";
    runner.start = start;
    runner.adapter = vulkan_adapter;
    runner.before_case = [] { messages.clear(); };
    runner.after_case = after_case;
    runner.end = [] {
        glfwDestroyWindow(window);
        glfwTerminate();
    };
    return run_desktop_conformance(argc, argv, runner);
}
