// The tests' probe of the Vulkan renderer (testing.h): the hooks a frame calls
// in the tests' build, and the read-backs of the window, the field and the target.
#include "desktop/renderer/vulkan/context.h"
#include "desktop/renderer/vulkan/testing.h"

#include <cstring>

namespace
{

// The renderer's state is shared by reference, so the read-backs below see whatever the last
// recorded frame left in its objects.
VulkanState &vk = vulkan_state();

// The frame's accesses to the objects the frames in flight share; cleared, not freed, each frame.
std::vector<VulkanAccess> accesses;
// Grows by one entry with each probe_reading and is emptied by vulkan_take_readings, not by the
// start of a frame as the accesses are.
std::vector<VulkanReading> readings;
bool skip_frame_barrier = false;
bool hold_field = false;
std::function<void(const std::string &)> on_validation;

constexpr VkPipelineStageFlags2 kTargetReaders =
    VK_PIPELINE_STAGE_2_VERTEX_SHADER_BIT | VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT;
// Transform feedback's stage and access bits may stand in a barrier only where the device has the
// feature enabled. Elsewhere this and feedback_write give zero, which leaves the masks they are
// combined into unchanged.
VkPipelineStageFlags2 feedback_stage()
{
    return vk.transform_feedback ? VK_PIPELINE_STAGE_2_TRANSFORM_FEEDBACK_BIT_EXT : VK_PIPELINE_STAGE_2_NONE;
}
VkAccessFlags2 feedback_write()
{
    return vk.transform_feedback ? VK_ACCESS_2_TRANSFORM_FEEDBACK_WRITE_BIT_EXT : VK_ACCESS_2_NONE;
}
std::string withheld; // a need's row that reads as unmet on every device

// A host-visible buffer of `size` bytes that `record` copies into, once the
// device is idle; its bytes, or none on a failure.
std::vector<unsigned char> read_back(VkDeviceSize size, const std::function<void(VkCommandBuffer, VkBuffer)> &record)
{
    std::vector<unsigned char> out;
    // Frames in flight may still be writing what is about to be copied, so the device is drained
    // first. A failure here reaches the caller as an empty vector and nothing else.
    if (vk.device == VK_NULL_HANDLE || !vk_ok(vkDeviceWaitIdle(vk.device), "vkDeviceWaitIdle")) {
        take_failure();
        return out;
    }
    Buffer host = make_buffer(size, VK_BUFFER_USAGE_TRANSFER_DST_BIT, true, Arena::transient);
    const bool done = run_once([&](VkCommandBuffer c) {
        record(c, host.buffer);
        // Waiting for the submission to finish does not by itself make the device's writes visible
        // to the processor. Without this barrier to the host stage the memcpy below could read
        // stale bytes.
        const std::array<VkMemoryBarrier2, 1> after = {
            memory_barrier(VK_PIPELINE_STAGE_2_COPY_BIT, VK_ACCESS_2_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_2_HOST_BIT,
                           VK_ACCESS_2_HOST_READ_BIT)};
        pipeline_barrier(c, after, {}, {});
    });
    // The bytes are taken while the buffer is still mapped, before it is destroyed and its arena
    // released. If the commands failed or nothing is mapped, the result stays empty.
    if (done && host.mapped) {
        out.resize(size);
        std::memcpy(out.data(), host.mapped, size);
    }
    take_failure();
    destroy_buffer(host);
    release_arena(Arena::transient);
    return out;
}

// Gives n * n entries of four floats, row 0 first. The host buffer has the vertex buffer's size
// for both sources, so that size must hold the whole target: at n = 256, 65536 texels of 16 bytes,
// or 1048576 bytes.
std::vector<std::array<float, 4>> read_field(bool target)
{
    const uint32_t n = static_cast<uint32_t>(vk.n);
    const std::vector<unsigned char> bytes = read_back(vk.vbo.size, [&](VkCommandBuffer c, VkBuffer host) {
        if (!target) {
            // After whichever way wrote it last.
            const std::array<VkMemoryBarrier2, 1> before = {
                memory_barrier(VK_PIPELINE_STAGE_2_COPY_BIT | VK_PIPELINE_STAGE_2_COMPUTE_SHADER_BIT | feedback_stage(),
                               VK_ACCESS_2_TRANSFER_WRITE_BIT | VK_ACCESS_2_SHADER_WRITE_BIT | feedback_write(),
                               VK_PIPELINE_STAGE_2_COPY_BIT, VK_ACCESS_2_TRANSFER_READ_BIT)};
            pipeline_barrier(c, before, {}, {});
            const VkBufferCopy region{0, 0, vk.vbo.size};
            vkCmdCopyBuffer(c, vk.vbo.buffer, host, 1, &region);
            return;
        }
        // Each way's field pass leaves the target in the shader-read layout, which is what this
        // transition starts from.
        std::array<VkImageMemoryBarrier2, 1> b = {
            image_barrier(vk.target.image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                          VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, kTargetReaders, VK_ACCESS_2_NONE,
                          VK_PIPELINE_STAGE_2_COPY_BIT, VK_ACCESS_2_TRANSFER_READ_BIT)};
        pipeline_barrier(c, {}, {}, b);
        VkBufferImageCopy region{};
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        region.imageExtent = {n, n, 1};
        vkCmdCopyImageToBuffer(c, vk.target.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, host, 1, &region);
        // The target goes back to the layout the preview samples it in. A frame that keeps its
        // field records no field pass, and so would make no transition of its own.
        b[0] = image_barrier(vk.target.image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                             VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_PIPELINE_STAGE_2_COPY_BIT, VK_ACCESS_2_NONE,
                             kTargetReaders, VK_ACCESS_2_SHADER_READ_BIT);
        pipeline_barrier(c, {}, {}, b);
    });
    // A failed read_back has no bytes, so the caller gets an empty vector.
    std::vector<std::array<float, 4>> out(bytes.size() / sizeof(std::array<float, 4>));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof out[0]);
    return out;
}

} // namespace

