// The page's options from its address, and the field sizes the window's --grid shares.
#include "core/address.h"
#include "core/grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The parser takes digits and nothing else, and answers -1 for whatever it refuses.
TEST(GridSize, WholeNumbersInRangeOnly)
{
    struct Case {
        const char *text;
        int want;
    };
    // Both ends count: 16 and 2048 pass, 15 and 2049 do not. A leading zero does not mean octal,
    // so "0256" is 256. Signs, spaces and exponents are refused, and a number too long for an int
    // gives -1 instead of wrapping round to some size.
    for (const Case c : {Case{"16", 16}, Case{"128", 128}, Case{"2048", 2048}, Case{"0256", 256}, Case{"15", -1},
                         Case{"2049", -1}, Case{"", -1}, Case{"abc", -1}, Case{"128x", -1}, Case{"+128", -1},
                         Case{"-128", -1}, Case{" 128", -1}, Case{"1e3", -1}, Case{"99999999999999999999", -1}})
        EXPECT_EQ(parse_grid(c.text), c.want) << "'" << c.text << "'";
    // The same bounds in words, so a change of range has to change this text too.
    EXPECT_EQ(grid_range_text(), "from 16 to 2048");
}

// A refused value leaves the default, 128, and adds one line that says why.
TEST(Address, GridAsTheWindowTakesIt)
{
    struct Case {
        const char *query;
        int grid;
        const char *problem; // a part of the one line, or "" for none
    };
    // Values are decoded and trimmed before the number is parsed: "+64+" becomes " 64 " and gives
    // 64, though the parser alone refuses a space. "%2B64" becomes "+64", whose sign is refused. A
    // name has to match whole, so gridsize is not grid. The 30 digits are shown as their first 24
    // and three dots. When grid comes twice the second value is not judged: "abc" there brings the
    // line about the repeat and no other.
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
        {"?grid=%32%35%36", 256, ""},
        {"?grid=%2064", 64, ""},
        {"?grid=+64+", 64, ""},
        {"?gr%69d=64", 64, ""},
        {"?&&grid=64&", 64, ""},
        {"?grid=%2B64", 128, "grid=+64 is not"},
        {"?grid=6%204", 128, "grid=6 4 is not"},
        {"?grid=%zz", 128, "grid=%zz is not"},
        {"?grid=123456789012345678901234567890", 128, "grid=123456789012345678901234... is not"},
        {"?grid=64&grid=abc", 64, "grid is given 2 times in the address: the page takes the first, grid=64."},
        {"?grid=64&grid=256", 64, "grid is given 2 times in the address: the page takes the first, grid=64."},
    };
    for (const Case &c : cases) {
        const AddressOptions o = parse_address(c.query);
        EXPECT_EQ(o.grid, c.grid) << c.query;
        // An empty text is handled apart because find would match it in any line, and the check
        // would pass without proving that there was no problem.
        if (*c.problem == '\0') {
            EXPECT_TRUE(o.problems.empty()) << c.query;
        } else {
            // ASSERT, not EXPECT, because the next line indexes the first problem; on a failure
            // the test ends here and the cases after it do not run.
            ASSERT_EQ(o.problems.size(), 1u) << c.query;
            EXPECT_NE(o.problems[0].find(c.problem), std::string::npos) << c.query << ": " << o.problems[0];
        }
    }
}

