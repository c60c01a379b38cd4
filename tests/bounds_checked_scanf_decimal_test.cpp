// Floating fields converted without strtod: short decimal texts take an exact
// conversion in the engine, and every one of them must give the bits strtod
// gives, in every rounding mode, while consuming what the collecting path
// consumes.
#include <gtest/gtest.h>

#include <locale.h>

#include <cfenv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bounds_checked/bounds_checked.h"
#include "bounds_checked/detail/SecExactDecimal.h"
#include "tests/support/DecimalCommaLocale.h"
#include "tests/support/Lcg.h"
#include "tests/support/RequiredFacility.h"

namespace {

using bounds_checked::detail::kDoubleRoundsOnce;
using bounds_checked::detail::SecScanExactDecimal;

using test_support::Lcg;

std::string Digits(Lcg& random, size_t count)
{
    std::string digits;
    for (size_t i = 0; i < count; ++i) {
        digits += static_cast<char>('0' + random.Below(10));
    }
    return digits;
}

// Decimal texts around the edges of the exact conversion: 0 to 18 digits
// (leading and trailing zeros too), a fraction or none, exponents of every
// sign and size, and a tail the field does not take.
std::vector<std::string> DecimalTexts()
{
    constexpr const char* kSigns[] = {"", "-", "+"};
    constexpr const char* kZeros[] = {"", "0", "000"};
    constexpr const char* kExponentLetters[] = {"e", "E"};
    constexpr const char* kExponentSigns[] = {"", "-", "+"};
    constexpr const char* kTails[] = {"", " ", "x", "e", "e-", ".5"};
    std::vector<std::string> texts = {
        "0",
        "-0",
        "0.0",
        "-0e999999999999",
        "1e22",
        "1e23",
        "-1e-22",
        "1e-23",
        "123456789012345",
        "1234567890123456",
        "9007199254740993",
        "0.1",
        "4.35",
        "1.5e3",
        "2.2250738585072014e-308",
        "1e308",
        "1e309",
        "5e-324",
        ".000000000000000000000000001",
        "100000000000000000000000",
        "3.4028235e38",
        "1.17549435e-38",
        "7e",
        "7e+",
        "1.",
        ".5e1",
    };
    Lcg random(0xdec1);
    for (int i = 0; i < 20000; ++i) {
        std::string text =
            std::string(kSigns[random.Below(3)]) + kZeros[random.Below(3)] + Digits(random, random.Below(10));
        if (random.Below(3) != 0) {
            text += "." + Digits(random, random.Below(10));
        }
        if (random.Below(2) != 0) {
            const size_t exponentDigits = random.Below(4);
            text += std::string(kExponentLetters[random.Below(2)]) + kExponentSigns[random.Below(3)] +
                    Digits(random, exponentDigits);
        }
        text += kTails[random.Below(6)];
        texts.push_back(text);
    }
    return texts;
}

// The text strtod sees: what a floating field collects, '+' signs dropped.
std::string CollectedBy(const char* text, int consumed)
{
    std::string collected;
    for (int i = 0; i < consumed; ++i) {
        if (text[i] != '+') {
            collected += text[i];
        }
    }
    return collected;
}

void ExpectStrtodBits(const std::string& text)
{
    SCOPED_TRACE("\"" + text + "\"");
    double value = -7.0;
    int consumed = -1;
    const int assigned = sscanf_s(text.c_str(), "%lf%n", &value, &consumed);
    long double wide = 0;
    int collectedLength = -1;
    const int wideAssigned = sscanf_s(text.c_str(), "%Lf%n", &wide, &collectedLength);
    ASSERT_EQ(assigned, wideAssigned);
    if (assigned != 1) {
        return;
    }
    // long double fields always collect the text: the exact conversion must
    // consume the same characters.
    EXPECT_EQ(consumed, collectedLength);
    const double expected = std::strtod(CollectedBy(text.c_str(), consumed).c_str(), nullptr);
    EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << value << " against " << expected;
    float narrow = -7.0f;
    ASSERT_EQ(sscanf_s(text.c_str(), "%f", &narrow), 1);
    const auto expectedNarrow = static_cast<float>(expected);
    EXPECT_EQ(std::memcmp(&narrow, &expectedNarrow, sizeof narrow), 0);
}

TEST(ExactDecimal, SweepMatchesStrtodBitForBit)
{
    for (const std::string& text : DecimalTexts()) {
        ExpectStrtodBits(text);
    }
}

// The sign goes onto the digits before the one rounding: upward and downward
// rounding of negative values would otherwise round the wrong way.
TEST(ExactDecimal, EveryRoundingModeMatchesStrtod)
{
    struct Mode {
        const char* name;
        int mode;
    };
    constexpr Mode kModes[] = {
        {"upward", FE_UPWARD}, {"downward", FE_DOWNWARD}, {"toward zero", FE_TOWARDZERO}, {"nearest", FE_TONEAREST}};
    const int saved = std::fegetround();
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        ASSERT_EQ(std::fesetround(mode.mode), 0);
        for (const char* text : {"0.1", "-0.1", "-4.35", "1.5e-7", "-123456789012345e-22", "2.5e10", "-0.3e2"}) {
            ExpectStrtodBits(text);
        }
    }
    std::fesetround(saved);
}

