// The window the Vulkan renderer presents to: freeglut makes only OpenGL
// windows, so this one comes from GLFW (on X11); a build without GLFW says so.
#pragma once

// The 800 by 600 window "Ondalix", named for desktops as the freeglut one is,
// handed to the Vulkan renderer as the renderer in use. When the window system
// or GLFW fails, the line that says why and the end of the process with a
// failure status.
void create_vulkan_window(int argc, char **argv);

// Frames until the window is closed: its events (keys, pointer, size), then one
// frame in the loop's order ending in the present; while the window has no
// pixels (minimised) it waits for events instead. The exit status.
int run_vulkan_window();
