// Floating fields against strtod bit for bit over generated texts: 17-digit
// and short decimals of random doubles, subnormals, texts out of the double's
// range and exact ties between two doubles. Under rounding to nearest in the
// C locale the engine converts them itself; upward, downward and under a
// decimal-comma locale it must leave them to strtod, and some of the texts
// read differently there than in the C locale to nearest, which shows the
// fallback was taken. PA_EXACTNESS_VALUES sets the texts per kind (200000, or
// 20000 in a sanitized build).
#include <gtest/gtest.h>

#include <locale.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bounds_checked/bounds_checked.h"
#include "tests/support/DecimalCommaLocale.h"
#include "tests/support/Lcg.h"
#include "tests/support/RequiredFacility.h"

namespace {

using test_support::Lcg;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr size_t kDefaultValues = 20000;  // sanitized builds run about ten times slower
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr size_t kDefaultValues = 20000;
#else
constexpr size_t kDefaultValues = 200000;
#endif
#else
constexpr size_t kDefaultValues = 200000;
#endif

size_t ValuesPerKind()
{
    const char* text = std::getenv("PA_EXACTNESS_VALUES");
    if (text == nullptr || *text == '\0') {
        return kDefaultValues;
    }
    return static_cast<size_t>(std::strtoull(text, nullptr, 10));
}

double DoubleOfBits(uint64_t bits)
{
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A finite double of random bits.
double RandomDouble(Lcg& random)
{
    for (;;) {
        const double value = DoubleOfBits(random.Next());
        if (std::isfinite(value)) {
            return value;
        }
    }
}

std::string Printed(const char* format, int precision, long double value)
{
    char text[256];
    std::snprintf(text, sizeof text, format, precision, value);
    return text;
}

std::string SeventeenDigits(Lcg& random)
{
    return Printed("%.*Lg", 17, RandomDouble(random));
}

std::string ShortDecimal(Lcg& random)
{
    return Printed("%.*Lg", 1 + static_cast<int>(random.Below(16)), RandomDouble(random));
}

std::string Subnormal(Lcg& random)
{
    constexpr uint64_t kMantissaAndSign = 0x800FFFFFFFFFFFFFull;
    const double value = DoubleOfBits(random.Next() & kMantissaAndSign);
    return Printed("%.*Lg", 1 + static_cast<int>(random.Below(17)), value);
}

// Mantissas of up to 17 digits with exponents on both sides of the double's
// range: past the largest value and below half the smallest subnormal.
std::string OutOfRange(Lcg& random)
{
    const bool large = random.Below(2) == 0;
    const int exponent = large ? 309 + static_cast<int>(random.Below(40)) : -325 - static_cast<int>(random.Below(40));
    std::string text = random.Below(2) == 0 ? "-" : "";
    text += static_cast<char>('1' + random.Below(9));
    text += '.';
    for (size_t digits = random.Below(17); digits > 0; --digits) {
        text += static_cast<char>('0' + random.Below(10));
    }
    return text + "e" + std::to_string(exponent);
}

// The exact midpoint between a double and the next one up, printed in full:
// rounding to nearest takes the even one.
std::string Tie(Lcg& random)
{
    constexpr int kLowestExponent = -30;
    constexpr int kExponentSpan = 90;
    const double base = std::ldexp(1.0 + static_cast<double>(random.Next() >> 12) * 0x1p-52,
                                   kLowestExponent + static_cast<int>(random.Below(kExponentSpan)));
    const long double midpoint = (static_cast<long double>(base) + std::nextafter(base, HUGE_VAL)) / 2;
    static_assert(LDBL_MANT_DIG > DBL_MANT_DIG, "a midpoint needs one bit more than a double");
    return Printed("%.*Le", 120, midpoint);
}

struct TextKind {
    const char* name;
    std::string (*make)(Lcg&);
};

constexpr TextKind kTextKinds[] = {
    {"17 digits", SeventeenDigits},
    {"short decimals", ShortDecimal},
    {"subnormals", Subnormal},
    {"out of range", OutOfRange},
    {"ties", Tie},
};

struct Condition {
    const char* name;
    int rounding;
    bool decimalComma;
};

class ScanFloatExactness : public testing::TestWithParam<Condition> {};

// Texts are made in chunks: printed in the C locale, then read under the
// condition's, so that a long sweep never holds them all.
constexpr size_t kChunkTexts = 4096;
// A kind stops after this many mismatches; each is reported.
constexpr size_t kMaxFailures = 10;

// Reads text through sscanf_s as %lf and %f in the given rounding mode and
// expects strtod's value there, narrowed for %f in that mode, and the whole
// text consumed. *differing counts the texts whose value there differs from
// the C locale's in rounding to nearest.
bool MatchesStrtod(const std::string& text, int rounding, locale_t cLocale, size_t* differing)
{
    const double nearest = strtod_l(text.c_str(), nullptr, cLocale);
    const int saved = std::fegetround();
    if (std::fesetround(rounding) != 0) {
        ADD_FAILURE() << "rounding mode " << rounding << " refused";
        return false;
    }
    const double expected = std::strtod(text.c_str(), nullptr);
    // volatile keeps the narrowing before the mode is restored.
    volatile double wide = expected;
    volatile float narrowed = wide;
    const float expectedNarrow = narrowed;
    double value = -7.0;
    int consumed = -1;
    const int assigned = sscanf_s(text.c_str(), "%lf%n", &value, &consumed);
    float narrow = -7.0f;
    const int narrowAssigned = sscanf_s(text.c_str(), "%f", &narrow);
    std::fesetround(saved);
    *differing += std::memcmp(&nearest, &expected, sizeof expected) != 0 ? 1 : 0;
    const bool same = assigned == 1 && consumed == static_cast<int>(text.size()) &&
                      std::memcmp(&value, &expected, sizeof value) == 0 && narrowAssigned == 1 &&
                      std::memcmp(&narrow, &expectedNarrow, sizeof narrow) == 0;
    if (!same) {
        ADD_FAILURE() << "\"" << text << "\": " << assigned << " field(s), " << consumed << " consumed, "
                      << std::hexfloat << value << " and " << narrow << " against strtod's " << expected;
    }
    return same;
}

// Outside rounding to nearest in the C locale some texts must read
// differently, or the comparison could not tell the paths apart.
TEST_P(ScanFloatExactness, MatchesStrtodBitForBit)
{
    const Condition& condition = GetParam();
    // "C" is built in: newlocale gives it without a lookup.
    const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    ASSERT_NE(cLocale, nullptr);
    const std::string commaName = condition.decimalComma ? test_support::DecimalCommaLocale() : "";
    if (condition.decimalComma) {
        PA_SKIP_UNLESS_AVAILABLE(!commaName.empty(), test_support::DecimalCommaLocaleProblem());
    }
    const size_t values = ValuesPerKind();
    for (const TextKind& kind : kTextKinds) {
        SCOPED_TRACE(kind.name);
        Lcg random(0x5ca1ab1e);
        size_t differing = 0;
        size_t failures = 0;
        std::vector<std::string> texts;
        for (size_t done = 0; done < values && failures < kMaxFailures; done += texts.size()) {
            texts.clear();
            for (size_t i = 0; i < kChunkTexts && done + i < values; ++i) {
                texts.push_back(kind.make(random));
            }
            if (condition.decimalComma) {
                ASSERT_NE(setlocale(LC_NUMERIC, commaName.c_str()), nullptr);
            }
            for (const std::string& text : texts) {
                if (!MatchesStrtod(text, condition.rounding, cLocale, &differing) && ++failures == kMaxFailures) {
                    break;
                }
            }
            setlocale(LC_NUMERIC, "C");
        }
        if (condition.rounding != FE_TONEAREST || condition.decimalComma) {
            EXPECT_GT(differing, 0u) << "no text reads differently here: the fallback is not shown";
        }
    }
    freelocale(cLocale);
}

constexpr Condition kConditions[] = {
    {"Nearest", FE_TONEAREST, false},
    {"Upward", FE_UPWARD, false},
    {"Downward", FE_DOWNWARD, false},
    {"DecimalComma", FE_TONEAREST, true},
};

INSTANTIATE_TEST_SUITE_P(Condition, ScanFloatExactness, testing::ValuesIn(kConditions),
                         [](const testing::TestParamInfo<Condition>& info) { return std::string(info.param.name); });

}  // namespace
