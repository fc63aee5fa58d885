// Every object of the field and the window, made once for the field's size:
// the float target, the vertex buffer the mesh binds, the textures the ripple
// program samples, the pipelines and the frames' slots.
#include "core/anglemap.h"
#include "core/font8x13.h"
#include "core/geometry.h"
#include "core/grid.h"
#include "core/png_decode.h"
#include "core/scene.h"
#include "desktop/renderer/vulkan/context.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

namespace
{

// The functions of this file work on this one shared state: objects are stored in it as soon as
// they are made. A step that fails halfway can therefore simply return, and destroy_objects finds
// what was already made.
VulkanState &vk = vulkan_state();

// What the set-up's copies share between begin_upload and end_upload. The staging buffers are kept
// here because the recorded copies read them only when the queue runs, so they must outlive the
// functions that recorded the copies.
struct Upload {
    VkCommandPool pool = VK_NULL_HANDLE;
    VkCommandBuffer commands = VK_NULL_HANDLE;
    std::vector<Buffer> staging;
};

// The set-up's copies into device memory, in one command buffer waited for at the end.
Upload upload;

// A one-time command buffer from a transient pool of its own.
bool begin_once(VkCommandPool &pool, VkCommandBuffer &commands)
{
    // The pool may exist even when this function returns false, for instance when the allocation
    // of the command buffer fails. It is handed back through the reference, so the caller must
    // still call end_once, which destroys it.
    VkCommandPoolCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
    info.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
    info.queueFamilyIndex = vk.family;
    if (failed() || !vk_ok(vkCreateCommandPool(vk.device, &info, nullptr, &pool), "vkCreateCommandPool"))
        return false;
    VkCommandBufferAllocateInfo alloc{};
    alloc.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
    alloc.commandPool = pool;
    alloc.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    alloc.commandBufferCount = 1;
    if (!vk_ok(vkAllocateCommandBuffers(vk.device, &alloc, &commands), "vkAllocateCommandBuffers"))
        return false;
    VkCommandBufferBeginInfo begin{};
    begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
    // The buffer is submitted once and then goes with its pool, so it is never reset or recorded
    // again.
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    return vk_ok(vkBeginCommandBuffer(commands, &begin), "vkBeginCommandBuffer");
}

// Submits what was recorded, unless a failure came first, and waits for it
// with a fence; the pool goes either way.
bool end_once(VkCommandPool &pool, VkCommandBuffer commands)
{
    // The fence stays null unless the submit part is reached, which is how the clean-up below
    // knows whether there is one to destroy. After an earlier failure the commands may be half
    // recorded or null, so they are neither ended nor submitted.
    VkFence fence = VK_NULL_HANDLE;
    if (!failed() && vk_ok(vkEndCommandBuffer(commands), "vkEndCommandBuffer")) {
        VkFenceCreateInfo info{};
        info.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
        VkCommandBufferSubmitInfo buffer{};
        buffer.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_SUBMIT_INFO;
        buffer.commandBuffer = commands;
        VkSubmitInfo2 submit{};
        submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO_2;
        submit.commandBufferInfoCount = 1;
        submit.pCommandBufferInfos = &buffer;
        // The && keeps the order: without a fence nothing is submitted, since there would be no
        // way to learn when the pool and the staging memory are free of use. The result of the
        // wait is not used here, as the return value asks failed().
        if (vk_ok(vkCreateFence(vk.device, &info, nullptr, &fence), "vkCreateFence") &&
            vk_ok(vkQueueSubmit2(vk.queue, 1, &submit, fence), "vkQueueSubmit2"))
            wait_for_fence(fence);
    }
    if (fence != VK_NULL_HANDLE)
        vkDestroyFence(vk.device, fence, nullptr);
    // Destroying the pool frees its command buffer too. The handle is then cleared in the caller's
    // variable, so that a second end_once on it does not destroy the pool twice.
    if (pool != VK_NULL_HANDLE)
        vkDestroyCommandPool(vk.device, pool, nullptr);
    pool = VK_NULL_HANDLE;
    return !failed();
}

// The result is dropped on purpose: the recording steps that follow test failed() themselves, and
// a pool made before the failure stays in `upload` until end_upload removes it.
void begin_upload() { begin_once(upload.pool, upload.commands); }

// Runs the recorded copies and then takes down what only they needed. The order matters: first the
// wait, then the buffers, then the transient arena whose blocks those buffers are bound to, and
// last the reset of `upload`, so that a later begin_upload starts empty.
bool end_upload()
{
    end_once(upload.pool, upload.commands);
    for (Buffer &b : upload.staging)
        destroy_buffer(b);
    // The smaller staging buffers own no memory of their own, so destroy_buffer left their blocks
    // standing. Those of kOwnMemoryBytes or more have already freed theirs.
    release_arena(Arena::transient);
    upload = Upload{};
    return !failed();
}

// A host-visible copy of `bytes`, freed once the upload is done.
VkBuffer staged(const void *bytes, VkDeviceSize size)
{
    // The buffer goes on the staging list before it is checked, so one that was only partly made
    // is destroyed by end_upload as well. A null `mapped` means that an earlier step or this one
    // failed, and the caller then has to test failed() before it records a copy.
    Buffer b = make_buffer(size, VK_BUFFER_USAGE_TRANSFER_SRC_BIT, true, Arena::transient);
    upload.staging.push_back(b);
    if (!b.mapped)
        return VK_NULL_HANDLE;
    // The bytes are copied at once, so the caller's vector or local may go out of scope before the
    // upload runs.
    std::memcpy(b.mapped, bytes, size);
    return b.buffer;
}

// Makes a device-local buffer and records the copy that fills it. The contents are there only
// after end_upload has waited, so it must be called between begin_upload and end_upload. No
// barrier follows the copy, because no later command of the upload reads these buffers.
Buffer device_buffer(const void *bytes, VkDeviceSize size, VkBufferUsageFlags usage)
{
    Buffer b = make_buffer(size, usage | VK_BUFFER_USAGE_TRANSFER_DST_BIT, false);
    const VkBuffer from = staged(bytes, size);
    const VkBufferCopy region{0, 0, size};
    if (!failed())
        vkCmdCopyBuffer(upload.commands, from, b.buffer, 1, &region);
    return b;
}

// The recording form of the function of the same name that only fills in the struct. It does
// nothing after a failure, when the command buffer or the image may be null, so callers need no
// test of their own around it.
void image_barrier(VkCommandBuffer c, VkImage image, VkImageAspectFlags aspect, VkImageLayout from, VkImageLayout to,
                   VkPipelineStageFlags2 src, VkAccessFlags2 src_access, VkPipelineStageFlags2 dst,
                   VkAccessFlags2 dst_access)
{
    if (failed())
        return;
    const std::array<VkImageMemoryBarrier2, 1> b = {
        image_barrier(image, aspect, from, to, src, src_access, dst, dst_access)};
    pipeline_barrier(c, {}, {}, b);
}

// An image sampled by the shaders, its texels copied in, left in SHADER_READ_ONLY_OPTIMAL.
Image sampled_image(VkImageType type, uint32_t w, uint32_t h, VkFormat format, const void *bytes, VkDeviceSize size)
{
    // `bytes` must hold the texels row after row with no padding: the copy region below leaves its
    // row length at zero, which Vulkan reads as tightly packed. `size` must therefore be width
    // times height times the bytes of a texel.
    Image out = make_image(type, w, h, format, VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT,
                           VK_IMAGE_ASPECT_COLOR_BIT);
    const VkBuffer texels = staged(bytes, size);
    if (failed())
        return out;
    // Starting from UNDEFINED lets the driver drop the old contents, which is fine as the copy
    // writes the whole image. The copy needs the TRANSFER_DST layout, so this barrier has to be
    // recorded before it.
    image_barrier(upload.commands, out.image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                  VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, 0,
                  VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_TRANSFER_WRITE_BIT);
    VkBufferImageCopy region{};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {w, h, 1};
    vkCmdCopyBufferToImage(upload.commands, texels, out.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
    // Makes the copied texels visible to the three shader stages that the descriptor layout names,
    // and moves the image to the layout that the descriptor sets state for it.
    image_barrier(upload.commands, out.image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                  VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_PIPELINE_STAGE_TRANSFER_BIT,
                  VK_ACCESS_TRANSFER_WRITE_BIT,
                  VK_PIPELINE_STAGE_VERTEX_SHADER_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT |
                      VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT,
                  VK_ACCESS_SHADER_READ_BIT);
    return out;
}

// The logo as the platform decoded it: a line naming the file when it cannot
// be held, and then a black texel in its place, which samples as the GL's
// missing texture does.
Image make_logo()
{
    // Three cases end in the one-texel image: no picture at all, a decoding error, and a size that
    // texture_size_problem objects to for this device's limit. The line is printed but no failure
    // is set, so the set-up goes on without the logo.
    const DecodedImage *img = vk.logo_image;
    std::string problem = img ? img->error : "no picture was given";
    if (problem.empty())
        problem =
            texture_size_problem(img->width, img->height, static_cast<int>(vk.properties.limits.maxImageDimension2D));
    if (!problem.empty()) {
        std::printf("Cannot load logo %s: %s\n", kLogoFile, problem.c_str());
        const uint32_t black = 0;
        return sampled_image(VK_IMAGE_TYPE_2D, 1, 1, VK_FORMAT_B8G8R8A8_UNORM, &black, sizeof black);
    }
    // Each host-order word is alpha on top and red, green, blue below it: B, G, R, A in memory.
    return sampled_image(VK_IMAGE_TYPE_2D, img->width, img->height, VK_FORMAT_B8G8R8A8_UNORM, img->pixels.get(),
                         VkDeviceSize{img->width} * img->height * 4);
}

// Minifying and magnifying use the same filter, and coordinates outside 0 to 1 take the edge
// texel. The images made here have a single mip level, hence the largest level of detail of 0.
// Returns null after a failure.
VkSampler make_sampler(VkFilter filter)
{
    VkSamplerCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
    info.magFilter = filter;
    info.minFilter = filter;
    info.mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST;
    info.addressModeU = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    info.addressModeV = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    info.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    info.maxLod = 0.0f;
    VkSampler s = VK_NULL_HANDLE;
    if (!failed())
        vk_ok(vkCreateSampler(vk.device, &info, nullptr, &s), "vkCreateSampler");
    return s;
}

// Wraps a shader's SPIR-V words in a module that the caller owns and destroys once the pipeline is
// made. Vulkan counts codeSize in bytes although pCode points to 32-bit words.
VkShaderModule module(Shader s)
{
    const Spirv code = shader_spirv(s);
    VkShaderModuleCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO;
    info.codeSize = code.bytes;
    info.pCode = code.words;
    VkShaderModule m = VK_NULL_HANDLE;
    if (!failed())
        vk_ok(vkCreateShaderModule(vk.device, &info, nullptr, &m), "vkCreateShaderModule");
    return m;
}

// What one graphics pipeline differs in.
struct PipelineKind {
    // The pipelines are described with designated initialisers, which C++ requires in the order of
    // declaration. Moving a member here breaks the callers that name it, and a new member needs a
    // default to leave them unchanged.
    Shader vertex;
    // Points at a Shader the caller holds, and is read only while make_pipeline runs, so a local
    // of the calling function is enough.
    const Shader *fragment; // none: depth only, or nothing rasterised
    // The formats of the rendering it draws in: none for a colour or depth it has not.
    VkFormat colour_format = VK_FORMAT_UNDEFINED, depth_format = VK_FORMAT_UNDEFINED;
    VkPrimitiveTopology topology;
    // Zero turns vertex input off entirely, and the vertex shader then has to work from its
    // built-in indices and the bound resources. Otherwise the attribute at location 0 starts at
    // byte 0 of each element, with `format` giving how much of it is read.
    uint32_t stride = 0; // one vertex attribute of this many bytes, or none
    VkFormat format = VK_FORMAT_UNDEFINED;
    VkVertexInputRate rate = VK_VERTEX_INPUT_RATE_VERTEX;
    VkPolygonMode polygons = VK_POLYGON_MODE_FILL;
    // Switches the depth test and the depth write together. A pipeline can name a depth_format and
    // leave this false, so that it draws inside a rendering with a depth attachment without
    // touching it.
    bool depth_test = false;
    // The low four bits are red, green, blue and alpha, so 0xf writes the whole texel. A channel
    // left out keeps what an earlier draw put there.
    VkColorComponentFlags mask = 0xf;
    // Has to agree with colour_format: false where that is undefined, true where it is set. The
    // first gives the blend state's attachment count and the second the rendering's, and Vulkan
    // wants the two equal.
    bool has_colour = true;
    VkSampleCountFlagBits samples = VK_SAMPLE_COUNT_1_BIT;
    // Drops the primitives before rasterisation, for a pipeline whose only result is what the
    // vertex stage captures.
    bool discard = false;
};

// Builds a pipeline from the few differences in `k`; the rest is the same for the graphics
// pipelines here: no culling, no blending, a LESS depth test where there is one, and the common
// vk.layout, so make_layouts must have run. Returns null after a failure, and the modules are
// destroyed on either path.
VkPipeline make_pipeline(const PipelineKind &k)
{
    std::array<VkPipelineShaderStageCreateInfo, 2> stages{};
    uint32_t stage_count = 1;
    stages[0].sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
    stages[0].stage = VK_SHADER_STAGE_VERTEX_BIT;
    stages[0].module = module(k.vertex);
    stages[0].pName = "main";
    if (k.fragment) {
        stages[1].sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
        stages[1].stage = VK_SHADER_STAGE_FRAGMENT_BIT;
        stages[1].module = module(*k.fragment);
        stages[1].pName = "main";
        stage_count = 2;
    }
    // These two are filled even when the stride is 0, but the input state refers to them only
    // inside the condition below. They are locals that must live until the create call, as the
    // structs hold pointers and not copies.
    const VkVertexInputBindingDescription binding{0, k.stride, k.rate};
    const VkVertexInputAttributeDescription attribute{0, 0, k.format, 0};
    VkPipelineVertexInputStateCreateInfo input{};
    input.sType = VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO;
    if (k.stride) {
        input.vertexBindingDescriptionCount = 1;
        input.pVertexBindingDescriptions = &binding;
        input.vertexAttributeDescriptionCount = 1;
        input.pVertexAttributeDescriptions = &attribute;
    }
    VkPipelineInputAssemblyStateCreateInfo assembly{};
    assembly.sType = VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO;
    assembly.topology = k.topology;
    VkPipelineViewportStateCreateInfo viewport{};
    viewport.sType = VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO;
    // The counts are fixed at one, but the rectangles are left out because both are dynamic state.
    // The pipelines thus do not depend on the size drawn to, and whoever binds one must set a
    // viewport and a scissor before drawing.
    viewport.viewportCount = 1;
    viewport.scissorCount = 1;
    VkPipelineRasterizationStateCreateInfo raster{};
    raster.sType = VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO;
    raster.rasterizerDiscardEnable = k.discard ? VK_TRUE : VK_FALSE;
    raster.polygonMode = k.polygons;
    raster.cullMode = VK_CULL_MODE_NONE;
    raster.frontFace = VK_FRONT_FACE_COUNTER_CLOCKWISE;
    raster.lineWidth = 1.0f;
    VkPipelineMultisampleStateCreateInfo multisample{};
    multisample.sType = VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO;
    multisample.rasterizationSamples = k.samples;
    VkPipelineDepthStencilStateCreateInfo depth{};
    depth.sType = VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO;
    depth.depthTestEnable = k.depth_test ? VK_TRUE : VK_FALSE;
    depth.depthWriteEnable = k.depth_test ? VK_TRUE : VK_FALSE;
    depth.depthCompareOp = VK_COMPARE_OP_LESS;
    // Zero-initialised, so blending is off and a written channel simply replaces the old value.
    VkPipelineColorBlendAttachmentState blend{};
    blend.colorWriteMask = k.mask;
    VkPipelineColorBlendStateCreateInfo colour{};
    colour.sType = VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO;
    colour.attachmentCount = k.has_colour ? 1 : 0;
    colour.pAttachments = &blend;
    const std::array<VkDynamicState, 2> dynamic_states = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR};
    VkPipelineDynamicStateCreateInfo dynamic{};
    dynamic.sType = VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO;
    dynamic.dynamicStateCount = static_cast<uint32_t>(dynamic_states.size());
    dynamic.pDynamicStates = dynamic_states.data();
    VkGraphicsPipelineCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO;
    info.stageCount = stage_count;
    info.pStages = stages.data();
    info.pVertexInputState = &input;
    info.pInputAssemblyState = &assembly;
    info.pViewportState = &viewport;
    info.pRasterizationState = &raster;
    info.pMultisampleState = &multisample;
    info.pDepthStencilState = &depth;
    info.pColorBlendState = &colour;
    info.pDynamicState = &dynamic;
    info.layout = vk.layout;
    // With dynamic rendering there is no render pass object, so the attachment formats are given
    // through this chained struct. They must match the rendering the pipeline is used in,
    // including its depth format when the pipeline does no depth test.
    VkPipelineRenderingCreateInfo rendering{};
    rendering.sType = VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO;
    rendering.colorAttachmentCount = k.colour_format != VK_FORMAT_UNDEFINED ? 1 : 0;
    rendering.pColorAttachmentFormats = &k.colour_format;
    rendering.depthAttachmentFormat = k.depth_format;
    info.pNext = &rendering;
    VkPipeline p = VK_NULL_HANDLE;
    if (!failed())
        vk_ok(vkCreateGraphicsPipelines(vk.device, VK_NULL_HANDLE, 1, &info, nullptr, &p), "vkCreateGraphicsPipelines");
    // A module is needed only while the pipeline is created, so it can go now whether or not the
    // creation worked. Only the stages in use are visited, and a module that was never made is
    // null and skipped.
    for (uint32_t i = 0; i < stage_count; ++i)
        if (stages[i].module != VK_NULL_HANDLE)
            vkDestroyShaderModule(vk.device, stages[i].module, nullptr);
    return p;
}

// Makes the one descriptor set layout, the one pipeline layout and the pool of sets. It has to
// come before the pipelines, which name vk.layout, and before make_slots, which allocates from the
// pool. Each binding is visible to the vertex, fragment and compute stages, so the graphics and
// compute pipelines can share a single set.
void make_layouts()
{
    const VkShaderStageFlags all =
        VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT | VK_SHADER_STAGE_COMPUTE_BIT;
    std::array<VkDescriptorSetLayoutBinding, kBindings> bindings{};
    for (uint32_t i = 0; i < kBindings; ++i) {
        bindings[i].binding = i;
        bindings[i].descriptorCount = 1;
        bindings[i].stageFlags = all;
        bindings[i].descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    }
    // The loop made each binding an image sampler, and these three are then changed to buffers.
    // make_slots repeats the same pattern for its writes, and the types in both places must agree.
    bindings[frame_uniforms].descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
    bindings[glyph_buffer].descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
    bindings[field_storage].descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
    VkDescriptorSetLayoutCreateInfo set{};
    set.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO;
    set.bindingCount = kBindings;
    set.pBindings = bindings.data();
    if (failed() ||
        !vk_ok(vkCreateDescriptorSetLayout(vk.device, &set, nullptr, &vk.set_layout), "vkCreateDescriptorSetLayout"))
        return;
    // One range covers the whole struct for the three stages, so vkCmdPushConstants must name all
    // three stage flags when it writes to it.
    const VkPushConstantRange push{all, 0, sizeof(PushConstants)};
    VkPipelineLayoutCreateInfo layout{};
    layout.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO;
    layout.setLayoutCount = 1;
    layout.pSetLayouts = &vk.set_layout;
    layout.pushConstantRangeCount = 1;
    layout.pPushConstantRanges = &push;
    if (!vk_ok(vkCreatePipelineLayout(vk.device, &layout, nullptr, &vk.layout), "vkCreatePipelineLayout"))
        return;
    // Room for exactly one set per frame in flight: one uniform buffer, five sampled images and
    // two storage buffers in each. A binding added to the layout needs its share added here, or
    // the allocation of the sets in make_slots may run out.
    const std::array<VkDescriptorPoolSize, 3> sizes = {{
        {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, kFramesInFlight},
        {VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 5 * kFramesInFlight},
        {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 2 * kFramesInFlight},
    }};
    VkDescriptorPoolCreateInfo pool{};
    pool.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
    pool.maxSets = kFramesInFlight;
    pool.poolSizeCount = static_cast<uint32_t>(sizes.size());
    pool.pPoolSizes = sizes.data();
    vk_ok(vkCreateDescriptorPool(vk.device, &pool, nullptr, &vk.descriptor_pool), "vkCreateDescriptorPool");
}

// Makes the pipelines that compute the field. The optional two exist only when
// vk.transform_feedback or vk.compute_queue is set; otherwise their handles are not assigned here,
// so code that binds them must check the same conditions.
void make_field_pipelines()
{
    const Shader ripple_frag = Shader::ripple_frag, rings_frag = Shader::rings_frag;
    vk.ripple = make_pipeline({.vertex = Shader::ripple_vert,
                               .fragment = &ripple_frag,
                               .colour_format = kFieldFormat,
                               .depth_format = kDepthFormat,
                               .topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP});
    // Draws into the same formats as the ripple pipeline but writes only the blue channel, so the
    // ripple's red, green and alpha survive under the rings. The stride of 12 is three floats, the
    // layout in which the torus positions are stored.
    vk.rings = make_pipeline({.vertex = Shader::rings_vert,
                              .fragment = &rings_frag,
                              .colour_format = kFieldFormat,
                              .depth_format = kDepthFormat,
                              .topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST,
                              .stride = 12,
                              .format = VK_FORMAT_R32G32B32_SFLOAT,
                              .depth_test = true,
                              .mask = VK_COLOR_COMPONENT_B_BIT});
    // The same vertex shader and input as the rings pipeline with no fragment stage and no colour,
    // so it leaves nothing but depth. Its rendering must have a depth attachment of kDepthFormat
    // and no colour attachment.
    vk.ring_depth_only = make_pipeline({.vertex = Shader::rings_vert,
                                        .fragment = nullptr,
                                        .depth_format = kDepthFormat,
                                        .topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST,
                                        .stride = 12,
                                        .format = VK_FORMAT_R32G32B32_SFLOAT,
                                        .depth_test = true,
                                        .has_colour = false});
    // Takes one pair of floats per point, 8 bytes, as vk.grid stores them, and rasterises nothing.
    // It names no attachment formats, so its results leave only through the vertex stage's
    // capture.
    if (vk.transform_feedback)
        vk.feedback = make_pipeline({.vertex = Shader::feedback_vert,
                                     .fragment = nullptr,
                                     .topology = VK_PRIMITIVE_TOPOLOGY_POINT_LIST,
                                     .stride = 8,
                                     .format = VK_FORMAT_R32G32_SFLOAT,
                                     .has_colour = false,
                                     .discard = true});
    if (vk.compute_queue) {
        VkComputePipelineCreateInfo info{};
        info.sType = VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO;
        info.stage.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
        info.stage.stage = VK_SHADER_STAGE_COMPUTE_BIT;
        info.stage.module = module(Shader::field_comp);
        info.stage.pName = "main";
        info.layout = vk.layout;
        if (!failed())
            vk_ok(vkCreateComputePipelines(vk.device, VK_NULL_HANDLE, 1, &info, nullptr, &vk.compute),
                  "vkCreateComputePipelines");
        if (info.stage.module != VK_NULL_HANDLE)
            vkDestroyShaderModule(vk.device, info.stage.module, nullptr);
    }
}

// Makes what each frame in flight needs for itself, so that the CPU can fill one slot while the
// GPU still reads another. It runs after the images, samplers and shared buffers exist, because
// the descriptor sets written here hold their handles. An early return leaves a partly made slot
// that destroy_objects can take down.
void make_slots()
{
    // Four floats of 4 bytes for each of the n by n points. A side of 256 gives 256 * 256 * 16 =
    // 1,048,576 bytes. The factors are widened first so that the product is not computed in int.
    const std::size_t field_bytes = static_cast<std::size_t>(vk.n) * static_cast<std::size_t>(vk.n) * 16;
    for (Slot &slot : vk.slots) {
        if (failed())
            return;
        VkCommandPoolCreateInfo pool{};
        pool.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
        pool.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
        pool.queueFamilyIndex = vk.family;
        if (!vk_ok(vkCreateCommandPool(vk.device, &pool, nullptr, &slot.pool), "vkCreateCommandPool"))
            return;
        VkCommandBufferAllocateInfo alloc{};
        alloc.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
        alloc.commandPool = slot.pool;
        alloc.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
        alloc.commandBufferCount = 1;
        if (!vk_ok(vkAllocateCommandBuffers(vk.device, &alloc, &slot.commands), "vkAllocateCommandBuffers") ||
            !make_fence(slot.done))
            return;
        VkSemaphoreCreateInfo sem{};
        sem.sType = VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO;
        if (!vk_ok(vkCreateSemaphore(vk.device, &sem, nullptr, &slot.acquired), "vkCreateSemaphore"))
            return;
        if (vk.timestamps) {
            VkQueryPoolCreateInfo q{};
            q.sType = VK_STRUCTURE_TYPE_QUERY_POOL_CREATE_INFO;
            q.queryType = VK_QUERY_TYPE_TIMESTAMP;
            q.queryCount = kStamps;
            if (!vk_ok(vkCreateQueryPool(vk.device, &q, nullptr, &slot.queries), "vkCreateQueryPool"))
                return;
        }
        // The slot's three buffers are host visible and stay mapped for their whole life, so a
        // frame writes them directly. `staging` has the size of the complete field, the same as
        // vk.vbo.
        slot.uniforms = make_buffer(sizeof(FrameUniforms), VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT, true);
        slot.staging = make_buffer(field_bytes, VK_BUFFER_USAGE_TRANSFER_SRC_BIT, true);
        slot.text = make_buffer(kTextCells * sizeof(TextCell), VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, true);
        slot.submitted = slot.timed = false;

        VkDescriptorSetAllocateInfo set{};
        set.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO;
        set.descriptorPool = vk.descriptor_pool;
        set.descriptorSetCount = 1;
        set.pSetLayouts = &vk.set_layout;
        if (failed() || !vk_ok(vkAllocateDescriptorSets(vk.device, &set, &slot.set), "vkAllocateDescriptorSets"))
            return;
        // The sets are written once and not per frame. Anything that makes one of these buffers or
        // images again must also write the sets again, or they would keep naming a destroyed
        // handle.
        const VkDescriptorBufferInfo uniforms{slot.uniforms.buffer, 0, sizeof(FrameUniforms)};
        const VkDescriptorBufferInfo glyphs{vk.glyphs.buffer, 0, VK_WHOLE_SIZE};
        const VkDescriptorBufferInfo field{vk.vbo.buffer, 0, VK_WHOLE_SIZE};
        const VkImageLayout read = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
        // The order must follow the binding numbers from logo_image to ramp_image, since the loop
        // below indexes this array by the difference. If logo_image were 1, binding 3 would take
        // images[2], the rings' depth. The layout given is the one each image must be in whenever
        // a shader samples it.
        const std::array<VkDescriptorImageInfo, 5> images = {{
            {vk.linear, vk.logo.view, read},
            {vk.nearest, vk.angle_map.view, read},
            {vk.nearest, vk.ring_depth.view, read},
            {vk.nearest, vk.target.view, read},
            {vk.linear, vk.ramp.view, read},
        }};
        std::array<VkWriteDescriptorSet, kBindings> writes{};
        for (uint32_t i = 0; i < kBindings; ++i) {
            writes[i].sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
            writes[i].dstSet = slot.set;
            writes[i].dstBinding = i;
            writes[i].descriptorCount = 1;
            writes[i].descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
            if (i >= logo_image && i <= ramp_image)
                writes[i].pImageInfo = &images[i - logo_image];
        }
        writes[frame_uniforms].descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
        writes[frame_uniforms].pBufferInfo = &uniforms;
        writes[glyph_buffer].descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
        writes[glyph_buffer].pBufferInfo = &glyphs;
        writes[field_storage].descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
        writes[field_storage].pBufferInfo = &field;
        // The writes point at the local structs above, which Vulkan reads during this call, so
        // they need not live longer.
        vkUpdateDescriptorSets(vk.device, kBindings, writes.data(), 0, nullptr);
    }
}

} // namespace

