// What a distribution's tools say about the package, the manual page and the
// desktop metadata, each looked at where it is installed.
#include "tests/desktop/support/shell.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

namespace
{

std::string trimmed(std::string s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

// Lines of a tool's report that start with one of lintian's or appstreamcli's
// letters for an error or a warning.
std::string complaints(const std::string &report)
{
    std::istringstream in(report);
    std::string line, found;
    while (std::getline(in, line)) {
        const size_t start = line.find_first_not_of(' ');
        if (start != std::string::npos && line.compare(start, 3, "E: ") == 0)
            found += line + "\n";
        else if (start != std::string::npos && line.compare(start, 3, "W: ") == 0)
            found += line + "\n";
    }
    return found;
}

// The option names ("--grid", "-display") in the lines of `text` that `is_tag`
// accepts, those that begin an entry of an option list.
template <class Pred> std::set<std::string> option_names(const std::string &text, Pred is_tag)
{
    static const std::regex name("(^|[ ,])(--?[a-z]+)");
    std::set<std::string> names;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!is_tag(line))
            continue;
        for (std::sregex_iterator m(line.begin(), line.end(), name), end; m != end; ++m)
            names.insert((*m)[2]);
    }
    return names;
}

struct Installed {
    TempDir prefix;
    std::string output;
    int status = 0;
    Installed()
    {
        status = run_shell(
            std::string(ONDALIX_CMAKE " --install '" ONDALIX_BUILD_DIR "' --prefix '") + prefix.path() + "'", output);
    }
};

} // namespace

TEST(Package, LintianReportsNoErrorOrWarning)
{
    TempDir dir;
    std::string out;
    ASSERT_EQ(run_shell(std::string(ONDALIX_CPACK " -G DEB --config '" ONDALIX_BUILD_DIR "/CPackConfig.cmake' -B '") +
                            dir.path() + "'",
                        out),
              0)
        << out;
    std::string deb;
    ASSERT_EQ(run_shell("ls '" + dir.path() + "'/ondalix_*.deb", deb), 0) << deb;
    deb = trimmed(deb);

    const int status = run_shell("lintian --fail-on error,warning --tag-display-limit 0 '" + deb + "'", out);
    EXPECT_EQ(complaints(out), "");
    EXPECT_EQ(status, 0) << out;

    // The changelog's newest entry is this version, so the two cannot drift apart.
    std::string version, logged;
    ASSERT_EQ(run_shell("dpkg-deb -f '" + deb + "' Version", version), 0) << version;
    ASSERT_EQ(run_shell("dpkg-parsechangelog -l '" ONDALIX_SOURCE_DIR "/cmake/debian/changelog' -S Version", logged), 0)
        << logged;
    EXPECT_EQ(trimmed(logged), trimmed(version));
}

TEST(Package, ManualPageIsFoundWhereItIsInstalledAndRendersCleanly)
{
    Installed in;
    ASSERT_EQ(in.status, 0) << in.output;
    std::string page, warnings;
    const std::string man = "MANPATH='" + in.prefix.path() + "/share/man' MANWIDTH=80 LC_ALL=C.UTF-8 man ";
    ASSERT_EQ(run_shell(man + "-P cat 6 ondalix 2>/dev/null", page), 0) << page;
    for (const char *heading :
         {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "MOUSE", "FILES", "ENVIRONMENT", "EXIT STATUS"})
        EXPECT_NE(page.find(std::string("\n") + heading + "\n"), std::string::npos) << heading;
    EXPECT_NE(page.find("Ondalix " ONDALIX_VERSION), std::string::npos) << page;
    EXPECT_EQ(run_shell(man + "--warnings -E UTF-8 -Tutf8 -Z 6 ondalix 2>&1 >/dev/null", warnings), 0);
    EXPECT_EQ(warnings, "");
}

TEST(Package, AppStreamMetadataValidatesAndNamesTheDesktopEntry)
{
    Installed in;
    ASSERT_EQ(in.status, 0) << in.output;
    const std::string metainfo = in.prefix.path() + "/share/metainfo/org.ondalix.ondalix.metainfo.xml";
    ASSERT_TRUE(file_exists(metainfo));
    std::string out;
    // Strict: even a note fails.
    EXPECT_EQ(run_shell("appstreamcli validate --no-net --strict '" + metainfo + "'", out), 0) << out;
    // The tree's check also finds the desktop entry the metadata launches, and
    // (strict) fails on a tree where it finds no metadata at all.
    EXPECT_EQ(run_shell("appstreamcli validate-tree --no-net --strict '" + in.prefix.path() + "'", out), 0) << out;
}

TEST(Package, ManualPageAndUsageTextNameTheSameOptions)
{
    std::string usage, page;
    ASSERT_EQ(run_shell(ONDALIX_PROGRAM " --help 2>/dev/null", usage), 0) << usage;
    ASSERT_EQ(
        run_shell("MANWIDTH=80 LC_ALL=C.UTF-8 man -P cat -l '" ONDALIX_BUILD_DIR "/ondalix.6.gz' 2>/dev/null", page), 0)
        << page;
    const size_t from = page.find("\nOPTIONS\n"), to = page.find("\nKEYS\n");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    page = page.substr(from, to - from);

    // Usage: "  --grid N           a field ...", the name column first. Manual
    // page: the tags of the option list stand alone, seven spaces in.
    const std::set<std::string> in_usage =
        option_names(usage, [](const std::string &l) { return l.starts_with("  -"); });
    const std::set<std::string> in_page =
        option_names(page, [](const std::string &l) { return l.starts_with("       -"); });
    EXPECT_EQ(in_page, in_usage);
    EXPECT_EQ(in_usage.size(), 12u) << "the usage text's option list was read";
}
