// The Vulkan renderer's words for the stages of each way's data path: the
// command or object at each stage, as the diagram of key D names them.
#include "desktop/renderer/vulkan/path_words.h"

namespace
{

constexpr DataPathWords kVulkanWords = {
    .stage = {{
        {"ripple pipeline (fragment shader)", "float target image", "vkCmdCopyImageToBuffer", "vertex buffer",
         "mesh, vkCmdDrawIndexed"},
        {"ripple arithmetic on 1 core", "the frame's mapped staging buffer", "vkCmdCopyBuffer", "vertex buffer",
         "mesh, vkCmdDrawIndexed"},
        {"ripple arithmetic on every core", "the frame's mapped staging buffer", "vkCmdCopyBuffer", "vertex buffer",
         "mesh, vkCmdDrawIndexed"},
        {"ripple pipeline (fragment shader)", "float target image", "mesh's vertex shader samples the image"},
        {"field pipeline (vertex shader) into transform feedback", "the captured buffer bound as the vertex buffer",
         "mesh, vkCmdDrawIndexed"},
        {"compute pipeline, vkCmdDispatch", "storage buffer used as the vertex buffer", "mesh, vkCmdDrawIndexed"},
    }},
    // The target is made in this one format, which every Vulkan device renders to.
    .target_format = "R32G32B32A32_SFLOAT",
};

} // namespace

DataPathWords vulkan_data_path_words() { return kVulkanWords; }
