// The conformance cases on the desktop's Vulkan renderer, in process on a GLFW
// window of the test's own (a private Xvfb, lavapipe) with the validation
// layer's synchronisation checks on: its adapter, and a test for each case,
// which also fails on any message of the layer.
#include "core/png_decode.h"
#include "core/scene.h"
#include "core/state.h"
#include "desktop/renderer/vulkan/renderer.h"
#include "desktop/renderer/vulkan/testing.h"
#include "tests/conformance/conformance.h"

#define GLFW_INCLUDE_VULKAN
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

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

// Vulkan binds nothing beyond a command buffer's end.
std::string bound_state() { return ""; }
void clear_bindings() {}

// A lost device, told to the platform as the renderer tells it; the platform
// then makes every object again.
void lose_objects() { vulkan_lose_device(); }
bool objects_back()
{
    std::string why;
    if (!vulkan_renderer.objects_lost(why))
        return true;
    return vulkan_renderer.remake_objects(why) == Answer::yes;
}

const DecodedImage &the_logo()
{
    static const DecodedImage logo = decode_png(kLogoFile);
    return logo;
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
    a.bound_state = bound_state;
    a.clear_bindings = clear_bindings;
    a.lose_objects = lose_objects;
    a.objects_back = objects_back;
    return a;
}

class Case : public testing::Test
{
  public:
    explicit Case(std::string name) : name_(std::move(name)) {}
    void TestBody() override
    {
        const ConformanceAdapter adapter = vulkan_adapter();
        const DemoState kept = demo;
        messages.clear();
        conformance_start(adapter, name_);
        while (!conformance_step()) {
        }
        for (const std::string &line : conformance_failures())
            ADD_FAILURE() << line;
        // What a case drew is shown, so the next finds no image waiting.
        vulkan_renderer.present();
        demo = kept;
        for (const std::string &m : messages)
            ADD_FAILURE() << "validation: " << m;
    }

  private:
    std::string name_;
};

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    for (const std::string &name : conformance_cases())
        testing::RegisterTest("Vulkan", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                              [name]() -> testing::Test * { return new Case(name); });
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0)
            return RUN_ALL_TESTS();
    if (!glfwInit()) {
        std::fprintf(stderr, "GLFW cannot open the display\n");
        return 1;
    }
    glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
    window = glfwCreateWindow(kWindowWidth, kWindowHeight, "Ondalix", nullptr, nullptr);
    uint32_t count = 0;
    const char **names = glfwGetRequiredInstanceExtensions(&count);
    VulkanWindow w;
    w.instance_extensions.assign(names, names + count);
    w.create_surface = [](VkInstance instance, VkSurfaceKHR *surface) {
        return glfwCreateWindowSurface(instance, window, nullptr, surface);
    };
    w.framebuffer_size = [](int &wide, int &high) { glfwGetFramebufferSize(window, &wide, &high); };
    std::string why;
    if (vulkan_renderer.start(&w, why) != Answer::yes) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    vulkan_validate([](const std::string &m) { messages.push_back(m); });
    if (chdir(ONDALIX_BUILD_DIR "/resources") != 0) {
        std::fprintf(stderr, "no resources directory in %s\n", ONDALIX_BUILD_DIR);
        return 1;
    }
    if (vulkan_renderer.make_objects(kFieldSize, the_logo(), why) != Answer::yes) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    const int status = RUN_ALL_TESTS();
    glfwDestroyWindow(window);
    glfwTerminate();
    return status;
}
