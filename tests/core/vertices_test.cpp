// The vertex paths' names and key V's cycle over what a renderer runs.
#include "core/keys.h"
#include "core/vertices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The loop runs over the enum's indices, so a path added to VertexPath and counted in kVertexPaths
// is checked without a change here; the expected list of names below has to be extended by hand.
TEST(VertexPaths, NamesParseBackAndNothingElseDoes)
{
    for (std::size_t i = 0; i < kVertexPaths; ++i) {
        const auto p = static_cast<VertexPath>(i);
        // parse_vertex_path returns an optional: an empty one compares unequal to p, so a name
        // that does not parse fails the check without being dereferenced.
        EXPECT_EQ(parse_vertex_path(vertex_path_name(p)), p);
    }
    // Only a whole, exact name parses: a capital, an underscore for the hyphen, a trailing space,
    // a bare prefix of "vertex-fetch" and "compute" with one letter more are all turned down.
    for (const char *bad : {"", "Readback", "cpu_threads", "readback ", "vertex", "computes"})
        EXPECT_FALSE(parse_vertex_path(bad).has_value()) << '"' << bad << '"';
    EXPECT_EQ(vertex_path_names(), "readback, cpu, cpu-threads, vertex-fetch, feedback, compute");
}

TEST(VertexPaths, KeyVCyclesOverTheRunnablePathsInOrder)
{
    using P = VertexPath;
    // One bit per path, counted from bit 0: with six paths, (1u << 6) - 1 = 63.
    const VertexPathSet all = (1u << kVertexPaths) - 1;
    const VertexPathSet gl2 =
        path_bit(P::readback) | path_bit(P::cpu) | path_bit(P::cpu_threads) | path_bit(P::vertex_fetch);
    const VertexPathSet page = gl2 | path_bit(P::feedback);
    struct Case {
        VertexPathSet runnable;
        std::vector<P> cycle; // from readback, back to readback
    };
    // The last two cases leave readback's bit out, yet the cycle still comes back to it: with
    // compute alone V alternates between the two, and with an empty set it stays on readback.
    const std::vector<Case> cases = {
        {all, {P::cpu, P::cpu_threads, P::vertex_fetch, P::feedback, P::compute, P::readback}},
        {gl2, {P::cpu, P::cpu_threads, P::vertex_fetch, P::readback}},
        {page, {P::cpu, P::cpu_threads, P::vertex_fetch, P::feedback, P::readback}},
        {path_bit(P::compute), {P::compute, P::readback}},
        {0, {P::readback}},
    };
    for (const Case &c : cases) {
        DemoState state;
        for (P expected : c.cycle) {
            apply_vertex_key(state, c.runnable);
            EXPECT_EQ(state.vertices, expected) << "runnable " << c.runnable;
            // The status is 1 after every press, even when the path did not change.
            EXPECT_EQ(state.status, 1);
        }
    }
}

