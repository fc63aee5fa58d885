// The Vulkan renderer's in-process tests: the renderer on a GLFW window of its
// own beside the GL renderer's freeglut window, on the same private display,
// with the validation layer's synchronisation checks on.
#pragma once

#include "core/frame.h"
#include "tests/desktop/support/gl_helpers.h"

#include <string>
#include <vector>

// Every message of warning or error severity the layer gave since the last call.
std::vector<std::string> take_validation_messages();
// Stdout of the renderer's make_objects.
const std::string &vulkan_startup_output();

// One frame of the demo state on the Vulkan renderer: its step, its plan, the
// frame and the present.
void vulkan_frame();
// The same, its window's pixels as a Picture (RGB, bottom row first).
Picture vulkan_frame_picture();
// The framebuffer size the window reports to the renderer; -1 x -1: the window's own.
void report_window_size(int w, int h);
// Resizes the Vulkan window and waits until it has the size.
void resize_vulkan_window(int w, int h);
