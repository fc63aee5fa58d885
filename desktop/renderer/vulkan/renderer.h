// The Vulkan renderer behind the renderer contract (core/renderer.h), and what
// it needs of the window it presents to. The platform hands over the window
// before make_objects; the renderer makes the instance, the surface, the device
// and the swapchain from it, and prints its start-up report in make_objects.
#pragma once

#include "core/renderer.h"

#include <vulkan/vulkan.h>

#include <functional>
#include <vector>

// The window the renderer presents to, given by the platform before make_objects.
struct VulkanWindow {
    std::vector<const char *> instance_extensions; // glfwGetRequiredInstanceExtensions
    std::function<VkResult(VkInstance, VkSurfaceKHR *)> create_surface;
    std::function<void(int &wide, int &high)> framebuffer_size; // pixels; 0 x 0 while minimised
};
void vulkan_use_window(VulkanWindow window);

// Where the GL platform swaps buffers: presents the image draw_frame drew. The
// swapchain is made again here (and in draw_frame) when the window's size
// changed or the surface says so; while framebuffer_size gives 0 x 0, draw_frame
// and vulkan_present do nothing, and the platform waits for events.
void vulkan_present();

// True once draw_frame or vulkan_present has met VK_ERROR_DEVICE_LOST: the
// platform then tells it in words (kVulkanDeviceLost) and calls
// vulkan_renderer.remake_objects, which makes every object again for the same
// field and logo, and on false prints its line and ends with a failure status,
// as for make_objects. Until then frames draw nothing.
bool vulkan_device_lost();
extern const char *const kVulkanDeviceLost;

// Waits until the device has done everything asked of it: the bench's end of a
// frame, as glFinish is the GL's.
void vulkan_finish();

extern const Renderer vulkan_renderer;
