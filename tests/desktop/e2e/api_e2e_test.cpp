// --api on the real program: the last of several is taken, without a Vulkan
// driver the program says so in one line and ends with status 1, and either
// window opens on the display -display names.
#include "tests/desktop/support/each_api.h"
#include "tests/desktop/support/shell.h"
#include "tests/desktop/support/x_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#if ONDALIX_TEST_VULKAN

namespace
{

// The start-up report's API: the OpenGL one names the GL's version string, the
// Vulkan one the Vulkan API's version.
bool reports_vulkan(const std::string &out) { return out.find("Vulkan") != std::string::npos; }
bool reports_opengl(const std::string &out) { return out.find("Compatibility Profile") != std::string::npos; }

TEST(ApiOption, TheLastOfSeveralIsTaken)
{
    TempDir dir;
    {
        Program p(api_environment(TestApi::vulkan, dir.path()), ONDALIX_PROGRAM, "",
                  {"--api", "vulkan", "--api", "opengl"});
        ASSERT_TRUE(p.wait_window()) << p.output();
        const std::string out = p.stop();
        EXPECT_TRUE(reports_opengl(out)) << out;
        EXPECT_FALSE(reports_vulkan(out)) << out;
    }
    {
        Program p(api_environment(TestApi::vulkan, dir.path()), ONDALIX_PROGRAM, "",
                  {"--api=opengl", "--api", "vulkan"});
        ASSERT_TRUE(p.wait_window()) << p.output();
        const std::string out = p.stop();
        EXPECT_TRUE(reports_vulkan(out)) << out;
        EXPECT_FALSE(reports_opengl(out)) << out;
    }
    EXPECT_EQ(validation_messages(dir.path()), "");
}

// The loader finds no driver it can load: none where the variables point, or a
// manifest whose library is not there.
TEST(VulkanDriver, MissingIsOneLineAndStatusOne)
{
    TempDir dir;
    const std::string manifest = dir.path() + "/gone.json";
    std::ofstream(manifest) << R"({"file_format_version": "1.0.0", "ICD": {"library_path": ")" << dir.path()
                            << R"(/libvulkan_gone.so", "api_version": "1.3.0"}})";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"VK_ICD_FILENAMES", dir.path() + "/none.json"},
        {"VK_DRIVER_FILES", dir.path() + "/none.json"},
        {"VK_ICD_FILENAMES", manifest},
    };
    for (const auto &[name, value] : cases) {
        SCOPED_TRACE(name + "=" + value);
        Program p({{name, value}, {"XDG_RUNTIME_DIR", dir.path()}}, ONDALIX_PROGRAM, "", {"--api", "vulkan"});
        EXPECT_EQ(p.wait_exit(std::chrono::seconds(30)), 1);
        const std::string out = p.output();
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_TRUE(out.ends_with("\n")) << out;
        EXPECT_NE(out.find("Vulkan"), std::string::npos) << out;
        EXPECT_NE(out.find("driver"), std::string::npos) << out;
    }
}

// GLFW without a display to open: its own words in one line, as the driver's.
TEST(VulkanDriver, NoDisplayIsOneLineAndStatusOne)
{
    std::string out;
    EXPECT_EQ(run_shell("env -u DISPLAY '" ONDALIX_PROGRAM "' --api vulkan 2>/dev/null", out), 1);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_EQ(out.rfind("GLFW: ", 0), 0u) << out;
    EXPECT_NE(out.find("DISPLAY"), std::string::npos) << out;
}

} // namespace

#endif

namespace
{

class DisplayOption : public OnEachApi
{
};
ONDALIX_ON_EACH_API(DisplayOption);

// -display wins over DISPLAY: freeglut takes it, and GLFW, which opens DISPLAY
// alone, is given it there.
TEST_P(DisplayOption, TheWindowOpensOnTheDisplayItNames)
{
    std::vector<std::pair<std::string, std::string>> wrong = env();
    wrong.emplace_back("DISPLAY", ":65000");
    Program p(wrong, ONDALIX_PROGRAM, "", args({"-display", std::getenv("DISPLAY")}));
    EXPECT_TRUE(p.wait_window()) << p.output();
}

// An empty name is DISPLAY's, as Xlib takes it, on either API.
TEST_P(DisplayOption, AnEmptyNameIsTheDisplayOfDISPLAY)
{
    Program p(env(), ONDALIX_PROGRAM, "", args({"-display", ""}));
    EXPECT_TRUE(p.wait_window()) << p.output();
}

// A display that cannot be opened is the window toolkit's one line on
// standard output, led by its name, as the program's own failures are; nothing
// on standard error; status 1.
TEST_P(DisplayOption, OneThatCannotBeOpenedIsTheToolkitsLineOnStandardOutput)
{
    Program p(env(), ONDALIX_PROGRAM, "", args({"-display", ":65000"}), true);
    EXPECT_EQ(p.wait_exit(std::chrono::seconds(30)), 1);
    const std::string out = p.output();
    EXPECT_EQ(out.rfind(GetParam() == TestApi::vulkan ? "GLFW: " : "freeglut: ", 0), 0u) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_TRUE(out.ends_with("\n")) << out;
    EXPECT_NE(out.find(":65000"), std::string::npos) << out;
    EXPECT_EQ(p.errors(), "");
}

} // namespace
