// One frame's commands: the field pass of the plan's way into the vertex
// buffer (and the float target the preview shows), then the window's pass of
// preview, mesh and text, with every barrier between them written out.
#include "core/cpu_field.h"
#include "core/font8x13.h"
#include "core/geometry.h"
#include "core/png_decode.h"
#include "core/scene.h"
#include "desktop/renderer/thread_pool.h"
#include "desktop/renderer/vulkan/context.h"
#include "desktop/renderer/vulkan/probe_hooks.h"

#include <algorithm>
#include <cstring>

namespace
{

// What a Slot holds, such as its uniforms, staging and text buffers, belongs to one frame in
// flight. The vertex buffer, the target and the depth images are in this shared state instead,
// which is why one frame's commands must wait for those of the frame before.
VulkanState &vk = vulkan_state();

// Records nothing into the command buffer; it tells the tests' probe what was just recorded. A new
// command that touches an object the frames share needs its own call beside it, or the tests' log
// will not show the access.
void log_access(VulkanAccess::Kind kind, const char *object, VkPipelineStageFlags stages, VkPipelineStageFlags then = 0)
{
    probe_access(kind, object, stages, then);
}

// Depth can be tested and written in the early or the late stage, depending on the pipeline and
// its shader, so a wait for depth names both.
constexpr VkPipelineStageFlags2 kFragmentTests =
    VK_PIPELINE_STAGE_2_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_2_LATE_FRAGMENT_TESTS_BIT;

// Zero where the device has no transform feedback, since the bit may not stand in a barrier there.
VkPipelineStageFlags feedback_stage()
{
    return vk.transform_feedback ? VK_PIPELINE_STAGE_TRANSFORM_FEEDBACK_BIT_EXT : 0;
}

// One dependency from the stages `src` to `dst`, over the barriers given:
// synchronization2 keeps the stages in each barrier, these share them.
void barrier(VkCommandBuffer c, VkPipelineStageFlags2 src, VkPipelineStageFlags2 dst,
             std::span<const VkBufferMemoryBarrier2> buffers, std::span<const VkImageMemoryBarrier2> images,
             const VkMemoryBarrier2 *memory = nullptr)
{
    // The given barriers are copied so that their stages can be overwritten with src and dst;
    // whatever stages the caller put in them are lost. There is room for two buffers and two
    // images, and anything beyond that is cut off. The calls in this code pass at most one of
    // each.
    std::array<VkBufferMemoryBarrier2, 2> b{};
    std::array<VkImageMemoryBarrier2, 2> i{};
    std::array<VkMemoryBarrier2, 1> m = {memory ? *memory : memory_barrier(src, 0, dst, 0)};
    const std::size_t nb = std::min(buffers.size(), b.size()), ni = std::min(images.size(), i.size());
    for (std::size_t k = 0; k < nb; ++k) {
        b[k] = buffers[k];
        b[k].srcStageMask = src;
        b[k].dstStageMask = dst;
    }
    for (std::size_t k = 0; k < ni; ++k) {
        i[k] = images[k];
        i[k].srcStageMask = src;
        i[k].dstStageMask = dst;
    }
    m[0].srcStageMask = src;
    m[0].dstStageMask = dst;
    const bool bare = !memory && nb == 0 && ni == 0; // an execution dependency alone
    // The memory barrier goes along when one was given or when there is nothing else to carry the
    // stages. With one image and no memory barrier the counts are 0 memory, 0 buffer and 1 image.
    pipeline_barrier(c, std::span(m.data(), memory || bare ? 1 : 0), std::span(b.data(), nb), std::span(i.data(), ni));
    log_access(VulkanAccess::barrier, "", src, dst);
}

// The stages are left at 0 here and in target_barrier because barrier() fills them in. Handing
// either result straight to pipeline_barrier would order nothing.
VkBufferMemoryBarrier2 vbo_barrier(VkAccessFlags2 from, VkAccessFlags2 to)
{
    return buffer_barrier(vk.vbo.buffer, 0, from, 0, to);
}

VkImageMemoryBarrier2 target_barrier(VkImageLayout from, VkImageLayout to, VkAccessFlags2 src, VkAccessFlags2 dst)
{
    return image_barrier(vk.target.image, VK_IMAGE_ASPECT_COLOR_BIT, from, to, 0, src, 0, dst);
}

// The frame before may still be reading the vertex buffer (the mesh's vertex
// input), the target (the preview, vertex-fetch's vertex stage, a copy out of
// it) and the rings' depth (compute, feedback), or writing them, while this
// frame's field pass is about to write them: its writes wait for those.
// The target's old texels are not kept: it starts in the layout this frame's
// way first writes it in.
void frame_barrier(VkCommandBuffer c, VkImageLayout target_layout, VkAccessFlags2 target_access,
                   VkPipelineStageFlags target_stage)
{
    // An undefined old layout lets the driver drop the old texels, which suits a target about to
    // be written whole. The new layout has to be the one the way's first write uses, because the
    // ways record no other transition before that write.
    const std::array<VkImageMemoryBarrier2, 1> target = {
        target_barrier(VK_IMAGE_LAYOUT_UNDEFINED, target_layout, 0, target_access)};
    // Left out, the target still changes layout, but nothing waits for the frame before.
    if (probe_skips_frame_barrier()) {
        barrier(c, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, target_stage, {}, target);
        return;
    }
    // The first scope holds stages that only read as well as those that write. For a write after a
    // read, waiting for the stage is enough, so the reading stages appear here while no read
    // access appears in `writes`.
    const VkPipelineStageFlags before = VK_PIPELINE_STAGE_VERTEX_INPUT_BIT | VK_PIPELINE_STAGE_VERTEX_SHADER_BIT |
                                        VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT |
                                        VK_PIPELINE_STAGE_TRANSFER_BIT | VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT |
                                        kFragmentTests | feedback_stage();
    const VkPipelineStageFlags writers = VK_PIPELINE_STAGE_TRANSFER_BIT | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT |
                                         VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT | kFragmentTests |
                                         feedback_stage();
    const VkAccessFlags2 writes = VK_ACCESS_2_TRANSFER_WRITE_BIT | VK_ACCESS_2_SHADER_WRITE_BIT |
                                  VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT |
                                  VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT |
                                  (vk.transform_feedback ? VK_ACCESS_2_TRANSFORM_FEEDBACK_WRITE_BIT_EXT : 0);
    // A write after a write needs more than order: the earlier write must also be made available
    // first. So the same accesses stand on both sides.
    const VkMemoryBarrier2 memory = memory_barrier(0, writes, 0, writes);
    barrier(c, before, writers | target_stage, {}, target, &memory);
}

// With a height of 600 the flipped viewport starts at 600 and runs -600, so clip y = 1 lands on
// framebuffer row 0 and y = -1 on 600. Unflipped, y = -1 lands on row 0. The scissor is the same
// for both, as its extent cannot be negative.
void set_view(VkCommandBuffer c, uint32_t w, uint32_t h, bool flipped)
{
    // The window's pass runs y up as the GL's window does; the field's target
    // keeps the GL's rows as they are in memory, row 0 first.
    const VkViewport viewport =
        flipped ? VkViewport{0.0f, static_cast<float>(h), static_cast<float>(w), -static_cast<float>(h), 0.0f, 1.0f}
                : VkViewport{0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h), 0.0f, 1.0f};
    const VkRect2D scissor{{0, 0}, {w, h}};
    vkCmdSetViewport(c, 0, 1, &viewport);
    vkCmdSetScissor(c, 0, 1, &scissor);
}

