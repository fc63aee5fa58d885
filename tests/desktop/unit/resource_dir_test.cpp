// Where the program looks for its resources, on throwaway directory trees.
#include "desktop/platform/resource_dir_posix.h"
#include "desktop/platform/startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace
{

// Builds a small tree for each test under a temporary folder of its own, with a bin folder for the
// program, and asks find_resource_dir what it finds from a program path there. The tests then add
// the folders or files that make the difference, and the whole tree goes when the test ends. The
// search for the program itself through PATH and the message of setcwd are checked as well.
class ResourceDir : public testing::Test
{
  protected:
    void SetUp() override
    {
        // mkdtemp needs the six X at the end and writes the real name over them, so the string
        // must be writable and is read as root only afterwards.
        std::string tmpl = (fs::temp_directory_path() / "ondalix-resdir-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        fs::create_directories(root / "bin");
    }
    void TearDown() override { fs::remove_all(root); }

    // A path alone: most tests create no such file, so the folder search must not require the
    // program to exist.
    std::string exe() const { return (root / "bin" / "ondalix").string(); }
    fs::path root;
};

} // namespace

TEST_F(ResourceDir, BesideTheExecutable)
{
    fs::create_directory(root / "bin" / "resources");
    EXPECT_EQ(find_resource_dir(exe().c_str()), (root / "bin" / "resources").string());
}

TEST_F(ResourceDir, InstalledLayoutAbove)
{
    fs::create_directories(root / "share" / "ondalix");
    const std::string found = find_resource_dir(exe().c_str());
    // Stops here on an empty result, since fs::equivalent throws when a path does not exist.
    ASSERT_FALSE(found.empty());
    // Compares the folders and not their spelling, as the result may go through bin/../share.
    EXPECT_TRUE(fs::equivalent(found, root / "share" / "ondalix")) << found;
}

TEST_F(ResourceDir, BesideWinsOverAbove)
{
    fs::create_directory(root / "bin" / "resources");
    fs::create_directories(root / "share" / "ondalix");
    EXPECT_EQ(find_resource_dir(exe().c_str()), (root / "bin" / "resources").string());
}

TEST_F(ResourceDir, NoneOrOnlyAFileGivesNothing)
{
    EXPECT_EQ(find_resource_dir(exe().c_str()), "");
    std::ofstream(root / "bin" / "resources") << "not a directory";
    EXPECT_EQ(find_resource_dir(exe().c_str()), "");
}

TEST_F(ResourceDir, PathLongerThanAnyFixedBuffer)
{
    fs::path deep = root;
    // Each name stays at 200 letters, below the usual limit of 255 for one name, while the whole
    // path grows by 201 a turn. From a root of 26 characters, six turns give 1232.
    while (deep.string().size() < 1200)
        deep /= std::string(200, 'd');
    fs::create_directories(deep / "bin");
    fs::create_directories(deep / "share" / "ondalix");
    const std::string found = find_resource_dir((deep / "bin" / "ondalix").string().c_str());
    ASSERT_FALSE(found.empty());
    EXPECT_TRUE(fs::equivalent(found, deep / "share" / "ondalix")) << found;
}

TEST_F(ResourceDir, ProgramPathFromArgv0)
{
    fs::create_directories(root / "other");
    std::ofstream(root / "bin" / "ondalix") << "#!/bin/sh\n";
    fs::permissions(root / "bin" / "ondalix", fs::perms::owner_all);
    std::ofstream(root / "other" / "ondalix") << "not a program\n"; // not executable: skipped
    const std::string bin = (root / "bin").string(), other = (root / "other").string();
    // A name with a slash comes back as it is, even if no such file exists; a bare name is looked
    // up along PATH, where the file in other is passed over for the one in bin.
    const struct {
        const char *argv0;
        std::string path_env;
        std::string expected;
    } cases[] = {
        {"/opt/x/bin/ondalix", "", "/opt/x/bin/ondalix"},
        {"./build/ondalix", bin, "./build/ondalix"},
        {"ondalix", other + ":" + bin, bin + "/ondalix"},
        {"ondalix", other, ""},
        {"ondalix", "", ""},
        {"", bin, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(exe_from_argv0(c.argv0, c.path_env.c_str()), c.expected) << c.argv0 << " in " << c.path_env;
    EXPECT_EQ(exe_from_argv0(nullptr, bin.c_str()), "");
}

TEST(SetCwd, NoResourcesBesideTheTestLeavesTheDirectorySayingWhereItLooked)
{
    // The test binary has no resources/ beside it and no ../share/ondalix.
    const fs::path before = fs::current_path();
    const std::string dir = fs::read_symlink("/proc/self/exe").parent_path().string();
    testing::internal::CaptureStdout();
    setcwd("ignored while /proc/self/exe can be read");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "No resource folder found: looked for " + dir + "/resources and " + dir + "/../share/ondalix\n");
    EXPECT_EQ(fs::current_path(), before);
}
