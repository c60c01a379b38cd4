// The floating conversions of the formatted output against the platform's
// snprintf over many values per format: random bit patterns (subnormals, inf and
// nan among them), short decimals and rounding ties. In round-to-nearest the
// engine converts a double itself; under FE_UPWARD and FE_DOWNWARD and under a
// locale whose decimal point is ',' that conversion would differ, so the same
// comparisons show that the engine leaves those cases to the platform.
// PA_EXACTNESS_VALUES sets the number of values per format.
#include <gtest/gtest.h>

#include <locale.h>

#include <cctype>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>

#include "bounds_checked/bounds_checked.h"
#include "tests/support/DecimalCommaLocale.h"
#include "tests/support/Lcg.h"
#include "tests/support/RequiredFacility.h"

namespace {

constexpr unsigned long kDefaultValues = 200000;

constexpr size_t kReportedMismatches = 10;
// Larger than the longest text of the formats below (%f of DBL_MAX: 316 bytes).
constexpr size_t kTextSize = 400;

unsigned long ValuesPerFormat()
{
    const char* const text = std::getenv("PA_EXACTNESS_VALUES");
    if (text == nullptr || *text == '\0') {
        return kDefaultValues;
    }
    char* end = nullptr;
    const unsigned long count = std::strtoul(text, &end, 10);
    if (*end != '\0' || count == 0) {
        ADD_FAILURE() << "PA_EXACTNESS_VALUES=" << text << " is not a positive count";
        return kDefaultValues;
    }
    return count;
}

// The i-th value of a format's sweep, in turn from each kind.
double NextValue(test_support::Lcg& random, unsigned long i)
{
    const double sign = (random.Next() & 1) != 0 ? -1.0 : 1.0;
    switch (i % 3) {
    case 0: {  // any bit pattern
        const uint64_t bits = random.Next();
        double value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    case 1: {  // up to nine digits times a power of ten (both exact), rounded once
        const double digits = static_cast<double>(random.Below(1000000000));
        const int exponent = static_cast<int>(random.Below(41)) - 20;
        const double scale = std::pow(10.0, std::abs(exponent));
        return sign * (exponent < 0 ? digits / scale : digits * scale);
    }
    default: {  // odd multiples of a power of two: decimal texts ending in 5, ties at some precision
        const double odd = static_cast<double>(random.Below(1u << 24) | 1);
        return sign * std::ldexp(odd, -static_cast<int>(random.Below(40)));
    }
    }
}

// The i-th long double of a format's sweep, in turn from each kind: any
// significand at any exponent up to DBL_MAX's (subnormals among them; larger
// values have texts of thousands of digits, all the platform's), short decimals,
// and ties.
long double NextLongValue(test_support::Lcg& random, unsigned long i)
{
    const long double sign = (random.Next() & 1) != 0 ? -1.0L : 1.0L;
    switch (i % 3) {
    case 0: {
        const int exponent =
            static_cast<int>(random.Below(DBL_MAX_EXP - LDBL_MIN_EXP + LDBL_MANT_DIG)) + LDBL_MIN_EXP - LDBL_MANT_DIG;
        return sign * std::ldexp(static_cast<long double>(random.Next()), exponent - 64);
    }
    case 1: {
        const long double digits = static_cast<long double>(random.Below(1000000000));
        const int exponent = static_cast<int>(random.Below(41)) - 20;
        const long double scale = std::pow(10.0L, std::abs(exponent));
        return sign * (exponent < 0 ? digits / scale : digits * scale);
    }
    default: {
        const long double odd = static_cast<long double>(random.Next() | 1);
        return sign * std::ldexp(odd, -static_cast<int>(random.Below(80)));
    }
    }
}

class FloatSweep {
public:
    explicit FloatSweep(const char* format) : mFormat(format) {}

    ~FloatSweep()
    {
        if (mMismatches > kReportedMismatches) {
            ADD_FAILURE() << mFormat << ": " << mMismatches - kReportedMismatches << " more mismatches";
        }
    }

    template <typename Value>
    void Check(Value value)
    {
        char platform[kTextSize];
        char ours[kTextSize];
        const int expected = snprintf(platform, sizeof(platform), mFormat, value);
        const int result = sprintf_s(ours, sizeof(ours), mFormat, value);
        if ((result != expected || std::strcmp(ours, platform) != 0) && ++mMismatches <= kReportedMismatches) {
            ADD_FAILURE() << mFormat << " of " << std::hexfloat << value << ": \"" << ours << "\" (" << std::dec
                          << result << "), platform \"" << platform << "\" (" << expected << ")";
        }
    }

    // A format with the L prefix takes long double values.
    void CheckMany(unsigned long count, uint64_t seed)
    {
        const bool longDouble = std::strchr(mFormat, 'L') != nullptr;
        test_support::Lcg random(seed);
        for (unsigned long i = 0; i < count; ++i) {
            if (longDouble) {
                Check(NextLongValue(random, i));
            } else {
                Check(NextValue(random, i));
            }
        }
    }

private:
    const char* mFormat;
    size_t mMismatches = 0;
};

constexpr const char* kFormats[] = {"%.17g", "%f",    "%e",        "%.5f",   "%+012.3e", "%-14.2f",  "%G",
                                    "% .0f", "%g",    "%.0e",      "%.15f",  "%.15g",    "%+012.3f", "%#.3f",
                                    "%Lf",   "%.3Lg", "%-+14.2Lf", "%.15LG", "%.0Le"};

// Each format's seed, so that a failure replays from its format alone.
uint64_t SeedOf(const char* format)
{
    uint64_t seed = 1469598103934665603ull;
    for (; *format != '\0'; ++format) {
        seed = (seed ^ static_cast<unsigned char>(*format)) * 1099511628211ull;
    }
    return seed;
}

struct RoundingMode {
    const char* name;
    int mode;
};

constexpr RoundingMode kRoundingModes[] = {
    {"ToNearest", FE_TONEAREST},
    {"Upward", FE_UPWARD},
    {"Downward", FE_DOWNWARD},
};

// The rounding mode for one test's duration.
class ScopedRounding {
public:
    explicit ScopedRounding(int mode) : mSaved(fegetround()) { mSet = fesetround(mode) == 0; }
    ~ScopedRounding() { fesetround(mSaved); }
    bool IsSet() const { return mSet; }

private:
    int mSaved;
    bool mSet = false;
};

class PrintfFloatExactness : public testing::TestWithParam<std::tuple<const char*, RoundingMode>> {};

TEST_P(PrintfFloatExactness, MatchesThePlatform)
{
    const char* const format = std::get<0>(GetParam());
    const ScopedRounding rounding(std::get<1>(GetParam()).mode);
    ASSERT_TRUE(rounding.IsSet());
    FloatSweep sweep(format);
    sweep.CheckMany(ValuesPerFormat(), SeedOf(format));
}

struct CharName {
    char c;
    const char* name;
};

// What the characters of a format other than letters and digits are called in
// a test's name; '%' is left out.
constexpr CharName kFormatCharNames[] = {{'+', "Plus"}, {'-', "Minus"}, {' ', "Space"}, {'.', "Dot"}};

std::string FormatName(const char* format)
{
    std::string name;
    for (const char* c = format; *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c)) != 0) {
            name += *c;
        }
        for (const CharName& entry : kFormatCharNames) {
            if (entry.c == *c) {
                name += entry.name;
            }
        }
    }
    return name;
}

