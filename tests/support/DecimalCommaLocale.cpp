#include "tests/support/DecimalCommaLocale.h"

#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace test_support {
namespace {

constexpr char kLocaleName[] = "de_DE.UTF-8";

struct BuiltLocale {
    std::string name;
    std::string error;
};

BuiltLocale BuildLocale()
{
    const char* const tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/pa-locale-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) {
        return {"", "cannot create a scratch folder under " + folder + ": " + std::strerror(errno)};
    }
    const std::string log = folder + "/localedef.log";
    const std::string command = "localedef -i de_DE -f UTF-8 '" + folder + "/" + kLocaleName + "' >'" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    if (setenv("LOCPATH", folder.c_str(), 1) != 0) {
        return {"", "cannot set LOCPATH"};
    }
    const locale_t locale = newlocale(LC_NUMERIC_MASK, kLocaleName, nullptr);
    if (locale == nullptr) {
        return {"", "`" + command + "` (status " + std::to_string(status) + ") made no usable locale; see " + log +
                        " (is the locales package installed?)"};
    }
    const std::string radix = nl_langinfo_l(RADIXCHAR, locale);
    freelocale(locale);
    if (radix != ",") {
        return {"", std::string(kLocaleName) + " has the decimal point '" + radix + "'"};
    }
    return {kLocaleName, ""};
}

const BuiltLocale& Built()
{
    static const BuiltLocale built = BuildLocale();
    return built;
}

}  // namespace

// The C library keeps, and never frees, the list of folders it builds from
// LOCPATH each time it loads a locale under it; LeakSanitizer is told that this
// is not a leak of the code under test.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:argz_add_sep\n";
}

std::string DecimalCommaLocale()
{
    return Built().name;
}

std::string DecimalCommaLocaleProblem()
{
    return "a decimal-comma locale: " + Built().error;
}

}  // namespace test_support
