// The platforms, the bench and the tests reach a renderer through its Renderer
// alone: no source of theirs names a function or an object a renderer's
// folder declares, but for the adapters and each renderer's own tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

const fs::path kRoot = ONDALIX_SOURCE_DIR;

constexpr const char *kRendererFolders[] = {"desktop/renderer/opengl", "desktop/renderer/vulkan", "web/renderer/webgl2",
                                            "web/renderer/webgpu"};

// The folders and files whose sources are held to it.
constexpr const char *kCallers[] = {"desktop/platform", "web/platform", "tools/bench", "tests"};

// Where a caller may reach past the Renderer, and why.
const std::map<std::string, const char *> kAllowed = {
    {"tests/conformance/opengl_test.cpp", "the OpenGL adapter"},
    {"tests/conformance/vulkan_test.cpp", "the Vulkan adapter"},
    {"tests/conformance/page_runner.cpp", "the page's adapters"},
    {"tests/desktop/gpu/", "the OpenGL renderer's own tests"},
    {"tests/desktop/unit/target_test.cpp", "the OpenGL renderer's own pure tests"},
    {"tests/desktop/unit/shader_text_test.cpp", "the OpenGL renderer's own pure tests"},
    {"tests/desktop/unit/docs_test.cpp", "the docs against the page renderers' tables, on a build without the page"},
    {"tests/desktop/unit/renderer_reach_test.cpp", "this test"},
    {"tests/desktop/support/gl_", "the OpenGL renderer's own tests' support"},
    {"tests/desktop/vulkan/", "the Vulkan renderer's own tests"},
    {"web/platform/probe.cpp", "the tests' page probe of the page renderers' buffers"},
    {"tools/bench/gl_inside.", "the OpenGL bench's reads of the field in the vertex buffer and of the cpu ways' "
                               "processor part alone, which no Renderer member gives"},
};

std::string read(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool source(const fs::path &p)
{
    const std::string ext = p.extension().string();
    return ext == ".h" || ext == ".cpp";
}

// What a renderer's headers declare at file scope: functions (named with a
// call's parenthesis after them) and extern objects (named alone), the
// Renderer itself left out.
struct Declared {
    std::set<std::string> functions, objects;
};

Declared declared(const std::string &folder)
{
    static const std::regex function(R"(^[A-Za-z_][\w:<>,\s\*&]*?\b([A-Za-z_]\w*)\s*\()");
    static const std::regex object(R"(^extern\s+const\s+([\w:<>\s\*]+?)\s*\b([A-Za-z_]\w*)\s*;)");
    static const std::regex not_a_declaration(
        R"(^(struct|class|enum|using|namespace|return|constexpr|template|#|//|\}|\{))");
    Declared names;
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(kRoot / folder)) {
        if (e.path().extension() != ".h")
            continue;
        std::istringstream lines(read(e.path()));
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (std::regex_search(line, m, object)) {
                if (m[1].str().find("Renderer") == std::string::npos)
                    names.objects.insert(m[2]);
            } else if (!std::regex_search(line, not_a_declaration) && std::regex_search(line, m, function)) {
                names.functions.insert(m[1]);
            }
        }
    }
    return names;
}

const char *allowed(const std::string &relative)
{
    for (const auto &[prefix, why] : kAllowed)
        if (relative.starts_with(prefix))
            return why;
    return nullptr;
}

// Each of the names that `text` uses: a function called or taken, an object
// named; a member of the same name (after . or ->) is a Renderer's.
std::vector<std::string> named(const std::string &text, const Declared &names)
{
    std::vector<std::string> out;
    static const std::regex word(R"(([A-Za-z_]\w*)(\s*\()?)");
    std::set<std::string> seen;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it) {
        const std::string w = (*it)[1];
        const auto at = static_cast<std::size_t>(it->position());
        const bool member = (at >= 1 && text[at - 1] == '.') || (at >= 2 && text.compare(at - 2, 2, "->") == 0);
        const bool called = (*it)[2].matched || (at >= 1 && text[at - 1] == '&');
        const bool hit = !member && ((called && names.functions.count(w)) || names.objects.count(w));
        if (hit && seen.insert(w).second)
            out.push_back(w);
    }
    return out;
}

TEST(RendererReach, CallersNameNothingOfARendererButItsRenderer)
{
    Declared names;
    for (const char *folder : kRendererFolders) {
        Declared d = declared(folder);
        names.functions.merge(d.functions);
        names.objects.merge(d.objects);
    }
    // The reading of the headers finds what they declare: a few of each renderer's.
    for (const char *name : {"check_vertex_paths", "vulkan_read_window", "field_paths", "make_field"})
        EXPECT_TRUE(names.functions.count(name)) << name << " not found among the renderers' declarations";
    EXPECT_TRUE(names.objects.count("kOpenglPathNeeds"));
    for (const char *name : {"opengl2_renderer", "vulkan_renderer", "webgl2_renderer", "webgpu_renderer"})
        EXPECT_FALSE(names.objects.count(name) || names.functions.count(name)) << name;

    for (const char *caller : kCallers)
        for (const fs::directory_entry &e : fs::recursive_directory_iterator(kRoot / caller)) {
            if (!e.is_regular_file() || !source(e.path()))
                continue;
            const std::string relative = fs::relative(e.path(), kRoot).generic_string();
            if (allowed(relative))
                continue;
            const std::vector<std::string> used = named(read(e.path()), names);
            std::string list;
            for (const std::string &n : used)
                list += (list.empty() ? "" : ", ") + n;
            EXPECT_TRUE(used.empty()) << relative << " names " << list;
        }
}

} // namespace
