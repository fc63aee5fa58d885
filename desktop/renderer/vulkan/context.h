// The Vulkan renderer's objects, under the names its files share: the device
// and the window's swapchain (device.cpp), the field's and the window's objects
// (objects.cpp), and the frame's commands (record.cpp).
#pragma once

#include "core/frame.h"
#include "core/png_decode.h"
#include "core/ripple_params.h"
#include "desktop/renderer/vulkan/frame_uniforms.h"
#include "desktop/renderer/vulkan/renderer.h"

#include <vulkan/vulkan.h>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

constexpr int kFramesInFlight = 2;
constexpr VkSampleCountFlagBits kWindowSamples = VK_SAMPLE_COUNT_4_BIT;
constexpr VkFormat kFieldFormat = VK_FORMAT_R32G32B32A32_SFLOAT;
constexpr VkFormat kDepthFormat = VK_FORMAT_D32_SFLOAT;
// Characters of text a frame: the key list and the status line, with room.
constexpr std::size_t kTextCells = 4096;

// The descriptor bindings of the one set every pipeline shares (shaders/frame.glsl).
enum Binding : uint32_t {
    frame_uniforms = 0,
    logo_image = 1,
    angle_image = 2,
    ring_depth_image = 3,
    target_image = 4,
    ramp_image = 5,
    glyph_buffer = 6,
    field_storage = 7,
};
constexpr uint32_t kBindings = 8;

struct PushConstants {
    int32_t ring = 0, glyph_high = 0;
    std::array<int32_t, 2> pad{};
    std::array<float, 4> text_color{};
};

// One character of text: its cell's bottom-left corner, its code, its cell's size.
struct TextCell {
    int32_t x, y, code, size;
};

// Where an object's memory comes from: one allocation of its own from 1 MB
// up, below that a place in a block an arena shares among many (best
// practices: few allocations, none small). An arena's blocks go all at once,
// when the objects made from it have gone.
enum class Arena { objects, swapchain, transient };
constexpr std::size_t kArenas = 3;
struct MemoryBlock {
    VkDeviceMemory memory = VK_NULL_HANDLE;
    uint32_t type = 0;
    VkDeviceSize size = 0, used = 0;
    void *mapped = nullptr;
};

struct Buffer {
    VkBuffer buffer = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE; // of its own; none in an arena's block
    void *mapped = nullptr;                 // host-visible buffers only
    VkDeviceSize size = 0;
};

struct Image {
    VkImage image = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE; // of its own; none in an arena's block
    VkImageView view = VK_NULL_HANDLE;
};

// Timestamps of one frame: the field pass's two, the mesh pass's two.
enum Stamp : uint32_t { field_begin, field_end, mesh_begin, mesh_end, kStamps };

// What a frame in flight owns: nothing in it is touched until its fence says
// the frame that last used it is done.
struct Slot {
    VkCommandPool pool = VK_NULL_HANDLE;
    VkCommandBuffer commands = VK_NULL_HANDLE;
    VkFence done = VK_NULL_HANDLE;
    VkSemaphore acquired = VK_NULL_HANDLE;
    VkQueryPool queries = VK_NULL_HANDLE;
    Buffer uniforms, staging, text;
    VkDescriptorSet set = VK_NULL_HANDLE;
    // The frame last recorded here: whether it was submitted, timed, and its
    // processor's part of the field pass.
    bool submitted = false, timed = false;
    double processor_ms = 0.0;
    uint32_t text_cells = 0;
};

struct Swapchain {
    VkSwapchainKHR swapchain = VK_NULL_HANDLE;
    VkExtent2D extent{};
    std::vector<VkImage> images;
    std::vector<VkImageView> views;
    // One a swapchain image: the image's rendering is done, it may be presented.
    std::vector<VkSemaphore> rendered;
    Image colour, depth; // the 4-sample attachments resolved into the image
    bool stale = false;  // out of date or suboptimal: made again before the next frame
};

