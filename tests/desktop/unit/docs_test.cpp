// The places a user reads the keys and the ways to make the vertices agree with
// the tables: the README, the manual page and the Windows zip's README.txt.
#include "core/keys.h"
#include "core/vertices.h"
#include "desktop/platform/options.h"
#include "web/renderer/webgl2/path_needs.h"
#include "web/renderer/webgpu/path_needs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Compares the documents a user reads with the tables in the code, so that a key or a way renamed,
// reworded or moved in kKeyRows or kVertexWays fails here until the documents follow. The tests
// load a document from the source tree at run time, cut out a section or flow the whole, and match
// it with text built from the table rows. Small helpers write a row in the notation of each
// document, since Markdown, roff and plain text spell the same key differently. The last test also
// feeds the synopsis's forms to parse_options.
std::string read_source(const std::string &path)
{
    // Binary mode keeps the bytes as they are in the file: section() looks for a bare newline
    // right after a heading, so a carriage return there would hide it.
    std::ifstream in(std::string(ONDALIX_SOURCE_DIR) + "/" + path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Reading through rdbuf leaves the state of `in` alone, so a failed open still shows here. The
    // check is not fatal: the caller goes on with an empty text.
    EXPECT_TRUE(in.good() || in.eof()) << path;
    return text.str();
}

// The text between the line `from` and the next line that starts with `to`.
std::string section(const std::string &text, const std::string &from, const std::string &to)
{
    // The newlines on both sides make the heading match as a whole line; one on the very first
    // line of the text, with no newline before it, is not found.
    const size_t begin = text.find("\n" + from + "\n");
    if (begin == std::string::npos)
        return {};
    const size_t start = begin + from.size() + 2;
    // The search needs a newline at or after `start`, so a `to` on the line right below the
    // heading does not end the section.
    const size_t end = text.find("\n" + to, start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Runs of white space as one blank.
std::string flowed(const std::string &text)
{
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (!blank)
            out += c;
        else if (!out.empty() && out.back() != ' ')
            out += ' ';
    }
    return out;
}

// Needs a text that starts with a letter from a to z: the shift would turn another character into
// something unrelated, and an empty text has no letter to change.
std::string capitalised(std::string words)
{
    words[0] = static_cast<char>(words[0] - 'a' + 'A');
    return words;
}

// The tens hold the major version and the units the minor: 43 gives "4.3" and 30 gives "3.0".
std::string gl_version(int version) { return std::to_string(version / 10) + "." + std::to_string(version % 10); }

// What the window's OpenGL renderer needs for `way`.
const PathNeeds &opengl_needs(const VertexWay &way)
{
    // Indexed by the way's VertexPath and not by its place in kVertexWays; the reference is into
    // the renderer's own table.
    return (*desktop_api(DesktopApi::opengl).renderer->path_needs)[static_cast<size_t>(way.path)];
}

// "readback (the default), cpu, ..., compute (OpenGL 4.3)", as --help and README.txt list them.
std::string path_list()
{
    std::string list;
    for (const VertexWay &way : kVertexWays) {
        list += (list.empty() ? "" : ", ") + std::string(way.name);
        if (way.path == VertexPath::readback)
            list += " (the default)";
        else if (opengl_needs(way).gl_version)
            list += " (OpenGL " + gl_version(opengl_needs(way).gl_version) + ")";
    }
    return list;
}

// The README's notation of a row's keys: "up and down arrow", "`{` and `}`", "W".
std::string readme_keys(const KeyRow &row)
{
    switch (row.action) {
    case KeyAction::arrows: return "up and down arrow";
    case KeyAction::step: return std::string("`") + row.chars[0] + "` and `" + row.chars[1] + "`";
    case KeyAction::flip:
    case KeyAction::next_path: break;
    }
    return std::string{row.chars[0]};
}

// The manual page writes the apostrophe as \(aq, roff's name for the straight one, as a plain '
// may be typeset as a curly quote.
std::string roff(char c) { return c == '\'' ? "\\(aq" : std::string{c}; }

// The manual page's tag of a row: ".B W", ".BR { \" and \" }".
std::string manual_tag(const KeyRow &row)
{
    switch (row.action) {
    case KeyAction::arrows: return ".B Up and Down arrows";
    case KeyAction::step: return ".BR " + roff(row.chars[0]) + " \" and \" " + roff(row.chars[1]);
    case KeyAction::flip:
    case KeyAction::next_path: break;
    }
    return std::string(".B ") + row.chars[0];
}

// roff may set a bare - as a hyphen, while \- stands for the minus a user types: cpu-threads
// becomes cpu\-threads.
std::string roff_name(const char *name)
{
    std::string out;
    for (const char *c = name; *c; ++c)
        out += *c == '-' ? std::string("\\-") : std::string{*c};
    return out;
}

TEST(Docs, ReadmeListsTheKeysOfTheTableInItsOrder)
{
    const std::string controls = section(read_source("README.md"), "## Controls", "## ");
    std::vector<std::string> rows;
    for (const std::string &line : lines_of(controls))
        if (line.starts_with("| ") && !line.starts_with("| key |") && !line.starts_with("| ---"))
            rows.push_back(line);
    ASSERT_EQ(rows.size(), kKeyRows.size()) << controls;
    for (size_t i = 0; i < kKeyRows.size(); ++i)
        EXPECT_TRUE(rows[i].starts_with("| " + readme_keys(kKeyRows[i]) + " | " + kKeyRows[i].does))
            << rows[i] << "\nshould start with: | " << readme_keys(kKeyRows[i]) << " | " << kKeyRows[i].does;
}

TEST(Docs, ManualPageListsTheKeysOfTheTableInItsOrder)
{
    const std::string keys = section(read_source("docs/ondalix.6.in"), ".SH KEYS", ".SH ");
    std::vector<std::pair<std::string, std::string>> entries; // tag, text
    const std::vector<std::string> lines = lines_of(keys);
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] != ".TP")
            continue;
        std::string text;
        // The tag is the one line after .TP, and the text runs from the line after that to the
        // next .TP.
        for (size_t j = i + 2; j < lines.size() && lines[j] != ".TP"; ++j)
            text += lines[j] + "\n";
        entries.emplace_back(lines[i + 1], flowed(text));
    }
    ASSERT_EQ(entries.size(), kKeyRows.size()) << keys;
    for (size_t i = 0; i < kKeyRows.size(); ++i) {
        EXPECT_EQ(entries[i].first, manual_tag(kKeyRows[i]));
        EXPECT_TRUE(entries[i].second.starts_with(capitalised(kKeyRows[i].does)))
            << entries[i].second << "\nshould start with: " << capitalised(kKeyRows[i].does);
    }
}

