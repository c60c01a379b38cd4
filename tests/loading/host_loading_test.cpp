// The adapter loaded as a camera provider loads it: the host's framework symbols
// made visible first (here by the host stand-in, opened RTLD_GLOBAL), then the
// adapter opened RTLD_NOW. Without them in the global scope the load fails with
// an error naming a missing host symbol, and so does a lazy load (RTLD_LAZY):
// the library is linked -z now, so the loader binds every symbol at load time on
// every architecture. Each load runs in a child process, so one case's libraries
// never serve the next.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "tests/support/RowName.h"

namespace {

// The mangled name of PlatformAdapter::GetInstance(), the host's entry.
constexpr char kEntry[] = "_ZN6QxNimb8Platform15PlatformAdapter11GetInstanceEv";
// glibc's and Android's loader messages for a host class symbol that is missing.
constexpr char kMissingHostSymbol[] =
    "(undefined symbol: |cannot locate symbol \")_ZN(9NIMBProxy|14NIMBCapability|16EisConfigManager|4CamX)";

enum class HostScope { kGlobal, kLocal, kAbsent };

struct LoadRow {
    const char* name;
    HostScope host;
    int adapterMode;            // RTLD_NOW or RTLD_LAZY
    const char* expectedError;  // an extended regular expression; empty when the load succeeds
};

void PrintTo(const LoadRow& row, std::ostream* out)
{
    *out << row.name;
}

const LoadRow kLoadRows[] = {
    {"HostSymbolsGlobalLoads", HostScope::kGlobal, RTLD_NOW, ""},
    {"HostSymbolsGlobalLoadsLazily", HostScope::kGlobal, RTLD_LAZY, ""},
    {"HostSymbolsLocalNamesAMissingHostSymbol", HostScope::kLocal, RTLD_NOW, kMissingHostSymbol},
    {"NoHostNamesAMissingHostSymbol", HostScope::kAbsent, RTLD_NOW, kMissingHostSymbol},
    {"NoHostLazyNamesAMissingHostSymbol", HostScope::kAbsent, RTLD_LAZY, kMissingHostSymbol},
};

// Loads as the row says and exits 0 when the outcome is the expected one; the
// loader's message goes to stderr for the caller's regular expression.
[[noreturn]] void LoadAndExit(const LoadRow& row)
{
    if (row.host != HostScope::kAbsent) {
        const int scope = row.host == HostScope::kGlobal ? RTLD_GLOBAL : RTLD_LOCAL;
        if (dlopen(PA_HOST_STANDIN_PATH, RTLD_NOW | scope) == nullptr) {
            std::fprintf(stderr, "host stand-in not loaded: %s\n", dlerror());
            std::exit(2);
        }
    }
    void* adapter = dlopen(PA_LIBRARY_PATH, row.adapterMode);
    if (adapter == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        std::exit(row.expectedError[0] != '\0' ? 0 : 1);
    }
    using Entry = void* (*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(adapter, kEntry));
    if (entry == nullptr || entry() == nullptr) {
        std::fprintf(stderr, "loaded, but the entry gives no adapter\n");
        std::exit(1);
    }
    std::exit(row.expectedError[0] == '\0' ? 0 : 1);
}

class HostLoading : public testing::TestWithParam<LoadRow> {};

TEST_P(HostLoading, LoadsOnlyWithTheHostSymbolsInTheGlobalScope)
{
    const LoadRow& row = GetParam();
    EXPECT_EXIT(LoadAndExit(row), testing::ExitedWithCode(0), row.expectedError);
}

INSTANTIATE_TEST_SUITE_P(Rows, HostLoading, testing::ValuesIn(kLoadRows), test_support::RowName());

}  // namespace
