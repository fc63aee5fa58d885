// The WebGPU renderer's words for the stages of each way's data path: the
// command or object at each stage, as the diagram of key D names them.
#include "web/renderer/webgpu/path_words.h"

namespace
{

constexpr DataPathWords kWebgpuWords = {
    .stage = {{
        {"ripple pipeline (fragment shader)", "float target texture", "copyTextureToBuffer", "vertex buffer",
         "mesh, drawIndexed"},
        {"ripple arithmetic on 1 core", "the points in the page's memory", "writeBuffer", "vertex buffer",
         "mesh, drawIndexed"},
        // cpu-threads and feedback: the page has no threads, WebGPU no transform feedback.
        {},
        {"ripple pipeline (fragment shader)", "float target texture", "mesh's vertex shader loads the texture"},
        {},
        {"compute pass", "storage buffer used as the vertex buffer", "mesh, drawIndexed"},
    }},
    .target_format = "rgba32float",
};

} // namespace

DataPathWords webgpu_data_path_words(int row_points)
{
    DataPathWords words = kWebgpuWords;
    words.row_points = row_points;
    return words;
}
