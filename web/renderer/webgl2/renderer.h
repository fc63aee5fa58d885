// The page's WebGL 2 renderer: OpenGL ES 3.0 with GLSL ES 3.00 shaders, the
// same frame and passes as the desktop's, behind the renderers' one contract.
#pragma once

#include "core/renderer.h"

// The frame goes into a 4-sample target of the renderer's own and is resolved
// into the drawing buffer; make_objects reports the context, then makes every
// object; remake_objects makes them again after the browser gave back a lost
// context, without the report.
extern const Renderer webgl2_renderer;
