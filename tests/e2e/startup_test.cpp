// The real program's start: its report and its first window.
#include "tests/support/x_session.h"

#include <gtest/gtest.h>

TEST(Startup, ReportOnThisRenderer)
{
    Program p;
    ASSERT_TRUE(p.wait_window());
    const std::string out = p.stop();
    EXPECT_NE(out.find("GL_APPLE_float_pixels            1\n"), std::string::npos) << out;
}
