// make bench in a build folder of its own: its release configuration must never
// reach the build folder that make test, make install and make memcheck share.
#include "tests/desktop/support/shell.h"

#include <gtest/gtest.h>

TEST(MakeBench, ConfiguresAndBuildsOnlyItsOwnFolder)
{
    TempDir dir;
    const std::string build = dir.path() + "/shared build";
    std::string out;
    const int status = run_shell("make -n -C '" ONDALIX_SOURCE_DIR "' bench 'BUILD=" + build +
                                     "' 'BENCH_BUILD=" + dir.path() + "/bench build'",
                                 out);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(out.find(build), std::string::npos) << "make bench names the shared build folder:\n" << out;
    EXPECT_NE(out.find("--preset bench -S . -B \"" + dir.path() + "/bench build\""), std::string::npos) << out;
    EXPECT_NE(
        out.find("run.sh \"" + dir.path() + "/bench build/ondalix-bench\" \"" + dir.path() + "/bench build/bench\""),
        std::string::npos)
        << "the run's outputs go to the bench's own folder:\n"
        << out;
}
