// The Vulkan window of the tests, made once a process after the GL window.
#include "tests/desktop/vulkan/vulkan_window.h"

#include "desktop/renderer/vulkan/renderer.h"
#include "desktop/renderer/vulkan/testing.h"

#define GLFW_INCLUDE_VULKAN
#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace
{

// Filled by the callback given to vulkan_validate and emptied by take_validation_messages.
std::vector<std::string> messages;
std::string startup;
GLFWwindow *window = nullptr;
// Only the width is tested: 0 x 0 is reported as a real size, while a negative width brings back
// the window's own.
int reported_w = -1, reported_h = -1;
FramePlan plan;

// Each entry point that needs the window calls this first; once the window exists, later calls
// return at once.
void open_window()
{
    if (window)
        return;
    if (!glfwInit())
        return;
    // GLFW makes a Vulkan surface only for a window created without a client API.
    glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
    window = glfwCreateWindow(800, 600, "Ondalix", nullptr, nullptr);
    uint32_t count = 0;
    const char **names = glfwGetRequiredInstanceExtensions(&count);
    VulkanWindow w;
    w.instance_extensions.assign(names, names + count);
    w.create_surface = [](VkInstance instance, VkSurfaceKHR *surface) {
        return glfwCreateWindowSurface(instance, window, nullptr, surface);
    };
    w.framebuffer_size = [](int &wide, int &high) {
        if (reported_w >= 0) {
            wide = reported_w;
            high = reported_h;
            return;
        }
        glfwGetFramebufferSize(window, &wide, &high);
    };
    std::string why;
    vulkan_renderer.start(&w, why);
    vulkan_validate([](const std::string &m) { messages.push_back(m); });
    testing::internal::CaptureStdout();
    static const DecodedImage logo = decode_png(kLogoFile);
    const bool made = vulkan_renderer.make_objects(demo.fieldsize, logo, why) == Answer::yes;
    std::fflush(stdout);
    startup = testing::internal::GetCapturedStdout();
    // A failure travels in the startup text, so a test reading that text also sees the reason.
    if (!made)
        startup += "make_objects: " + why + "\n";
}

} // namespace

std::vector<std::string> take_validation_messages()
{
    open_window();
    std::vector<std::string> out;
    // The swap leaves the shared list empty, so each message is handed out once.
    out.swap(messages);
    return out;
}

const std::string &vulkan_startup_output()
{
    open_window();
    return startup;
}

namespace
{

// Stops short of presenting, so that vulkan_frame_picture can read the pixels first.
void draw_one_frame()
{
    open_window();
    update_demo(demo);
    plan_frame(plan, demo, vulkan_renderer.pass_times(), FrameSurface{vulkan_renderer.api});
    vulkan_renderer.draw_frame(plan);
}

} // namespace

void vulkan_frame()
{
    draw_one_frame();
    vulkan_renderer.present();
    glfwPollEvents();
}

Picture vulkan_frame_picture()
{
    draw_one_frame();
    Picture p;
    // Read before present, which gives the image back to the presentation engine.
    p.rgb = vulkan_read_window(p.width, p.height);
    vulkan_renderer.present();
    glfwPollEvents();
    return p;
}

void report_window_size(int w, int h)
{
    reported_w = w;
    reported_h = h;
}

void resize_vulkan_window(int w, int h)
{
    open_window();
    glfwSetWindowSize(window, w, h);
    // The resize may arrive later as events, so they are polled up to 200 times, 10 ms apart:
    // about two seconds, then it returns regardless.
    for (int i = 0; i < 200; ++i) {
        glfwPollEvents();
        int fw = 0, fh = 0;
        glfwGetFramebufferSize(window, &fw, &fh);
        if (fw == w && fh == h)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
