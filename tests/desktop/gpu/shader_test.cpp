// The shader toolkit on a real context: what it prints and returns. The logs
// expected are read back from the GL here, independently of the toolkit.
#include "desktop/renderer/opengl/shader.h"
#include "tests/desktop/support/gl_helpers.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{

// Neither text declares a uniform. The last test depends on that: in a program built from the
// fragment text alone, every uniform lookup misses.
constexpr const char *kCleanFragment = "void main() { gl_FragColor = vec4(1.0); }\n";
constexpr const char *kCleanVertex = "void main() { gl_Position = ftransform(); }\n";

// Works for shaders and programs alike, since ARB handles share one query for the log's length. An
// object without a log gives an empty string, which the tests use to tell whether the GL had
// anything to say.
std::string info_log(GLhandleARB object)
{
    GLint length = 0;
    glGetObjectParameterivARB(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    if (length <= 0)
        return {};
    // The reported length counts the terminating NUL. The buffer is zeroed and one longer than the
    // GL may fill, so the conversion to a string finds an end, and the result holds the text
    // without its terminator.
    std::vector<GLcharARB> log(static_cast<size_t>(length) + 1, '\0');
    glGetInfoLogARB(object, length, nullptr, log.data());
    return log.data();
}

// A query that the GL rejects leaves the -1 in place. It equals neither 0 nor 1, so a check for
// failure cannot pass by accident.
GLint status(GLhandleARB object, GLenum which)
{
    GLint value = -1;
    glGetObjectParameterivARB(object, which, &value);
    return value;
}

// What link_program must print for a program the GL has already linked.
std::string expected_link_output(GLhandleARB program)
{
    // Must run after the link, because it reads the log and the status the link left. A log is
    // expected whenever the GL reports a length above zero, even for a successful link, so a
    // driver that comments on good programs still matches.
    std::string out;
    GLint length = 0;
    glGetObjectParameterivARB(program, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    if (length > 0)
        out += "Program link log:\n" + info_log(program) + "\n";
    if (status(program, GL_OBJECT_LINK_STATUS_ARB) == 0)
        out += "Failed to link program " + std::to_string(static_cast<int>(program)) + "\n";
    return out;
}

// Attaches without linking, so that a caller can put the link itself inside a capture. One shader
// may go into several programs.
GLhandleARB program_of(std::initializer_list<GLhandleARB> shaders)
{
    GLhandleARB program = glCreateProgramObjectARB();
    for (GLhandleARB s : shaders)
        glAttachObjectARB(program, s);
    return program;
}

// Runs the callable once and returns what it wrote to stdout; other results come out through its
// reference captures. GoogleTest allows one stdout capture at a time, so calls must not be nested.
template <typename F> std::string printed_by(F &&f)
{
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}

} // namespace

TEST(ShaderToolkit, CleanShaderPrintsNothing)
{
    GLhandleARB s = 0;
    const std::string out = printed_by([&] { s = load_shader(GL_FRAGMENT_SHADER_ARB, kCleanFragment); });
    EXPECT_NE(s, 0u);
    EXPECT_EQ(status(s, GL_OBJECT_COMPILE_STATUS_ARB), 1);
    EXPECT_EQ(out, "");
}

TEST(ShaderToolkit, SyntaxErrorPrintsLogThenTheWholeSource)
{
    // The plus sign has no right-hand operand, so the text cannot compile.
    const char *source = "uniform float a;\n"
                         "void main()\n"
                         "{\n"
                         "    gl_FragColor = vec4(a) +;\n"
                         "}\n";
    GLhandleARB s = 0;
    const std::string out = printed_by([&] { s = load_shader(GL_FRAGMENT_SHADER_ARB, source); });
    ASSERT_NE(s, 0u) << "the handle comes back also when the compile fails";
    EXPECT_EQ(status(s, GL_OBJECT_COMPILE_STATUS_ARB), 0);
    const std::string log = info_log(s);
    ASSERT_FALSE(log.empty());
    // The source already ends in a newline and the message adds another, so the output closes with
    // an empty line.
    EXPECT_EQ(out, "Shader compile log:\n" + log + "\nFailed to compile shader " + source + "\n");
}

TEST(ShaderToolkit, WarningsPrintTheLogButNoFailure)
{
    // Mesa's shader cache skips the compiler, and with it the warning, for a
    // text it has compiled before: this one is new on every run.
    const std::string source = "#extension GL_ONDALIX_no_such_extension : warn\n"
                               "// " +
                               std::to_string(std::random_device{}()) +
                               "\n"
                               "void main() { gl_FragColor = vec4(1.0); }\n";
    GLhandleARB s = 0;
    const std::string out = printed_by([&] { s = load_shader(GL_FRAGMENT_SHADER_ARB, source.c_str()); });
    EXPECT_EQ(status(s, GL_OBJECT_COMPILE_STATUS_ARB), 1);
    const std::string log = info_log(s);
    ASSERT_FALSE(log.empty()) << "the compiler gave no warning for an unknown extension";
    // Equality with the log alone also proves that no failure line follows a compile that
    // succeeded.
    EXPECT_EQ(out, "Shader compile log:\n" + log + "\n");
}

TEST(ShaderToolkit, FailedLinkNamesTheProgramThatFailed)
{
    const GLhandleARB vs = load_shader(GL_VERTEX_SHADER_ARB, kCleanVertex);
    const GLhandleARB fs = load_shader(GL_FRAGMENT_SHADER_ARB, kCleanFragment);
    // Compiles, but calls a function no attached shader defines.
    const GLhandleARB unresolved =
        load_shader(GL_FRAGMENT_SHADER_ARB, "void helper();\nvoid main() { helper(); gl_FragColor = vec4(1.0); }\n");

    const GLhandleARB good = program_of({vs, fs});
    const std::string good_out = printed_by([&] { link_program(good); });
    EXPECT_EQ(status(good, GL_OBJECT_LINK_STATUS_ARB), 1);
    EXPECT_EQ(good_out, expected_link_output(good));

    const GLhandleARB bad = program_of({vs, unresolved});
    // With equal handles, the number in the failure line could not show which of the two programs
    // failed.
    ASSERT_NE(bad, good);
    const std::string bad_out = printed_by([&] { link_program(bad); });
    EXPECT_EQ(status(bad, GL_OBJECT_LINK_STATUS_ARB), 0);
    EXPECT_FALSE(info_log(bad).empty());
    EXPECT_EQ(bad_out, expected_link_output(bad));
    // Repeats the key line without the helper, so the check does not rest on the helper's own
    // reading of the link status.
    EXPECT_NE(bad_out.find("Failed to link program " + std::to_string(bad) + "\n"), std::string::npos) << bad_out;
}

// A message every frame would fill a log without end, or block the program on
// a pipe nobody reads: each missing name is reported once for its program.
TEST(ShaderToolkit, MissingUniformReportedOnceForItsProgram)
{
    // The second uniform is declared but never read, so it is not active after linking and has no
    // location.
    const GLhandleARB fs = load_shader(GL_FRAGMENT_SHADER_ARB, "uniform float used;\n"
                                                               "uniform float unused;\n"
                                                               "void main() { gl_FragColor = vec4(used); }\n");
    const GLhandleARB program = program_of({fs});
    link_program(program);
    ASSERT_EQ(status(program, GL_OBJECT_LINK_STATUS_ARB), 1);
    // Built from the same shader, this program differs from the first only by its handle, which
    // shows that reports are kept per program and not per name alone.
    const GLhandleARB other = program_of({fs});
    link_program(other);
    ASSERT_EQ(status(other, GL_OBJECT_LINK_STATUS_ARB), 1);

    // Neither a valid location nor the -1 of a missing name, so the checks below see a value the
    // call really stored.
    GLint found = -2;
    EXPECT_EQ(printed_by([&] { found = get_location(program, "used"); }), "");
    EXPECT_GE(found, 0);
    EXPECT_EQ(found, glGetUniformLocationARB(program, "used"));

    // Two ways to be missing: a name the shader never mentions, and one it declares without using.
    for (const char *name : {"ripple_freq", "unused"}) {
        const std::string line = std::string("No such uniform named ") + name + "\n";
        std::vector<GLint> got;
        // Three lookups share one capture: the result must be -1 each time, while the line appears
        // once.
        const std::string out = printed_by([&] {
            for (int i = 0; i < 3; ++i)
                got.push_back(get_location(program, name));
        });
        EXPECT_EQ(got, (std::vector<GLint>{-1, -1, -1})) << name;
        EXPECT_EQ(out, line) << name;
        // The first miss in the second program prints again, although the name was already
        // reported for the first; the repeat after it is silent.
        EXPECT_EQ(printed_by([&] { got.push_back(get_location(other, name)); }), line) << name;
        EXPECT_EQ(got.back(), -1) << name;
        EXPECT_EQ(printed_by([&] { get_location(other, name); }), "") << name;
    }
}

// A ripple program that lost its uniforms: six lines in the first frame, then
// quiet frames.
TEST(ShaderToolkit, FramesWithMissingUniformsReportEachOnce)
{
    const GLhandleARB fs = load_shader(GL_FRAGMENT_SHADER_ARB, kCleanFragment);
    const GLhandleARB bare = program_of({fs});
    link_program(bare);
    // The frame now looks up its ripple uniforms in a program that has none.
    gl2().ripple_pr = bare;
    const std::string first = printed_by([] { run_frame(); });
    // The comparison is exact, so it also fixes the order in which a frame first asks for these
    // names.
    EXPECT_EQ(first, "No such uniform named centers\n"
                     "No such uniform named ripple_freq\n"
                     "No such uniform named ripple_scale\n"
                     "No such uniform named ripple_xlate\n"
                     "No such uniform named logo_scale\n"
                     "No such uniform named twirl_angle\n");
    // One capture spans all five frames, so a single repeated line in any of them fails the test.
    EXPECT_EQ(printed_by([] {
                  for (int i = 0; i < 5; ++i)
                      run_frame();
              }),
              "");
}
