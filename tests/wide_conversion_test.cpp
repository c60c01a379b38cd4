// The library's own wctomb and mbtowc: exported from the product library and
// answering as the C library's functions do, which they replace for the whole
// process when the library is linked.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <clocale>
#include <cstring>
#include <string>

#include "bounds_checked/bounds_checked.h"

namespace {

class WideConversionTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(setlocale(LC_ALL, "C.UTF-8"), nullptr); }
    void TearDown() override { setlocale(LC_ALL, "C"); }
};

// The object that defines the product library's own binding of name. Looked up
// through the library's handle: under a sanitizer the runtime in the executable
// interposes both routines, so the plain address would name the executable.
std::string DefiningObject(const char* name)
{
    void* library = dlopen("libplatform_adapter.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr) {
        return {};
    }
    Dl_info info{};
    void* symbol = dlsym(library, name);
    const bool found = symbol != nullptr && dladdr(symbol, &info) != 0 && info.dli_fname != nullptr;
    dlclose(library);
    return found ? info.dli_fname : std::string();
}

TEST(WideConversionExportTest, BothRoutinesComeFromTheProductLibrary)
{
    EXPECT_NE(DefiningObject("wctomb").find("libplatform_adapter"), std::string::npos);
    EXPECT_NE(DefiningObject("mbtowc").find("libplatform_adapter"), std::string::npos);
}

struct ToMultibyteCase {
    const char* name;
    wchar_t wc;
    int expected;
    const char* bytes;
};

constexpr ToMultibyteCase kToMultibyteCases[] = {
    {"Ascii", L'A', 1, "A"},
    {"Nul", L'\0', 1, ""},
    {"TwoBytes", L'\u00e9', 2, "\xc3\xa9"},
    {"ThreeBytes", L'\u20ac', 3, "\xe2\x82\xac"},
    {"FourBytes", static_cast<wchar_t>(0x1F600), 4, "\xf0\x9f\x98\x80"},
    {"Surrogate", static_cast<wchar_t>(0xD800), -1, ""},
};

TEST_F(WideConversionTest, WctombGivesTheMultibyteForm)
{
    for (const ToMultibyteCase& row : kToMultibyteCases) {
        SCOPED_TRACE(row.name);
        char out[16] = {};
        ASSERT_EQ(wctomb(out, row.wc), row.expected);
        if (row.expected > 0) {
            EXPECT_EQ(std::memcmp(out, row.bytes, static_cast<size_t>(row.expected)), 0);
        }
    }
}

struct FromMultibyteCase {
    const char* name;
    const char* bytes;
    size_t n;
    int expected;
    wchar_t wc;
};

constexpr FromMultibyteCase kFromMultibyteCases[] = {
    {"Ascii", "A", 1, 1, L'A'},
    {"Nul", "", 1, 0, L'\0'},
    {"TwoBytes", "\xc3\xa9", 2, 2, L'\u00e9'},
    {"FourBytesWithMoreAfter", "\xf0\x9f\x98\x80z", 5, 4, static_cast<wchar_t>(0x1F600)},
    {"InvalidLeadByte", "\xff", 1, -1, L'\0'},
    // The restartable conversion's -2 for a cut-off character is the C
    // function's -1.
    {"Incomplete", "\xe2\x82", 2, -1, L'\0'},
    {"IncompleteByCount", "\xe2\x82\xac", 2, -1, L'\0'},
};

TEST_F(WideConversionTest, MbtowcReadsOneCharacter)
{
    for (const FromMultibyteCase& row : kFromMultibyteCases) {
        SCOPED_TRACE(row.name);
        wchar_t wc = L'?';
        ASSERT_EQ(mbtowc(&wc, row.bytes, row.n), row.expected);
        if (row.expected >= 0) {
            EXPECT_EQ(wc, row.wc);
        }
    }
}

// An incomplete character must not stay pending for the next call (the
// platform's internal state would keep it and fail every later conversion).
TEST_F(WideConversionTest, IncompleteCharacterLeavesNothingPending)
{
    wchar_t wc = L'?';
    ASSERT_EQ(mbtowc(&wc, "\xe2\x82", 2), -1);
    EXPECT_EQ(mbtowc(&wc, "A", 1), 1);
    EXPECT_EQ(wc, L'A');
    EXPECT_EQ(mbtowc(nullptr, nullptr, 0), 0);
}

// A null text asks whether the encoding has shift states: UTF-8 has none.
TEST_F(WideConversionTest, NullTextReportsAStatelessEncoding)
{
    EXPECT_EQ(mbtowc(nullptr, nullptr, 0), 0);
    wchar_t wc = L'?';
    EXPECT_EQ(mbtowc(&wc, nullptr, 4), 0);
    EXPECT_EQ(wctomb(nullptr, L'\0'), 0);
    EXPECT_EQ(wctomb(nullptr, L'A'), 0);
    char out[16] = {};
    EXPECT_EQ(wctomb(out, L'\u00e9'), 2);
}

}  // namespace
