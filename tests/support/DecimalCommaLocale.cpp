#include "tests/support/DecimalCommaLocale.h"

#include <gtest/gtest.h>

#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace test_support {

namespace {

constexpr const char* kLocaleName = "de_DE.UTF-8";

// The folder holding the built locale, or an empty string with the reason in
// *error.
std::string BuildLocale(std::string* error)
{
    char folder[] = "/tmp/pa-decimal-comma-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        *error = std::string("mkdtemp: ") + std::strerror(errno);
        return "";
    }
    const std::string command =
        std::string("localedef -i de_DE -f UTF-8 ") + folder + "/" + kLocaleName + " >/dev/null 2>&1";
    // localedef exits with 1 after warnings while still writing the locale:
    // whether it works is checked below.
    (void)std::system(command.c_str());
    if (setenv("LOCPATH", folder, 1) != 0) {
        *error = "setenv LOCPATH failed";
        return "";
    }
    // setlocale, not newlocale: newlocale leaks its copy of LOCPATH.
    const std::string previous = setlocale(LC_NUMERIC, nullptr);
    if (setlocale(LC_NUMERIC, kLocaleName) == nullptr) {
        *error = "localedef did not build " + std::string(kLocaleName) + " into " + folder;
        return "";
    }
    const bool comma = std::strcmp(nl_langinfo(RADIXCHAR), ",") == 0;
    setlocale(LC_NUMERIC, previous.c_str());
    if (!comma) {
        *error = std::string(kLocaleName) + " has no decimal comma";
        return "";
    }
    return folder;
}

}  // namespace

std::string DecimalCommaLocale()
{
    static std::string error;
    static const std::string folder = BuildLocale(&error);
    if (folder.empty()) {
        ADD_FAILURE() << "no decimal-comma locale: " << error;
        return "";
    }
    return kLocaleName;
}

}  // namespace test_support
