// The page's WebGPU renderer: the same frame as the WebGL 2 renderer from the
// same frame plan, behind the renderer contract.
//
// Its device comes asynchronously, and a failed pipeline or buffer shows only
// in the device's error scopes, whose answers come later still. So the
// objects are made during the device's start: webgpu_start asks for the
// device and, once it has come, makes every object for the field size and the
// logo it was given under error scopes; when the scopes have answered, the
// page's ondalix_webgpu_ready is called. make_objects then returns what the
// scopes found: false with the line of the first error. A lost device's
// successor is started the same way, and remake_objects returns what its
// scopes found.
#pragma once

#include "core/png_decode.h"
#include "core/renderer.h"

extern const Renderer webgpu_renderer;

// The logo stays the caller's and outlives the renderer.
void webgpu_start(int n, const DecodedImage &logo);
