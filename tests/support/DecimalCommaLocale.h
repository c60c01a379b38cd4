// A locale whose decimal point is ',', for tests of the paths that must follow
// the locale's decimal point.
#ifndef TESTS_SUPPORT_DECIMAL_COMMA_LOCALE_H
#define TESTS_SUPPORT_DECIMAL_COMMA_LOCALE_H

#include <string>

namespace test_support {

// Builds the locale once per process with localedef into a scratch folder,
// points LOCPATH at that folder and gives the name to pass to setlocale or
// newlocale (glibc's newlocale leaks its copy of LOCPATH on every call, which
// LeakSanitizer reports; setlocale does not). Records a test failure and gives
// an empty name when it cannot.
std::string DecimalCommaLocale();

}  // namespace test_support

#endif
