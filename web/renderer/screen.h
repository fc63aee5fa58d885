// The page's window passes: the viewport, the preview square of the field, the
// grid mesh drawn straight from vbo, and the help text.
#pragma once

// The viewport of every window pass; the projections are the passes' own.
void reshape(int w, int h);

// The window's framebuffer cleared to the background and its depth.
void clear_window();
// The preview square of tx.
void draw_preview();
void draw_mesh();
void drawHelp();