// Finds the first memory type that the resource allows and that has at least the wanted
// properties; further properties do not rule it out. Bit i of `bits` stands for type i: with bits
// of 6 (binary 110), type 0 is skipped and types 1 and 2 are tried in turn. UINT32_MAX means that
// none fits.
uint32_t memory_type(uint32_t bits, VkMemoryPropertyFlags flags)
{
    for (uint32_t i = 0; i < vk.memory.memoryTypeCount; ++i)
        if ((bits & (1u << i)) && (vk.memory.memoryTypes[i].propertyFlags & flags) == flags)
            return i;
    return UINT32_MAX;
}

namespace
{

// Requests of 1 MiB or more get an allocation of their own, and smaller ones share blocks of 4
// MiB, which keeps down the number of allocations, a count that Vulkan devices limit. The
// threshold must stay at or below the block size, or a request could fail to fit even an empty
// block.
constexpr VkDeviceSize kOwnMemoryBytes = VkDeviceSize{1} << 20;
constexpr VkDeviceSize kBlockBytes = VkDeviceSize{4} << 20;

// Returns null when the allocation fails, after vk_ok has been given the result, so callers only
// need to test the handle.
VkDeviceMemory allocate(VkDeviceSize size, uint32_t type)
{
    VkMemoryAllocateInfo alloc{};
    alloc.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
    alloc.allocationSize = size;
    alloc.memoryTypeIndex = type;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    vk_ok(vkAllocateMemory(vk.device, &alloc, nullptr, &memory), "vkAllocateMemory");
    return memory;
}

// An object's memory as `req` asks: its own, or a place in a block of the
// arena. `own` is the allocation the object frees; the memory to bind and the
// offset into it, and for host-visible memory its address, are set either way.
bool place(const VkMemoryRequirements &req, VkMemoryPropertyFlags flags, Arena arena, VkDeviceMemory &own,
           VkDeviceMemory &memory, VkDeviceSize &offset, void **mapped)
{
    const uint32_t type = memory_type(req.memoryTypeBits, flags);
    // There is no Vulkan result for this case, so an error code is passed to vk_ok to have it
    // reported like a failed call.
    if (type == UINT32_MAX)
        return vk_ok(VK_ERROR_OUT_OF_DEVICE_MEMORY, "a memory type of the properties asked for");
    offset = 0;
    if (req.size >= kOwnMemoryBytes) {
        // `own` is set before the mapping is tried, so if that fails the object still holds the
        // memory and its destroy function frees it. On the shared path below `own` is left alone,
        // and the object frees nothing itself.
        own = memory = allocate(req.size, type);
        if (memory == VK_NULL_HANDLE)
            return false;
        return !mapped || vk_ok(vkMapMemory(vk.device, memory, 0, VK_WHOLE_SIZE, 0, mapped), "vkMapMemory");
    }
    // Buffers and optimal images side by side keep apart by the granularity.
    const VkDeviceSize align = std::max(req.alignment, vk.properties.limits.bufferImageGranularity);
    // Rounds the used end of a block up to the next multiple of the alignment. With 1500 bytes
    // used and an alignment of 1024 the next place is (1500 + 1023) / 1024 * 1024 = 2048. The
    // bytes skipped are not given out later, as `used` only grows until the arena is released.
    const auto at = [&](const MemoryBlock &b) { return (b.used + align - 1) / align * align; };
    std::vector<MemoryBlock> &blocks = vk.arenas[static_cast<std::size_t>(arena)];
    MemoryBlock *block = nullptr;
    // The loop does not stop at the first match, so the last block with room, the newest, is
    // taken.
    for (MemoryBlock &b : blocks)
        if (b.type == type && at(b) + req.size <= b.size)
            block = &b;
    if (!block) {
        MemoryBlock b;
        b.type = type;
        b.size = kBlockBytes;
        b.memory = allocate(b.size, type);
        if (b.memory == VK_NULL_HANDLE)
            return false;
        // The block is mapped once as a whole, because Vulkan does not allow a memory object to be
        // mapped again while it is mapped. Objects placed in it get an address inside that one
        // mapping. This goes by the memory type, even if the current request did not ask for an
        // address.
        if ((vk.memory.memoryTypes[type].propertyFlags & VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT) &&
            !vk_ok(vkMapMemory(vk.device, b.memory, 0, VK_WHOLE_SIZE, 0, &b.mapped), "vkMapMemory")) {
            // The block is not yet in the arena's list, so release_arena would not find it and it
            // has to be freed here.
            vkFreeMemory(vk.device, b.memory, nullptr);
            return false;
        }
        blocks.push_back(b);
        // The pointer is taken only after the push, which may move the vector's elements. For the
        // same reason it must not be kept beyond this call.
        block = &blocks.back();
    }
    offset = at(*block);
    block->used = offset + req.size;
    memory = block->memory;
    // The caller asks for an address only together with HOST_VISIBLE memory, so the block's type
    // is host visible and its mapping exists.
    if (mapped)
        *mapped = static_cast<char *>(block->mapped) + offset;
    return true;
}

} // namespace

