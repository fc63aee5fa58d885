// Logo texture: the upload of the decoded picture.
#include "heightfield/logo.h"

#include <cstdio>

GLuint load_texure(const char *path)
{
    const DecodedImage img = decode_png(path);
    std::string problem = img.error;
    if (problem.empty()) {
        GLint max_side = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_side);
        problem = texture_size_problem(img.width, img.height, max_side);
    }
    const GLsizei w = static_cast<GLsizei>(img.width), h = static_cast<GLsizei>(img.height);
    if (problem.empty()) {
        // The proxy asks whether the renderer can hold the image at all, so no
        // texture name is ever left without one.
        glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
        GLint proxy_width = 0;
        glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &proxy_width);
        if (proxy_width == 0)
            problem = "the renderer cannot hold a texture of its size";
    }
    if (!problem.empty()) {
        std::printf("Cannot load logo %s: %s\n", path, problem.c_str());
        return 0;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Each host-order word reads as alpha on top and red, green, blue below it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, img.pixels.get());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}
