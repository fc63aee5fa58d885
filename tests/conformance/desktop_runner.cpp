/*
 * Turns each name from conformance_cases into a gtest at run time and runs them in one process, on
 * a renderer started once. run_desktop_conformance keeps a pointer to the caller's runner,
 * registers the cases, starts the renderer and ends it after the last one. Each test asks for a
 * fresh adapter, steps its case to the end, then judges the collected failures, the other way
 * round for a case listed as an expected failure.
 */
#include "tests/conformance/desktop_runner.h"

#include "core/state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace
{

const DesktopRunner *the_runner = nullptr;

const char *expected_failure(const std::string &name)
{
    for (const auto &[c, why] : the_runner->expected_failures)
        if (name == c)
            return why.c_str();
    return nullptr;
}

class Case : public testing::Test
{
  public:
    explicit Case(std::string name) : name_(std::move(name)) {}
    void TestBody() override
    {
        const ConformanceAdapter adapter = the_runner->adapter();
        // Kept and put back around the steps, so what a case changes in demo does not reach the
        // next one.
        const DemoState kept = demo;
        if (the_runner->before_case)
            the_runner->before_case();
        conformance_start(adapter, name_);
        while (!conformance_step()) {
        }
        demo = kept;
        if (the_runner->after_case)
            for (const std::string &line : the_runner->after_case())
                ADD_FAILURE() << line;
        const std::string &not_applicable = conformance_not_applicable();
        const char *why = expected_failure(name_);
        if (why == nullptr) {
            for (const std::string &line : conformance_failures())
                ADD_FAILURE() << line;
        } else {
            EXPECT_FALSE(conformance_failures().empty())
                << "passes now: take it off the expected failures (" << why << ")";
            std::printf("expected failure of %s (%s):\n", name_.c_str(), why);
            for (const std::string &line : conformance_failures())
                std::printf("  %s\n", line.c_str());
        }
        // A case that recorded failures is not skipped even when it is not applicable, so its
        // lines still count.
        if (!not_applicable.empty() && conformance_failures().empty())
            GTEST_SKIP() << "not applicable to " << the_runner->api << ": " << not_applicable;
    }

  private:
    std::string name_;
};

} // namespace

int run_desktop_conformance(int argc, char **argv, const DesktopRunner &runner)
{
    // Borrowed, not copied: the runner must outlive RUN_ALL_TESTS, whose tests read it.
    the_runner = &runner;
    testing::InitGoogleTest(&argc, argv);
    for (const std::string &name : conformance_cases())
        testing::RegisterTest(runner.api, name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                              [name]() -> testing::Test * { return new Case(name); });
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0)
            return RUN_ALL_TESTS();
    if (!runner.start(argc, argv))
        return 1;
    const int status = RUN_ALL_TESTS();
    if (runner.end)
        runner.end();
    return status;
}