// Both record_frame and record_pass call this first, so when passes are drawn alone the log holds
// the last pass, not the whole frame.
void probe_frame_begins() { accesses.clear(); }

void probe_access(VulkanAccess::Kind kind, const char *object, unsigned long long stages, unsigned long long then)
{
    accesses.push_back({kind, object, stages, then});
}

bool probe_skips_frame_barrier() { return skip_frame_barrier; }
// While this is true record_frame leaves out the field pass, and the vertex buffer and the target
// keep what an earlier frame put there. record_pass does not ask.
bool probe_holds_field() { return hold_field; }
void probe_reading(TimedPass pass, const PassReading &reading) { readings.push_back({pass, reading}); }
// True while a callback is set; handing vulkan_validate an empty function turns it off again.
bool probe_validates() { return static_cast<bool>(on_validation); }

// Best practices' warnings that stand, each for its reason.
const std::array<const char *, 1> kStanding = {
    // Transform feedback is meant for layers that emulate other APIs; it is
    // what the feedback way is made of.
    "UNASSIGNED-BestPractices-vkCreateDevice-specialuse-extension",
};
void probe_validation_message(const char *message)
{
    const std::string_view m(message);
    // A standing name is looked for anywhere in the text, and a message that holds one is dropped
    // before the callback sees it.
    for (const char *name : kStanding)
        if (m.find(name) != std::string_view::npos)
            return;
    // Calling an empty std::function throws, so a message that comes with no callback set is
    // dropped.
    if (on_validation)
        on_validation(message);
}

bool probe_withholds(const char *row) { return !withheld.empty() && withheld == row; }

