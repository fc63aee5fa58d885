// The capability decision over the whole table and the report's text.
#include "core/report.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace
{

// The table as the program starts with it, and which of its names a renderer advertises.
std::array<ExtensionRow, kExtensionRows> fresh_table() { return kExtensionTable; }

// Turns a list of names into one flag for each table row, in the table's order, as evaluate_rows
// takes them. A name that is not in the table sets nothing, so a misspelt one in a test case shows
// up as a 0 in the digits.
std::array<bool, kExtensionRows> advertising(const std::vector<std::string_view> &names)
{
    std::array<bool, kExtensionRows> out{};
    for (int i = 0; i < kExtensionRows; ++i)
        for (std::string_view n : names)
            if (n == kExtensionTable[static_cast<size_t>(i)].name)
                out[static_cast<size_t>(i)] = true;
    return out;
}

// Writes the supported fields as one character a row, so a whole table compares as a short string
// such as "011111100" and a failure shows which row differs. It needs each field to be 0 or 1.
std::string digits(const std::array<ExtensionRow, kExtensionRows> &rows)
{
    std::string out;
    for (const ExtensionRow &r : rows)
        out += static_cast<char>('0' + r.supported);
    return out;
}

// Rows 1 to 8 of the table, the ones the decision depends on. GL_APPLE_float_pixels, row 9, is
// left out because it is reported but not required.
const std::vector<std::string_view> kRequiredNames = {"GL_EXT_framebuffer_object",   "GL_ARB_pixel_buffer_object",
                                                      "GL_ARB_vertex_buffer_object", "GL_ARB_shader_objects",
                                                      "GL_ARB_shading_language_100", "GL_ARB_vertex_shader",
                                                      "GL_ARB_fragment_shader",      "GL_ARB_texture_rectangle"};

} // namespace

// A row is met when its name is advertised or the version reaches the row's own. Rows 1 and 8 have
// version 0, which means by name only. The result is true when rows 1 to 8 are all met.
TEST(CapabilityTable, DecisionPerRenderer)
{
    // The digits follow from the versions: 1.5 meets row 3, 2.0 adds rows 4 to 7 and 2.1 adds row
    // 2. So "2.0" with rows 1 and 8 named gives 101111110 and fails on row 2 alone, until that
    // name is advertised as well. Text without a leading number counts as version 0, which leaves
    // only the names.
    struct Case {
        const char *what;
        const char *version_string;
        std::vector<std::string_view> names;
        const char *digits; // rows 1 to 9
        bool required;
    } cases[] = {
        {"2.1, no names: rows 2 to 7 by version", "2.1 Mesa 22.3.6", {}, "011111100", false},
        {"2.1, the two version-0 rows named",
         "2.1",
         {"GL_EXT_framebuffer_object", "GL_ARB_texture_rectangle"},
         "111111110",
         true},
        {"2.0 without pixel buffers",
         "2.0",
         {"GL_EXT_framebuffer_object", "GL_ARB_texture_rectangle"},
         "101111110",
         false},
        {"2.0 naming pixel buffers",
         "2.0",
         {"GL_EXT_framebuffer_object", "GL_ARB_texture_rectangle", "GL_ARB_pixel_buffer_object"},
         "111111110",
         true},
        {"1.5: only row 3 by version", "1.5", {}, "001000000", false},
        {"1.5 naming rows 1, 2, 4 to 8", "1.5", kRequiredNames, "111111110", true},
        {"4.5 naming nothing: version-0 rows stay 0", "4.5 (Compatibility Profile)", {}, "011111100", false},
        {"no leading number: names alone", "OpenGL ES 3.2", {"GL_ARB_vertex_shader"}, "000001000", false},
        {"every name, the float row too",
         "1.1",
         {"GL_EXT_framebuffer_object", "GL_ARB_pixel_buffer_object", "GL_ARB_vertex_buffer_object",
          "GL_ARB_shader_objects", "GL_ARB_shading_language_100", "GL_ARB_vertex_shader", "GL_ARB_fragment_shader",
          "GL_ARB_texture_rectangle", "GL_APPLE_float_pixels"},
         "111111111",
         true},
        {"the float row alone decides nothing", "2.1", {"GL_APPLE_float_pixels"}, "011111101", false},
    };
    for (const Case &c : cases) {
        // evaluate_rows writes its results into the table it is given, so each case starts from a
        // new copy.
        std::array<ExtensionRow, kExtensionRows> rows = fresh_table();
        const bool required = evaluate_rows(rows, advertising(c.names), parse_core_version(c.version_string));
        EXPECT_EQ(digits(rows), c.digits) << c.what;
        EXPECT_EQ(required, c.required) << c.what;
    }
}

