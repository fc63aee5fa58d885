// The WebGPU renderer's needs for each way.
#include "web/renderer/webgpu/path_needs.h"

const PathNeedsTable kWebgpuPathNeeds = {{
    {}, // readback
    {}, // cpu
    {.absent = "cpu-threads needs threads, which the page is built without"},
    {}, // vertex-fetch
    {.absent = "feedback needs transform feedback, which WebGPU does not have"},
    {}, // compute
}};
