// Where the program looks for its resources, on throwaway directory trees.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class ResourceDir : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so the string must be writable, and root is taken
        // from it only afterwards.
        std::string tmpl = (fs::temp_directory_path() / "ondalix-resdir-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        fs::create_directories(root / "bin");
    }
    void TearDown() override { fs::remove_all(root); }

    // No file is made at this path; the tests rely on its text and on the directories around it.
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
    ASSERT_FALSE(found.empty());
    // Compares the directories themselves, since the result may be spelled another way, for
    // instance through "..".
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
    // A plain file of the right name must not count as the resource directory.
    std::ofstream(root / "bin" / "resources") << "not a directory";
    EXPECT_EQ(find_resource_dir(exe().c_str()), "");
}

TEST(SetCwd, NoResourcesBesideTheTestLeavesTheDirectory)
{
    // The test binary has no resources/ beside it and no ../share/ondalix.
    const fs::path before = fs::current_path();
    // With nothing found, the working directory must stay as it was rather than become an empty or
    // partial path.
    setcwd();
    EXPECT_EQ(fs::current_path(), before);
}