struct VulkanState {
    VulkanWindow window;
    bool have_window = false;

    VkInstance instance = VK_NULL_HANDLE;
    VkDebugUtilsMessengerEXT messenger = VK_NULL_HANDLE;
    VkSurfaceKHR surface = VK_NULL_HANDLE;
    VkPhysicalDevice gpu = VK_NULL_HANDLE;
    VkDevice device = VK_NULL_HANDLE;
    uint32_t family = 0;
    VkQueue queue = VK_NULL_HANDLE;
    VkPhysicalDeviceProperties properties{};
    VkPhysicalDeviceMemoryProperties memory{};
    std::array<std::vector<MemoryBlock>, kArenas> arenas;
    // The needs that add a figure or a way, as the report found them.
    bool timestamps = false, fetch_sampled = false, transform_feedback = false, compute_queue = false;
    int timestamp_bits = 64; // of the queue's timestamps
    VkSurfaceFormatKHR surface_format{};
    Swapchain swapchain;

    int n = 0;                                // the field is n x n
    const DecodedImage *logo_image = nullptr; // as the platform decoded it, kept by it
    Image target, field_depth, ring_depth, logo, angle_map, ramp;
    VkSampler linear = VK_NULL_HANDLE, nearest = VK_NULL_HANDLE;
    Buffer vbo, ibo, grid, torus_vertices, torus_indices, glyphs;
    std::array<uint32_t, 3> torus_first{}, torus_count{};
    std::array<int32_t, 3> torus_base{};

    VkDescriptorSetLayout set_layout = VK_NULL_HANDLE;
    VkDescriptorPool descriptor_pool = VK_NULL_HANDLE;
    VkPipelineLayout layout = VK_NULL_HANDLE;
    VkPipeline ripple = VK_NULL_HANDLE, rings = VK_NULL_HANDLE, ring_depth_only = VK_NULL_HANDLE,
               feedback = VK_NULL_HANDLE, compute = VK_NULL_HANDLE, preview = VK_NULL_HANDLE, mesh = VK_NULL_HANDLE,
               mesh_lines = VK_NULL_HANDLE, fetch = VK_NULL_HANDLE, fetch_lines = VK_NULL_HANDLE, text = VK_NULL_HANDLE;

    std::array<Slot, kFramesInFlight> slots;
    uint64_t frame = 0;
    // The swapchain image draw_frame rendered, for vulkan_present.
    uint32_t image_index = 0;
    bool image_pending = false;
    bool acquire_unwaited = false; // its acquire's semaphore, until a submission waits for it
    bool lost = false;
    std::string failure;                         // the first failure's line that no caller has taken yet
    VertexPath last_path = VertexPath::readback; // of the last frame drawn
    // VK_EXT_transform_feedback's commands, from the device.
    PFN_vkCmdBindTransformFeedbackBuffersEXT bind_feedback_buffers = nullptr;
    PFN_vkCmdBeginTransformFeedbackEXT begin_feedback = nullptr;
    PFN_vkCmdEndTransformFeedbackEXT end_feedback = nullptr;
};
// The renderer's one set, made at its first use and living as long as the program.
VulkanState &vulkan_state();

// device.cpp: the instance, the device and its report; the swapchain.
bool make_device(std::string &why);
bool make_swapchain(std::string &why);
void destroy_swapchain();
void destroy_device();
// The window's framebuffer size; 0 x 0 while minimised.
VkExtent2D window_extent();
// A command's result: true on VK_SUCCESS. A failure keeps the contract's one
// line for it ("vkAllocateMemory failed: VK_ERROR_OUT_OF_DEVICE_MEMORY"), the
// first since the last take_failure, and a lost device also makes
// vulkan_device_lost() true. While a failure waits to be taken, the makers
// below make nothing, so nothing is recorded over an object that is not there.
bool vk_ok(VkResult result, const char *command);
bool failed();
std::string take_failure();
const char *result_name(VkResult result);
// The window of Renderer::start, for the next make_objects; the line of a lost device.
void vulkan_use_window(VulkanWindow window);
extern const char *const kVulkanDeviceLost;

