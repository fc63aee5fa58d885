// The graphics APIs the desktop's window draws with, one row each: the name
// --api takes, what the usage text says of it, and its Renderer. The platform,
// the bench and the tests take their lists of APIs from this table alone.
#pragma once

#include "core/renderer.h"

#include <array>
#include <string_view>

// OpenGL first, the default.
enum class DesktopApi { opengl, vulkan };

struct DesktopApiRow {
    DesktopApi api;
    std::string_view name;  // --api NAME, the tests' and the bench's name for it
    const char *usage_note; // after the name in the usage text
    bool on_windows;        // the Windows build draws with it
    // Null in a build without it (Windows has no Vulkan renderer).
    const Renderer *renderer;
};

extern const std::array<DesktopApiRow, 2> kDesktopApis;

const DesktopApiRow &desktop_api(DesktopApi api);
