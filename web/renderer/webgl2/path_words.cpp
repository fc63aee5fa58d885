// The WebGL 2 renderer's words for the stages of each way's data path: the
// GL's call or object at each stage, as the diagram of key D names them.
#include "web/renderer/webgl2/path_words.h"

namespace
{

constexpr DataPathWords kWebgl2Words = {
    .stage = {{
        {"ripple program (fragment shader)", "render target", "glReadPixels into the pixel buffer",
         "the same buffer bound as the vertex array", "mesh, glDrawElements"},
        {"ripple arithmetic on 1 core", "the points in the page's memory", "glBufferSubData", "vertex buffer",
         "mesh, glDrawElements"},
        // cpu-threads and compute: the page has no threads, WebGL 2 no compute shaders.
        {},
        {"ripple program (fragment shader)", "render target", "mesh's vertex shader reads the target"},
        {"field program (vertex shader) into transform feedback", "the captured buffer bound as the vertex array",
         "mesh, glDrawElements"},
        {},
    }},
};

} // namespace

DataPathWords webgl2_data_path_words(bool float_target)
{
    DataPathWords words = kWebgl2Words;
    // Without float targets the field is read back, uploaded and captured in
    // bytes: four a point.
    words.target_format = float_target ? "RGBA32F" : "RGBA8";
    words.target_texel_bytes = float_target ? 16 : 4;
    words.point_bytes = float_target ? 16 : 4;
    return words;
}