// Frees an arena's blocks all at once; there is no way to give back a single place. The objects
// bound to them must be destroyed first and must no longer be in use by the GPU. Freeing also ends
// the mappings, so addresses handed out from these blocks become invalid. A second call finds an
// empty list.
void release_arena(Arena arena)
{
    for (MemoryBlock &b : vk.arenas[static_cast<std::size_t>(arena)])
        vkFreeMemory(vk.device, b.memory, nullptr);
    vk.arenas[static_cast<std::size_t>(arena)].clear();
}

// Makes an image with one mip level and one layer, finds memory for it and adds a view of the
// whole. A failure on the way returns what exists so far, with the remaining handles null, and
// destroy_image accepts that. The new image is in the UNDEFINED layout, and the first use has to
// move it out of there.
Image make_image(VkImageType type, uint32_t w, uint32_t h, VkFormat format, VkImageUsageFlags usage,
                 VkImageAspectFlags aspect, VkSampleCountFlagBits samples, Arena arena)
{
    Image out;
    if (failed())
        return out;
    VkImageCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
    info.imageType = type;
    info.format = format;
    info.extent = {w, h, 1};
    info.mipLevels = 1;
    info.arrayLayers = 1;
    info.samples = samples;
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    info.usage = usage;
    if (!vk_ok(vkCreateImage(vk.device, &info, nullptr, &out.image), "vkCreateImage"))
        return out;
    VkMemoryRequirements req{};
    vkGetImageMemoryRequirements(vk.device, out.image, &req);
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkDeviceSize offset = 0;
    // The memory must be bound before the view is created. `memory` is what gets bound, perhaps a
    // shared block, while out.memory is set only if the image has an allocation of its own.
    if (!place(req, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, arena, out.memory, memory, offset, nullptr) ||
        !vk_ok(vkBindImageMemory(vk.device, out.image, memory, offset), "vkBindImageMemory"))
        return out;
    VkImageViewCreateInfo view{};
    view.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
    view.image = out.image;
    view.viewType = type == VK_IMAGE_TYPE_1D ? VK_IMAGE_VIEW_TYPE_1D : VK_IMAGE_VIEW_TYPE_2D;
    view.format = format;
    view.subresourceRange = {aspect, 0, 1, 0, 1};
    vk_ok(vkCreateImageView(vk.device, &view, nullptr, &out.view), "vkCreateImageView");
    return out;
}

