// Wide destinations of sscanf_s: characters converted through this library's
// mbtowc under a UTF-8 locale, with the wide size limit and guard elements.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <cwchar>
#include <string>

#include "bounds_checked/bounds_checked.h"

namespace {

constexpr wchar_t kGuardWide = 0x5A5A5A5A;
constexpr size_t kDestElements = 8;
constexpr unsigned int kWideLimit = 0x20000000u;

class WideFieldTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_previous = std::setlocale(LC_CTYPE, nullptr);
        ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
        for (wchar_t& element : m_dest) {
            element = kGuardWide;
        }
    }
    void TearDown() override { std::setlocale(LC_CTYPE, m_previous.c_str()); }

    // The destination's first elements must equal expected (its terminator
    // included when it has one), the rest keep the guard.
    void ExpectDest(const std::wstring& expected)
    {
        for (size_t i = 0; i < kDestElements; ++i) {
            const wchar_t want = i < expected.size() ? expected[i] : kGuardWide;
            EXPECT_EQ(static_cast<unsigned>(m_dest[i]), static_cast<unsigned>(want)) << "element " << i;
        }
    }

    wchar_t m_dest[kDestElements];
    std::string m_previous;
};

struct WideCase {
    const char* name;
    const char* text;
    const char* format;
    unsigned int size;  // in wide characters
    int result;
    const wchar_t* written;
    size_t writtenLength;
};

// \u00e9 is 2 bytes in UTF-8, \u20ac 3 and \U0001F600 4.
const WideCase kWideCases[] = {
    {"AsciiString", "abc", "%ls", 8, 1, L"abc", 4},
    {"MultibyteString", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "%ls", 8, 1, L"a\u00e9\u20ac\U0001F600", 5},
    {"UpperSIsWide", "\xC3\xA9x", "%S", 8, 1, L"\u00e9x", 3},
    {"WIsWide", "ab", "%ws", 8, 1, L"ab", 3},
    {"WideChar", "\xE2\x82\xAC", "%lc", 1, 1, L"\u20ac", 1},
    {"UpperCIsWide", "\xC3\xA9", "%C", 1, 1, L"\u00e9", 1},
    {"WidthCountsCharacters", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80x", "%3ls", 8, 1, L"\u00e9\u20ac\U0001F600", 4},
    {"WideCharWidth", "\xC3\xA9\xC3\xA9z", "%2lc", 2, 1, L"\u00e9\u00e9", 2},
    {"WideSet", "\xC3\xA9\xC3\xA9 x", "%l[^ ]", 8, 1, L"\u00e9\u00e9", 3},
    {"InvalidByteIsQuestionMark", "\xFF", "%ls", 8, 1, L"?", 2},
    {"CutSequenceAtEndIsQuestionMark", "a\xE2\x82", "%ls", 8, 1, L"a?", 3},
    {"OverflowEmpties", "abcd", "%ls", 4, 0, L"\0bc", 3},
    {"SizeAtWideLimitStops", "abc", "%ls", kWideLimit, 0, L"", 0},
    {"SizeBelowWideLimit", "abc", "%ls", kWideLimit - 1, 1, L"abc", 4},
    {"UnterminatedSetEmpties", "abc", "%l[abc", 8, 0, L"\0", 1},
};

class WideFieldTable : public WideFieldTest, public testing::WithParamInterface<WideCase> {};

TEST_P(WideFieldTable, StoresWideCharactersWithinSize)
{
    const WideCase& row = GetParam();
    EXPECT_EQ(sscanf_s(row.text, row.format, m_dest, row.size), row.result);
    ExpectDest(std::wstring(row.written, row.writtenLength));
}

INSTANTIATE_TEST_SUITE_P(Table, WideFieldTable, testing::ValuesIn(kWideCases),
                         [](const testing::TestParamInfo<WideCase>& info) { return std::string(info.param.name); });

// A refused byte consumes the further bytes a sequence may have; the field
// goes on after them.
TEST_F(WideFieldTest, RefusedLeadByteConsumesItsSequenceLength)
{
    int count = 0;
    const std::string text =
        "\xFF"
        "abcdefgh";
    EXPECT_EQ(sscanf_s(text.c_str(), "%ls%n", m_dest, 8u, &count), 1);
    const size_t extra = MB_CUR_MAX - 1 < 5 ? MB_CUR_MAX - 1 : 5;
    std::wstring expected = L"?";
    expected += std::wstring(L"abcdefgh").substr(extra);
    expected += L'\0';
    ExpectDest(expected);
    EXPECT_EQ(count, 9);
}

// A cut-off sequence must not leave its bytes in the shared conversion state,
// or the next character would be read as its continuation.
TEST_F(WideFieldTest, CutSequenceLeavesConversionStateClean)
{
    EXPECT_EQ(sscanf_s("\xE2\x82", "%lc", m_dest, 1u), 1);
    EXPECT_EQ(m_dest[0], L'?');
    wchar_t after = 0;
    EXPECT_EQ(mbtowc(&after, "\xC3\xA9", 2), 2);
    EXPECT_EQ(after, L'\u00e9');
}

TEST_F(WideFieldTest, NarrowFieldsKeepBytes)
{
    char narrow[8];
    EXPECT_EQ(sscanf_s("\xC3\xA9", "%s", narrow, 8u), 1);
    EXPECT_STREQ(narrow, "\xC3\xA9");
    EXPECT_EQ(sscanf_s("\xC3\xA9", "%hs", narrow, 8u), 1);
    EXPECT_STREQ(narrow, "\xC3\xA9");
}

TEST_F(WideFieldTest, EmptyTextEmptiesWideDestination)
{
    EXPECT_EQ(sscanf_s("", "%ls", m_dest, 8u), -1);
    ExpectDest(std::wstring(1, L'\0'));
}

}  // namespace
