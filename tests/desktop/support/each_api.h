// The window tests about what is drawn, on each API the program draws with:
// OpenGL as it always has, Vulkan on lavapipe under the validation layers with
// their synchronisation checks, any message of which fails the test.
#pragma once

#include "tests/desktop/support/shell.h"
#include "tests/desktop/support/x_session.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

enum class TestApi { opengl, vulkan };
inline void PrintTo(TestApi api, std::ostream *os) { *os << (api == TestApi::vulkan ? "vulkan" : "opengl"); }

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

// "opengl", "vulkan": the cases' names.
std::string api_name(const testing::TestParamInfo<TestApi> &info);

// Every test of `suite` (a class derived from OnEachApi) on each API the
// program under test has: the Windows one draws with OpenGL alone.
#if ONDALIX_TEST_VULKAN
#define ONDALIX_TEST_APIS testing::Values(TestApi::opengl, TestApi::vulkan)
#else
#define ONDALIX_TEST_APIS testing::Values(TestApi::opengl)
#endif
#define ONDALIX_ON_EACH_API(suite) INSTANTIATE_TEST_SUITE_P(, suite, ONDALIX_TEST_APIS, api_name)
