// The Vulkan renderer's contract: its objects made in order, two frames in
// flight, the swapchain made again when the window asks, a lost device made
// again, and the passes' times from timestamps.
#include "desktop/renderer/vulkan/renderer.h"

#include "desktop/renderer/thread_pool.h"
#include "desktop/renderer/vulkan/context.h"
#include "desktop/renderer/vulkan/testing.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace
{

VulkanState &vk = vulkan_state();

using Clock = std::chrono::steady_clock;

// The status line's times by the core's rules. A timestamp is written once
// the work recorded before it is done, so a pair brackets its pass: no check
// frames against a wait are needed.
PassTimer timer(false);
// Per slot: each pass's generation when it was stamped, and whether it was.
struct SlotStamps {
    std::array<unsigned, kTimedPasses> generation{};
    std::array<bool, kTimedPasses> stamped{};
};
std::array<SlotStamps, kFramesInFlight> slot_stamps{};

const PathNeedsTable path_needs = {{
    {}, // readback
    {}, // cpu
    {}, // cpu-threads
    {.vertex_textures = true},
    {.unmade = "feedback needs VK_EXT_transform_feedback, which this Vulkan device does not have"},
    {.unmade = "compute needs a queue that computes, which this Vulkan device does not have"},
}};

std::array<std::string, kVertexPaths> problems;
VertexPathSet runnable = path_bit(VertexPath::readback);

// The field's size and logo of the last make_objects, for remake_objects.
int field_n = 0;
const DecodedImage *field_logo = nullptr;

double now_ms() { return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count(); }

// The slot's readings, back with its fence: each pass's pair of timestamps.
void collect_times(std::size_t at)
{
    Slot &slot = vk.slots[at];
    if (!slot.timed)
        return;
    slot.timed = false;
    std::array<uint64_t, 2 * kStamps> stamps{};
    const VkResult r =
        vkGetQueryPoolResults(vk.device, slot.queries, 0, kStamps, sizeof stamps, stamps.data(), 2 * sizeof(uint64_t),
                              VK_QUERY_RESULT_64_BIT | VK_QUERY_RESULT_WITH_AVAILABILITY_BIT);
    const double period = static_cast<double>(vk.properties.limits.timestampPeriod);
    for (const TimedPass pass : {TimedPass::field, TimedPass::mesh}) {
        const std::size_t i = static_cast<std::size_t>(pass);
        if (!slot_stamps[at].stamped[i])
            continue;
        const Stamp begin = pass == TimedPass::field ? field_begin : mesh_begin;
        const Stamp end = pass == TimedPass::field ? field_end : mesh_end;
        PassReading reading;
        reading.available = (r == VK_SUCCESS || r == VK_NOT_READY) && stamps[2 * begin + 1] && stamps[2 * end + 1];
        // Ticks into nanoseconds; the counter's width is that of the queue's timestamps.
        reading.start_ns = static_cast<uint64_t>(static_cast<double>(stamps[2 * begin]) * period);
        reading.end_ns = static_cast<uint64_t>(static_cast<double>(stamps[2 * end]) * period);
        reading.counter_bits = vk.timestamp_bits;
        timer.add_reading(pass, slot_stamps[at].generation[i], reading,
                          pass == TimedPass::field ? slot.processor_ms : 0.0);
    }
}

void check_vertex_paths();

bool make_everything(std::string &why)
{
    vk.n = field_n;
    vk.logo_image = field_logo;
    if (!make_device(why) || !make_objects_for_field(why) || !make_swapchain(why) || !make_window_pipelines(why))
        return false;
    check_vertex_paths();
    return true;
}

void destroy_everything()
{
    if (vk.device != VK_NULL_HANDLE)
        vkDeviceWaitIdle(vk.device);
    destroy_swapchain();
    destroy_objects();
    destroy_device();
    vk.frame = 0;
    vk.image_pending = false;
}

Answer start(const void *surface, std::string &why)
{
    if (!surface) {
        why = "The Vulkan renderer was started on no window.";
        return Answer::no;
    }
    vulkan_use_window(*static_cast<const VulkanWindow *>(surface));
    return Answer::yes;
}

// Vulkan answers every call at once.
Answer answer(std::string &why)
{
    why = "The Vulkan renderer has no answer on its way.";
    return Answer::no;
}

// Made again from the start: a second call replaces every object of the first.
Answer make_objects(int n, const DecodedImage &logo, std::string &why)
{
    destroy_everything();
    vk.lost = false;
    field_n = n;
    field_logo = &logo;
    return make_everything(why) ? Answer::yes : Answer::no;
}

bool objects_lost(std::string &why)
{
    if (vk.lost)
        why = kVulkanDeviceLost;
    return vk.lost;
}

// Every object again, for the same field and logo; the demo state is the
// platform's and stays. The ways need nothing beyond the objects made here
// but cpu-threads' workers, which stay.
Answer remake_objects(std::string &why)
{
    destroy_everything();
    vk.lost = false;
    return make_everything(why) ? Answer::yes : Answer::no;
}

bool prepare_path(VertexPath p, std::string &why)
{
    why = problems[static_cast<std::size_t>(p)];
    if (!why.empty())
        return false;
    if (p == VertexPath::cpu_threads)
        start_row_pool();
    return true;
}

VertexPathSet runnable_paths() { return runnable; }

// False when there is no swapchain to draw into: a minimised window, a lost
// device. The swapchain is made again for a new size, or once it is out of
// date or suboptimal, between presented images.
bool ready_swapchain()
{
    if (vk.lost || vk.device == VK_NULL_HANDLE)
        return false;
    if (vk.image_pending)
        return true;
    const VkExtent2D extent = window_extent();
    if (extent.width == 0 || extent.height == 0)
        return false;
    Swapchain &s = vk.swapchain;
    if (s.stale || s.swapchain == VK_NULL_HANDLE || extent.width != s.extent.width ||
        extent.height != s.extent.height) {
        if (device_lost(vkDeviceWaitIdle(vk.device)))
            return false;
        destroy_swapchain();
        std::string why;
        if (!make_swapchain(why))
            return false;
    }
    return s.swapchain != VK_NULL_HANDLE;
}

// The slot of this submission, once the one that last used it is done.
Slot *next_slot(std::size_t &at)
{
    at = static_cast<std::size_t>(vk.frame % kFramesInFlight);
    Slot &slot = vk.slots[at];
    if (device_lost(vkWaitForFences(vk.device, 1, &slot.done, VK_TRUE, UINT64_MAX)))
        return nullptr;
    collect_times(at);
    return &slot;
}

// The image the window passes draw into until the present: the one acquired
// for the first of them, its semaphore waited for by that first submission.
bool acquire(Slot &slot)
{
    if (vk.image_pending)
        return true;
    uint32_t image = 0;
    const VkResult r =
        vkAcquireNextImageKHR(vk.device, vk.swapchain.swapchain, UINT64_MAX, slot.acquired, VK_NULL_HANDLE, &image);
    if (device_lost(r))
        return false;
    if (r == VK_ERROR_OUT_OF_DATE_KHR) {
        vk.swapchain.stale = true;
        return false;
    }
    // A suboptimal image is still drawn and shown; the swapchain is made again after.
    if (r == VK_SUBOPTIMAL_KHR)
        vk.swapchain.stale = true;
    if (r != VK_SUCCESS && r != VK_SUBOPTIMAL_KHR)
        return false;
    vk.image_index = image;
    vk.image_pending = true;
    vk.acquire_unwaited = true;
    return true;
}

bool submit(Slot &slot)
{
    vkEndCommandBuffer(slot.commands);
    vkResetFences(vk.device, 1, &slot.done);
    const VkPipelineStageFlags wait = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    VkSubmitInfo info{};
    info.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
    if (vk.acquire_unwaited) {
        info.waitSemaphoreCount = 1;
        info.pWaitSemaphores = &slot.acquired;
        info.pWaitDstStageMask = &wait;
    }
    info.commandBufferCount = 1;
    info.pCommandBuffers = &slot.commands;
    const VkResult r = vkQueueSubmit(vk.queue, 1, &info, slot.done);
    if (device_lost(r) || r != VK_SUCCESS)
        return false;
    vk.acquire_unwaited = false;
    slot.submitted = true;
    ++vk.frame;
    return true;
}

void draw_frame(const FramePlan &plan)
{
    if (!ready_swapchain())
        return;
    std::size_t at = 0;
    Slot *slot = next_slot(at);
    if (!slot || !acquire(*slot))
        return;
    timer.begin_frame(plan.field.path, plan.show_status, plan.mesh, vk.timestamps, now_ms());
    const bool timed = timer.timing() && vk.timestamps;
    slot->processor_ms = 0.0;
    if (plan.field.path == VertexPath::cpu || plan.field.path == VertexPath::cpu_threads) {
        const Clock::time_point start = Clock::now();
        compute_processor_field(*slot, plan.field);
        slot->processor_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    record_frame(*slot, plan, vk.image_index, timed);
    slot->timed = timed;
    for (const TimedPass pass : {TimedPass::field, TimedPass::mesh}) {
        const std::size_t i = static_cast<std::size_t>(pass);
        slot_stamps[at].generation[i] = timer.generation(pass);
        slot_stamps[at].stamped[i] = timed && (pass == TimedPass::field || plan.mesh);
    }
    vk.last_path = plan.field.path;
    submit(*slot);
}

// The field alone touches no window image; a window pass draws into the
// image of the frame until its present, over what the passes before left.
void draw_pass(FramePass pass, const FramePlan &plan)
{
    if (pass != FramePass::field && !ready_swapchain())
        return;
    if (vk.lost || vk.device == VK_NULL_HANDLE)
        return;
    std::size_t at = 0;
    Slot *slot = next_slot(at);
    if (!slot || (pass != FramePass::field && !acquire(*slot)))
        return;
    if (pass == FramePass::field && (plan.field.path == VertexPath::cpu || plan.field.path == VertexPath::cpu_threads))
        compute_processor_field(*slot, plan.field);
    record_pass(*slot, pass, plan, vk.image_index);
    slot->timed = false;
    if (pass == FramePass::field)
        vk.last_path = plan.field.path;
    submit(*slot);
}

const PassTimes &pass_times() { return timer.times(); }

void check_vertex_paths()
{
    const RendererFacts facts{0, vk.fetch_sampled, false};
    runnable = 0;
    for (const VertexWay &way : kVertexWays) {
        std::string &problem = problems[static_cast<std::size_t>(way.path)];
        const PathNeeds &needs = path_needs[static_cast<std::size_t>(way.path)];
        problem = path_problem(way.path, needs, facts);
        const bool unmade = (way.path == VertexPath::feedback && vk.feedback == VK_NULL_HANDLE) ||
                            (way.path == VertexPath::compute && vk.compute == VK_NULL_HANDLE);
        if (problem.empty() && unmade)
            problem = path_unmade(way.path, needs);
        if (problem.empty())
            runnable |= path_bit(way.path);
    }
}

std::string vertex_path_skips() { return path_skips("renderer", problems); }

// The image is shown once every submission into it is done: an empty batch
// after them signals the image's semaphore, which the present waits for.
void present()
{
    if (!vk.image_pending || vk.lost)
        return;
    vk.image_pending = false;
    VkSemaphore rendered = vk.swapchain.rendered[vk.image_index];
    VkSubmitInfo done{};
    done.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
    done.signalSemaphoreCount = 1;
    done.pSignalSemaphores = &rendered;
    if (device_lost(vkQueueSubmit(vk.queue, 1, &done, VK_NULL_HANDLE)))
        return;
    VkPresentInfoKHR info{};
    info.sType = VK_STRUCTURE_TYPE_PRESENT_INFO_KHR;
    info.waitSemaphoreCount = 1;
    info.pWaitSemaphores = &rendered;
    info.swapchainCount = 1;
    info.pSwapchains = &vk.swapchain.swapchain;
    info.pImageIndices = &vk.image_index;
    const VkResult r = vkQueuePresentKHR(vk.queue, &info);
    if (device_lost(r))
        return;
    if (r == VK_ERROR_OUT_OF_DATE_KHR || r == VK_SUBOPTIMAL_KHR)
        vk.swapchain.stale = true;
}

Answer finish()
{
    if (vk.device != VK_NULL_HANDLE)
        device_lost(vkDeviceWaitIdle(vk.device));
    return Answer::yes;
}

int largest_buffer_side() { return static_cast<int>(vk.properties.limits.maxImageDimension2D); }

} // namespace

void vulkan_lose_device() { device_lost(VK_ERROR_DEVICE_LOST); }

namespace
{

// One copy into a host-visible buffer, waited for; the tests' only.
std::vector<std::array<float, 4>> read_back(bool target)
{
    std::vector<std::array<float, 4>> out;
    if (vk.device == VK_NULL_HANDLE)
        return out;
    vkDeviceWaitIdle(vk.device);
    Buffer host = make_buffer(vk.vbo.size, VK_BUFFER_USAGE_TRANSFER_DST_BIT, true);
    Slot &slot = vk.slots[vk.frame % kFramesInFlight];
    VkCommandBuffer c = slot.commands;
    vkResetCommandPool(vk.device, slot.pool, 0);
    VkCommandBufferBeginInfo begin{};
    begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(c, &begin);
    VkMemoryBarrier before{};
    before.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER;
    before.srcAccessMask = VK_ACCESS_MEMORY_WRITE_BIT;
    before.dstAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
    vkCmdPipelineBarrier(c, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 1, &before, 0,
                         nullptr, 0, nullptr);
    const uint32_t n = static_cast<uint32_t>(vk.n);
    if (target) {
        VkImageMemoryBarrier b{};
        b.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
        b.srcAccessMask = VK_ACCESS_SHADER_READ_BIT;
        b.dstAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
        b.oldLayout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
        b.newLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
        b.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        b.image = vk.target.image;
        b.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        vkCmdPipelineBarrier(c, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0, nullptr, 0,
                             nullptr, 1, &b);
        VkBufferImageCopy region{};
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        region.imageExtent = {n, n, 1};
        vkCmdCopyImageToBuffer(c, vk.target.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, host.buffer, 1, &region);
        std::swap(b.oldLayout, b.newLayout);
        b.srcAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
        b.dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
        vkCmdPipelineBarrier(c, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 0, nullptr, 0,
                             nullptr, 1, &b);
    } else {
        const VkBufferCopy region{0, 0, vk.vbo.size};
        vkCmdCopyBuffer(c, vk.vbo.buffer, host.buffer, 1, &region);
    }
    VkMemoryBarrier after{};
    after.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER;
    after.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
    after.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
    vkCmdPipelineBarrier(c, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 1, &after, 0, nullptr, 0,
                         nullptr);
    vkEndCommandBuffer(c);
    VkSubmitInfo info{};
    info.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
    info.commandBufferCount = 1;
    info.pCommandBuffers = &c;
    vkQueueSubmit(vk.queue, 1, &info, VK_NULL_HANDLE);
    vkQueueWaitIdle(vk.queue);
    out.resize(static_cast<std::size_t>(n) * n);
    std::memcpy(out.data(), host.mapped, out.size() * sizeof out[0]);
    destroy_buffer(host);
    return out;
}

} // namespace

std::vector<std::array<float, 4>> vulkan_read_field() { return read_back(!vertex_way(vk.last_path).fills_vbo); }

std::vector<std::array<float, 4>> vulkan_read_field(VertexPath p) { return read_back(!vertex_way(p).fills_vbo); }

std::vector<unsigned char> vulkan_read_window(int &w, int &h)
{
    w = h = 0;
    if (!vk.image_pending || vk.device == VK_NULL_HANDLE)
        return {};
    vkDeviceWaitIdle(vk.device);
    const VkExtent2D e = vk.swapchain.extent;
    w = static_cast<int>(e.width);
    h = static_cast<int>(e.height);
    Buffer host = make_buffer(VkDeviceSize{e.width} * e.height * 4, VK_BUFFER_USAGE_TRANSFER_DST_BIT, true);
    Slot &slot = vk.slots[vk.frame % kFramesInFlight];
    VkCommandBuffer c = slot.commands;
    vkResetCommandPool(vk.device, slot.pool, 0);
    VkCommandBufferBeginInfo begin{};
    begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(c, &begin);
    VkImageMemoryBarrier b{};
    b.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
    b.srcAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
    b.dstAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
    b.oldLayout = VK_IMAGE_LAYOUT_PRESENT_SRC_KHR;
    b.newLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
    b.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    b.image = vk.swapchain.images[vk.image_index];
    b.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    vkCmdPipelineBarrier(c, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0,
                         nullptr, 0, nullptr, 1, &b);
    VkBufferImageCopy region{};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {e.width, e.height, 1};
    vkCmdCopyImageToBuffer(c, b.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, host.buffer, 1, &region);
    b.srcAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
    b.dstAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
    b.oldLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
    b.newLayout = VK_IMAGE_LAYOUT_PRESENT_SRC_KHR;
    vkCmdPipelineBarrier(c, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, 0, 0,
                         nullptr, 0, nullptr, 1, &b);
    VkMemoryBarrier after{};
    after.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER;
    after.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
    after.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
    vkCmdPipelineBarrier(c, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 1, &after, 0, nullptr, 0,
                         nullptr);
    vkEndCommandBuffer(c);
    VkSubmitInfo info{};
    info.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
    info.commandBufferCount = 1;
    info.pCommandBuffers = &c;
    vkQueueSubmit(vk.queue, 1, &info, VK_NULL_HANDLE);
    vkQueueWaitIdle(vk.queue);
    const bool bgra = vk.surface_format.format == VK_FORMAT_B8G8R8A8_UNORM;
    std::vector<unsigned char> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    const auto *in = static_cast<const unsigned char *>(host.mapped);
    for (int y = 0; y < h; ++y) {
        const unsigned char *row = in + static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) * 4;
        unsigned char *to = out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 3;
        for (int x = 0; x < w; ++x) {
            const unsigned char *p = row + 4 * x;
            to[3 * x + 0] = bgra ? p[2] : p[0];
            to[3 * x + 1] = p[1];
            to[3 * x + 2] = bgra ? p[0] : p[2];
        }
    }
    destroy_buffer(host);
    return out;
}

std::vector<std::array<float, 4>> vulkan_read_target() { return read_back(true); }

const Renderer vulkan_renderer = {
    .api = "Vulkan",
    .path_needs = &path_needs,
    .start = start,
    .answer = answer,
    .make_objects = make_objects,
    .objects_lost = objects_lost,
    .remake_objects = remake_objects,
    .runnable_paths = runnable_paths,
    .vertex_path_skips = vertex_path_skips,
    .prepare_path = prepare_path,
    .draw_frame = draw_frame,
    .draw_pass = draw_pass,
    .present = present,
    .finish = finish,
    .largest_buffer_side = largest_buffer_side,
    .pass_times = pass_times,
};