TEST(Address, VerticesAsTypedBesideTheGrid)
{
    // An option left out has no value at all, which is different from the empty one further down.
    EXPECT_FALSE(parse_address("?grid=64").vertices.has_value());
    const AddressOptions o = parse_address("?vertices=feedback&grid=64");
    // An optional without a value is not equal to any string, so this also checks that one was
    // given.
    EXPECT_EQ(o.vertices, "feedback");
    EXPECT_EQ(o.grid, 64);
    EXPECT_TRUE(o.problems.empty());
    // The page names what it cannot run; an empty name is still a name given.
    EXPECT_EQ(parse_address("?vertices").vertices, "");
    // The first of a repeated option, as URLSearchParams.get gives it, and a line that says so.
    const AddressOptions twice = parse_address("?vertices=cpu&grid=64&vertices=bogus&vertices=");
    // The empty third value counts, hence "3 times" in the line, and "bogus" brings no problem of
    // its own.
    EXPECT_EQ(twice.vertices, "cpu");
    EXPECT_EQ(twice.grid, 64);
    ASSERT_EQ(twice.problems.size(), 1u);
    EXPECT_EQ(twice.problems[0], "vertices is given 3 times in the address: the page takes the first, vertices=cpu.");
    EXPECT_EQ(parse_address("?vertices=caf%C3%A9").vertices, "caf\xC3\xA9");
    // Trimmed and put in lower case, the name as well as the value: "Compute+" decodes to "Compute
    // " and ends as "compute".
    for (const char *query : {"?vertices=COMPUTE", "?Vertices=%20compute", "?VERTICES=Compute+"})
        EXPECT_EQ(parse_address(query).vertices, "compute") << query;
    // Names are compared after their case is folded, so GRID and grid are one option given twice,
    // and the line writes it in lower case.
    const AddressOptions grid = parse_address("?GRID=64&grid=256");
    EXPECT_EQ(grid.grid, 64);
    ASSERT_EQ(grid.problems.size(), 1u);
    EXPECT_EQ(grid.problems[0], "grid is given 2 times in the address: the page takes the first, grid=64.");
}

