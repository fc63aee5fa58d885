// The real program's options: answered without a display, errors on stderr
// with status 2.
#include "desktop/platform/options.h"
#include "tests/desktop/support/shell.h"

#include <gtest/gtest.h>

namespace
{

struct ProgramRun {
    int status;
    std::string out, err;
};

// `args` goes into the shell line unquoted, so "--grid 0" reaches the program as two words; a
// quote or `$` in it would be read by the shell.
ProgramRun run_program(const std::string &args)
{
    TempDir dir;
    ProgramRun r;
    const std::string err = dir.path() + "/err";
    // Errors go to a file of their own, so that a test can tell them from the normal output.
    r.status = run_shell("{ env -u DISPLAY " + program_command() + " " + args + " 2>'" + err + "'; }", r.out);
    run_shell("cat '" + err + "'", r.err);
    return r;
}

} // namespace

TEST(Options, HelpAndVersionNeedNoDisplay)
{
    const ProgramRun help = run_program("--help");
    EXPECT_EQ(help.status, 0);
    // Searching backwards from position 0 can match only there: the text has to start with this
    // line.
    EXPECT_EQ(help.out.rfind("Usage: ondalix [OPTION]...\n", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
    // The text of its own window system: the Windows program's names no X option.
    EXPECT_EQ(help.out,
              usage_text(std::string(ONDALIX_PROGRAM).ends_with(".exe") ? WindowSystem::windows : WindowSystem::x11));

    const ProgramRun version = run_program("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "ondalix 1.0.0\n");
    EXPECT_EQ(version.err, "");
}

TEST(Options, UsageErrorsEndWithStatusTwoAndOneLine)
{
    for (const char *args : {"--bogus", "-x", "--grid 0", "--grid abc", "--grid", "stray", "--api metal", "--api",
                             "--api=Vulkan", "--api vulkan --api gl"}) {
        SCOPED_TRACE(args);
        const ProgramRun r = run_program(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // Needed before the next check: on empty text `find` gives npos and `size() - 1` wraps
        // round to the same value, so they would agree.
        ASSERT_FALSE(r.err.empty());
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
    }
}
