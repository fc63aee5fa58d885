// The OpenGL 2 renderer's words for the stages of each way's data path: the
// GL's call or object at each stage, as the diagram of key D names them.
#include "desktop/renderer/opengl/path_words.h"

#include "desktop/renderer/opengl/objects.h"
#include "desktop/renderer/opengl/vertices.h"

namespace
{

constexpr DataPathWords kOpenGLWords = {
    .stage = {{
        {"ripple program (fragment shader)", "float target", "glReadPixels into the pixel buffer",
         "the same buffer bound as the vertex array", "mesh, glDrawElements"},
        {"ripple arithmetic on 1 core", "the points in memory", "glBufferSubData", "vertex buffer",
         "mesh, glDrawElements"},
        {"ripple arithmetic on every core", "the points in memory", "glBufferSubData", "vertex buffer",
         "mesh, glDrawElements"},
        {"ripple program (fragment shader)", "float target", "mesh's vertex shader reads the target"},
        {"field program (vertex shader) into transform feedback", "the captured buffer bound as the vertex array",
         "mesh, glDrawElements"},
        {"compute shader, glDispatchCompute", "storage buffer used as the vertex array", "mesh, glDrawElements"},
    }},
};

} // namespace

DataPathWords opengl_data_path_words()
{
    DataPathWords words = kOpenGLWords;
    // The target's format is asked of the GL once per target made.
    static GLuint asked = 0;
    static bool eight_bit = false;
    if (gl2().tx != 0 && gl2().tx != asked) {
        asked = gl2().tx;
        eight_bit = target_is_8bit();
    }
    words.target_format = eight_bit ? "RGBA8" : "RGBA32F";
    words.target_texel_bytes = eight_bit ? 4 : 16;
    if (eight_bit)
        for (auto &way : words.stage)
            for (const char *&word : way)
                if (word == kOpenGLWords.stage[0][1])
                    word = "8-bit target";
    return words;
}
