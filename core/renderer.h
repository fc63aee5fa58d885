// The contract every renderer keeps, whatever its API: the few functions a
// platform, a bench or a test calls, and what each promises. Each renderer
// defines one Renderer; a caller reaches a renderer through nothing else.
#pragma once

#include "core/frame.h"
#include "core/png_decode.h"
#include "core/timing.h"
#include "core/vertices.h"

#include <string>

// Promises that hold for every function below:
// - What it draws comes from its arguments alone: the frame plan (every colour,
//   matrix, place, size and text of the frame) and the objects make_objects
//   made. A renderer never reads the demo state nor the scene's constants for
//   what the plan carries.
// - What is bound or enabled on return: nothing a later call relies on. A pass
//   sets every piece of its API's state it needs itself (its target, program,
//   textures, buffers, capabilities, viewport, matrices, clear colour, fog)
//   and puts back what it bound or enabled: bindings to none, capabilities
//   off, the first texture unit active. Values it only sets (the viewport, a
//   fog range) it sets again each time. So passes run alone, in any order, and
//   after a caller's own drawing, whatever that left bound.
// - A failure is false and one line, in `why`, at the call that failed; the
//   caller tells it and decides whether to go on. The renderer prints no line
//   for a failure it returns. A renderer prints only its start-up report (the
//   logo's line among it) and what its API's compiler says.
struct Renderer {
    // The API it draws with, as the status line and the reports name it.
    const char *api;

    // Every object for a field of n x n points (16 to 2048) with `logo` on it,
    // after the renderer's report on standard output. `logo` is the picture as
    // the platform decoded it once; one with an error, or one this renderer
    // cannot hold (its line, "Cannot load logo logo.png: ...", on standard
    // output), leaves the field without a logo, and the program goes on. The
    // caller keeps `logo` alive as long as the objects. False with the one line
    // that says why in `why` (a missing facility, a field the renderer cannot
    // hold, memory): no frame may be drawn then.
    bool (*make_objects)(int n, const DecodedImage &logo, std::string &why);
    // Every object again after the API lost them (a lost context or device),
    // for the same field and logo, and the paths prepared before prepared
    // again; false as for make_objects. A renderer whose API never loses them returns true.
    bool (*remake_objects)(std::string &why);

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

    // This renderer's words for each way's stages on its API, and the format
    // its field's target was made with, after make_objects; the plan's data
    // path (FrameSurface::words) is told in them.
    DataPathWords (*data_path_words)();
};
