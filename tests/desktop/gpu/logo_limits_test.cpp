// A logo far larger than the field it feeds: a few kilobytes that declare
// 16384 by 16384 pixels, a gigabyte once decoded. It is refused from its header
// with the usual line, before any decoding, and takes no texture name.
#include "desktop/renderer/opengl/field.h"
#include "desktop/renderer/opengl/objects.h"
#include "desktop/renderer/opengl/renderer.h"
#include "tests/desktop/support/gl_helpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{

// Peak resident set of this process in kB, from /proc/self/status.
long peak_resident_kb()
{
    long kb = -1;
    if (FILE *f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %ld", &kb) == 1)
                break;
        std::fclose(f);
    }
    return kb;
}

} // namespace

TEST(LogoLimits, PictureLargerThanTheLimitIsRefusedUndecoded)
{
    const std::string path = ONDALIX_LARGE_PNG "/blank_16384.png";
    GLint max_side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_side);
    ASSERT_GE(max_side, 16384) << "within the renderer's own limit, so only the loader's can refuse it";
    GLuint before = 0;
    glGenTextures(1, &before);
    const long peak_before = peak_resident_kb();

    testing::internal::CaptureStdout();
    const GLuint name = load_texture(decode_png(path.c_str()), path.c_str());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(name, 0u);
    EXPECT_EQ(out, "Cannot load logo " + path + ": image of 16384 by 16384 pixels is larger than 4096 by 4096\n");
    GLuint after = 0;
    glGenTextures(1, &after);
    EXPECT_EQ(after, before + 1) << "no texture name was taken in between";
    EXPECT_LT(peak_resident_kb() - peak_before, 16 * 1024) << "kB more at the peak";
    glDeleteTextures(1, &before);
    glDeleteTextures(1, &after);
}
