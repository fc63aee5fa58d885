// Entry point of the in-process GPU tests: opens the system's own window and
// runs its own initGL on a real context before the tests run.
#include "desktop/platform/startup.h"
#include "tests/desktop/support/gl_helpers.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

int collect_module(dl_phdr_info *info, size_t, void *names)
{
    if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
        static_cast<std::vector<std::string> *>(names)->push_back(info->dlpi_name);
    return 0;
}

// The window system unloads the GL driver at exit, before a leak check runs.
// Kept mapped, the driver's own memory stays reachable and its frames keep their
// names, so the check reports only real leaks and a suppression can name the
// library one comes from. Set up after GlEnvironment, so the driver is loaded.
class KeepModulesLoaded : public testing::Environment
{
  public:
    void SetUp() override
    {
        std::vector<std::string> names;
        dl_iterate_phdr(collect_module, &names);
        for (const std::string &name : names)
            dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
};

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0)
            return RUN_ALL_TESTS();
    testing::AddGlobalTestEnvironment(new GlEnvironment);
    testing::AddGlobalTestEnvironment(new KeepModulesLoaded);
    testing::UnitTest::GetInstance()->listeners().Append(new DemoStateGuard);
    const int failed = RUN_ALL_TESTS();
    return failed != 0 || gl_state_leaked() ? 1 : 0;
}
