// What the window's two toolkits share beyond their glue: the renderer the
// program draws with and its start, the frame loop's order, and what a
// character key and a new window size do, whichever toolkit delivers them.
#pragma once

#include "core/renderer.h"
#include "core/vertices.h"

// The renderer the program draws with, started on the window's surface (of
// the type its header names); when it cannot start, the line that says why and
// the end of the process with a failure status.
void start_renderer_or_exit(const Renderer &renderer, const void *surface);
const Renderer &renderer_in_use();

// The logo decoded once from the resource directory, and the renderer's objects
// for it and demo.fieldsize, after its report; when they cannot be made, the
// line that says why and the end of the process with a failure status.
void make_objects_or_exit();

// When the renderer's API lost its objects: the line that tells it, and every
// object made again; when they cannot be, its line and the end of the process
// with a failure status.
void remake_lost_objects_or_exit();

// --vertices: the way's objects and the status line shown from the start;
// false after the way's own line when it cannot run.
bool start_vertex_path(VertexPath p);

// One frame in the loop's order: the demo state's step, the plan of its frame,
// the renderer's drawing of it, then its present; and lost objects made again.
void run_window_frame();

// A character key: V, a tunable's step, a switch, or the window mode.
void character_key(unsigned char k);

// The window's new size: the demo state's, and the return from full screen
// insisting on 800 by 600.
void window_resized(int w, int h);
void window_mode_reshaped(int w, int h);
