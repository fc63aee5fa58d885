// A build without GLFW and the Vulkan renderer (Windows): --api vulkan is
// missing here as a missing driver is elsewhere.
#include "desktop/platform/vulkan_window.h"

#include <cstdio>
#include <cstdlib>

void create_vulkan_window(int, char **)
{
    std::puts("Vulkan: this build of Ondalix draws with OpenGL alone (--api opengl)");
    std::fflush(stdout);
    std::exit(EXIT_FAILURE);
}

int run_vulkan_window() { return EXIT_FAILURE; }
