// Runs part of a test in a process of its own, started afresh from the test
// executable, for tests that need a process-wide first-call cache (a tag id kept
// in a function-local static, the vendor-tag relation) to start empty. The test
// executable then passes when run whole, not only one case per process.
#ifndef TESTS_SUPPORT_FRESHPROCESS_H
#define TESTS_SUPPORT_FRESHPROCESS_H

#include <functional>

namespace test_support {

// Re-executes this test alone in a new process and runs `body` there; every
// assertion `body` fails is reported by the calling test with its file and line.
void RunInFreshProcess(const std::function<void()>& body);

}  // namespace test_support

#endif
