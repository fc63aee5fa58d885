// The page's options from its address, and the field sizes the window's --grid shares.
#include "core/address.h"
#include "core/grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(GridSize, WholeNumbersInRangeOnly)
{
    struct Case {
        const char *text;
        int want;
    };
    for (const Case c : {Case{"16", 16}, Case{"128", 128}, Case{"2048", 2048}, Case{"0256", 256}, Case{"15", -1},
                         Case{"2049", -1}, Case{"", -1}, Case{"abc", -1}, Case{"128x", -1}, Case{"+128", -1},
                         Case{"-128", -1}, Case{" 128", -1}, Case{"1e3", -1}, Case{"99999999999999999999", -1}})
        EXPECT_EQ(parse_grid(c.text), c.want) << "'" << c.text << "'";
    EXPECT_EQ(grid_range_text(), "from 16 to 2048");
}

TEST(Address, GridAsTheWindowTakesIt)
{
    struct Case {
        const char *query;
        int grid;
        const char *problem; // a part of the one line, or "" for none
    };
    const std::vector<Case> cases = {
        {"", 128, ""},
        {"?", 128, ""},
        {"?grid=256", 256, ""},
        {"grid=16", 16, ""},
        {"?grid=2048", 2048, ""},
        {"?utm_source=x&grid=64&fbclid=y", 64, ""},
        {"?gridsize=64", 128, ""},
        {"?grid=15", 128, "grid=15 is not a field size: grid takes a whole number from 16 to 2048"},
        {"?grid=4096", 128, "grid=4096 is not"},
        {"?grid=abc", 128, "the page draws the default 128 by 128 field."},
        {"?grid=", 128, "grid= is not"},
        {"?grid", 128, "grid= is not"},
        {"?grid=%32%35%36", 128, "grid=%32%35%36 is not"},
        {"?grid=123456789012345678901234567890", 128, "grid=123456789012345678901234... is not"},
        {"?grid=64&grid=abc", 128, "grid=abc"},
    };
    for (const Case &c : cases) {
        const AddressOptions o = parse_address(c.query);
        EXPECT_EQ(o.grid, c.grid) << c.query;
        if (*c.problem == '\0') {
            EXPECT_TRUE(o.problems.empty()) << c.query;
        } else {
            ASSERT_EQ(o.problems.size(), 1u) << c.query;
            EXPECT_NE(o.problems[0].find(c.problem), std::string::npos) << c.query << ": " << o.problems[0];
        }
    }
}

TEST(Address, VerticesAsTypedBesideTheGrid)
{
    EXPECT_FALSE(parse_address("?grid=64").vertices.has_value());
    const AddressOptions o = parse_address("?vertices=feedback&grid=64");
    EXPECT_EQ(o.vertices, "feedback");
    EXPECT_EQ(o.grid, 64);
    EXPECT_TRUE(o.problems.empty());
    // The page names what it cannot run; an empty name is still a name given.
    EXPECT_EQ(parse_address("?vertices").vertices, "");
    EXPECT_EQ(parse_address("?vertices=cpu&vertices=bogus").vertices, "bogus");
}

TEST(Address, ApiChoosesTheRendererAndNamesAnyOther)
{
    struct Case {
        const char *query;
        PageApi api;
        const char *problem; // a part of the one line, or "" for none
    };
    const std::vector<Case> cases = {
        {"", PageApi::webgl2, ""},
        {"?api=webgpu", PageApi::webgpu, ""},
        {"?api=webgl2", PageApi::webgl2, ""},
        {"?grid=64&api=webgpu&vertices=compute", PageApi::webgpu, ""},
        {"?api=WebGPU", PageApi::webgl2, "api=WebGPU is not a graphics API: api takes webgl2 or webgpu"},
        {"?api=", PageApi::webgl2, "api= is not"},
        {"?api", PageApi::webgl2, "the page draws with WebGL 2."},
        {"?api=webgpu&api=vulkan", PageApi::webgl2, "api=vulkan"},
    };
    for (const Case &c : cases) {
        const AddressOptions o = parse_address(c.query);
        EXPECT_EQ(o.api, c.api) << c.query;
        if (*c.problem == '\0') {
            EXPECT_TRUE(o.problems.empty()) << c.query;
        } else {
            ASSERT_EQ(o.problems.size(), 1u) << c.query;
            EXPECT_NE(o.problems[0].find(c.problem), std::string::npos) << c.query << ": " << o.problems[0];
        }
    }
}
