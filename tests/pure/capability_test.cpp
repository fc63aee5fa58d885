// The capability decision and the report's row lines.
#include "gpu/capability.h"

#include <gtest/gtest.h>

TEST(CapabilityRow, MetByNameOrByVersion)
{
    struct Case {
        bool advertised;
        float row_version;
        const char *core;
        bool met;
    } cases[] = {
        {true, 0.0f, "1.1", true},   // advertised always counts
        {false, 0.0f, "4.5", false}, // version 0 is never met by version
        {false, 2.1f, "2.1 Mesa", true}, // "2.1" parsed to float meets the float 2.1
        {false, 2.1f, "2.0", false},
        {false, 1.5f, "1.5", true},
        {false, 2.0f, "1.5", false},
        {false, 2.0f, "not a number", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(row_met(c.advertised, c.row_version, parse_core_version(c.core)), c.met)
            << c.core << " against " << c.row_version;
}

TEST(CapabilityRow, LineIsNamePaddedTo32ThenDigit)
{
    EXPECT_EQ(row_line("GL_ARB_shading_language_100", 1), "GL_ARB_shading_language_100      1");
    EXPECT_EQ(row_line("GL_APPLE_float_pixels", 0).size(), 34u);
}
