// The window tests about what is drawn, on each API the program draws with:
// OpenGL as it always has, Vulkan on lavapipe under the validation layers with
// their synchronisation checks, any message of which fails the test.
#pragma once

#include "desktop/platform/apis.h"
#include "tests/desktop/support/shell.h"
#include "tests/desktop/support/x_session.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

// The APIs are the rows of the table of the desktop's APIs.
using TestApi = DesktopApi;
inline void PrintTo(TestApi api, std::ostream *os) { *os << desktop_api(api).name; }

// Lavapipe, Mesa's software Vulkan driver: the loader also finds drivers for
// hardware this machine lacks.
constexpr const char *kLavapipeIcd = "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json";

// What the program needs in its environment to run on `api`, with the
// validation layers' log in `dir`: the driver, a runtime folder for the
// loader's Wayland probe (0700, as TempDir makes it), the layers' settings.
std::vector<std::pair<std::string, std::string>> api_environment(TestApi api, const std::string &dir);
std::vector<std::string> api_arguments(TestApi api);
// The warnings and errors the validation layers logged in `dir`: empty when
// there were none.
std::string validation_messages(const std::string &dir);

class OnEachApi : public testing::TestWithParam<TestApi>
{
  protected:
    // The program on this case's API with `args` after --api.
    std::vector<std::pair<std::string, std::string>> env() const { return api_environment(GetParam(), dir_.path()); }
    std::vector<std::string> args(std::vector<std::string> more = {}) const
    {
        std::vector<std::string> all = api_arguments(GetParam());
        all.insert(all.end(), more.begin(), more.end());
        return all;
    }
    void TearDown() override { EXPECT_EQ(validation_messages(dir_.path()), ""); }

  private:
    TempDir dir_;
};

// "opengl", "vulkan": the cases' names, as --api takes them.
std::string api_name(const testing::TestParamInfo<TestApi> &info);

// The APIs of the program under test, in the table's order: every API this
// build has a renderer for, or where ONDALIX_TEST_VULKAN is 0 (the Windows
// program under wine) those the Windows build has.
std::vector<TestApi> test_apis();

// Every test of `suite` (a class derived from OnEachApi) on each API the
// program under test has.
#define ONDALIX_ON_EACH_API(suite) INSTANTIATE_TEST_SUITE_P(, suite, testing::ValuesIn(test_apis()), api_name)
