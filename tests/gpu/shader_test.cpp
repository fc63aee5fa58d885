// The shader toolkit on a real context: what it prints and returns.
#include "gpu/shader.h"
#include "tests/support/gl_helpers.h"

#include <gtest/gtest.h>

TEST(ShaderToolkit, CleanShaderPrintsNothing)
{
    testing::internal::CaptureStdout();
    GLhandleARB s = load_shader(GL_FRAGMENT_SHADER_ARB, "void main() { gl_FragColor = vec4(1.0); }\n");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(s, 0u);
    EXPECT_EQ(out, "");
}