// The fence starts out signalled, so the first wait on a slot that has never been submitted
// returns at once instead of running into the timeout. It must be reset before it is given to a
// submit.
bool make_fence(VkFence &fence)
{
    VkFenceCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
    info.flags = VK_FENCE_CREATE_SIGNALED_BIT;
    return vk_ok(vkCreateFence(vk.device, &info, nullptr, &fence), "vkCreateFence");
}

bool wait_for_fence(VkFence fence)
{
    const VkResult r = vkWaitForFences(vk.device, 1, &fence, VK_TRUE, kFenceWaitNs);
    if (r == VK_TIMEOUT) {
        // A device that does not finish in that time is taken for lost: every object is made again.
        vk.lost = true;
        // An earlier failure text is kept, since it is nearer to the cause. The wait is shown in
        // whole seconds: 5,000,000,000 ns would print as 5.
        if (vk.failure.empty())
            vk.failure = "vkWaitForFences waited " + std::to_string(kFenceWaitNs / 1000000000) +
                         " s for a frame and gave VK_TIMEOUT";
        return false;
    }
    return vk_ok(r, "vkWaitForFences");
}

// Fills in a barrier for an image's single mip level and layer without recording it, so that a
// caller can gather several for one pipeline_barrier call. `from` must be the layout the image is
// really in, or UNDEFINED to give up its contents. No queue family transfer takes place.
VkImageMemoryBarrier2 image_barrier(VkImage image, VkImageAspectFlags aspect, VkImageLayout from, VkImageLayout to,
                                    VkPipelineStageFlags2 src, VkAccessFlags2 src_access, VkPipelineStageFlags2 dst,
                                    VkAccessFlags2 dst_access)
{
    VkImageMemoryBarrier2 b{};
    b.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2;
    b.srcStageMask = src;
    b.srcAccessMask = src_access;
    b.dstStageMask = dst;
    b.dstAccessMask = dst_access;
    b.oldLayout = from;
    b.newLayout = to;
    b.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    b.image = image;
    b.subresourceRange = {aspect, 0, 1, 0, 1};
    return b;
}

