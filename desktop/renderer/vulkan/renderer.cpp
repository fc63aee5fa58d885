// The Vulkan renderer's contract: its objects made in order, two frames in
// flight, the swapchain made again when the window asks, a lost device made
// again, and the passes' times from timestamps.
#include "desktop/renderer/vulkan/renderer.h"

#include "desktop/renderer/thread_pool.h"
#include "desktop/renderer/vulkan/context.h"
#include "desktop/renderer/vulkan/probe_hooks.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace
{

VulkanState &vk = vulkan_state();

using Clock = std::chrono::steady_clock;

// The status line's times by the core's rules, its first frames after each
// start checked against waits for the device: lavapipe writes a pass's first
// timestamp when it gets to it, which may be after most of the pass's work.
PassTimer timer;
// Per slot: each pass's generation when it was stamped, and whether it was;
// in a check frame the pass between two waits, and when the frame began.
struct SlotStamps {
    std::array<unsigned, kTimedPasses> generation{};
    std::array<bool, kTimedPasses> stamped{};
    std::array<double, kTimedPasses> finished_ms{-1.0, -1.0};
    double begun_ms = 0.0;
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
    // VK_NOT_READY leaves the stamps not yet written at 0 with their availability.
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
        reading.finished_ms = slot_stamps[at].finished_ms[i];
        reading.longest_ms = now_ms() - slot_stamps[at].begun_ms;
        probe_reading(pass, reading);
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

// Every submitted frame done, each wait bounded; false on a failure.
bool wait_slots()
{
    for (Slot &slot : vk.slots)
        if (slot.done != VK_NULL_HANDLE && !wait_for_fence(slot.done))
            return false;
    return true;
}

void destroy_everything()
{
    // Lost or not, every object goes: a failure of the wait is not told.
    if (vk.device != VK_NULL_HANDLE && !vk_ok(vkDeviceWaitIdle(vk.device), "vkDeviceWaitIdle"))
        take_failure();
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
    take_failure();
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
    take_failure();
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
        // Once the frames' fences are signalled the queue holds at most the
        // presents' empty batches, which end at once.
        if (!wait_slots() || !vk_ok(vkQueueWaitIdle(vk.queue), "vkQueueWaitIdle"))
            return false;
        destroy_swapchain();
        std::string why;
        if (!make_swapchain(why)) {
            if (vk.failure.empty())
                vk.failure = why;
            return false;
        }
    }
    return s.swapchain != VK_NULL_HANDLE;
}

// The slot of this submission, once the one that last used it is done.
Slot *next_slot(std::size_t &at)
{
    at = static_cast<std::size_t>(vk.frame % kFramesInFlight);
    Slot &slot = vk.slots[at];
    if ((slot.done == VK_NULL_HANDLE && !make_fence(slot.done)) || !wait_for_fence(slot.done))
        return nullptr;
    collect_times(at);
    return &slot;
}

// The slot's command buffer, reset through its pool, begun for one submission.
bool next_commands(const Slot &slot)
{
    VkCommandBufferBeginInfo begin{};
    begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    return vk_ok(vkResetCommandPool(vk.device, slot.pool, 0), "vkResetCommandPool") &&
           vk_ok(vkBeginCommandBuffer(slot.commands, &begin), "vkBeginCommandBuffer");
}

// The image the window passes draw into until the present: the one acquired
// for the first of them, its semaphore waited for by that first submission.
bool acquire(Slot &slot)
{
    if (vk.image_pending)
        return true;
    uint32_t image = 0;
    const VkResult r =
        vkAcquireNextImageKHR(vk.device, vk.swapchain.swapchain, kFenceWaitNs, slot.acquired, VK_NULL_HANDLE, &image);
    if (r == VK_ERROR_OUT_OF_DATE_KHR) {
        vk.swapchain.stale = true;
        return false;
    }
    // A suboptimal image is still drawn and shown; the swapchain is made again after.
    if (r == VK_SUBOPTIMAL_KHR)
        vk.swapchain.stale = true;
    else if (!vk_ok(r, "vkAcquireNextImageKHR"))
        return false;
    vk.image_index = image;
    vk.image_pending = true;
    vk.acquire_unwaited = true;
    return true;
}

// The slot's commands, the first submission into an image waiting for its
// acquire. A submission that fails leaves the fence it was to signal reset:
// it is made again, signalled, so that the next wait on the slot ends.
bool submit(Slot &slot)
{
    if (!vk_ok(vkEndCommandBuffer(slot.commands), "vkEndCommandBuffer") ||
        !vk_ok(vkResetFences(vk.device, 1, &slot.done), "vkResetFences"))
        return false;
    VkSemaphoreSubmitInfo wait{};
    wait.sType = VK_STRUCTURE_TYPE_SEMAPHORE_SUBMIT_INFO;
    wait.semaphore = slot.acquired;
    wait.stageMask = VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT;
    VkCommandBufferSubmitInfo commands{};
    commands.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_SUBMIT_INFO;
    commands.commandBuffer = slot.commands;
    VkSubmitInfo2 info{};
    info.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO_2;
    if (vk.acquire_unwaited) {
        info.waitSemaphoreInfoCount = 1;
        info.pWaitSemaphoreInfos = &wait;
    }
    info.commandBufferInfoCount = 1;
    info.pCommandBufferInfos = &commands;
    if (!vk_ok(vkQueueSubmit2(vk.queue, 1, &info, slot.done), "vkQueueSubmit2")) {
        vkDestroyFence(vk.device, slot.done, nullptr);
        slot.done = VK_NULL_HANDLE;
        make_fence(slot.done);
        return false;
    }
    vk.acquire_unwaited = false;
    slot.submitted = true;
    return true;
}

// A frame's failure, once met: its line on standard error, once while it
// repeats. A device the driver says is lost the platform tells itself.
void tell_failure()
{
    static std::string told;
    if (!failed()) {
        told.clear();
        return;
    }
    const std::string line = take_failure();
    if (line != told && line.find(result_name(VK_ERROR_DEVICE_LOST)) == std::string::npos)
        std::fprintf(stderr, "%s\n", line.c_str());
    told = line;
}

// A check frame: each pass submitted alone and waited for, the timed ones
// between two waits, for the core to hold their timestamps to.
void checked_frame(Slot &slot, std::size_t at, const FramePlan &plan)
{
    SlotStamps &stamps = slot_stamps[at];
    if (!wait_slots())
        return;
    for (const FramePass pass : {FramePass::field, FramePass::preview, FramePass::mesh, FramePass::text}) {
        const bool last = pass == FramePass::text;
        const double start = now_ms();
        if (!next_commands(slot))
            return;
        record_pass(slot, pass, plan, vk.image_index, true);
        if (!submit(slot) || (!last && !wait_for_fence(slot.done)))
            return;
        const bool field = pass == FramePass::field;
        if ((field || pass == FramePass::mesh) && !last &&
            timer.check_frame(field ? TimedPass::field : TimedPass::mesh))
            stamps.finished_ms[static_cast<std::size_t>(field ? TimedPass::field : TimedPass::mesh)] = now_ms() - start;
    }
}

void draw_frame_of(const FramePlan &plan)
{
    if (!ready_swapchain())
        return;
    std::size_t at = 0;
    Slot *slot = next_slot(at);
    if (!slot || !acquire(*slot))
        return;
    slot->submitted = false;
    timer.begin_frame(plan.field.path, plan.show_status, plan.mesh, vk.timestamps, now_ms());
    const bool timed = timer.timing() && vk.timestamps;
    slot->processor_ms = 0.0;
    if (plan.field.path == VertexPath::cpu || plan.field.path == VertexPath::cpu_threads) {
        const Clock::time_point start = Clock::now();
        compute_processor_field(*slot, plan.field);
        slot->processor_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    SlotStamps &stamps = slot_stamps[at];
    for (const TimedPass pass : {TimedPass::field, TimedPass::mesh}) {
        const std::size_t i = static_cast<std::size_t>(pass);
        stamps.generation[i] = timer.generation(pass);
        stamps.stamped[i] = timed && (pass == TimedPass::field || plan.mesh);
        stamps.finished_ms[i] = -1.0;
    }
    stamps.begun_ms = now_ms();
    vk.last_path = plan.field.path;
    if (timed && (timer.check_frame(TimedPass::field) || timer.check_frame(TimedPass::mesh)))
        checked_frame(*slot, at, plan);
    else if (next_commands(*slot)) {
        record_frame(*slot, plan, vk.image_index, timed);
        submit(*slot);
    }
    slot->timed = timed && slot->submitted;
    if (slot->submitted)
        ++vk.frame;
}

// The field alone touches no window image; a window pass draws into the
// image of the frame until its present, over what the passes before left.
void draw_pass_of(FramePass pass, const FramePlan &plan)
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
    slot->timed = false;
    if (!next_commands(*slot))
        return;
    record_pass(*slot, pass, plan, vk.image_index, false);
    if (pass == FramePass::field)
        vk.last_path = plan.field.path;
    if (submit(*slot))
        ++vk.frame;
}

void draw_frame(const FramePlan &plan)
{
    draw_frame_of(plan);
    tell_failure();
}

void draw_pass(FramePass pass, const FramePlan &plan)
{
    draw_pass_of(pass, plan);
    tell_failure();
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
    // An image no submission waited for (its frame's failed) stays acquired
    // for the next frame, which waits for its semaphore.
    if (!vk.image_pending || vk.lost || vk.acquire_unwaited)
        return;
    vk.image_pending = false;
    VkSemaphore rendered = vk.swapchain.rendered[vk.image_index];
    VkSemaphoreSubmitInfo signal{};
    signal.sType = VK_STRUCTURE_TYPE_SEMAPHORE_SUBMIT_INFO;
    signal.semaphore = rendered;
    signal.stageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    VkSubmitInfo2 done{};
    done.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO_2;
    done.signalSemaphoreInfoCount = 1;
    done.pSignalSemaphoreInfos = &signal;
    if (!vk_ok(vkQueueSubmit2(vk.queue, 1, &done, VK_NULL_HANDLE), "vkQueueSubmit2")) {
        tell_failure();
        return;
    }
    VkPresentInfoKHR info{};
    info.sType = VK_STRUCTURE_TYPE_PRESENT_INFO_KHR;
    info.waitSemaphoreCount = 1;
    info.pWaitSemaphores = &rendered;
    info.swapchainCount = 1;
    info.pSwapchains = &vk.swapchain.swapchain;
    info.pImageIndices = &vk.image_index;
    const VkResult r = vkQueuePresentKHR(vk.queue, &info);
    if (r == VK_ERROR_OUT_OF_DATE_KHR || r == VK_SUBOPTIMAL_KHR)
        vk.swapchain.stale = true;
    else
        vk_ok(r, "vkQueuePresentKHR");
    tell_failure();
}

Answer finish()
{
    if (vk.device != VK_NULL_HANDLE && wait_slots())
        vk_ok(vkQueueWaitIdle(vk.queue), "vkQueueWaitIdle");
    tell_failure();
    return Answer::yes;
}

int largest_buffer_side() { return static_cast<int>(vk.properties.limits.maxImageDimension2D); }

} // namespace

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
