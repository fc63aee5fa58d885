// The contract every renderer keeps, whatever its API: the few functions a
// platform, a bench or a test calls, and what each promises. Each renderer
// defines one Renderer; a caller reaches a renderer through nothing else.
//
// A renderer's life, in the order a platform calls it, all on one thread:
//   start(surface)                 once, on the window or canvas the platform made
//   make_objects(n, logo)          the objects for a field of n x n points
//   prepare_path(p)                a way to make the vertices, before its first plan
//   draw_frame(plan), present()    once a frame; draw_pass for a pass alone
//   objects_lost(), remake_objects()   checked between frames: the API took them away
//   finish()                       where a caller needs the device idle (a bench's frame end)
//
// What a renderer is, besides these members: a folder of its own under
// desktop/renderer/ or web/renderer/ whose header declares its Renderer and the
// type of the surface it starts on, nothing else; its objects in one struct
// (a renderer keeps no state in the core); what it needs for each way in its
// own table (path_needs). It draws what the frame plan (core/frame.h) says and
// computes none of it again; it is held by tests/conformance, which it passes
// before anything else is asked of it: the cases call these members alone,
// through an adapter that reads its drawing buffer and its field back.
#pragma once

#include "core/frame.h"
#include "core/png_decode.h"
#include "core/timing.h"
#include "core/vertices.h"

#include <array>
#include <string>
#include <vector>

// The answer of a call an API may give only later: WebGPU's device comes
// asynchronously, and whether its objects were made shows in its error scopes,
// whose answers come later still. The one rule for every member that returns an
// Answer: `yes` and `no` are the answer (with `no`, the one line in `why`);
// `later` says it is on its way, and the caller asks Renderer::answer for it
// from a later task (its next frame, an event, a timer: on the page the answer
// comes between tasks, never within the one that asked), until it is `yes` or
// `no`. Meanwhile the caller calls nothing of the renderer but api, answer and
// objects_lost. An API that always answers at once never says `later`.
enum class Answer { no, yes, later };

// Promises that hold for every function below:
// - What it draws comes from its arguments alone: the frame plan (every colour,
//   matrix, place, size and text of the frame) and the objects make_objects
//   made. A renderer never reads the demo state nor the scene's constants for
//   what the plan carries; the drawing buffer's size is plan.buffer_wide x
//   plan.buffer_high, never its window's or its swapchain's own.
// - What is bound or enabled on return: nothing a later call relies on. A pass
//   sets every piece of its API's state it needs itself (its target, program,
//   textures, buffers, capabilities, viewport, matrices, clear colour, fog)
//   and puts back what it bound or enabled: bindings to none, capabilities
//   off, the first texture unit active. Values it only sets (the viewport, a
//   fog range) it sets again each time. So passes run alone, in any order, and
//   after a caller's own drawing, whatever that left bound.
// - A failure is false (or Answer::no) and one line, in `why`, at the call that
//   failed; the caller tells it and decides whether to go on. The renderer
//   prints no line for a failure it returns. A renderer prints only its
//   start-up report (the logo's line among it) and what its API's compiler says.
struct Renderer {
    // The API it draws with, as the status line and the reports name it.
    const char *api;

    // What it needs to run each way to make the vertices, in kVertexWays'
    // order (core/vertices.h): the renderer's own table, in its folder. With
    // the facts it finds at make_objects (RendererFacts), path_problem gives
    // each way's line, and runnable_paths and vertex_path_skips follow from them.
    const std::array<PathNeeds, kVertexPaths> *path_needs;

    // Starts on `surface`, the window or canvas the platform made, of the type
    // the renderer's header names and documents (null where it says so): the
    // window's context current on this thread, a window to make a swapchain on,
    // a canvas. The surface outlives the renderer. Nothing is drawn or made
    // here that make_objects makes. After `yes` the renderer may make its
    // objects; with `no` (the one line in `why`: no device, no context) the
    // platform ends or falls back to another renderer.
    Answer (*start)(const void *surface, std::string &why);
    // The answer of the last call that said `later` (start, make_objects,
    // remake_objects, finish), by the rule of Answer: `later` until it has come.
    Answer (*answer)(std::string &why);