// objects.cpp: memory, buffers, images and every object of the field and the window.
uint32_t memory_type(uint32_t bits, VkMemoryPropertyFlags flags);
Buffer make_buffer(VkDeviceSize size, VkBufferUsageFlags usage, bool host_visible, Arena arena = Arena::objects);
// An image of one level and layer with its memory and a view of all of it.
Image make_image(VkImageType type, uint32_t w, uint32_t h, VkFormat format, VkImageUsageFlags usage,
                 VkImageAspectFlags aspect, VkSampleCountFlagBits samples = VK_SAMPLE_COUNT_1_BIT,
                 Arena arena = Arena::objects);
// Frees the arena's blocks, once no object lies in them.
void release_arena(Arena arena);
// A fence made signalled, as a slot's starts.
bool make_fence(VkFence &fence);
// How long a wait for the device may take before it is taken for lost: some
// hundred times a frame of the largest field on the processor.
constexpr uint64_t kFenceWaitNs = 30'000'000'000;
// Waits for `fence`, at most kFenceWaitNs; false on a failure, and on the
// timeout with its line and the device taken for lost.
bool wait_for_fence(VkFence fence);
// synchronization2's barriers, filled in one place: an image's whole colour
// or depth, a whole buffer, all memory; recorded together by pipeline_barrier.
VkImageMemoryBarrier2 image_barrier(VkImage image, VkImageAspectFlags aspect, VkImageLayout from, VkImageLayout to,
                                    VkPipelineStageFlags2 src, VkAccessFlags2 src_access, VkPipelineStageFlags2 dst,
                                    VkAccessFlags2 dst_access);
VkBufferMemoryBarrier2 buffer_barrier(VkBuffer buffer, VkPipelineStageFlags2 src, VkAccessFlags2 src_access,
                                      VkPipelineStageFlags2 dst, VkAccessFlags2 dst_access);
VkMemoryBarrier2 memory_barrier(VkPipelineStageFlags2 src, VkAccessFlags2 src_access, VkPipelineStageFlags2 dst,
                                VkAccessFlags2 dst_access);
void pipeline_barrier(VkCommandBuffer c, std::span<const VkMemoryBarrier2> memory,
                      std::span<const VkBufferMemoryBarrier2> buffers, std::span<const VkImageMemoryBarrier2> images);
// Commands recorded by `record` into a command buffer of their own, submitted
// and waited for (the set-up's uploads, the probe's read-backs); false on a failure.
bool run_once(const std::function<void(VkCommandBuffer)> &record);
void destroy_buffer(Buffer &b);
void destroy_image(Image &i);
bool make_objects_for_field(std::string &why);
// The window pass's pipelines, which depend on the swapchain's format only.
bool make_window_pipelines(std::string &why);
void destroy_objects();

// record.cpp: one frame's commands into the slot's command buffer, begun.
void record_frame(Slot &slot, const FramePlan &plan, uint32_t image, bool timed);
// A pass alone, as the frame records it: for the bench, and a check frame's
// timed passes.
void record_pass(Slot &slot, FramePass pass, const FramePlan &plan, uint32_t image, bool timed);
// The processor's part of cpu and cpu-threads, into the slot's staging buffer.
void compute_processor_field(Slot &slot, const FieldPlan &field);
void setup_processor_field();
void stop_processor_field();

// The shaders' SPIR-V, embedded at build time (shaders.cpp).
struct Spirv {
    const uint32_t *words;
    std::size_t bytes;
};
enum class Shader {
    ripple_vert,
    ripple_frag,
    rings_vert,
    rings_frag,
    preview_vert,
    preview_frag,
    mesh_vert,
    mesh_fetch_vert,
    mesh_frag,
    text_vert,
    text_frag,
    field_comp,
    feedback_vert,
};
Spirv shader_spirv(Shader s);
