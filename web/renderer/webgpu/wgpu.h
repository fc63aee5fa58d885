// The WebGPU renderer's binding (webgpu.js): the calls it makes, on objects
// named by small whole numbers; 0 names none, and -1 the canvas's texture of this frame.
#pragma once

#include <cstdint>

using WgpuId = int;
constexpr WgpuId kNoObject = 0;
constexpr WgpuId kCanvasTexture = -1;

// GPUBufferUsage and GPUTextureUsage, as the API numbers them.
namespace buffer_usage
{
constexpr unsigned copy_src = 0x4, copy_dst = 0x8, index = 0x10, vertex = 0x20, uniform = 0x40, storage = 0x80;
}
namespace texture_usage
{
constexpr unsigned copy_src = 0x1, copy_dst = 0x2, binding = 0x4, attachment = 0x10;
}
// The texel formats the renderer uses; `canvas` is the browser's preferred one.
enum WgpuFormat : int {
    no_format = 0,
    canvas_format = 1,
    rgba32float = 2,
    rgba8unorm = 3,
    r32float = 4,
    r8unorm = 5,
    depth24plus = 6,
    depth32float = 7
};
enum WgpuVertex : int { no_vertex = 0, float32x2 = 1, float32x3 = 2, float32x4 = 3 };
enum WgpuTopology : int { triangle_list = 0, line_list = 1 };
// GPUColorWrite.
constexpr unsigned kWriteBlue = 0x4, kWriteAll = 0xF;
// One entry of a bind group: a uniform or storage buffer, a texture's view, or a sampler.
enum WgpuResource : int32_t { buffer_resource = 0, view_resource = 1, sampler_resource = 2 };
struct WgpuEntry {
    int32_t binding;
    WgpuResource kind;
    WgpuId id;
};

extern "C" {
// What comes later comes to wgpu_answer: the adapter, the device and the
// canvas's context (1 and the adapter's name, or 0 and why not); the objects
// made by ondalix_webgpu_make under error scopes (1, or 0 and the first error's
// message); after a loss, a new device and the objects on it (as wgpu_make,
// or 2 and why no device could be had); the device's work done (1).
void wgpu_start();
void wgpu_make();
void wgpu_reopen();
void wgpu_finish();
// -1 while the answer is on its way; else as above, its words in `out`.
int wgpu_answer(char *out, int size);
// 0 while the device lives (or since wgpu_reopen); 1 once it was lost, 2 once it was lost at once
// (before its first frame, or before its first frames after a loss); why in `out`.
int wgpu_lost(char *out, int size);
// 0 while there is no device (before the start, after a loss).
int wgpu_ready();
int wgpu_has_timestamps();
// While `serial` is not 0, the passes that follow wgpu_time_as(pass) are timed
// as part of that FramePass (-1 for none); the times come to
// ondalix_webgpu_pass_ms frames later with the frame's serial.
void wgpu_set_timing(unsigned serial);
void wgpu_time_as(int pass);
void wgpu_canvas_size(int *w, int *h);
// The device's maxTextureDimension2D, the widest and tallest the canvas's texture may be; 0 with no device.
int wgpu_max_texture_side();

WgpuId wgpu_buffer(unsigned size, unsigned usage);
void wgpu_write_buffer(WgpuId buffer, unsigned offset, const void *data, unsigned size);
WgpuId wgpu_texture(int w, int h, WgpuFormat format, unsigned usage, int samples);
void wgpu_write_texture(WgpuId texture, const void *data, unsigned bytes_per_row, int w, int h);
void wgpu_release(WgpuId object);
WgpuId wgpu_sampler(int linear);
WgpuId wgpu_shader(const char *code, const char *label);
// Entry points "vs" and "fs"; one vertex buffer of one attribute at location 0
// (none for no_vertex), one colour target (none for no_format), and a depth
// target (none for no_format) tested with `less` and written when `depth_test`,
// else left alone. With `over` the colour is blended over the target's by its
// alpha, the target's alpha kept.
WgpuId wgpu_render_pipeline(WgpuId shader, WgpuVertex vertex, unsigned stride, WgpuTopology topology, WgpuFormat color,
                            unsigned write_mask, int samples, WgpuFormat depth, int depth_test, int over = 0);
// Entry point "main".
WgpuId wgpu_compute_pipeline(WgpuId shader);
// Group 0 of the pipeline's own layout.
WgpuId wgpu_bind_group(WgpuId pipeline, const WgpuEntry *entries, int count);

void wgpu_begin_frame();
// Into `color` (resolved into `resolve` where it is not kNoObject), cleared to
// the colour when `clear`, else loaded; `depth` cleared to 1. A resolved
// colour's samples are discarded unless `keep`.
void wgpu_begin_render_pass(WgpuId color, WgpuId resolve, int clear, float r, float g, float b, float a, WgpuId depth,
                            int keep = 0);
void wgpu_set_pipeline(WgpuId pipeline);
void wgpu_set_bind_group(WgpuId group);
void wgpu_set_vertex_buffer(WgpuId buffer);
void wgpu_set_index_buffer(WgpuId buffer, int uint32);
void wgpu_draw(unsigned count);
void wgpu_draw_indexed(unsigned count);
void wgpu_end_pass();
void wgpu_compute(WgpuId pipeline, WgpuId group, unsigned x, unsigned y);
// A pass of no work, timed as wgpu_time_as says: two of them bracket the
// copies between, which take no timestamps of their own.
void wgpu_timestamp_pass();
void wgpu_copy_texture_to_buffer(WgpuId texture, WgpuId buffer, unsigned bytes_per_row, int w, int h);
void wgpu_copy_buffer_to_texture(WgpuId buffer, unsigned bytes_per_row, WgpuId texture, int w, int h);
void wgpu_submit();
}
