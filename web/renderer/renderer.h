// The page's renderer: OpenGL ES 3.0 (WebGL 2) with GLSL ES 3.00 shaders, the
// same set-up, frame and passes as the desktop's OpenGL 2 renderer. It reads the
// demo state and never advances it.
#pragma once

// Start-up: the report, then every object. False (after printing why) when the
// page cannot run.
bool initGL();

// One frame in its order: the window cleared, the field into vbo, the preview,
// the mesh while it is on, the help while it is on.
void render_frame();
