// The Vulkan renderer behind the renderer contract (core/renderer.h), and the
// window it starts on. start takes the window; make_objects makes the instance,
// the surface, the device and the swapchain from it, and prints its start-up
// report. A lost device is told by objects_lost, and remake_objects makes
// every object again for the same field and logo.
#pragma once

#include "core/renderer.h"

#include <vulkan/vulkan.h>

#include <functional>
#include <vector>

// What start takes: the window the renderer presents to. The swapchain is made
// again in present and draw_frame when framebuffer_size or the surface says
// the size changed; while it gives 0 x 0 (minimised), draw_frame and present
// do nothing, and the platform waits for events.
struct VulkanWindow {
    std::vector<const char *> instance_extensions; // glfwGetRequiredInstanceExtensions
    std::function<VkResult(VkInstance, VkSurfaceKHR *)> create_surface;
    std::function<void(int &wide, int &high)> framebuffer_size; // pixels; 0 x 0 while minimised
};

extern const Renderer vulkan_renderer;