    // Every object for a field of n x n points (16 to 2048) with `logo` on it,
    // made at this call, after the renderer's report on standard output (its
    // API's name and version or device, then what it needs as core/report.h's
    // rows between kReportSeparator lines); a second call replaces those of the
    // first, for any field size. `logo` is the picture as the platform decoded
    // it once; one with an error, or one this renderer cannot hold (its line,
    // "Cannot load logo logo.png: ...", on standard output), leaves the field
    // without a logo, and the program goes on. The caller keeps `logo` alive
    // as long as the objects. `no` with the one line that says why in `why` (a
    // missing facility, a field the renderer cannot hold, memory): no frame
    // may be drawn then.
    Answer (*make_objects)(int n, const DecodedImage &logo, std::string &why);
    // True once the API has taken the objects away (a lost context or device),
    // with the line that tells it in `why`; every call that draws then draws
    // nothing, until remake_objects has said `yes`.
    bool (*objects_lost)(std::string &why);
    // Every object again after the API lost them, for the same field and logo,
    // and the paths prepared before prepared again; as make_objects, without
    // the report. `later` while the API has not given its objects' home back
    // (a context the browser has yet to restore, a device yet to come). A
    // renderer whose API never loses them answers `yes`.
    Answer (*remake_objects)(std::string &why);

    // The ways to make the vertices this renderer runs, after make_objects; and
    // for the others the line that says why not, joined as V's first press
    // prints it (empty when it runs all).
    VertexPathSet (*runnable_paths)();
    std::string (*vertex_path_skips)();
    // Makes p's objects, the first time it is asked; a plan of p may be drawn
    // only after it returned true. False with the line that says why (p is not
    // among runnable_paths, or its objects do not build); p is no longer in
    // runnable_paths then. readback is prepared by make_objects.
    bool (*prepare_path)(VertexPath p, std::string &why);

    // One frame of the plan: its passes in FramePass order, each as draw_pass
    // draws it, into the drawing buffer of plan.buffer_wide x plan.buffer_high;
    // the buffers are not swapped or presented. Timed as pass_times says.
    void (*draw_frame)(const FramePlan &plan);
    // One pass alone, untimed, over what the drawing buffer and the field hold:
    // draw_pass(field), then preview, mesh and text leave what draw_frame leaves.
    //   field:   the plan's field into the path's vertex buffer and the preview's
    //            texture, the rings in it when plan.field.rings; nothing on the window.
    //   preview: the drawing buffer cleared to plan.clear_color (and its depth),
    //            then the square of the field at plan.preview.
    //   mesh:    the grid from this field, by plan.mesh_modelview and
    //            mesh_projection, ramp by height, fog from plan.fog_start to
    //            fog_end in plan.fog_color, lines when plan.wireframe; nothing
    //            when plan.mesh is off.
    //   text:    plan.help in plan.text_color (its raster in plan.help_box where
    //            the renderer draws it as one), and while plan.show_status
    //            plan.status_rows in it over plan.status_box, where that is not
    //            empty, blended in plan.status_box_color; nothing else.
    void (*draw_pass)(FramePass pass, const FramePlan &plan);
    // Shows on the surface what the calls since the last present drew (a swap,
    // a queue's present; nothing where the browser shows the canvas when the
    // task ends). A surface that changed size is followed here and in
    // draw_frame; a surface with no pixels (minimised) shows nothing.
    void (*present)();
    // Waits until the device has done everything asked of it: the bench's end
    // of a frame (glFinish, vkDeviceWaitIdle). `later` where the API cannot
    // wait within a task (WebGPU), by the rule of Answer.
    Answer (*finish)();
    // The widest and tallest drawing buffer the renderer can draw into, which
    // the platform keeps the buffer within; 0 for no limit of its own (the
    // window system's), and 0 before start has said `yes`.
    int (*largest_buffer_side)();

    // The medians the status line shows (core/timing.h), kept by a PassTimer:
    // field = the field pass (the device's part, plus the processor's for the
    // cpu ways), mesh = the mesh pass alone (no sample from a frame without
    // it), frame = the interval from one draw_frame's start to the next's.
    // Timing starts with the first plan that shows the status line and starts
    // again, from no sample, on a change of path. A reading is a figure only
    // when judge_reading calls it a duration of that pass; a negative, wrapped,
    // unwritten or disjoint one is dropped. Until a pass has a measured sample
    // its figure is "n/a".
    const PassTimes &(*pass_times)();
};

// Key V on renderer r: the way after `current` in V's cycle among
// r.runnable_paths() whose objects r.prepare_path makes. The first press (while
// `told` is false; it is true after) puts r's skip line in `lines` when r skips
// any; each way that does not build adds its own line and is passed over.
// `current` itself when no other way runs.
struct VertexKeyStep {
    VertexPath path;
    std::vector<std::string> lines; // to print, in order, one a line
};
VertexKeyStep press_vertex_key(const Renderer &r, VertexPath current, bool &told);