std::string ExactnessName(const testing::TestParamInfo<PrintfFloatExactness::ParamType>& info)
{
    return std::get<1>(info.param).name + FormatName(std::get<0>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Formats, PrintfFloatExactness,
                         testing::Combine(testing::ValuesIn(kFormats), testing::ValuesIn(kRoundingModes)),
                         ExactnessName);

// Under a decimal-comma locale, set for the process or for this thread only,
// the format prints the platform's comma.
class PrintfFloatExactnessLocale : public testing::TestWithParam<const char*> {};

TEST_P(PrintfFloatExactnessLocale, DecimalCommaMatchesThePlatform)
{
    const char* const format = GetParam();
    const std::string name = test_support::DecimalCommaLocale();
    PA_SKIP_UNLESS_AVAILABLE(!name.empty(), test_support::DecimalCommaLocaleProblem());
    const unsigned long count = ValuesPerFormat();
    char text[kTextSize];
    ASSERT_NE(setlocale(LC_NUMERIC, name.c_str()), nullptr);
    ASSERT_EQ(sprintf_s(text, sizeof(text), "%.1f", 1.5), 3);
    EXPECT_STREQ(text, "1,5");
    FloatSweep(format).CheckMany(count, SeedOf(format));
    setlocale(LC_NUMERIC, "C");

    const locale_t comma = newlocale(LC_NUMERIC_MASK, name.c_str(), nullptr);
    ASSERT_NE(comma, nullptr);
    const locale_t previous = uselocale(comma);
    ASSERT_EQ(sprintf_s(text, sizeof(text), "%.1f", 1.5), 3);
    EXPECT_STREQ(text, "1,5");
    FloatSweep(format).CheckMany(count, SeedOf(format) + 1);
    uselocale(previous);
    freelocale(comma);
}

INSTANTIATE_TEST_SUITE_P(Formats, PrintfFloatExactnessLocale, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<const char*>& info) { return FormatName(info.param); });

}  // namespace
