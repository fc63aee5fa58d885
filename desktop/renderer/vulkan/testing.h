// The probe: what the in-process tests and the bench ask of the Vulkan
// renderer beyond the contract (the validation layer's messages, the pixels
// and the field of a frame, the barriers between frames, the readings of the
// passes' times, a lost device, and the frame without its field pass). Built
// only into the tests' and the bench's renderer (ondalix_vulkan_probed_renderer).
#pragma once

#include "core/timing.h"
#include "core/vertices.h"
#include "desktop/renderer/vulkan/probe_hooks.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

// Before make_objects: the validation layer with its synchronisation checks,
// each message of warning or error severity handed to `on_message`. An empty
// function leaves the layer out again.
void vulkan_validate(std::function<void(const std::string &message)> on_message);

// From the next make_objects or remake_objects on, the report's row `row`
// reads as unmet on every device; an empty row withholds none.
void vulkan_withhold_need(const std::string &row);

// The window image the calls since the last present drew, waited for: w x h
// pixels of R, G, B, bottom row first as the GL's glReadPixels gives them;
// empty when nothing was drawn since.
std::vector<unsigned char> vulkan_read_window(int &w, int &h);

// The field the last frame's mesh drew, waited for: the vertex buffer, or the
// float target for the way whose mesh reads the target itself; or that of way p.
std::vector<std::array<float, 4>> vulkan_read_field();
std::vector<std::array<float, 4>> vulkan_read_field(VertexPath p);
// The float target alone, waited for.
std::vector<std::array<float, 4>> vulkan_read_target();

// Leaves out the wait at the start of each frame that keeps its writes behind
// the frame before's reads and writes (for the test that must notice it); the
// target's change of layout stays.
void vulkan_skip_frame_barrier(bool skip);
// The barriers and accesses of the shared objects (the vertex buffer, the
// float target, the rings' depth) as the last frame recorded them, in order.
std::vector<VulkanAccess> vulkan_frame_accesses();

// Every reading of a pass's time the renderer handed to its PassTimer since
// the last call, in order.
struct VulkanReading {
    TimedPass pass;
    PassReading reading;
};
std::vector<VulkanReading> vulkan_take_readings();

// While on, draw_frame leaves the field pass out: the window passes draw the
// field the last field pass left (the bench's floor).
void vulkan_hold_field(bool hold);

// Acts as though the device had reported VK_ERROR_DEVICE_LOST.
void vulkan_lose_device();
