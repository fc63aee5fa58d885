// The command line: what each argument list asks for.
#include "desktop/platform/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{

struct Case {
    std::vector<const char *> args;
    OptionAction action;
    int grid;
    const char *error;                    // a part of the one line, when a usage error
    std::optional<VertexPath> vertices{}; // --vertices, when it runs
};

constexpr const char *kSix = "readback, cpu, cpu-threads, vertex-fetch, feedback, compute";

const Case kCases[] = {
    {{}, OptionAction::run, 128, ""},
    {{"--help"}, OptionAction::help, 128, ""},
    {{"--version"}, OptionAction::version, 128, ""},
    {{"--grid", "--help"}, OptionAction::usage_error, 128, "not '--help'"},
    {{"--bogus", "--help"}, OptionAction::usage_error, 128, "unknown option '--bogus'"},
    {{"--help", "--bogus"}, OptionAction::help, 128, ""},
    {{"--grid", "256"}, OptionAction::run, 256, ""},
    {{"--grid=200"}, OptionAction::run, 200, ""},
    {{"--grid", "16"}, OptionAction::run, 16, ""},
    {{"--grid", "2048"}, OptionAction::run, 2048, ""},
    {{"--grid", "64", "--grid", "512"}, OptionAction::run, 512, ""},
    {{"--grid", "15"}, OptionAction::usage_error, 0, "from 16 to 2048, not '15'"},
    {{"--grid", "2049"}, OptionAction::usage_error, 0, "not '2049'"},
    {{"--grid", "abc"}, OptionAction::usage_error, 0, "not 'abc'"},
    {{"--grid", "128x"}, OptionAction::usage_error, 0, "not '128x'"},
    {{"--grid", "+128"}, OptionAction::usage_error, 0, "not '+128'"},
    {{"--grid", " 128"}, OptionAction::usage_error, 0, "not ' 128'"},
    {{"--grid", "99999999999999999999"}, OptionAction::usage_error, 0, "not '99999999999999999999'"},
    {{"--grid="}, OptionAction::usage_error, 0, "not ''"},
    {{"--grid"}, OptionAction::usage_error, 0, "--grid needs a number from 16 to 2048"},
    {{"-display", ":3", "-geometry", "320x240+0+0"}, OptionAction::run, 128, ""},
    {{"-iconic", "-direct", "-indirect", "-sync", "-gldebug"}, OptionAction::run, 128, ""},
    {{"-display", "--help"}, OptionAction::run, 128, ""}, // the display's name, however odd
    {{"-geometry"}, OptionAction::usage_error, 0, "option -geometry needs a value"},
    {{"-x"}, OptionAction::usage_error, 0, "unknown option '-x'"},
    {{"--grids", "128"}, OptionAction::usage_error, 0, "unknown option '--grids'"},
    {{"-"}, OptionAction::usage_error, 0, "unknown option '-'"},
    {{"logo.png"}, OptionAction::usage_error, 0, "unexpected argument 'logo.png'"},
    {{"--vertices", "cpu-threads"}, OptionAction::run, 128, "", VertexPath::cpu_threads},
    {{"--vertices=compute", "--grid", "64"}, OptionAction::run, 64, "", VertexPath::compute},
    {{"--vertices", "cpu", "--vertices", "readback"}, OptionAction::run, 128, "", VertexPath::readback},
    {{"--vertices", "gpu"},
     OptionAction::usage_error,
     0,
     "--vertices takes one of readback, cpu, cpu-threads, "
     "vertex-fetch, feedback, compute, not 'gpu'"},
    {{"--vertices=Readback"}, OptionAction::usage_error, 0, "not 'Readback'"},
    {{"--vertices="}, OptionAction::usage_error, 0, kSix},
    {{"--vertices"}, OptionAction::usage_error, 0, "--vertices needs one of readback, cpu,"},
    {{"--vertices", "--help"}, OptionAction::usage_error, 0, "not '--help'"},
};

} // namespace

TEST(Options, EachArgumentListAsksForWhatItSays)
{
    for (const Case &c : kCases) {
        std::string shown;
        for (const char *a : c.args)
            shown += std::string(" [") + a + "]";
        SCOPED_TRACE(shown);
        const Options o = parse_options(c.args);
        EXPECT_EQ(o.action, c.action);
        if (c.action == OptionAction::usage_error) {
            EXPECT_NE(o.error.find(c.error), std::string::npos) << o.error;
            EXPECT_EQ(o.error.rfind("ondalix: ", 0), 0u) << o.error;
            EXPECT_NE(o.error.find("see 'ondalix --help'"), std::string::npos) << o.error;
            EXPECT_EQ(o.error.find('\n'), std::string::npos) << "one line";
        } else {
            EXPECT_EQ(o.grid, c.grid);
            EXPECT_EQ(o.vertices, c.vertices);
            EXPECT_TRUE(o.error.empty());
        }
    }
}

TEST(Options, UsageTextNamesEveryOptionAndKey)
{
    const std::string text = usage_text();
    for (const char *word :
         {"--grid N", "--help",      "--version",    "-display",         "-geometry",       "W ",
          "M ",       "F ",          "R ",           "{ and }",          "[ and ]",         "; and '",
          ", and .",  "H ",          "logo.png",     "../share/ondalix", "--vertices NAME", "V ",
          "T ",       "cpu-threads", "vertex-fetch", "feedback",         "compute"})
        EXPECT_NE(text.find(word), std::string::npos) << word;
    EXPECT_EQ(version_text(), "ondalix 1.0.0");
}
