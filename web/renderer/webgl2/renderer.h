// The page's WebGL 2 renderer: OpenGL ES 3.0 with GLSL ES 3.00 shaders, the
// same frame and passes as the desktop's, behind the renderers' one contract.
#pragma once

#include "core/renderer.h"

// The window's passes go into a 4-sample target of the renderer's own, resolved
// into the drawing buffer after the text pass, and after a window pass drawn
// alone; make_objects reports the context, then makes every object, every
// path's among them; remake_objects makes them again after the browser gave
// back a lost context, without the report.
extern const Renderer webgl2_renderer;
