// The WebGPU renderer's start-up, frame and times.
#include "web/renderer/webgpu/renderer.h"

#include "web/renderer/webgpu/field.h"
#include "web/renderer/webgpu/objects.h"
#include "web/renderer/webgpu/path_words.h"
#include "web/renderer/webgpu/screen.h"
#include "web/renderer/webgpu/text.h"
#include "web/renderer/webgpu/timing.h"
#include "web/renderer/webgpu/vertices.h"
#include "web/renderer/webgpu/wgpu.h"

#include <emscripten.h>

#include <array>
#include <cstdio>
#include <string>
#include <utility>

namespace
{

WebgpuObjects objects;

// What the answer on its way is to.
enum class Awaited { nothing, device, objects, finish };
Awaited awaited = Awaited::nothing;
// The adapter of the device that came, for the report; whether it was printed.
std::string adapter;
bool reported = false;
// Once the device was lost, until the objects are made again: its cause, and
// whether it came at once.
bool lost = false, lost_at_once = false;
std::string lost_why;

// The device's words are a line or more; room for the first of them.
std::string text_of(const std::array<char, 4096> &text) { return std::string(text.data()); }

void note_loss()
{
    std::array<char, 4096> text{};
    const int k = wgpu_lost(text.data(), static_cast<int>(text.size()));
    if (k == 0 || lost)
        return;
    lost = true;
    lost_at_once = k == 2;
    lost_why = text_of(text);
}

std::string lost_line()
{
    return lost_at_once ? "the WebGPU device was lost at once (" + lost_why + ")"
                        : "the WebGPU device was lost: " + lost_why;
}

// The surface is the page's canvas (Module.canvas): the device and the
// canvas's context come later.
Answer start(const void *, std::string &)
{
    awaited = Awaited::device;
    reported = false;
    lost = false;
    wgpu_start();
    return Answer::later;
}

Answer answer(std::string &why)
{
    std::array<char, 4096> text{};
    const int got = wgpu_answer(text.data(), static_cast<int>(text.size()));
    if (awaited == Awaited::nothing) {
        why = "The WebGPU renderer has no answer on its way.";
        return Answer::no;
    }
    if (got < 0)
        return Answer::later;
    const Awaited was = std::exchange(awaited, Awaited::nothing);
    const std::string words = text_of(text);
    switch (was) {
    case Awaited::nothing: break;
    case Awaited::device:
        if (got == 1) {
            adapter = words;
            return Answer::yes;
        }
        why = words;
        return Answer::no;
    case Awaited::objects:
        note_loss();
        if (got == 2) {
            lost = true;
            why = "the WebGPU device was lost (" + lost_why + ") and no other could be had: " + words;
            return Answer::no;
        }
        if (lost && lost_at_once) {
            why = lost_line();
            return Answer::no;
        }
        if (got == 1 && !lost)
            return Answer::yes;
        why = lost ? lost_line()
                   : "The WebGPU renderer's objects could not be made: " + words.substr(0, words.find('\n'));
        return Answer::no;
    case Awaited::finish: return Answer::yes;
    }
    return Answer::no;
}

// Every object on the device there is, under its error scopes, whose answer comes later.
Answer make_on_device(int n, const DecodedImage &logo, std::string &why)
{
    note_loss();
    if (lost) {
        why = lost_line();
        return Answer::no;
    }
    if (!wgpu_ready()) {
        why = "The WebGPU renderer has no device to make its objects on.";
        return Answer::no;
    }
    const int most = wgpu_max_texture_side();
    if (n > most) {
        why = "The WebGPU device cannot hold a field of " + std::to_string(n) + " by " + std::to_string(n) +
              " points: its textures are at most " + std::to_string(most) + " texels wide.";
        return Answer::no;
    }
    objects.n = n;
    objects.logo_image = &logo;
    awaited = Awaited::objects;
    wgpu_make();
    return Answer::later;
}

Answer make_objects(int n, const DecodedImage &logo, std::string &why)
{
    if (!reported && !adapter.empty()) {
        std::printf("WebGPU: %s\n", adapter.c_str());
        reported = true;
    }
    return make_on_device(n, logo, why);
}

bool objects_lost(std::string &why)
{
    note_loss();
    if (lost)
        why = lost_line();
    return lost;
}

// A device lost at once is WebGPU that does not work here: no other is asked for.
Answer remake_objects(std::string &why)
{
    note_loss();
    if (!lost)
        return make_on_device(objects.n, *objects.logo_image, why);
    if (lost_at_once) {
        why = lost_line();
        return Answer::no;
    }
    // Its cause stays for the line when no other device comes.
    lost = false;
    awaited = Awaited::objects;
    wgpu_reopen();
    return Answer::later;
}

// The browser shows the canvas when the task that drew it ends.
void present() {}

Answer finish()
{
    awaited = Awaited::finish;
    wgpu_finish();
    return Answer::later;
}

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
    if (!wgpu_submit())
        give_up_timestamps(objects.timing, serial);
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

DataPathWords path_words() { return webgpu_data_path_words(objects.row_points); }

} // namespace

const WebgpuObjects &webgpu_objects() { return objects; }

extern "C" {

// Every object for the field size and logo of make_objects, on the device
// there is; the binding holds the device's error scopes round it.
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

// Frame `serial`'s timestamps, come back from the device: the field's passes'
// first start and last end, and the mesh's pass's; NaN for a pass not timed,
// and for all four when they never come.
EMSCRIPTEN_KEEPALIVE void ondalix_webgpu_timestamps(unsigned serial, double field_start, double field_end,
                                                    double mesh_start, double mesh_end)
{
    take_timestamps(objects.timing, serial, field_start, field_end, mesh_start, mesh_end);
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
    .data_path_words = path_words,
};
