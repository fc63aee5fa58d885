// The OpenGL 2 renderer: the one-time set-up and one frame. It reads the demo
// state and never advances it.
#pragma once

// The fifteen steps of the one-time initialisation, for a field of
// demo.fieldsize. Ends the process with a failure status when the renderer
// lacks a feature or the field's objects cannot be made.
void initGL();

// How a frame's vertices come into being, and how the mesh draws them: the
// program's own pair is renderheightfield and draw_mesh; the bench swaps in others.
struct FramePasses {
    void (*field)();
    void (*mesh)();
};

// One frame in its order: the field into vbo, the preview, the mesh while it is
// on, the help while it is on. The buffers are not swapped.
void render_frame(const FramePasses &passes);
// The same with the passes of demo.vertices, and its status line while
// demo.status is on (desktop/renderer/vertices.h).
void render_frame();
