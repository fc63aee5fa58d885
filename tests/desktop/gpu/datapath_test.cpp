// The data path's bytes against the GL's own sizes of the objects they move,
// for the smallest, the default and the largest field.
#include "desktop/renderer/opengl/path_words.h"
#include "tests/desktop/support/gl_helpers.h"

#include "core/frame.h"
#include "core/scene.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Reads the size through the GL_ARRAY_BUFFER binding and leaves that binding at 0, not at what was
// bound before. The GLint is wide enough here: 2048 by 2048 points of 16 bytes are 67,108,864.
std::uint64_t buffer_bytes(GLuint buffer)
{
    GLint size = 0;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return static_cast<std::uint64_t>(size);
}

// The texture's size by the GL's word for its format and sides.
std::uint64_t texture_bytes(GLuint texture)
{
    GLint w = 0, h = 0, format = 0;
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_RECTANGLE_ARB, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_RECTANGLE_ARB, 0, GL_TEXTURE_HEIGHT, &h);
    glGetTexLevelParameteriv(GL_TEXTURE_RECTANGLE_ARB, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
    // Four floats make 16 bytes a texel, four bytes make 4; a format other than these two gives 0,
    // which fails the check below and makes the returned size 0.
    const int texel = format == GL_RGBA32F_ARB ? 16 : format == GL_RGBA8 ? 4 : 0;
    EXPECT_NE(texel, 0) << "a target format of " << format;
    return static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) * static_cast<std::uint64_t>(texel);
}

} // namespace

TEST(DataPathGL, ArrowsMoveTheSizesOfTheObjectsTheyJoin)
{
    static const DecodedImage logo = decode_png(kLogoFile);
    // The default size comes last, so the objects left in gl2() when the test ends are of that
    // size.
    for (const int n : {16, 2048, kFieldSize}) {
        SCOPED_TRACE(n);
        std::string why;
        ASSERT_EQ(opengl2_renderer.make_objects(n, logo, why), Answer::yes) << why;
        const DataPathWords words = opengl2_renderer.data_path_words();
        const std::uint64_t target = texture_bytes(gl2().tx), points = buffer_bytes(gl2().vbo);
        for (const VertexWay &way : kVertexWays) {
            SCOPED_TRACE(way.name);
            const WayStages &stages = way_stages(way.path);
            for (size_t i = 0; i < stages.count; ++i)
                EXPECT_TRUE(words.stage[static_cast<size_t>(way.path)][i] != nullptr) << "stage " << i << " unnamed";
            // A way of n stages has n - 1 arrows; i + 1 on the left avoids the unsigned wrap of
            // count - 1 at a count of 0.
            for (size_t i = 0; i + 1 < stages.count; ++i) {
                // An arrow moves what the stage it leaves holds or, where that holds nothing, what
                // the stage it enters holds.
                const StageHolds holds =
                    stages.stage[i].holds != StageHolds::nothing ? stages.stage[i].holds : stages.stage[i + 1].holds;
                EXPECT_EQ(arrow_bytes(way.path, i, n, words), holds == StageHolds::target ? target : points)
                    << "arrow " << i;
            }
        }
    }
    EXPECT_EQ(gl_state_leaked(), false);
}