// Names and values as URLSearchParams decodes them (what Chromium's and node's give).
TEST(Address, DecodedAsTheBrowserDecodesThem)
{
    struct Case {
        const char *text, *want;
    };
    // A percent sign without two hex digits after it stands as typed: in "%%41" the first stays
    // and "%41" becomes "A". In the malformed cases, E2 82 is the start of a good character and
    // gives one mark, while C0 and AF can start none and give two. ED A0 80 would be a surrogate
    // and F4 90 80 80 lies past U+10FFFF, so their second bytes do not fit the first, and each
    // byte gets its own mark.
    for (const Case c :
         {Case{"caf%C3%A9", "caf\xC3\xA9"}, Case{"%2064", " 64"}, Case{"a+b", "a b"},
          Case{"%3Cimg%20src%3Dx%3E", "<img src=x>"}, Case{"%", "%"}, Case{"%4", "%4"}, Case{"%zz", "%zz"},
          Case{"%%41", "%A"}, Case{"100%25", "100%"}, Case{"%2B", "+"}, Case{"%e2%82%ac", "\xE2\x82\xAC"},
          Case{"%F0%9F%98%80", "\xF0\x9F\x98\x80"}, Case{"\xC3\xA9", "\xC3\xA9"},
          // Malformed UTF-8: one U+FFFD for each maximal part of a sequence.
          Case{"%C3", "\xEF\xBF\xBD"}, Case{"%C3%28", "\xEF\xBF\xBD("}, Case{"%E2%82", "\xEF\xBF\xBD"},
          Case{"%F0%9F%98", "\xEF\xBF\xBD"}, Case{"%FF", "\xEF\xBF\xBD"}, Case{"%C0%AF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
          Case{"%ED%A0%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
          Case{"%F4%90%80%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}})
        EXPECT_EQ(form_decode(c.text), c.want) << c.text;
    // The length is given because a string built from the bare literal would end at the zero byte.
    EXPECT_EQ(form_decode("a%00b"), std::string("a\0b", 3));
}

// The line names a value as plain text: whole characters, control characters
// made visible, a long value cut short.
TEST(Address, ValuesShownAsPlainText)
{
    struct Case {
        // A std::string, so that a case can hold a zero byte inside it.
        std::string value;
        const char *want;
    };
    // The cut falls after 24 characters, not bytes: the accented letters, two bytes each, keep 48
    // bytes and then get the dots. Some literals are split because a hex escape swallows any hex
    // digit after it, such as the "b" that follows a mark or the "c" of "compute".
    const std::vector<Case> cases = {
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"<img src=x onerror=alert(1)>", "<img src=x onerror=alert..."},
        {std::string("a\0b\n", 4), "a\xEF\xBF\xBD"
                                   "b\xEF\xBF\xBD"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9..."},
        {"", ""},
        // The bidirectional controls, which would turn the sentence around the value.
        {"\xE2\x80\xAE"
         "compute",
         "\xEF\xBF\xBD"
         "compute"},
        {"a\xE2\x80\xAA"
         "b\xE2\x80\xAC"
         "c\xE2\x81\xA6"
         "d\xE2\x81\xA9"
         "e\xE2\x80\x8F"
         "f\xD8\x9C",
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"
         "c\xEF\xBF\xBD"
         "d\xEF\xBF\xBD"
         "e\xEF\xBF\xBD"
         "f\xEF\xBF\xBD"},
        // Right-to-left letters are letters, and the characters beside the controls stay.
        {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},
        {"\xE2\x80\xAD\xE2\x80\x8B", "\xEF\xBF\xBD\xE2\x80\x8B"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(address_shown(c.value), c.want) << c.value;
    // The same through the whole parse: %0A decodes to a line feed, and the line shows it as a
    // mark, so the value is named as it was before trimming.
    const AddressOptions o = parse_address("?grid=%3Cb%3E%0A");
    ASSERT_EQ(o.problems.size(), 1u);
    // rfind from position 0 finds the text at the very start or not at all, so this is a test of
    // the prefix.
    EXPECT_EQ(o.problems[0].rfind("grid=<b>\xEF\xBF\xBD is not a field size", 0), 0u) << o.problems[0];
}

// WebGL 2 is what the page falls back to, both without the option and for a name it does not know.
TEST(Address, ApiChoosesTheRendererAndNamesAnyOther)
{
    struct Case {
        const char *query;
        PageApi api;
        const char *problem; // a part of the one line, or "" for none
    };
    // White space goes from the ends alone: " Api " and " webgpu" with a tab after it are
    // understood, while "web gpu" keeps its inner space and is refused. With api given twice the
    // first decides, and "vulkan" in second place is not reported as unknown.
    const std::vector<Case> cases = {
        {"", PageApi::webgl2, ""},
        {"?api=webgpu", PageApi::webgpu, ""},
        {"?api=webgl2", PageApi::webgl2, ""},
        {"?grid=64&api=webgpu&vertices=compute", PageApi::webgpu, ""},
        // Names and values alike in every option: any case, white space around.
        {"?api=WebGPU", PageApi::webgpu, ""},
        {"?api=WEBGPU", PageApi::webgpu, ""},
        {"?api=%20webgpu", PageApi::webgpu, ""},
        {"?API=webgpu", PageApi::webgpu, ""},
        {"?%20Api+=+webgpu%09", PageApi::webgpu, ""},
        {"?api=web%20gpu", PageApi::webgl2, "api=web gpu is not a graphics API: api takes webgl2 or webgpu"},
        {"?api=", PageApi::webgl2, "api= is not"},
        {"?api", PageApi::webgl2, "the page draws with WebGL 2."},
        {"?api=webgpu&api=vulkan", PageApi::webgpu,
         "api is given 2 times in the address: the page takes the first, api=webgpu."},
    };
    for (const Case &c : cases) {
        const AddressOptions o = parse_address(c.query);
        EXPECT_EQ(o.api, c.api) << c.query;
        // As with the grid, no expected text means that the list of problems has to be empty.
        if (*c.problem == '\0') {
            EXPECT_TRUE(o.problems.empty()) << c.query;
        } else {
            ASSERT_EQ(o.problems.size(), 1u) << c.query;
            EXPECT_NE(o.problems[0].find(c.problem), std::string::npos) << c.query << ": " << o.problems[0];
        }
    }
}