TEST(Docs, ManualPageListsTheWaysOfTheTableInItsOrder)
{
    std::string list = ".I name is one of";
    for (size_t i = 0; i < kVertexPaths; ++i) {
        const VertexWay &way = kVertexWays[i];
        // With six ways the first four end in a comma, the fifth in " or" and the sixth in a full
        // stop.
        list += std::string(" .B ") + roff_name(way.name) + " (" +
                (way.path == VertexPath::readback ? "the default: " : "") + way.how +
                (opengl_needs(way).gl_version ? ", OpenGL " + gl_version(opengl_needs(way).gl_version) : "") + ")" +
                (i + 2 < kVertexPaths    ? ","
                 : i + 2 == kVertexPaths ? " or"
                                         : ".");
    }
    // Flowing the page turns the line break before each .B into the one blank that `list` has
    // there.
    const std::string page = flowed(read_source("docs/ondalix.6.in"));
    EXPECT_NE(page.find(list), std::string::npos) << "should read: " << list;
}

TEST(Docs, WindowsReadmeListsTheKeysAndTheWays)
{
    const std::string readme = read_source("cmake/windows-README.txt.in");
    const std::string keys = section(readme, "Keys", "Close the window");
    // Without the section, find gives npos and npos + 1 is 0, so the empty text passes through and
    // the count below fails.
    const std::vector<std::string> lines = lines_of(keys.substr(keys.find('\n') + 1)); // under its rule
    ASSERT_EQ(lines.size(), kKeyRows.size()) << keys;
    for (size_t i = 0; i < kKeyRows.size(); ++i) {
        std::string want = "    " + key_names(kKeyRows[i]);
        want.resize(21, ' ');
        EXPECT_TRUE(lines[i].starts_with(want + kKeyRows[i].does))
            << lines[i] << "\nshould start with: " << want << kKeyRows[i].does;
    }
    EXPECT_NE(flowed(readme).find("--vertices NAME makes each frame's vertices one of six ways: " + path_list() + "."),
              std::string::npos)
        << "should list: " << path_list();
}