// What a renderer says of the paths it cannot run, word for word, from what
// its table asks and what it found at start.
TEST(VertexPaths, ARendererSaysWhyItSkipsAPath)
{
    using P = VertexPath;
    // An OpenGL-like table: feedback and compute need a version and have no
    // 8-bit form, vertex-fetch needs vertex textures; and one whose API lacks a way.
    PathNeedsTable gl{};
    // Entries left at their defaults, here readback, cpu and cpu_threads, ask for nothing and so
    // add nothing to the message.
    gl[static_cast<std::size_t>(P::vertex_fetch)] = {.vertex_textures = true};
    // Versions are ten times the major number plus the minor: 30 is printed as OpenGL 3.0.
    gl[static_cast<std::size_t>(P::feedback)] = {
        .gl_version = 30, .version_brings = "transform feedback", .eight_bit = false};
    gl[static_cast<std::size_t>(P::compute)] = {
        .gl_version = 43, .version_brings = "a compute shader", .eight_bit = false};
    PathNeedsTable page{};
    page[static_cast<std::size_t>(P::cpu_threads)] = {.absent = "cpu-threads needs threads, which this page lacks"};
    // Problems are stored by the path's enum value, not by its place in kVertexWays. An empty
    // string means the path can run, and when all are empty path_skips returns an empty string
    // too.
    auto skips = [](const char *renderer, const PathNeedsTable &needs, const RendererFacts &facts) {
        std::array<std::string, kVertexPaths> problems;
        for (const VertexWay &way : kVertexWays)
            problems[static_cast<std::size_t>(way.path)] =
                path_problem(way.path, needs[static_cast<std::size_t>(way.path)], facts);
        return path_skips(renderer, problems);
    };
    struct Case {
        const char *what;
        const PathNeedsTable *needs;
        RendererFacts facts;
        std::string said;
    };
    // The facts are the version, vertex textures and an 8-bit field, in that order. Version 43
    // meets a need of 43, while 42 fails it but still passes feedback's 30, so only compute is
    // named. At 45 with an 8-bit field the versions suffice and the missing 8-bit form alone rules
    // both out.
    const std::vector<Case> cases = {
        {"OpenGL 4.3", &gl, {43, true, false}, ""},
        {"OpenGL 4.2",
         &gl,
         {42, true, false},
         "V skips what this renderer cannot run: compute needs OpenGL 4.3 for a compute shader, and this renderer "
         "has OpenGL 4.2"},
        {"OpenGL 2.1 without vertex textures",
         &gl,
         {21, false, false},
         "V skips what this renderer cannot run: vertex-fetch needs textures in the vertex shader, which this "
         "renderer does not offer; feedback needs OpenGL 3.0 for transform feedback, and this renderer has OpenGL "
         "2.1; compute needs OpenGL 4.3 for a compute shader, and this renderer has OpenGL 2.1"},
        {"OpenGL 4.5, 8-bit",
         &gl,
         {45, true, true},
         "V skips what this renderer cannot run: feedback has no 8-bit form, and this renderer's field is 8-bit; "
         "compute has no 8-bit form, and this renderer's field is 8-bit"},
        {"a way the API lacks",
         &page,
         {},
         "V skips what this page cannot run: cpu-threads needs threads, which this page lacks"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(skips(c.needs == &gl ? "renderer" : "page", *c.needs, c.facts), c.said) << c.what;

    // Without a recorded reason the sentence is built from the path's name; a recorded one is
    // returned unchanged.
    EXPECT_EQ(path_unmade(P::compute, {}), "compute cannot be made on this renderer");
    EXPECT_EQ(path_unmade(P::feedback, {.unmade = "feedback's program does not build"}),
              "feedback's program does not build");
}

// The bench names each path's kind by a letter of its own beside (a), the
// program's frame, and (b), the floor; its labels go into CSV fields.
TEST(VertexPaths, EachPathHasABenchKindOfItsOwn)
{
    std::string kinds;
    for (const VertexWay &way : kVertexWays) {
        const std::string kind = way.bench_kind, label = way.bench_label;
        // This must stop the test, since kind[0] is read next and an empty string would be found
        // in any kinds.
        ASSERT_EQ(kind.size(), 1u) << way.name;
        EXPECT_TRUE(kind[0] >= 'a' && kind[0] <= 'z') << way.name;
        // The search comes before the letter is appended, otherwise each kind would find itself.
        EXPECT_EQ(kinds.find(kind), std::string::npos) << way.name << " shares its kind";
        // Checked both ways: readback must have "a", and no other path may.
        EXPECT_EQ(kind == "a", way.path == VertexPath::readback) << way.name;
        EXPECT_NE(kind, "b") << way.name << " takes the floor's kind";
        EXPECT_FALSE(label.empty());
        EXPECT_EQ(label.find(','), std::string::npos) << label;
        kinds += kind;
    }
}

} // namespace
