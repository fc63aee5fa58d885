// The page's window passes: the viewport, the preview square of the field, the
// grid mesh drawn straight from vbo, and the help text.
#pragma once

// The viewport of every window pass; the projections are the passes' own.
void reshape(int w, int h);
// The drawing buffer of w x h pixels behind the layout's demo.winwide x
// demo.winhigh, `density` of its pixels a layout pixel: the window passes
// draw into all of it, and the key list is rastered at that density.
void set_drawing_buffer(int w, int h, float density);

// The window's framebuffer cleared to the background and its depth.
void clear_window();
// The preview square of tx.
void draw_preview();
void draw_mesh();
void drawHelp();