VkRenderingAttachmentInfo attachment(VkImageView view, VkImageLayout layout, VkAttachmentLoadOp load,
                                     VkAttachmentStoreOp store, VkClearValue clear = {})
{
    VkRenderingAttachmentInfo a{};
    a.sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO;
    a.imageView = view;
    a.imageLayout = layout;
    a.loadOp = load;
    a.storeOp = store;
    a.clearValue = clear;
    return a;
}

// Dynamic rendering into `area` at the origin: a colour attachment or none, a depth or none.
void begin_rendering(VkCommandBuffer c, VkExtent2D area, const VkRenderingAttachmentInfo *colour,
                     const VkRenderingAttachmentInfo *depth)
{
    VkRenderingInfo info{};
    info.sType = VK_STRUCTURE_TYPE_RENDERING_INFO;
    info.renderArea = {{0, 0}, area};
    info.layerCount = 1;
    // With no colour attachment the count must be 0, which is how the depth-only pass and the
    // feedback pass are begun.
    info.colorAttachmentCount = colour ? 1 : 0;
    info.pColorAttachments = colour;
    info.pDepthAttachment = depth;
    vkCmdBeginRendering(c, &info);
}

// Depth 1 is the far end of the range set_view gives the viewport.
VkClearValue far_depth()
{
    VkClearValue clear{};
    clear.depthStencil = {1.0f, 0};
    return clear;
}

// The whole block is replaced from offset 0 on every push. Callers start from a fresh
// PushConstants, so a ring's values do not carry over into the text's draw or the other way round.
void push(VkCommandBuffer c, const PushConstants &p)
{
    vkCmdPushConstants(c, vk.layout,
                       VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT | VK_SHADER_STAGE_COMPUTE_BIT, 0,
                       sizeof p, &p);
}

