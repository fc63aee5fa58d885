// The page's WebGPU renderer: the same frame as the WebGL 2 renderer from the
// same frame plan, behind the renderer contract.
//
// start takes no surface (null): it draws into the page's canvas,
// Module.canvas. Its device comes asynchronously, and a failed pipeline or
// buffer shows only in the device's error scopes, whose answers come later
// still: start, make_objects, remake_objects and finish answer later (see
// Answer in core/renderer.h). make_objects makes every object at the call and
// answers with what the scopes found. A lost device is told by objects_lost;
// remake_objects asks for another and makes every object on it, or answers no
// at once where the device was lost before its first frames (WebGPU that does
// not work here), and no when no other device could be had: objects_lost then
// stays true, and the page goes on with another renderer.
#pragma once

#include "core/renderer.h"

extern const Renderer webgpu_renderer;
