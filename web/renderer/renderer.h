// The page's renderer: OpenGL ES 3.0 (WebGL 2) with GLSL ES 3.00 shaders, the
// same set-up, frame and passes as the desktop's OpenGL 2 renderer. It reads the
// demo state and never advances it.
#pragma once

// Start-up: the report, then every object. False (after printing why) when the
// page cannot run.
bool initGL();
// After the browser gave back a lost context: every object made again, as
// initGL makes them, without the report. False as for initGL.
bool restoreGL();

// One frame in its order, each pass timed: the field by the demo's vertex path,
// then into the page's 4-sample target the window cleared, the preview, the mesh
// while it is on, the help and the status line while they are on, resolved into
// the drawing buffer.
void render_frame();
