// The Windows program's tests: each on a wineserver of its own, started on the
// test's display before its first window and ended after it.
#include "tests/desktop/support/shell.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

class WineSession : public testing::Environment
{
  public:
    void SetUp() override
    {
        // The services the first program starts keep its standard output open,
        // so they are started here onto /dev/null: else a pipe from a later run
        // never ends.
        std::string out;
        run_shell("wineserver -k 2>/dev/null; wineserver -w; wineserver -p >/dev/null 2>&1; " + program_command() +
                      " --version >/dev/null 2>&1",
                  out);
    }
    void TearDown() override
    {
        std::string out;
        run_shell("wineserver -k; wineserver -w", out);
    }
};

} // namespace

int main(int argc, char **argv)
{
    // Quiet, and without the launcher's hint that there is no 32-bit wine; no
    // menu entries for the desktop in the home folder, should the prefix be updated.
    setenv("WINEDEBUG", "-all", 1);
    setenv("WINEDLLOVERRIDES", "winemenubuilder.exe=d", 1);
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new WineSession);
    return RUN_ALL_TESTS();
}
