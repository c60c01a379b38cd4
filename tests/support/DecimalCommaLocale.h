// A locale whose decimal point is ',', for tests of the paths that must leave a
// conversion to the platform under such a locale.
#ifndef TESTS_SUPPORT_DECIMALCOMMALOCALE_H
#define TESTS_SUPPORT_DECIMALCOMMALOCALE_H

#include <string>

namespace test_support {

// Compiles a German UTF-8 locale with localedef into a scratch folder (once per
// process), points LOCPATH at it and returns the name to hand to setlocale or
// newlocale; empty when the locale cannot be made (a device has no localedef),
// and DecimalCommaLocaleProblem() then says why. Callers end the test with
// PA_SKIP_UNLESS_AVAILABLE (tests/support/RequiredFacility.h).
std::string DecimalCommaLocale();
std::string DecimalCommaLocaleProblem();

}  // namespace test_support

#endif