TEST(Docs, ReadmeTableOfTheWaysNamesThemInVsOrder)
{
    // The options' paragraph names them too: "`readback`, `cpu`, ... or `compute`".
    std::string listed;
    for (size_t i = 0; i < kVertexPaths; ++i)
        listed += std::string(i == 0 ? "" : i + 1 == kVertexPaths ? " or " : ", ") + "`" + kVertexWays[i].name + "`";
    EXPECT_NE(flowed(section(read_source("README.md"), "## Options", "## ")).find(listed), std::string::npos)
        << "should name: " << listed;

    const std::string ways = section(read_source("README.md"), "## Six ways to make the vertices", "## ");
    std::vector<std::string> names; // of the section's first table
    for (const std::string &line : lines_of(ways)) {
        // The header and the rule come before any name and are passed over; the first other line
        // after a name ends the table, so later tables do not count.
        if (line.starts_with("| `"))
            names.push_back(line.substr(3, line.find('`', 3) - 3));
        else if (!names.empty())
            break;
    }
    std::vector<std::string> want;
    for (const VertexWay &way : kVertexWays)
        want.emplace_back(way.name);
    EXPECT_EQ(names, want);
}

// The cells of a table row "| a | b | c |", without their blanks.
std::vector<std::string> cells_of(const std::string &row)
{
    std::vector<std::string> cells;
    // Each bar closes one cell and opens the next: "| a | b |" gives "a" and "b", and text after
    // the last bar is dropped.
    for (size_t at = row.find('|'); at != std::string::npos;) {
        const size_t next = row.find('|', at + 1);
        if (next == std::string::npos)
            break;
        const std::string cell = row.substr(at + 1, next - at - 1);
        const size_t first = cell.find_first_not_of(' ');
        cells.push_back(first == std::string::npos ? "" : cell.substr(first, cell.find_last_not_of(' ') + 1 - first));
        at = next;
    }
    return cells;
}

TEST(Docs, ReadmeTableOfTheWaysSaysWhatEachRendererLacksAndNeeds)
{
    const std::string ways = section(read_source("README.md"), "## Six ways to make the vertices", "## ");
    std::vector<std::vector<std::string>> rows; // of the section's first table
    for (const std::string &line : lines_of(ways)) {
        if (line.starts_with("| `"))
            rows.push_back(cells_of(line));
        else if (!rows.empty())
            break;
    }
    ASSERT_EQ(rows.size(), kVertexPaths) << ways;
    for (size_t i = 0; i < kVertexPaths; ++i) {
        const VertexWay &way = kVertexWays[i];
        ASSERT_EQ(rows[i].size(), 4u) << "name, the window, WebGL 2, WebGPU: " << rows[i][0];
        // In the order of the columns. The page renderers' tables are read by `i` and the window's
        // by way.path, so the three agree only while kVertexWays is in the order of VertexPath.
        const PathNeeds *needs[] = {&opengl_needs(way), &kWebgl2PathNeeds[i], &kWebgpuPathNeeds[i]};
        for (size_t api = 0; api < 3; ++api)
            EXPECT_EQ(rows[i][api + 1].starts_with("none"), needs[api]->absent != nullptr)
                << way.name << ", column " << api + 2 << ": " << rows[i][api + 1];
        // For a way with no version this is "(OpenGL 0.0)", which the cell must then not hold.
        const std::string version = "(OpenGL " + gl_version(opengl_needs(way).gl_version) + ")";
        EXPECT_EQ(rows[i][1].find(version) != std::string::npos, opengl_needs(way).gl_version != 0)
            << way.name << ": " << rows[i][1];
    }
}

} // namespace

// The README's synopsis shows each form the command line takes, and the
// program takes each form it shows.
TEST(Docs, ReadmeSynopsisShowsTheFormsTheProgramTakes)
{
    const std::string options = section(read_source("README.md"), "## Options", "`--help`");
    for (const char *form : {"[--grid N | --grid=N]", "[--vertices NAME | --vertices=NAME]", "--help | --version"})
        EXPECT_NE(options.find(form), std::string::npos) << "should show: " << form;
    // Each value is one its option takes, so an action other than run points to the form, apart or
    // with =.
    const std::vector<std::vector<const char *>> lines = {
        {"--grid", "64"}, {"--grid=64"}, {"--vertices", "cpu"}, {"--vertices=cpu"}};
    for (const std::vector<const char *> &args : lines)
        EXPECT_EQ(parse_options(args).action, OptionAction::run) << args[0];
}
