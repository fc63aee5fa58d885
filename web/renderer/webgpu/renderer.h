// The page's WebGPU renderer: the same frame as the WebGL 2 renderer from the
// same frame plan, behind the renderer contract. Its device comes
// asynchronously: wgpu_start asks for it, and the page makes the objects when
// it has come.
#pragma once

#include "core/renderer.h"

extern const Renderer webgpu_renderer;
