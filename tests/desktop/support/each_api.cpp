// The environment of the program on each API, and the validation layers' log.
#include "tests/desktop/support/each_api.h"

#include <fstream>
#include <sstream>

namespace
{

std::string log_path(const std::string &dir) { return dir + "/validation.log"; }

} // namespace

std::vector<std::pair<std::string, std::string>> api_environment(TestApi api, const std::string &dir)
{
    switch (api) {
    case TestApi::opengl: return {};
    case TestApi::vulkan: {
        // Warnings and errors only: the layers' information is the loader's chatter.
        std::ofstream(dir + "/vk_layer_settings.txt")
            << "khronos_validation.report_flags = error,warn\n"
            << "khronos_validation.debug_action = VK_DBG_LAYER_ACTION_LOG_MSG\n"
            << "khronos_validation.log_filename = " << log_path(dir) << "\n"
            << "khronos_validation.enables = VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT\n";
        return {{"VK_ICD_FILENAMES", kLavapipeIcd},
                {"XDG_RUNTIME_DIR", dir},
                {"VK_INSTANCE_LAYERS", "VK_LAYER_KHRONOS_validation"},
                {"VK_LAYER_SETTINGS_PATH", dir + "/vk_layer_settings.txt"}};
    }
    }
    return {};
}

// The table's first API is the default, which needs no option.
std::vector<std::string> api_arguments(TestApi api)
{
    if (api == kDesktopApis.front().api)
        return {};
    return {"--api", std::string(desktop_api(api).name)};
}

std::string validation_messages(const std::string &dir)
{
    std::ifstream in(log_path(dir));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string api_name(const testing::TestParamInfo<TestApi> &info) { return std::string(desktop_api(info.param).name); }

std::vector<TestApi> test_apis()
{
    std::vector<TestApi> apis;
    for (const DesktopApiRow &row : kDesktopApis)
        if (row.renderer && (ONDALIX_TEST_VULKAN || row.on_windows))
            apis.push_back(row.api);
    return apis;
}