// Which texts the exact conversion takes, and how much of them: the sweep
// above proves little if it never does.
TEST(ExactDecimal, TakesShortTextsAndLeavesTheRest)
{
    if (!kDoubleRoundsOnce) {
        GTEST_SKIP() << "double arithmetic rounds twice here; every text goes to strtod";
    }
    struct Row {
        const char* name;
        const char* text;
        size_t window;  // bytes the field may look at
        bool exact;
        size_t consumed;
        double value;
    };
    constexpr Row kRows[] = {
        {"Exponent", "1.5e3", 5, true, 5, 1500.0},
        {"FifteenDigits", "123456789012345", 15, true, 15, 123456789012345.0},
        {"SixteenDigits", "1234567890123456", 16, false, 0, 0},
        {"WordOfDigitsThenFraction", "12345678.1234567", 16, true, 16, 12345678.1234567},
        {"ZerosThenWordsOfDigits", "0.000123456789012345", 20, true, 20, 0.000123456789012345},
        {"SixteenDigitsAfterZeros", "0.0001234567890123456", 21, false, 0, 0},
        {"LeadingZerosAreNotSignificant", "0000000000000000001.25", 22, true, 22, 1.25},
        {"LargestExactPower", "1e22", 4, true, 4, 1e22},
        {"PowerBeyondExact", "1e23", 4, false, 0, 0},
        {"SmallestExactPower", "5e-22", 5, true, 5, 5e-22},
        {"ZeroWithHugeExponent", "-0e99999999999999999999", 23, true, 23, -0.0},
        {"FractionScalesTheExponent", "0.00012e4", 9, true, 9, 1.2},
        {"WindowEndsTheText", "12345", 3, true, 3, 123.0},
        {"ExponentWithoutDigits", "7e-x", 4, true, 3, 7.0},
        {"StopsAtNonDigit", "2.5,", 4, true, 3, 2.5},
        {"NoDigits", "-.e1", 4, false, 0, 0},
        {"SignOnly", "-", 1, false, 0, 0},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        size_t consumed = 99;
        double value = -7.0;
        EXPECT_EQ(SecScanExactDecimal(reinterpret_cast<const unsigned char*>(row.text), row.window, &consumed, &value),
                  row.exact);
        if (row.exact) {
            EXPECT_EQ(consumed, row.consumed);
            EXPECT_EQ(std::memcmp(&value, &row.value, sizeof value), 0) << value;
        } else {
            EXPECT_EQ(consumed, 99u);
        }
    }
}

// Under a locale whose decimal point is ',' strtod stops at a '.': every
// floating field gives strtod's value there, whichever path would read it in
// the C locale, and still consumes the '.' and its digits.
TEST(DecimalPoint, EveryFieldFollowsTheLocale)
{
    const std::string name = test_support::DecimalCommaLocale();
    PA_SKIP_UNLESS_AVAILABLE(!name.empty(), test_support::DecimalCommaLocaleProblem());
    ASSERT_NE(setlocale(LC_NUMERIC, name.c_str()), nullptr);
    for (const char* text : {"2.5", "3.1415926535897931", "-0.000125e3", "2"}) {
        SCOPED_TRACE(text);
        const double expected = std::strtod(text, nullptr);
        double value = 0;
        long double wide = 0;
        float narrow = 0;
        int consumed = -1;
        EXPECT_EQ(sscanf_s(text, "%lf%n", &value, &consumed), 1);
        EXPECT_EQ(consumed, static_cast<int>(std::strlen(text)));
        EXPECT_EQ(value, expected);
        EXPECT_EQ(sscanf_s(text, "%Lf", &wide), 1);
        EXPECT_EQ(wide, static_cast<long double>(expected));
        EXPECT_EQ(sscanf_s(text, "%f", &narrow), 1);
        EXPECT_EQ(narrow, static_cast<float>(expected));
    }
    setlocale(LC_NUMERIC, "C");
}

}  // namespace
