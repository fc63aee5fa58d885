// Entry point of the in-process GPU tests: opens the system's own window and
// runs its own initGL on a real context before the tests run.
#include "app/startup.h"
#include "tests/support/gl_helpers.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0)
            return RUN_ALL_TESTS();
    testing::AddGlobalTestEnvironment(new GlEnvironment);
    return RUN_ALL_TESTS();
}
