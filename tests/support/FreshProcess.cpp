#include "tests/support/FreshProcess.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

namespace test_support {

namespace {

// Runs `body` with its assertion results collected, writes each failure to
// stderr (the parent shows the child's stderr) and exits with the verdict.
[[noreturn]] void RunAndExit(const std::function<void()>& body)
{
    testing::TestPartResultArray results;
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        body();
    }
    int failures = 0;
    for (int i = 0; i < results.size(); ++i) {
        const testing::TestPartResult& result = results.GetTestPartResult(i);
        if (result.failed()) {
            ++failures;
            std::fprintf(stderr, "%s:%d: Failure\n%s\n", result.file_name() ? result.file_name() : "?",
                         result.line_number(), result.message());
        }
    }
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(failures == 0 ? 0 : 1);
}

}  // namespace

void RunInFreshProcess(const std::function<void()>& body)
{
    // The threadsafe style executes the test binary anew for this one test, so
    // the child's process-wide state holds only what this test has done; the
    // fast style would fork a copy of everything earlier tests cached.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunAndExit(body), testing::ExitedWithCode(0), "")
        << "the part of the test run in a fresh process failed (its failures are above)";
}

}  // namespace test_support