// Texture objects and vertex arrays are called as 1.1 entry points: an older or
// unreadable version stops the program however many names it advertises.
TEST(CapabilityTable, CoreVersionOfTheEntryPointsCalled)
{
    // Versions compare as decimal numbers, not as major and minor parts: 1.09 is below 1.1 and
    // fails. "OpenGL ES 3.2" fails because the text must begin with the number; the 3.2 further on
    // is not searched for.
    const struct {
        const char *version_string;
        bool met;
    } cases[] = {
        {"1.0 Mesa 22.3.6", false},
        {"1.1 Mesa 22.3.6", true},
        {"1.09", false},
        {"0.9", false},
        {"4.5 (Compatibility Profile)", true},
        {"OpenGL ES 3.2", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(core_version_met(parse_core_version(c.version_string)), c.met) << c.version_string;
}

// The comparison must stay in float on both sides, or a renderer reporting exactly 2.1 would miss
// the row that asks for 2.1.
TEST(CapabilityTable, VersionTextMeetsTheSameFloat)
{
    // "2.1" read with %f is the float nearest 2.1, exactly the row's version;
    // the double 2.1 would be greater than it.
    EXPECT_EQ(parse_core_version("2.1"), 2.1f);
    // As a float, 2.1 is about 2.0999999, just under the double, so a row version held as a double
    // would refuse it.
    EXPECT_LT(static_cast<double>(parse_core_version("2.1")), 2.1);
    // The first argument says whether the name is advertised; false leaves the decision to the
    // versions.
    EXPECT_TRUE(row_met(false, 2.1f, parse_core_version("2.1 Mesa")));
    EXPECT_FALSE(row_met(false, 2.1f, parse_core_version("2.09")));
    // Unreadable text and a null string both read as 0, below each version a row can be met by, so
    // neither can meet a row by version.
    EXPECT_EQ(parse_core_version("not a number"), 0.0f);
    EXPECT_EQ(parse_core_version(nullptr), 0.0f);
}

// The width is 32 for the name, one space and the digit, 34 in all: the 27 characters of
// GL_ARB_shading_language_100 are followed by five spaces of padding and the separator.
TEST(CapabilityReport, RowLineIsNamePaddedTo32ThenDigit)
{
    EXPECT_EQ(row_line("GL_ARB_shading_language_100", 1), "GL_ARB_shading_language_100      1");
    EXPECT_EQ(row_line("GL_APPLE_float_pixels", 0), "GL_APPLE_float_pixels            0");
    // Also guards the table: a name longer than 32 characters would push its digit out of the
    // column.
    for (const ExtensionRow &r : kExtensionTable)
        EXPECT_EQ(row_line(r.name, 1).size(), 34u) << r.name;
}

// Compares the complete report, so a change in order, spacing or line ends fails here. The closing
// sentence appears only when the requirement is not met; otherwise the text ends with the second
// rule.
TEST(CapabilityReport, WholeTextOnFailureAndOnSuccess)
{
    std::array<ExtensionRow, kExtensionRows> rows = fresh_table();
    // With no names, version 2.1 still meets rows 2 to 7, but rows 1 and 8 stay 0, and that makes
    // the decision false.
    const bool required = evaluate_rows(rows, advertising({}), parse_core_version("2.1 Mesa 22.3.6"));
    EXPECT_EQ(capability_report("llvmpipe (LLVM 15.0.6, 256 bits)", "2.1 Mesa 22.3.6", rows, required),
              "llvmpipe (LLVM 15.0.6, 256 bits) 2.1 Mesa 22.3.6\n"
              "----------------------------------\n"
              "GL_EXT_framebuffer_object        0\n"
              "GL_ARB_pixel_buffer_object       1\n"
              "GL_ARB_vertex_buffer_object      1\n"
              "GL_ARB_shader_objects            1\n"
              "GL_ARB_shading_language_100      1\n"
              "GL_ARB_vertex_shader             1\n"
              "GL_ARB_fragment_shader           1\n"
              "GL_ARB_texture_rectangle         0\n"
              "GL_APPLE_float_pixels            0\n"
              "----------------------------------\n"
              "Required functionality not available on this renderer.\n");

    // The table still holds the results of the first half, so it is replaced before the second
    // evaluation.
    rows = fresh_table();
    // "Renderer 9" does not start with a number and counts as version 0, so the eight names alone
    // meet the requirement. The report still prints the text as given, and the 0 in the last row
    // does not bring the failure sentence.
    const bool met = evaluate_rows(rows, advertising(kRequiredNames), parse_core_version("Renderer 9"));
    EXPECT_EQ(capability_report("Some renderer", "Renderer 9", rows, met), "Some renderer Renderer 9\n"
                                                                           "----------------------------------\n"
                                                                           "GL_EXT_framebuffer_object        1\n"
                                                                           "GL_ARB_pixel_buffer_object       1\n"
                                                                           "GL_ARB_vertex_buffer_object      1\n"
                                                                           "GL_ARB_shader_objects            1\n"
                                                                           "GL_ARB_shading_language_100      1\n"
                                                                           "GL_ARB_vertex_shader             1\n"
                                                                           "GL_ARB_fragment_shader           1\n"
                                                                           "GL_ARB_texture_rectangle         1\n"
                                                                           "GL_APPLE_float_pixels            0\n"
                                                                           "----------------------------------\n");
}