// Covers the buffer from offset 0 to its end, and like the image form it is only filled in here.
// The queue family fields are set to IGNORED explicitly because zero would be a valid family
// index.
VkBufferMemoryBarrier2 buffer_barrier(VkBuffer buffer, VkPipelineStageFlags2 src, VkAccessFlags2 src_access,
                                      VkPipelineStageFlags2 dst, VkAccessFlags2 dst_access)
{
    VkBufferMemoryBarrier2 b{};
    b.sType = VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER_2;
    b.srcStageMask = src;
    b.srcAccessMask = src_access;
    b.dstStageMask = dst;
    b.dstAccessMask = dst_access;
    b.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    b.buffer = buffer;
    b.size = VK_WHOLE_SIZE;
    return b;
}

VkMemoryBarrier2 memory_barrier(VkPipelineStageFlags2 src, VkAccessFlags2 src_access, VkPipelineStageFlags2 dst,
                                VkAccessFlags2 dst_access)
{
    VkMemoryBarrier2 b{};
    b.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER_2;
    b.srcStageMask = src;
    b.srcAccessMask = src_access;
    b.dstStageMask = dst;
    b.dstAccessMask = dst_access;
    return b;
}

// Records the three kinds of barrier as one dependency. An empty span counts as zero barriers of
// its kind, so callers pass {} for those they do not need.
void pipeline_barrier(VkCommandBuffer c, std::span<const VkMemoryBarrier2> memory,
                      std::span<const VkBufferMemoryBarrier2> buffers, std::span<const VkImageMemoryBarrier2> images)
{
    VkDependencyInfo info{};
    info.sType = VK_STRUCTURE_TYPE_DEPENDENCY_INFO;
    info.memoryBarrierCount = static_cast<uint32_t>(memory.size());
    info.pMemoryBarriers = memory.data();
    info.bufferMemoryBarrierCount = static_cast<uint32_t>(buffers.size());
    info.pBufferMemoryBarriers = buffers.data();
    info.imageMemoryBarrierCount = static_cast<uint32_t>(images.size());
    info.pImageMemoryBarriers = images.data();
    vkCmdPipelineBarrier2(c, &info);
}

