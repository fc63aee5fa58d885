// The WebGL 2 renderer's needs for each way.
#include "web/renderer/webgl2/path_needs.h"

const PathNeedsTable kWebgl2PathNeeds = {{
    {}, // readback
    {}, // cpu
    {.absent = "cpu-threads needs threads, which the page is built without"},
    {.unmade = "vertex-fetch's program does not build on this renderer"},
    {.unmade = "feedback's program or its rings' depth target cannot be made on this renderer"},
    {.absent = "compute needs compute shaders, which WebGL 2 does not have"},
}};
