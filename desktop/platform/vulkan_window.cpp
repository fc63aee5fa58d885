// The Vulkan window through GLFW on X11: its events into the shared key, pointer
// and size handling, its surface and size for the renderer, and the frame loop.
#include "desktop/platform/vulkan_window.h"

#include "core/keys.h"
#include "core/pointer.h"
#include "core/scene.h"
#include "core/state.h"
#include "desktop/platform/apis.h"
#include "desktop/platform/program.h"
#include "desktop/platform/window_manager.h"
#include "desktop/platform/x_window.h"
#include "desktop/renderer/vulkan/renderer.h"

#define GLFW_INCLUDE_VULKAN
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

GLFWwindow *window = nullptr;

// GLUT's motion callback comes only while a button is held; GLFW's cursor
// callback comes always.
int buttons_held = 0;

// GLFW's last error, for the one line when it fails.
std::string glfw_error;

void fail(const std::string &line)
{
    std::puts(line.c_str());
    std::fflush(stdout);
    std::exit(EXIT_FAILURE);
}

void pointer_position(double &x, double &y) { glfwGetCursorPos(window, &x, &y); }

void on_key(GLFWwindow *, int key, int, int action, int)
{
    if (action == GLFW_RELEASE)
        return;
    if (key == GLFW_KEY_UP)
        apply_arrow_key(demo, true);
    else if (key == GLFW_KEY_DOWN)
        apply_arrow_key(demo, false);
}

// The characters a key types, as GLUT's keyboard callback gets them: Latin-1.
void on_char(GLFWwindow *, unsigned int codepoint)
{
    if (codepoint < 256)
        character_key(static_cast<unsigned char>(codepoint));
}

void on_button(GLFWwindow *, int, int action, int)
{
    const bool down = action == GLFW_PRESS;
    buttons_held = down ? buttons_held + 1 : std::max(buttons_held - 1, 0);
    double x, y;
    pointer_position(x, y);
    press_pointer(demo, down, static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
}

void on_cursor(GLFWwindow *, double x, double y)
{
    if (buttons_held > 0)
        drag_pointer(demo, static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
}

void on_size(GLFWwindow *, int w, int h)
{
    // A minimised window keeps the size it will come back with.
    if (w > 0 && h > 0)
        window_resized(w, h);
}

} // namespace

void create_vulkan_window(int argc, char **argv)
{
    glfwSetErrorCallback([](int, const char *description) { glfw_error = description; });
    // GLFW opens DISPLAY alone: -display is given to it there.
    if (const char *name = display_option(argc, argv))
        setenv("DISPLAY", name, 1);
    _XDisplay *dpy = open_display_before_toolkit(argc, argv);
    const bool ready = glfwInit() == GLFW_TRUE;
    close_display_after_toolkit(dpy);
    if (!ready)
        fail("GLFW: " + glfw_error);

    glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHintString(GLFW_X11_CLASS_NAME, "Ondalix");
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, "ondalix");
    window = glfwCreateWindow(kWindowWidth, kWindowHeight, "Ondalix", nullptr, nullptr);
    if (!window)
        fail("GLFW: " + glfw_error);
    use_x_window(glfwGetX11Display(), glfwGetX11Window(window));
    name_window_for_desktops();

    glfwSetKeyCallback(window, on_key);
    glfwSetCharCallback(window, on_char);
    glfwSetMouseButtonCallback(window, on_button);
    glfwSetCursorPosCallback(window, on_cursor);
    glfwSetFramebufferSizeCallback(window, on_size);

    // None without a driver that offers an X11 surface: the renderer's instance
    // then says what is missing.
    uint32_t count = 0;
    const char **extensions = glfwGetRequiredInstanceExtensions(&count);
    if (!extensions)
        count = 0;
    static VulkanWindow surface;
    surface = VulkanWindow{
        .instance_extensions = {extensions, extensions + count},
        .create_surface = [](VkInstance instance,
                             VkSurfaceKHR *made) { return glfwCreateWindowSurface(instance, window, nullptr, made); },
        .framebuffer_size = [](int &wide, int &high) { glfwGetFramebufferSize(window, &wide, &high); },
    };
    start_renderer_or_exit(*desktop_api(DesktopApi::vulkan).renderer, &surface);
    glfwShowWindow(window);
    int w = 0, h = 0;
    glfwGetFramebufferSize(window, &w, &h);
    on_size(window, w, h);
}

int run_vulkan_window()
{
    while (!glfwWindowShouldClose(window)) {
        glfwPollEvents();
        int w = 0, h = 0;
        glfwGetFramebufferSize(window, &w, &h);
        if (w == 0 || h == 0 || glfwGetWindowAttrib(window, GLFW_ICONIFIED)) {
            glfwWaitEvents();
            continue;
        }
        run_window_frame();
    }
    return EXIT_SUCCESS;
}