void vulkan_validate(std::function<void(const std::string &)> on_message) { on_validation = std::move(on_message); }
void vulkan_withhold_need(const std::string &row) { withheld = row; }
void vulkan_skip_frame_barrier(bool skip) { skip_frame_barrier = skip; }
void vulkan_hold_field(bool hold) { hold_field = hold; }
std::vector<VulkanAccess> vulkan_frame_accesses() { return accesses; }

// The swap hands over the readings and leaves the list empty, so each reading is given out once.
std::vector<VulkanReading> vulkan_take_readings()
{
    std::vector<VulkanReading> out;
    out.swap(readings);
    return out;
}

// Feeds vk_ok the result a real loss would give, so that the renderer's own handling of it runs
// while the device itself is intact.
void vulkan_lose_device() { vk_ok(VK_ERROR_DEVICE_LOST, "the probe's lost device"); }

// Reads the field from where its way leaves it for the mesh: the vertex buffer if the way fills
// it, otherwise the target.
std::vector<std::array<float, 4>> vulkan_read_field() { return read_field(!vertex_way(vk.last_path).fills_vbo); }
std::vector<std::array<float, 4>> vulkan_read_field(VertexPath p) { return read_field(!vertex_way(p).fills_vbo); }
std::vector<std::array<float, 4>> vulkan_read_target() { return read_field(true); }

// Returns three bytes a pixel, the window's bottom row first. On any early return w and h are 0
// and the vector is empty.
std::vector<unsigned char> vulkan_read_window(int &w, int &h)
{
    w = h = 0;
    if (!vk.image_pending || vk.device == VK_NULL_HANDLE)
        return {};
    const VkExtent2D e = vk.swapchain.extent;
    const VkImage image = vk.swapchain.images[vk.image_index];
    const std::vector<unsigned char> bytes =
        read_back(VkDeviceSize{e.width} * e.height * 4, [&](VkCommandBuffer c, VkBuffer host) {
            // window_pass ends with the image in the present layout and with a barrier whose
            // second scope is the colour output stage. Starting from that same stage chains this
            // transition after it.
            std::array<VkImageMemoryBarrier2, 1> b = {
                image_barrier(image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR,
                              VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT,
                              VK_ACCESS_2_NONE, VK_PIPELINE_STAGE_2_COPY_BIT, VK_ACCESS_2_TRANSFER_READ_BIT)};
            pipeline_barrier(c, {}, {}, b);
            VkBufferImageCopy region{};
            region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
            region.imageExtent = {e.width, e.height, 1};
            vkCmdCopyImageToBuffer(c, image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, host, 1, &region);
            // The image may still be presented after the read, and presentation needs this layout
            // back.
            b[0] = image_barrier(image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                                 VK_IMAGE_LAYOUT_PRESENT_SRC_KHR, VK_PIPELINE_STAGE_2_COPY_BIT, VK_ACCESS_2_NONE,
                                 VK_PIPELINE_STAGE_2_NONE, VK_ACCESS_2_NONE);
            pipeline_barrier(c, {}, {}, b);
        });
    if (bytes.empty())
        return {};
    w = static_cast<int>(e.width);
    h = static_cast<int>(e.height);
    const bool bgra = vk.surface_format.format == VK_FORMAT_B8G8R8A8_UNORM;
    std::vector<unsigned char> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    for (int y = 0; y < h; ++y) {
        // The image holds its top row first and the result its bottom row first. With h = 3, y = 0
        // reads row 2 and y = 2 reads row 0; with w = 4 that first row starts at byte 32.
        const unsigned char *row = bytes.data() + static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) * 4;
        unsigned char *to = out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 3;
        for (int x = 0; x < w; ++x) {
            const unsigned char *p = row + 4 * x;
            // Red and blue trade places for a BGRA surface: the bytes 10, 20, 30, 255 become 30,
            // 20, 10. The fourth byte is dropped.
            to[3 * x + 0] = bgra ? p[2] : p[0];
            to[3 * x + 1] = p[1];
            to[3 * x + 2] = bgra ? p[0] : p[2];
        }
    }
    return out;
}
