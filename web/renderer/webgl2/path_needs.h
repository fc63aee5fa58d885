// What the WebGL 2 renderer needs for each way to make the vertices, in V's
// order: its Renderer's path_needs, free of the API so that the docs' tests
// read it on any build.
#pragma once

#include "core/vertices.h"

extern const PathNeedsTable kWebgl2PathNeeds;
