// Tests that need something outside the repository (data beside the checkout, a
// locale that localedef makes) skip, naming what is missing, so a fresh clone
// passes; with PA_REQUIRE_ALL_TESTS=1 in the environment (CI sets it) they fail
// instead, so they can never be skipped silently.
#ifndef TESTS_SUPPORT_REQUIREDFACILITY_H
#define TESTS_SUPPORT_REQUIREDFACILITY_H

#include <gtest/gtest.h>

namespace test_support {

// The environment variable that turns such skips into failures.
constexpr char kRequireAllTestsVariable[] = "PA_REQUIRE_ALL_TESTS";

// True when kRequireAllTestsVariable is set to anything but an empty text or "0".
bool AllTestsRequired();

}  // namespace test_support

// Ends the current test when available is false: a skip naming what is missing,
// or a failure when every test is required. For a test body (it returns).
#define PA_SKIP_UNLESS_AVAILABLE(available, what)                                                         \
    do {                                                                                                  \
        if (!(available)) {                                                                               \
            if (::test_support::AllTestsRequired()) {                                                     \
                FAIL() << "missing (" << ::test_support::kRequireAllTestsVariable                         \
                       << " is set, so this test must run): " << (what);                                  \
            }                                                                                             \
            GTEST_SKIP() << "missing: " << (what) << " (set " << ::test_support::kRequireAllTestsVariable \
                         << "=1 to fail instead)";                                                        \
        }                                                                                                 \
    } while (false)

#endif