// Runs `record` on a fresh command buffer and blocks until the GPU is done, so whatever the
// commands refer to can be released on return. When the buffer cannot be begun `record` is not
// called, but end_once still is, to destroy a pool already made.
bool run_once(const std::function<void(VkCommandBuffer)> &record)
{
    VkCommandPool pool = VK_NULL_HANDLE;
    VkCommandBuffer commands = VK_NULL_HANDLE;
    if (begin_once(pool, commands))
        record(commands);
    return end_once(pool, commands);
}

// Makes a buffer and binds memory to it. For host-visible buffers `mapped` is set and stays valid
// until the memory is freed; for others it is not set. As with make_image, a failure returns a
// partly made object for destroy_buffer, and a failure before the call gives an empty one.
Buffer make_buffer(VkDeviceSize size, VkBufferUsageFlags usage, bool host_visible, Arena arena)
{
    Buffer b;
    if (failed())
        return b;
    // Holds the size asked for, while the memory taken is req.size, which may be larger.
    b.size = size;
    VkBufferCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
    info.size = size;
    info.usage = usage;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    if (!vk_ok(vkCreateBuffer(vk.device, &info, nullptr, &b.buffer), "vkCreateBuffer"))
        return b;
    VkMemoryRequirements req{};
    vkGetBufferMemoryRequirements(vk.device, b.buffer, &req);
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkDeviceSize offset = 0;
    // Host-visible memory is also asked to be coherent, so what the CPU writes through `mapped`
    // needs no flush before the submit that uses it.
    if (!place(req,
               host_visible ? VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT
                            : VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT,
               arena, b.memory, memory, offset, host_visible ? &b.mapped : nullptr))
        return b;
    vk_ok(vkBindBufferMemory(vk.device, b.buffer, memory, offset), "vkBindBufferMemory");
    return b;
}

void destroy_buffer(Buffer &b)
{
    if (b.buffer != VK_NULL_HANDLE)
        vkDestroyBuffer(vk.device, b.buffer, nullptr);
    if (b.memory != VK_NULL_HANDLE)
        vkFreeMemory(vk.device, b.memory, nullptr);
    b = Buffer{};
}

void destroy_image(Image &i)
{
    if (i.view != VK_NULL_HANDLE)
        vkDestroyImageView(vk.device, i.view, nullptr);
    if (i.image != VK_NULL_HANDLE)
        vkDestroyImage(vk.device, i.image, nullptr);
    if (i.memory != VK_NULL_HANDLE)
        vkFreeMemory(vk.device, i.memory, nullptr);
    i = Image{};
}

