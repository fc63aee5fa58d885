// The Vulkan renderer when the driver fails it: an allocation, a pipeline, a
// submission, a wait that does not end. This binary's own definitions of those
// commands stand in front of the loader's; while a fault is set they give its
// result instead of calling the driver, and otherwise pass the call on. Each
// failure ends in its one line and false, or a frame left out, and no hang.
#include "desktop/renderer/vulkan/renderer.h"
#include "desktop/renderer/vulkan/testing.h"
#include "tests/desktop/vulkan/vulkan_window.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// The command that fails, the result it gives, and for how many calls (-1: every call).
struct Fault {
    const char *command = "";
    VkResult result = VK_SUCCESS;
    int calls = 0;
};
Fault fault;

bool fails(const char *command)
{
    if (fault.calls == 0 || std::strcmp(command, fault.command) != 0)
        return false;
    if (fault.calls > 0)
        --fault.calls;
    return true;
}

template <typename F> F next(const char *name) { return reinterpret_cast<F>(dlsym(RTLD_NEXT, name)); }

} // namespace

extern "C" {

VKAPI_ATTR VkResult VKAPI_CALL vkAllocateMemory(VkDevice device, const VkMemoryAllocateInfo *info,
                                                const VkAllocationCallbacks *callbacks, VkDeviceMemory *memory)
{
    if (fails("vkAllocateMemory")) {
        *memory = VK_NULL_HANDLE;
        return fault.result;
    }
    static const auto real = next<PFN_vkAllocateMemory>("vkAllocateMemory");
    return real(device, info, callbacks, memory);
}

VKAPI_ATTR VkResult VKAPI_CALL vkCreateGraphicsPipelines(VkDevice device, VkPipelineCache cache, uint32_t count,
                                                         const VkGraphicsPipelineCreateInfo *infos,
                                                         const VkAllocationCallbacks *callbacks, VkPipeline *pipelines)
{
    if (fails("vkCreateGraphicsPipelines")) {
        for (uint32_t i = 0; i < count; ++i)
            pipelines[i] = VK_NULL_HANDLE;
        return fault.result;
    }
    static const auto real = next<PFN_vkCreateGraphicsPipelines>("vkCreateGraphicsPipelines");
    return real(device, cache, count, infos, callbacks, pipelines);
}

VKAPI_ATTR VkResult VKAPI_CALL vkQueueSubmit2(VkQueue queue, uint32_t count, const VkSubmitInfo2 *submits,
                                              VkFence fence)
{
    if (fails("vkQueueSubmit2"))
        return fault.result;
    static const auto real = next<PFN_vkQueueSubmit2>("vkQueueSubmit2");
    return real(queue, count, submits, fence);
}

VKAPI_ATTR VkResult VKAPI_CALL vkWaitForFences(VkDevice device, uint32_t count, const VkFence *fences, VkBool32 all,
                                               uint64_t timeout)
{
    if (fails("vkWaitForFences"))
        return fault.result;
    static const auto real = next<PFN_vkWaitForFences>("vkWaitForFences");
    return real(device, count, fences, all, timeout);
}

} // extern "C"

namespace
{

class VulkanFault : public testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_NE(vulkan_startup_output().find("llvmpipe"), std::string::npos) << vulkan_startup_output();
        take_validation_messages();
    }
    void TearDown() override
    {
        fault = Fault{};
        for (const std::string &m : take_validation_messages())
            ADD_FAILURE() << "validation: " << m;
    }
};

bool objects_lost()
{
    std::string why;
    return vulkan_renderer.objects_lost(why);
}

bool remake(std::string &why)
{
    testing::internal::CaptureStdout();
    const bool made = vulkan_renderer.remake_objects(why) == Answer::yes;
    testing::internal::GetCapturedStdout();
    return made;
}

// A frame that draws: the clear colour in the window's top-right corner.
void expect_frames_draw()
{
    for (int i = 0; i < 3; ++i)
        vulkan_frame();
    const Picture p = vulkan_frame_picture();
    ASSERT_EQ(p.width, demo.winwide);
    ASSERT_FALSE(p.rgb.empty());
    EXPECT_NEAR(p.at(p.width - 2, p.height - 2)[2], 128, 1);
}

// While making the objects: false, and the one line naming the command and its result.
TEST_F(VulkanFault, MakingTheObjectsFailsWithTheCommandsLine)
{
    const struct {
        const char *command;
        VkResult result;
        const char *line;
    } cases[] = {
        {"vkAllocateMemory", VK_ERROR_OUT_OF_DEVICE_MEMORY, "vkAllocateMemory failed: VK_ERROR_OUT_OF_DEVICE_MEMORY"},
        {"vkAllocateMemory", VK_ERROR_OUT_OF_HOST_MEMORY, "vkAllocateMemory failed: VK_ERROR_OUT_OF_HOST_MEMORY"},
        {"vkCreateGraphicsPipelines", VK_ERROR_OUT_OF_HOST_MEMORY,
         "vkCreateGraphicsPipelines failed: VK_ERROR_OUT_OF_HOST_MEMORY"},
        {"vkQueueSubmit2", VK_ERROR_OUT_OF_DEVICE_MEMORY, "vkQueueSubmit2 failed: VK_ERROR_OUT_OF_DEVICE_MEMORY"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        fault = {c.command, c.result, -1};
        std::string why;
        EXPECT_FALSE(remake(why));
        EXPECT_EQ(why, c.line);
        fault = Fault{};
        ASSERT_TRUE(remake(why)) << why;
        expect_frames_draw();
    }
}

// A frame's submission that fails leaves that frame out with its line on
// standard error; the frames after it draw, with no wait left unended.
TEST_F(VulkanFault, AFailedSubmissionLeavesOneFrameOutAndNoFenceUnsignalled)
{
    for (const VertexPath p : {VertexPath::readback, VertexPath::compute}) {
        SCOPED_TRACE(vertex_path_name(p));
        demo.vertices = p;
        std::string why;
        ASSERT_TRUE(vulkan_renderer.prepare_path(p, why)) << why;
        vulkan_frame();
        fault = {"vkQueueSubmit2", VK_ERROR_OUT_OF_HOST_MEMORY, 1};
        testing::internal::CaptureStderr();
        vulkan_frame();
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(told, "vkQueueSubmit2 failed: VK_ERROR_OUT_OF_HOST_MEMORY\n");
        EXPECT_EQ(fault.calls, 0);
        // Both slots' fences are waited for before the frames after it.
        expect_frames_draw();
        EXPECT_FALSE(objects_lost());
    }
}

// A wait for a frame that does not end in its bound: the line says so, and
// the device is taken for lost, to be made again; the frames after it draw.
TEST_F(VulkanFault, AWaitPastItsBoundEndsInALineAndALostDevice)
{
    vulkan_frame();
    fault = {"vkWaitForFences", VK_TIMEOUT, 1};
    testing::internal::CaptureStderr();
    vulkan_frame();
    vulkan_frame();
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(told, "vkWaitForFences waited 30 s for a frame and gave VK_TIMEOUT\n");
    ASSERT_TRUE(objects_lost());
    std::string why;
    ASSERT_TRUE(remake(why)) << why;
    expect_frames_draw();
}

} // namespace
