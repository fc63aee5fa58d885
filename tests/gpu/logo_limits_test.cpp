// A logo the renderer cannot hold, on softpipe: its largest side is 16384, but a
// 16384 x 16384 texture is more memory than it takes. The loader asks first and
// makes no texture name without an image.
#include "app/state.h"
#include "heightfield/logo.h"
#include "tests/support/gl_helpers.h"

#include <gtest/gtest.h>

#include <string>

TEST(LogoLimits, ImageTheRendererCannotHoldMakesNoTexture)
{
    const std::string path = ONDALIX_LARGE_PNG "/blank_16384.png";
    GLint max_side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_side);
    ASSERT_EQ(max_side, 16384) << "within the size limit, so only the proxy can tell";
    GLuint before = 0;
    glGenTextures(1, &before);

    testing::internal::CaptureStdout();
    const GLuint name = load_texure(path.c_str());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(name, 0u);
    EXPECT_EQ(out, "Cannot load logo " + path + ": the renderer cannot hold a texture of its size\n");
    GLuint after = 0;
    glGenTextures(1, &after);
    EXPECT_EQ(after, before + 1) << "no texture name was taken in between";
}