// Makes the objects that depend on the field's side vk.n, in order of need: layouts and samplers,
// then the upload of images and buffers, then pipelines, and the slots that refer to all of these.
// On false, `why` holds the reason and anything already made stays in the shared state for
// destroy_objects.
bool make_objects_for_field(std::string &why)
{
    const int n = vk.n;
    const uint32_t side = static_cast<uint32_t>(n);
    // This test comes before any object is made, so a side that is too large is turned down with a
    // message of its own and not as a failed Vulkan call.
    if (side > vk.properties.limits.maxImageDimension2D || side > vk.properties.limits.maxFramebufferWidth ||
        side > vk.properties.limits.maxFramebufferHeight) {
        const unsigned limit =
            std::min(vk.properties.limits.maxImageDimension2D, vk.properties.limits.maxFramebufferWidth);
        char message[160];
        std::snprintf(message, sizeof message,
                      "The field of %d by %d points does not fit this renderer: its largest image is %u by %u", n, n,
                      limit, limit);
        why = message;
        return false;
    }
    if (failed()) {
        why = take_failure();
        return false;
    }
    make_layouts();
    vk.linear = make_sampler(VK_FILTER_LINEAR);
    // The angle map, the rings' depth and the target are read with this one. Their texels are data
    // that must not be mixed with their neighbours, and Vulkan does not promise linear filtering
    // for 32-bit float formats.
    vk.nearest = make_sampler(VK_FILTER_NEAREST);

    begin_upload();
    vk.target = make_image(VK_IMAGE_TYPE_2D, side, side, kFieldFormat,
                           VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT |
                               VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT,
                           VK_IMAGE_ASPECT_COLOR_BIT);
    // Unlike the target and the rings' depth, this image gets no clear and no layout change here.
    // It stays UNDEFINED until the commands that draw with it move it to an attachment layout.
    vk.field_depth = make_image(VK_IMAGE_TYPE_2D, side, side, kDepthFormat, VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT,
                                VK_IMAGE_ASPECT_DEPTH_BIT);
    vk.ring_depth = make_image(VK_IMAGE_TYPE_2D, side, side, kDepthFormat,
                               VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT |
                                   VK_IMAGE_USAGE_TRANSFER_DST_BIT,
                               VK_IMAGE_ASPECT_DEPTH_BIT);
    // The target and the rings' depth rest where the shaders read them,
    // cleared: a frame that reads them before it writes them reads zeros and a
    // far depth, not what the memory held.
    const VkImageSubresourceRange colour{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    const VkImageSubresourceRange depth{VK_IMAGE_ASPECT_DEPTH_BIT, 0, 1, 0, 1};
    image_barrier(upload.commands, vk.target.image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                  VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, 0,
                  VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_TRANSFER_WRITE_BIT);
    image_barrier(upload.commands, vk.ring_depth.image, VK_IMAGE_ASPECT_DEPTH_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                  VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, 0,
                  VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_TRANSFER_WRITE_BIT);
    // The clears need the TRANSFER_DST layout from the barriers above. Depth 1.0 is the farthest
    // value, so with the LESS test anything nearer passes.
    if (!failed()) {
        const VkClearColorValue zero{};
        const VkClearDepthStencilValue far{1.0f, 0};
        vkCmdClearColorImage(upload.commands, vk.target.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &zero, 1, &colour);
        vkCmdClearDepthStencilImage(upload.commands, vk.ring_depth.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &far, 1,
                                    &depth);
    }
    // These older stage bits have the same values in the wider VkPipelineStageFlags2 that
    // image_barrier takes, so they can be passed on directly.
    const VkPipelineStageFlags readers = VK_PIPELINE_STAGE_VERTEX_SHADER_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT |
                                         VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT;
    image_barrier(upload.commands, vk.target.image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                  VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_PIPELINE_STAGE_TRANSFER_BIT,
                  VK_ACCESS_TRANSFER_WRITE_BIT, readers, VK_ACCESS_SHADER_READ_BIT);
    image_barrier(upload.commands, vk.ring_depth.image, VK_IMAGE_ASPECT_DEPTH_BIT, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                  VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_PIPELINE_STAGE_TRANSFER_BIT,
                  VK_ACCESS_TRANSFER_WRITE_BIT, readers, VK_ACCESS_SHADER_READ_BIT);

    std::vector<float> angles(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    compute_angle_map(n, angles);
    vk.angle_map =
        sampled_image(VK_IMAGE_TYPE_2D, side, side, VK_FORMAT_R32_SFLOAT, angles.data(), angles.size() * sizeof(float));
    // Widens two RGB texels to RGBA with full alpha, because Vulkan does not require support for
    // three-byte formats. For the second texel, bytes 3 to 5 of kRampTexels go to ramp[4] to
    // ramp[6], and ramp[7] becomes 255.
    std::array<unsigned char, 8> ramp{};
    for (std::size_t i = 0; i < 2; ++i) {
        for (std::size_t k = 0; k < 3; ++k)
            ramp[4 * i + k] = kRampTexels[3 * i + k];
        ramp[4 * i + 3] = 255;
    }
    vk.ramp = sampled_image(VK_IMAGE_TYPE_1D, 2, 1, VK_FORMAT_R8G8B8A8_UNORM, ramp.data(), ramp.size());
    vk.logo = make_logo();

    VkBufferUsageFlags vbo_usage = VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT |
                                   VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_STORAGE_BUFFER_BIT;
    // This usage bit belongs to the transform feedback extension, so it is added only where
    // vk.transform_feedback is set.
    if (vk.transform_feedback)
        vbo_usage |= VK_BUFFER_USAGE_TRANSFORM_FEEDBACK_BUFFER_BIT_EXT;
    // Holds four floats a point, which is the stride of 16 in the mesh pipelines. The product is
    // computed in 64 bits: a side of 16384 needs 4,294,967,296 bytes, which in 32 bits would wrap
    // to 0.
    vk.vbo = make_buffer(VkDeviceSize{side} * side * 16, vbo_usage, false);

    std::vector<uint32_t> indices(grid_index_count(n));
    fill_grid_indices(n, indices);
    vk.ibo = device_buffer(indices.data(), indices.size() * sizeof(uint32_t), VK_BUFFER_USAGE_INDEX_BUFFER_BIT);
    // Two floats a point, column before row, with the column running fastest. The point in row r
    // and column c is thus vertex r * n + c: with n of 4, row 1 and column 2 is vertex 6, at
    // floats 12 and 13.
    std::vector<float> coords;
    coords.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(n) * 2);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            coords.push_back(static_cast<float>(c) + kGridPointOffset);
            coords.push_back(static_cast<float>(r) + kGridPointOffset);
        }
    vk.grid = device_buffer(coords.data(), coords.size() * sizeof(float), VK_BUFFER_USAGE_VERTEX_BUFFER_BIT);

    // The tori are joined into one vertex buffer and one index buffer, with the place of each one
    // noted before its data is appended. If the first had 100 vertices and 600 indices, the second
    // would get a base of 100 and a first index of 600.
    std::vector<float> positions;
    std::vector<uint16_t> torus_indices;
    for (std::size_t i = 0; i < kTori.size(); ++i) {
        const TorusMesh t = make_torus(kTori[i].inner, kTori[i].outer, kTori[i].sides, kTori[i].segments);
        vk.torus_base[i] = static_cast<int32_t>(positions.size() / 3);
        vk.torus_first[i] = static_cast<uint32_t>(torus_indices.size());
        vk.torus_count[i] = static_cast<uint32_t>(t.indices.size());
        positions.insert(positions.end(), t.positions.begin(), t.positions.end());
        // The indices are appended unchanged and still count from their own torus's first vertex.
        // A draw must therefore pass torus_base as its vertex offset. This also means that 16 bits
        // need to cover only a single torus, not all of them together.
        torus_indices.insert(torus_indices.end(), t.indices.begin(), t.indices.end());
    }
    vk.torus_vertices =
        device_buffer(positions.data(), positions.size() * sizeof(float), VK_BUFFER_USAGE_VERTEX_BUFFER_BIT);
    vk.torus_indices =
        device_buffer(torus_indices.data(), torus_indices.size() * sizeof(uint16_t), VK_BUFFER_USAGE_INDEX_BUFFER_BIT);

    // One byte for each row of a glyph, with character c starting at byte c * kGlyphHigh. The 3
    // spare bytes and the division by 4 below round the size to whole 32-bit words: a height of 13
    // gives 3331 bytes, of which 3328 are uploaded.
    std::vector<uint8_t> glyph_bytes(256 * kGlyphHigh + 3, 0);
    for (int c = 0; c < 256; ++c) {
        const auto rows = glyph_rows(static_cast<unsigned char>(c));
        std::copy(rows.begin(), rows.end(), glyph_bytes.begin() + c * kGlyphHigh);
    }
    vk.glyphs = device_buffer(glyph_bytes.data(), glyph_bytes.size() / 4 * 4, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT);
    // Waits for the copies and frees the staging memory before the pipelines are made. Its result
    // is not looked at because the steps below do nothing after a failure and failed() is asked
    // once at the end.
    end_upload();

    make_field_pipelines();
    make_slots();
    if (failed()) {
        why = take_failure();
        return false;
    }
    return true;
}