void draw_rings(VkCommandBuffer c, VkPipeline pipeline)
{
    vkCmdBindPipeline(c, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
    const VkDeviceSize offset = 0;
    vkCmdBindVertexBuffers(c, 0, 1, &vk.torus_vertices.buffer, &offset);
    vkCmdBindIndexBuffer(c, vk.torus_indices.buffer, 0, VK_INDEX_TYPE_UINT16);
    // All rings share one vertex and one index buffer. The 16-bit indices count from each ring's
    // own base: with a base of 500, index 3 fetches vertex 503. The ring's number is pushed before
    // each draw so that the shader can tell the rings apart.
    for (std::size_t i = 0; i < vk.torus_count.size(); ++i) {
        PushConstants p;
        p.ring = static_cast<int32_t>(i);
        push(c, p);
        vkCmdDrawIndexed(c, vk.torus_count[i], 1, vk.torus_first[i], vk.torus_base[i], 0);
    }
}

// The ripples, and the rings stamped over them, into the target.
void draw_target(VkCommandBuffer c, const FieldPlan &field)
{
    const uint32_t n = static_cast<uint32_t>(vk.n);
    // The rings' depth of its own, cleared after the frame before's tests.
    const std::array<VkImageMemoryBarrier2, 1> depth_barrier = {
        image_barrier(vk.field_depth.image, VK_IMAGE_ASPECT_DEPTH_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                      VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL, 0, VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT, 0,
                      VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_READ_BIT | VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT)};
    // The clear at the start of rendering is itself a depth write in the early tests, so the same
    // stages stand on both sides: this frame's clear waits for the last tests that used the image.
    barrier(c, kFragmentTests, kFragmentTests, {}, depth_barrier);
    // Nothing is loaded or cleared for the colour, so the ripple draw has to cover every texel;
    // one it missed would hold undefined data.
    const VkRenderingAttachmentInfo colour = attachment(vk.target.view, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                                                        VK_ATTACHMENT_LOAD_OP_DONT_CARE, VK_ATTACHMENT_STORE_OP_STORE);
    // This depth sorts the rings against each other within this one rendering and is not read
    // afterwards, so it is cleared at the start and not stored.
    const VkRenderingAttachmentInfo depth =
        attachment(vk.field_depth.view, VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL, VK_ATTACHMENT_LOAD_OP_CLEAR,
                   VK_ATTACHMENT_STORE_OP_DONT_CARE, far_depth());
    begin_rendering(c, {n, n}, &colour, &depth);
    set_view(c, n, n, false);
    vkCmdBindPipeline(c, VK_PIPELINE_BIND_POINT_GRAPHICS, vk.ripple);
    vkCmdDraw(c, 4, 1, 0, 0);
    if (field.rings)
        draw_rings(c, vk.rings);
    vkCmdEndRendering(c);
    log_access(VulkanAccess::write, "target", VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
}

// compute, feedback: the rings' nearest depth, which their shaders read.
void draw_ring_depth(VkCommandBuffer c)
{
    const uint32_t n = static_cast<uint32_t>(vk.n);
    // The frame before's reads come first; its old depths are not kept.
    const VkPipelineStageFlags2 readers =
        VK_PIPELINE_STAGE_2_VERTEX_SHADER_BIT | VK_PIPELINE_STAGE_2_COMPUTE_SHADER_BIT;
    std::array<VkImageMemoryBarrier2, 1> b = {
        image_barrier(vk.ring_depth.image, VK_IMAGE_ASPECT_DEPTH_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                      VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL, 0, 0, 0,
                      VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_READ_BIT | VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT)};
    barrier(c, readers, kFragmentTests, {}, b);
    // Unlike the depth in draw_target, this one is stored, because the compute or vertex shader
    // samples it after the rendering ends.
    const VkRenderingAttachmentInfo depth =
        attachment(vk.ring_depth.view, VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL, VK_ATTACHMENT_LOAD_OP_CLEAR,
                   VK_ATTACHMENT_STORE_OP_STORE, far_depth());
    begin_rendering(c, {n, n}, nullptr, &depth);
    set_view(c, n, n, false);
    draw_rings(c, vk.ring_depth_only);
    vkCmdEndRendering(c);
    log_access(VulkanAccess::write, "ring depth", VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT);
    // Compute reads this depth in the compute stage and feedback in the vertex stage. The barrier
    // names both, so this function need not know which way called it.
    b[0] = image_barrier(vk.ring_depth.image, VK_IMAGE_ASPECT_DEPTH_BIT, VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL,
                         VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 0, VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT, 0,
                         VK_ACCESS_2_SHADER_READ_BIT);
    barrier(c, kFragmentTests, readers, {}, b);
}

// The target's texels, row 0 first, into the vertex buffer: the readback.
void copy_target_to_vbo(VkCommandBuffer c)
{
    const uint32_t n = static_cast<uint32_t>(vk.n);
    // A row length left at 0 means tightly packed rows, so texel (x, y) lands at byte (y * n + x)
    // * 16. At n = 256, texel (3, 2) is entry 515, at byte 8240. The mesh's indices rely on this
    // order.
    VkBufferImageCopy region{};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {n, n, 1};
    vkCmdCopyImageToBuffer(c, vk.target.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, vk.vbo.buffer, 1, &region);
    log_access(VulkanAccess::read, "target", VK_PIPELINE_STAGE_TRANSFER_BIT);
    log_access(VulkanAccess::write, "vbo", VK_PIPELINE_STAGE_TRANSFER_BIT);
}

// The preview shows the same field: the target is filled from `from`, which
// holds the texels in the vertex buffer's order.
void copy_to_target(VkCommandBuffer c, VkBuffer from)
{
    // The target must already be in the transfer-destination layout; the three ways that come here
    // ask frame_barrier for it. The region is the same as the one copy_target_to_vbo uses, so both
    // directions agree on the order of texels.
    const uint32_t n = static_cast<uint32_t>(vk.n);
    VkBufferImageCopy region{};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {n, n, 1};
    vkCmdCopyBufferToImage(c, from, vk.target.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
    log_access(VulkanAccess::write, "target", VK_PIPELINE_STAGE_TRANSFER_BIT);
}

constexpr VkPipelineStageFlags kTargetReaders =
    VK_PIPELINE_STAGE_VERTEX_SHADER_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT;

// A way that writes the vertex buffer on the device: the mesh's vertex input
// and the copy into the target read it after the write.
void after_vbo_write(VkCommandBuffer c, VkPipelineStageFlags writer, VkAccessFlags write)
{
    // One barrier serves both readers of the vertex buffer, the mesh and the copy. They only read,
    // so neither has to wait for the other. The target needs a second barrier, after the copy has
    // written it.
    const std::array<VkBufferMemoryBarrier2, 1> b = {
        vbo_barrier(write, VK_ACCESS_VERTEX_ATTRIBUTE_READ_BIT | VK_ACCESS_TRANSFER_READ_BIT)};
    barrier(c, writer, VK_PIPELINE_STAGE_VERTEX_INPUT_BIT | VK_PIPELINE_STAGE_TRANSFER_BIT, b, {});
    copy_to_target(c, vk.vbo.buffer);
    log_access(VulkanAccess::read, "vbo", VK_PIPELINE_STAGE_TRANSFER_BIT);
    const std::array<VkImageMemoryBarrier2, 1> t = {
        target_barrier(VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                       VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT)};
    barrier(c, VK_PIPELINE_STAGE_TRANSFER_BIT, kTargetReaders, {}, t);
}

void field_readback(VkCommandBuffer c, const FieldPlan &field)
{
    // The target goes from undefined to colour attachment, then to transfer source, then to shader
    // read. Each step's old layout must match the step before it, so a change to one of these
    // barriers means a change to its neighbour.
    frame_barrier(c, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
                  VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
    draw_target(c, field);
    const std::array<VkImageMemoryBarrier2, 1> to_copy = {
        target_barrier(VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                       VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, VK_ACCESS_TRANSFER_READ_BIT)};
    barrier(c, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, {}, to_copy);
    copy_target_to_vbo(c);
    // The mesh reads what the copy wrote; the preview samples the target the copy read.
    const std::array<VkBufferMemoryBarrier2, 1> to_mesh = {
        vbo_barrier(VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_VERTEX_ATTRIBUTE_READ_BIT)};
    // The copy only read the target, so there is no write to make available and the source access
    // is 0. The transition still has to wait for the copy to finish, which the shared transfer
    // stage sees to.
    const std::array<VkImageMemoryBarrier2, 1> to_preview = {target_barrier(
        VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 0, VK_ACCESS_SHADER_READ_BIT)};
    barrier(c, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_VERTEX_INPUT_BIT | kTargetReaders, to_mesh,
            to_preview);
}

void field_vertex_fetch(VkCommandBuffer c, const FieldPlan &field)
{
    frame_barrier(c, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
                  VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
    draw_target(c, field);
    const std::array<VkImageMemoryBarrier2, 1> to_mesh = {
        target_barrier(VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                       VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT)};
    // This way does not write the vertex buffer, which keeps an older field. The mesh's vertex
    // shader samples the target instead, so the barrier must cover the vertex stage as well as the
    // preview's fragment stage.
    barrier(c, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, kTargetReaders, {}, to_mesh);
}

// cpu, cpu-threads: the processor wrote the slot's staging buffer before the
// submission, which makes its writes visible; copies take it to both.
void field_processor(VkCommandBuffer c, const Slot &slot)
{
    frame_barrier(c, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_ACCESS_TRANSFER_WRITE_BIT,
                  VK_PIPELINE_STAGE_TRANSFER_BIT);
    const VkBufferCopy region{0, 0, vk.vbo.size};
    // Both copies read the staging buffer and write different objects, so no barrier is needed
    // between them. Taking the target's texels from the vertex buffer instead would need one, as
    // after_vbo_write has.
    vkCmdCopyBuffer(c, slot.staging.buffer, vk.vbo.buffer, 1, &region);
    log_access(VulkanAccess::write, "vbo", VK_PIPELINE_STAGE_TRANSFER_BIT);
    copy_to_target(c, slot.staging.buffer);
    const std::array<VkBufferMemoryBarrier2, 1> to_mesh = {
        vbo_barrier(VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_VERTEX_ATTRIBUTE_READ_BIT)};
    const std::array<VkImageMemoryBarrier2, 1> to_preview = {
        target_barrier(VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                       VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT)};
    barrier(c, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_VERTEX_INPUT_BIT | kTargetReaders, to_mesh,
            to_preview);
}

void field_compute(VkCommandBuffer c, const FieldPlan &field, const Slot &slot)
{
    frame_barrier(c, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_ACCESS_TRANSFER_WRITE_BIT,
                  VK_PIPELINE_STAGE_TRANSFER_BIT);
    if (field.rings)
        draw_ring_depth(c);
    vkCmdBindPipeline(c, VK_PIPELINE_BIND_POINT_COMPUTE, vk.compute);
    // Compute has a bind point of its own, so the set that record_frame or record_pass bound for
    // graphics does not reach this pipeline.
    vkCmdBindDescriptorSets(c, VK_PIPELINE_BIND_POINT_COMPUTE, vk.layout, 0, 1, &slot.set, 0, nullptr);
    // Rounds up so that a remainder still gets a group: 512 gives 64 groups a side, and 500 gives
    // 63, which at 8 a side reach 504 and so run past the grid's edge.
    const uint32_t groups = static_cast<uint32_t>((vk.n + 7) / 8);
    vkCmdDispatch(c, groups, groups, 1);
    log_access(VulkanAccess::read, "ring depth", VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT);
    log_access(VulkanAccess::write, "vbo", VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT);
    after_vbo_write(c, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_ACCESS_SHADER_WRITE_BIT);
}

void field_feedback(VkCommandBuffer c, const FieldPlan &field)
{
    frame_barrier(c, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_ACCESS_TRANSFER_WRITE_BIT,
                  VK_PIPELINE_STAGE_TRANSFER_BIT);
    if (field.rings)
        draw_ring_depth(c);
    const uint32_t n = static_cast<uint32_t>(vk.n);
    // Nothing rasterised: a rendering without attachments.
    begin_rendering(c, {n, n}, nullptr, nullptr);
    set_view(c, n, n, false);
    vkCmdBindPipeline(c, VK_PIPELINE_BIND_POINT_GRAPHICS, vk.feedback);
    const VkDeviceSize offset = 0, size = vk.vbo.size;
    vkCmdBindVertexBuffers(c, 0, 1, &vk.grid.buffer, &offset);
    // The buffer is bound before the capture begins, and begin and end both sit inside the
    // rendering, as the extension demands. No counter buffers are given, so each capture starts
    // again at the buffer's beginning instead of going on after the last one.
    vk.bind_feedback_buffers(c, 0, 1, &vk.vbo.buffer, &offset, &size);
    vk.begin_feedback(c, 0, 0, nullptr, nullptr);
    // One vertex for each of the n * n grid points. The results land in the order of vk.grid,
    // which is the order the mesh's indices and the copy into the target count on.
    vkCmdDraw(c, n * n, 1, 0, 0);
    vk.end_feedback(c, 0, 0, nullptr, nullptr);
    vkCmdEndRendering(c);
    log_access(VulkanAccess::read, "ring depth", VK_PIPELINE_STAGE_VERTEX_SHADER_BIT);
    log_access(VulkanAccess::write, "vbo", VK_PIPELINE_STAGE_TRANSFORM_FEEDBACK_BIT_EXT);
    after_vbo_write(c, VK_PIPELINE_STAGE_TRANSFORM_FEEDBACK_BIT_EXT, VK_ACCESS_TRANSFORM_FEEDBACK_WRITE_BIT_EXT);
}

void stamp(VkCommandBuffer c, const Slot &slot, bool timed, Stamp s)
{
    if (!timed)
        return;
    // A beginning is stamped without waiting for earlier work to finish; an end is stamped once
    // everything recorded before it has completed. The stamp's value is also its index in the
    // slot's query pool, which must have been reset since it was last written.
    const bool begins = s == field_begin || s == mesh_begin;
    vkCmdWriteTimestamp(c, begins ? VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT : VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT,
                        slot.queries, s);
}

void field_pass(VkCommandBuffer c, const FieldPlan &field, const Slot &slot)
{
    // Whatever the way, the target must come out in the shader-read layout, because the preview
    // samples it straight after. There is no default, so a new path without a case here would
    // record nothing at all.
    switch (field.path) {
    case VertexPath::readback: field_readback(c, field); break;
    case VertexPath::cpu:
    case VertexPath::cpu_threads: field_processor(c, slot); break;
    case VertexPath::vertex_fetch: field_vertex_fetch(c, field); break;
    case VertexPath::feedback: field_feedback(c, field); break;
    case VertexPath::compute: field_compute(c, field, slot); break;
    }
}

void draw_preview(VkCommandBuffer c)
{
    vkCmdBindPipeline(c, VK_PIPELINE_BIND_POINT_GRAPHICS, vk.preview);
    // No vertex buffer is bound for this draw; the four corners travel in the uniforms, where
    // fill_uniforms puts plan.preview.
    vkCmdDraw(c, 4, 1, 0, 0);
    log_access(VulkanAccess::read, "target", VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
}

void draw_mesh(VkCommandBuffer c, const FramePlan &plan)
{
    const bool fetch = plan.field.path == VertexPath::vertex_fetch;
    vkCmdBindPipeline(c, VK_PIPELINE_BIND_POINT_GRAPHICS,
                      fetch ? (plan.wireframe ? vk.fetch_lines : vk.fetch)
                            : (plan.wireframe ? vk.mesh_lines : vk.mesh));
    const VkDeviceSize offset = 0;
    // Vertex-fetch leaves the vertex buffer unfilled, so its mesh is fed the plain grid and takes
    // the field from the target.
    vkCmdBindVertexBuffers(c, 0, 1, fetch ? &vk.grid.buffer : &vk.vbo.buffer, &offset);
    // The indices are 32 bits wide, since a grid soon outgrows 16: n = 257 already has 66049
    // vertices.
    vkCmdBindIndexBuffer(c, vk.ibo.buffer, 0, VK_INDEX_TYPE_UINT32);
    vkCmdDrawIndexed(c, static_cast<uint32_t>(grid_index_count(vk.n)), 1, 0, 0, 0);
    if (fetch)
        log_access(VulkanAccess::read, "target", VK_PIPELINE_STAGE_VERTEX_SHADER_BIT);
    else
        log_access(VulkanAccess::read, "vbo", VK_PIPELINE_STAGE_VERTEX_INPUT_BIT);
}

void draw_text(VkCommandBuffer c, const FramePlan &plan, const Slot &slot)
{
    if (slot.text_cells == 0)
        return;
    vkCmdBindPipeline(c, VK_PIPELINE_BIND_POINT_GRAPHICS, vk.text);
    PushConstants p;
    p.glyph_high = kGlyphHigh;
    p.text_color = plan.text_color;
    push(c, p);
    const VkDeviceSize offset = 0;
    vkCmdBindVertexBuffers(c, 0, 1, &slot.text.buffer, &offset);
    // One instance of four corners for each cell. The count comes from fill_text by way of
    // fill_uniforms, so the uniforms must be filled before this is recorded.
    vkCmdDraw(c, 4, slot.text_cells, 0, 0);
}

// The window's pass, up to `only` alone when it is given: preview, mesh, text.
void window_pass(VkCommandBuffer c, const FramePlan &plan, const Slot &slot, uint32_t image, bool timed,
                 const FramePass *only)
{
    const VkExtent2D extent = vk.swapchain.extent;
    const Swapchain &sc = vk.swapchain;
    // A frame and the preview drawn alone clear the 4-sample attachments; the
    // passes drawn alone after the preview draw over what it left, and so all
    // passes drawn alone keep them. Each waits for the writes before it to
    // them (the frame before's, or the pass before's); the swapchain's image
    // is written whole by the resolve.
    const bool loads = only && *only != FramePass::preview;
    // For a whole frame `only` is null: the attachments are cleared and not stored. The preview
    // alone clears and stores; the mesh or the text alone loads and stores. Passes drawn alone
    // must therefore start with the preview, or there is nothing valid to load.
    const bool keeps = only != nullptr;
    const VkImageLayout old_layout = loads ? VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL : VK_IMAGE_LAYOUT_UNDEFINED;
    const VkImageLayout old_depth = loads ? VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL : VK_IMAGE_LAYOUT_UNDEFINED;
    const VkAccessFlags2 colour_access = VK_ACCESS_2_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT;
    const VkAccessFlags2 depth_access =
        VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_READ_BIT | VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
    const std::array<VkImageMemoryBarrier2, 3> before = {
        image_barrier(sc.colour.image, VK_IMAGE_ASPECT_COLOR_BIT, old_layout, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                      VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT, VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT,
                      VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT, colour_access),
        image_barrier(sc.depth.image, VK_IMAGE_ASPECT_DEPTH_BIT, old_depth, VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL,
                      kFragmentTests, VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT, kFragmentTests, depth_access),
        image_barrier(sc.images[image], VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                      VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT, 0,
                      VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT, VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT),
    };
    pipeline_barrier(c, {}, {}, before);
    VkClearValue clear{};
    clear.color = {{plan.clear_color[0], plan.clear_color[1], plan.clear_color[2], plan.clear_color[3]}};
    const VkAttachmentLoadOp load = loads ? VK_ATTACHMENT_LOAD_OP_LOAD : VK_ATTACHMENT_LOAD_OP_CLEAR;
    const VkAttachmentStoreOp store = keeps ? VK_ATTACHMENT_STORE_OP_STORE : VK_ATTACHMENT_STORE_OP_DONT_CARE;
    VkRenderingAttachmentInfo colour =
        attachment(sc.colour.view, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, load, store, clear);
    // The samples are averaged into the swapchain's image when the rendering ends. When passes are
    // drawn alone each one resolves again over the whole image, which is why the samples of the
    // earlier passes have to be kept.
    colour.resolveMode = VK_RESOLVE_MODE_AVERAGE_BIT;
    colour.resolveImageView = sc.views[image];
    colour.resolveImageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    const VkRenderingAttachmentInfo depth =
        attachment(sc.depth.view, VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL, load, store, far_depth());
    // The render area is the whole image, so the clear also reaches what a smaller viewport leaves
    // uncovered. The viewport's sides are held between 1 and the image's: a plan 2000 wide on an
    // image 1920 wide draws at 1920, and a width of 0 becomes 1.
    begin_rendering(c, extent, &colour, &depth);
    // The drawing buffer is the plan's, within the image the swapchain holds.
    set_view(c, std::min(static_cast<uint32_t>(std::max(plan.buffer_wide, 1)), extent.width),
             std::min(static_cast<uint32_t>(std::max(plan.buffer_high, 1)), extent.height), true);
    if (!only || *only == FramePass::preview)
        draw_preview(c);
    // Without a mesh neither of its stamps is written, and those two queries stay without a
    // result.
    if (plan.mesh && (!only || *only == FramePass::mesh)) {
        stamp(c, slot, timed, mesh_begin);
        draw_mesh(c, plan);
        stamp(c, slot, timed, mesh_end);
    }
    if (!only || *only == FramePass::text)
        draw_text(c, plan, slot);
    vkCmdEndRendering(c);
    // Shown next, or copied for a picture of the window (whose barrier waits for the same stage).
    const std::array<VkImageMemoryBarrier2, 1> after = {image_barrier(
        sc.images[image], VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
        VK_IMAGE_LAYOUT_PRESENT_SRC_KHR, VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT,
        VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT, VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT, VK_ACCESS_2_NONE)};
    pipeline_barrier(c, {}, {}, after);
}

// The plan's text as one cell a character, the cell's bottom kGlyphDescent
// under the line's baseline.
uint32_t fill_text(Slot &slot, const FramePlan &plan)
{
    auto *cells = static_cast<TextCell *>(slot.text.mapped);
    uint32_t count = 0;
    auto add = [&](const TextLine &line) {
        // Cells past kTextCells are dropped without notice, and as the help goes in first, the
        // status is the first to be cut. The last member packs the glyph's size, width in the low
        // 16 bits and height above: 8 by 13 would be 851976. The cast to unsigned char keeps bytes
        // above 127 from turning negative.
        for (std::size_t i = 0; i < line.text.size() && count < kTextCells; ++i)
            cells[count++] = {line.x + static_cast<int32_t>(i) * kGlyphWide, line.y - kGlyphDescent,
                              static_cast<unsigned char>(line.text[i]), kGlyphWide | (kGlyphHigh << 16)};
    };
    for (const TextLine &line : plan.help)
        add(line);
    if (plan.show_status)
        add(plan.status);
    return count;
}

void copy_matrix(std::array<float, 16> &to, const Mat4 &m) { to = to_float(m); }

// a * b as the GL's fixed function forms its modelview-projection product:
// single precision, each element's four products summed in order.
std::array<float, 16> gl_product(const Mat4 &a, const Mat4 &b)
{
    // Both matrices are rounded to single precision before they are multiplied; a product formed
    // in double and rounded afterwards can differ in the last bits. Storage is by columns: out[6],
    // row 2 of column 1, is fa[2] * fb[4] + fa[6] * fb[5] + fa[10] * fb[6] + fa[14] * fb[7].
    const Mat4f fa = to_float(a), fb = to_float(b);
    std::array<float, 16> out{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out[j * 4 + i] =
                fa[i] * fb[j * 4] + fa[4 + i] * fb[j * 4 + 1] + fa[8 + i] * fb[j * 4 + 2] + fa[12 + i] * fb[j * 4 + 3];
    return out;
}

void fill_uniforms(Slot &slot, const FramePlan &plan)
{
    FrameUniforms u{};
    const FieldPlan &f = plan.field;
    copy_matrix(u.field_projection, f.field_projection);
    for (std::size_t i = 0; i < 3; ++i)
        u.ring_mvp[i] = f.ring_mvp[i];
    copy_matrix(u.window_projection, plan.window_projection);
    copy_matrix(u.mesh_modelview, plan.mesh_modelview);
    u.mesh_mvp = gl_product(plan.mesh_projection, plan.mesh_modelview);
    // The plan's ripple values are copied whole, then the field's size and the rings' switch are
    // set over them. In the other order the copy would wipe both out.
    u.ripple = f.ripple;
    u.ripple.fieldsize = static_cast<float>(vk.n);
    u.ripple.rings = f.rings ? 1.0f : 0.0f;
    u.fog_color = plan.fog_color;
    for (std::size_t i = 0; i < 4; ++i)
        u.preview[i] = {plan.preview[i].x, plan.preview[i].y, plan.preview[i].s, plan.preview[i].t};
    u.fog_start = plan.fog_start;
    u.fog_end = plan.fog_end;
    // This overwrites the slot's mapped memory at once, not when the commands run, so the device
    // must have finished with the slot before it is recorded again.
    std::memcpy(slot.uniforms.mapped, &u, sizeof u);
    slot.text_cells = fill_text(slot, plan);
}

} // namespace

void record_frame(Slot &slot, const FramePlan &plan, uint32_t image, bool timed)
{
    probe_frame_begins();
    fill_uniforms(slot, plan);
    VkCommandBuffer c = slot.commands;
    // Every stamp is reset here, the mesh's too, because a query pool cannot be reset inside a
    // rendering and the mesh's stamps are written in one.
    if (timed)
        vkCmdResetQueryPool(c, slot.queries, 0, kStamps);
    vkCmdBindDescriptorSets(c, VK_PIPELINE_BIND_POINT_GRAPHICS, vk.layout, 0, 1, &slot.set, 0, nullptr);
    stamp(c, slot, timed, field_begin);
    // With the field kept, the vertex buffer and the target still hold the last field, in the
    // layouts the window's pass expects. The field's stamps are written all the same, so its time
    // is then next to nothing.
    if (!probe_holds_field() && !plan.keep_field)
        field_pass(c, plan.field, slot);
    stamp(c, slot, timed, field_end);
    window_pass(c, plan, slot, image, timed, nullptr);
}

void record_pass(Slot &slot, FramePass pass, const FramePlan &plan, uint32_t image, bool timed)
{
    probe_frame_begins();
    fill_uniforms(slot, plan);
    VkCommandBuffer c = slot.commands;
    // Bound on each call, so that no pass relies on another having been recorded before it in the
    // same command buffer.
    vkCmdBindDescriptorSets(c, VK_PIPELINE_BIND_POINT_GRAPHICS, vk.layout, 0, 1, &slot.set, 0, nullptr);
    if (pass == FramePass::field) {
        // The field's pass resets the stamps of the whole frame, the mesh's included. A timed
        // field must therefore be recorded before the mesh; a reset in the mesh's pass would wipe
        // out the field's stamps.
        if (timed)
            vkCmdResetQueryPool(c, slot.queries, 0, kStamps);
        stamp(c, slot, timed, field_begin);
        field_pass(c, plan.field, slot);
        stamp(c, slot, timed, field_end);
    } else {
        window_pass(c, plan, slot, image, timed, &pass);
    }
}

// The processor's field, as the GL renderer computes it.
namespace
{

CpuField cpu_field;
// Set on the first setup and not cleared here, so vk.n and the logo must be in place before that
// first call; later calls do not look at them again.
bool cpu_ready = false;

} // namespace

void setup_processor_field()
{
    if (cpu_ready)
        return;
    // The Vulkan renderer's logo is 8-bit and filtered as llvmpipe's GL filters it.
    cpu_field.logo_fixed_point = true;
    const DecodedImage *image = vk.logo_image;
    // The null test comes first, as the others read through the pointer. A logo that failed to
    // decode or is too large for this device's images is left out, and the processor's field is
    // then set up with no logo.
    const bool held =
        image && image->error.empty() &&
        texture_size_problem(image->width, image->height, static_cast<int>(vk.properties.limits.maxImageDimension2D))
            .empty();
    RingTriangles rings;
    for (std::size_t i = 0; i < kTori.size(); ++i)
        rings[i] = torus_triangles(make_torus(kTori[i].inner, kTori[i].outer, kTori[i].sides, kTori[i].segments));
    setup_cpu_field(cpu_field, vk.n, held ? image : nullptr, rings);
    cpu_ready = true;
}

void compute_processor_field(Slot &slot, const FieldPlan &field)
{
    setup_processor_field();
    // Four floats for each grid point, written straight into the slot's mapped staging buffer,
    // which field_processor later copies from. At n = 256 the span is 262144 floats.
    const std::span<float> out(static_cast<float *>(slot.staging.mapped),
                               static_cast<std::size_t>(vk.n) * static_cast<std::size_t>(vk.n) * 4);
    if (field.path == VertexPath::cpu) {
        compute_cpu_field(cpu_field, field, out, 0, field.n);
        return;
    }
    run_row_bands([&](unsigned band, unsigned bands) {
        // Each band's end is the next one's beginning, so the rows are covered once and no two
        // bands write the same one. 100 rows in 3 bands give 0 to 33, 33 to 66 and 66 to 100. With
        // more bands than rows some are empty: 2 rows in 4 bands give 0 to 0, 0 to 1, 1 to 1 and 1
        // to 2.
        const int begin = static_cast<int>(static_cast<long>(field.n) * band / bands);
        const int end = static_cast<int>(static_cast<long>(field.n) * (band + 1) / bands);
        compute_cpu_field(cpu_field, field, out, begin, end);
    });
}

// Stops the row pool alone; cpu_field stays set up and cpu_ready stays true.
void stop_processor_field() { stop_row_pool(); }
