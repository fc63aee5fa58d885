// The WebGPU renderer's start-up, frame and times.
#include "web/renderer/webgpu/renderer.h"

#include "web/renderer/webgpu/field.h"
#include "web/renderer/webgpu/objects.h"
#include "web/renderer/webgpu/screen.h"
#include "web/renderer/webgpu/text.h"
#include "web/renderer/webgpu/timing.h"
#include "web/renderer/webgpu/vertices.h"
#include "web/renderer/webgpu/wgpu.h"

#include <emscripten.h>

#include <string>
#include <utility>

namespace
{

WebgpuObjects objects;
// What the last making of the objects found in the device's error scopes:
// empty when every object was made.
bool made = false;
std::string made_why;

// The objects were made in the device's start, for the field size and logo
// webgpu_start was given.
Answer start(const void *, std::string &) { return Answer::yes; }

Answer answer(std::string &why)
{
    why = "The WebGPU renderer has no answer on its way.";
    return Answer::no;
}

Answer make_objects(int n, const DecodedImage &logo, std::string &why)
{
    if (n != objects.n || &logo != objects.logo_image) {
        why = "The WebGPU renderer's objects were made for another field or logo.";
        return Answer::no;
    }
    why = made_why;
    return made ? Answer::yes : Answer::no;
}

bool objects_lost(std::string &) { return false; }

// The objects were made again with the new device, in its start.
Answer remake_objects(std::string &why)
{
    why = made_why;
    return made ? Answer::yes : Answer::no;
}

void present() {}
Answer finish() { return Answer::yes; }
int largest_buffer_side() { return wgpu_max_texture_side(); }

VertexPathSet runnable_paths() { return field_paths(); }
std::string vertex_path_skips() { return field_path_skips(); }

// Every path's objects are made with the device: a path is prepared when it runs here.
bool prepare_path(VertexPath p, std::string &why)
{
    why = field_path_line(p);
    return why.empty();
}

// One pass into the frame's command encoder; the window's passes into the
// 4-sample target, which the text pass resolves into the canvas.
void encode_pass(FramePass pass, const FramePlan &plan, unsigned serial)
{
    switch (pass) {
    case FramePass::field: {
        const double start = emscripten_get_now();
        encode_field(objects, plan.field);
        if (plan.field.path == VertexPath::cpu)
            add_processor_ms(objects.timing, serial, emscripten_get_now() - start);
        break;
    }
    case FramePass::preview: encode_preview(objects, plan); break;
    case FramePass::mesh: encode_mesh(objects, plan); break;
    case FramePass::text: encode_text(objects, plan); break;
    }
}

void draw_frame(const FramePlan &plan)
{
    if (!wgpu_ready())
        return;
    const unsigned serial = begin_timed_frame(objects.timing, plan, wgpu_has_timestamps() != 0);
    wgpu_set_timing(serial);
    wgpu_begin_frame();
    // The field's passes and the mesh's own pass are timed, each under its FramePass.
    for (FramePass pass : {FramePass::field, FramePass::preview, FramePass::mesh, FramePass::text}) {
        if (pass == FramePass::field && plan.keep_field)
            continue;
        const bool timed = pass == FramePass::field || pass == FramePass::mesh;
        wgpu_time_as(timed ? static_cast<int>(pass) : -1);
        encode_pass(pass, plan, serial);
    }
    wgpu_time_as(-1);
    wgpu_submit();
}

// A window pass alone is resolved into the canvas after it, as the frame's
// last pass resolves it, but its samples are stored: a later pass alone draws
// over them. The frame itself discards them, its cheapest end.
void draw_pass(FramePass pass, const FramePlan &plan)
{
    if (!wgpu_ready())
        return;
    wgpu_set_timing(0);
    wgpu_begin_frame();
    if (pass != FramePass::text)
        encode_pass(pass, plan, 0);
    if (pass != FramePass::field)
        encode_text(objects, plan, pass == FramePass::text, true);
    wgpu_submit();
}

const PassTimes &pass_times() { return objects.timing.timer.times(); }

} // namespace

const WebgpuObjects &webgpu_objects() { return objects; }

void webgpu_start(int n, const DecodedImage &logo)
{
    objects.n = n;
    objects.logo_image = &logo;
    wgpu_start();
}

extern "C" {

// Every object for the field size and logo of webgpu_start, with the device
// that has just come; the binding holds the device's error scopes round it.
EMSCRIPTEN_KEEPALIVE void ondalix_webgpu_make()
{
    WebgpuTiming timing = std::move(objects.timing);
    const int n = objects.n;
    const DecodedImage *logo = objects.logo_image;
    objects = WebgpuObjects{};
    objects.timing = std::move(timing);
    objects.n = n;
    objects.logo_image = logo;
    make_field_objects(objects);
    make_screen_objects(objects);
    make_text_objects(objects);
}

// What the error scopes round ondalix_webgpu_make caught: empty for none.
EMSCRIPTEN_KEEPALIVE void ondalix_webgpu_made(const char *error)
{
    const std::string e(error);
    made = e.empty();
    made_why = made ? "" : "The WebGPU renderer's objects could not be made: " + e.substr(0, e.find('\n'));
}

// Frame `serial`'s timestamps, come back from the device: the field's passes'
// first start and last end, and the mesh's pass's; NaN for a pass not timed.
EMSCRIPTEN_KEEPALIVE void ondalix_webgpu_timestamps(unsigned serial, double field_start, double field_end,
                                                    double mesh_start, double mesh_end)
{
    take_timestamps(objects.timing, serial, TimedPass::field, field_start, field_end);
    take_timestamps(objects.timing, serial, TimedPass::mesh, mesh_start, mesh_end);
}
}

const Renderer webgpu_renderer = {
    .api = "WebGPU",
    .path_needs = &kWebgpuPathNeeds,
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