// Makes the pipelines that draw to the window, apart from those of the field because they depend
// on vk.surface_format. That must be chosen and vk.layout made before the call. They share
// kWindowSamples and the two attachment formats, so one multisampled rendering can use them all.
bool make_window_pipelines(std::string &why)
{
    const Shader preview_frag = Shader::preview_frag, mesh_frag = Shader::mesh_frag, text_frag = Shader::text_frag;
    const PipelineKind mesh{.vertex = Shader::mesh_vert,
                            .fragment = &mesh_frag,
                            .colour_format = vk.surface_format.format,
                            .depth_format = kDepthFormat,
                            .topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST,
                            .stride = 16,
                            .format = VK_FORMAT_R32G32B32A32_SFLOAT,
                            .depth_test = true,
                            .samples = kWindowSamples};
    // Starts as a copy of the mesh pipeline and differs in its vertex shader and input: 8 bytes a
    // vertex, two floats as in vk.grid, in place of the field's four.
    PipelineKind fetch = mesh;
    fetch.vertex = Shader::mesh_fetch_vert;
    fetch.stride = 8;
    fetch.format = VK_FORMAT_R32G32_SFLOAT;
    vk.mesh = make_pipeline(mesh);
    vk.fetch = make_pipeline(fetch);
    PipelineKind lines = mesh;
    // Drawing polygons as lines needs the device feature fillModeNonSolid, so the device must have
    // been created with it.
    lines.polygons = VK_POLYGON_MODE_LINE;
    vk.mesh_lines = make_pipeline(lines);
    // The assignment replaces the whole description, the polygon mode included, so the line mode
    // has to be set again.
    lines = fetch;
    lines.polygons = VK_POLYGON_MODE_LINE;
    vk.fetch_lines = make_pipeline(lines);
    vk.preview = make_pipeline({.vertex = Shader::preview_vert,
                                .fragment = &preview_frag,
                                .colour_format = vk.surface_format.format,
                                .depth_format = kDepthFormat,
                                .topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP,
                                .samples = kWindowSamples});
    // The attribute advances once per instance, so one TextCell serves all the corners of its
    // strip, and the shader has to work out the corner from the vertex index. The format reads
    // four signed 32-bit integers, the first 16 bytes of the cell.
    vk.text = make_pipeline({.vertex = Shader::text_vert,
                             .fragment = &text_frag,
                             .colour_format = vk.surface_format.format,
                             .depth_format = kDepthFormat,
                             .topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP,
                             .stride = sizeof(TextCell),
                             .format = VK_FORMAT_R32G32B32A32_SINT,
                             .rate = VK_VERTEX_INPUT_RATE_INSTANCE,
                             .samples = kWindowSamples});
    if (failed()) {
        why = take_failure();
        return false;
    }
    return true;
}

// Takes down what the functions above stored in the shared state, including a set that was only
// partly made, since null handles are skipped. Handles are cleared as they go, so a second call
// does nothing. It does not wait for the GPU, so the caller must make sure that no submitted work
// still uses these objects.
void destroy_objects()
{
    if (vk.device == VK_NULL_HANDLE)
        return;
    for (Slot &slot : vk.slots) {
        destroy_buffer(slot.uniforms);
        destroy_buffer(slot.staging);
        destroy_buffer(slot.text);
        if (slot.queries)
            vkDestroyQueryPool(vk.device, slot.queries, nullptr);
        if (slot.acquired)
            vkDestroySemaphore(vk.device, slot.acquired, nullptr);
        if (slot.done)
            vkDestroyFence(vk.device, slot.done, nullptr);
        // The slot's command buffer is freed with its pool, and its descriptor set goes later with
        // the descriptor pool, so neither is released by itself. The reset of the slot clears
        // those handles too.
        if (slot.pool)
            vkDestroyCommandPool(vk.device, slot.pool, nullptr);
        slot = Slot{};
    }
    // A new pipeline must be added to this list, and likewise a new image or buffer to the lists
    // below, or it will outlive the device's other objects.
    for (VkPipeline *p : {&vk.ripple, &vk.rings, &vk.ring_depth_only, &vk.feedback, &vk.compute, &vk.preview, &vk.mesh,
                          &vk.mesh_lines, &vk.fetch, &vk.fetch_lines, &vk.text}) {
        if (*p)
            vkDestroyPipeline(vk.device, *p, nullptr);
        *p = VK_NULL_HANDLE;
    }
    if (vk.descriptor_pool)
        vkDestroyDescriptorPool(vk.device, vk.descriptor_pool, nullptr);
    if (vk.layout)
        vkDestroyPipelineLayout(vk.device, vk.layout, nullptr);
    if (vk.set_layout)
        vkDestroyDescriptorSetLayout(vk.device, vk.set_layout, nullptr);
    vk.descriptor_pool = VK_NULL_HANDLE;
    vk.layout = VK_NULL_HANDLE;
    vk.set_layout = VK_NULL_HANDLE;
    for (VkSampler *s : {&vk.linear, &vk.nearest}) {
        if (*s)
            vkDestroySampler(vk.device, *s, nullptr);
        *s = VK_NULL_HANDLE;
    }
    for (Image *i : {&vk.target, &vk.field_depth, &vk.ring_depth, &vk.logo, &vk.angle_map, &vk.ramp})
        destroy_image(*i);
    for (Buffer *b : {&vk.vbo, &vk.ibo, &vk.grid, &vk.torus_vertices, &vk.torus_indices, &vk.glyphs})
        destroy_buffer(*b);
    // Comes last because the smaller images and buffers destroyed above are bound to these blocks,
    // and their own destroy functions do not free them.
    release_arena(Arena::objects);
}
