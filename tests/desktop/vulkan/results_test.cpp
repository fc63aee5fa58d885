// No call in the Vulkan renderer drops the VkResult it returns: each goes to
// the one helper that turns a failure into its line (vk_ok), or into a VkResult
// that the code looks at (the build's warnings, errors here, catch one left unread).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

std::string read(const std::filesystem::path &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The commands whose return type is VkResult, from the header's prototypes.
std::set<std::string> result_commands(const std::string &header)
{
    std::set<std::string> out;
    const std::regex prototype(R"(VKAPI_ATTR\s+VkResult\s+VKAPI_CALL\s+(vk\w+)\s*\()");
    for (auto it = std::sregex_iterator(header.begin(), header.end(), prototype); it != std::sregex_iterator(); ++it)
        out.insert((*it)[1]);
    return out;
}

std::string without_comments(const std::string &text)
{
    return std::regex_replace(std::regex_replace(text, std::regex(R"(//[^\n]*)"), ""), std::regex(R"(/\*[\s\S]*?\*/)"),
                              "");
}

// Each call of a command of `commands` in `source` that is neither the first
// argument of vk_ok( nor the value assigned to a name, as "line N: vkName".
std::vector<std::string> dropped_results(const std::string &source, const std::set<std::string> &commands)
{
    std::vector<std::string> out;
    const std::string text = without_comments(source);
    const std::regex call(R"(\b(vk\w+)\s*\()");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1];
        if (!commands.count(name))
            continue;
        const std::size_t at = static_cast<std::size_t>(it->position());
        std::size_t before = at;
        while (before > 0 && std::isspace(static_cast<unsigned char>(text[before - 1])))
            --before;
        const bool checked = before >= 6 && text.compare(before - 6, 6, "vk_ok(") == 0;
        const bool assigned = before > 0 && text[before - 1] == '=' &&
                              (before < 2 || std::string("=!<>").find(text[before - 2]) == std::string::npos);
        if (!checked && !assigned)
            out.push_back("line " + std::to_string(1 + std::count(text.begin(), text.begin() + at, '\n')) + ": " +
                          name);
    }
    return out;
}

const std::set<std::string> &commands()
{
    static const std::set<std::string> set = result_commands(read(ONDALIX_VULKAN_CORE_H));
    return set;
}

TEST(VulkanResults, TheHeaderGivesTheCommandsThatReturnAResult)
{
    for (const char *name : {"vkQueueSubmit", "vkAllocateMemory", "vkCreateGraphicsPipelines", "vkWaitForFences"})
        EXPECT_TRUE(commands().count(name)) << name;
    EXPECT_FALSE(commands().count("vkCmdDraw"));
    EXPECT_FALSE(commands().count("vkDestroyDevice"));
}

// What the check takes for a checked or a dropped result.
TEST(VulkanResults, CallsWhoseResultIsDroppedAreFound)
{
    const struct {
        const char *code;
        bool dropped;
    } cases[] = {
        {"vkQueueSubmit(queue, 1, &info, fence);", true},
        {"(void)vkDeviceWaitIdle(device);", true},
        {"if (vkCreateImage(device, &info, nullptr, &image) != VK_SUCCESS) return false;", true},
        {"device_lost(vkQueueWaitIdle(queue));", true},
        {"if (vkWaitForFences(d, 1, &f, VK_TRUE, 0) == VK_SUCCESS) {}", true},
        {"return vk_ok(vkQueueSubmit(queue, 1, &info, fence), \"vkQueueSubmit\");", false},
        {"if (!vk_ok(\n    vkAllocateMemory(device, &alloc, nullptr, &memory), \"vkAllocateMemory\"))", false},
        {"const VkResult r = vkAcquireNextImageKHR(d, s, 0, sem, VK_NULL_HANDLE, &i);", false},
        {"r = vkQueuePresentKHR(queue, &info);", false},
        {"// vkQueueSubmit(queue, 1, &info, fence);", false},
        {"vkCmdDraw(c, 4, 1, 0, 0);", false},
        {"check(vkQueueSubmit(queue, 1, &info, fence));", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(!dropped_results(c.code, commands()).empty(), c.dropped) << c.code;
}

TEST(VulkanResults, NoCallInTheRendererDropsItsResult)
{
    const std::filesystem::path folder = std::filesystem::path(ONDALIX_SOURCE_DIR) / "desktop/renderer/vulkan";
    int files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h")
            continue;
        ++files;
        for (const std::string &call : dropped_results(read(entry.path()), commands()))
            ADD_FAILURE() << entry.path().filename().string() << " " << call;
    }
    EXPECT_GT(files, 3);
}

} // namespace
