// The table of the desktop's APIs, with the renderers this build has.
#include "desktop/platform/apis.h"

#include "desktop/renderer/opengl/renderer.h"
#if ONDALIX_VULKAN
#include "desktop/renderer/vulkan/renderer.h"
#define ONDALIX_VULKAN_RENDERER &vulkan_renderer
#else
#define ONDALIX_VULKAN_RENDERER nullptr
#endif

const std::array<DesktopApiRow, 2> kDesktopApis = {{
    {DesktopApi::opengl, "opengl", " (the default)", true, &opengl2_renderer},
    {DesktopApi::vulkan, "vulkan", " (on Linux)", false, ONDALIX_VULKAN_RENDERER},
}};

const DesktopApiRow &desktop_api(DesktopApi api) { return kDesktopApis[static_cast<std::size_t>(api)]; }
