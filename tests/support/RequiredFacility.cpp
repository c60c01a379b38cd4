/*
 * Reads the environment afresh on each call; the comparison is exact, so "false" still requires
 * every test.
 */
#include "tests/support/RequiredFacility.h"

#include <cstdlib>
#include <cstring>

namespace test_support {

bool AllTestsRequired()
{
    const char* const value = std::getenv(kRequireAllTestsVariable);
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

}  // namespace test_support
