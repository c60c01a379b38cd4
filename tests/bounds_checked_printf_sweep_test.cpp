// The formatted-output entry points against the platform's snprintf over every
// combination of flags, widths, precisions and size prefixes the C standard
// defines for d, i, u, o, x, X, c, s, p and the floating conversions, with
// boundary values and with destination sizes that fit the text, miss its NUL,
// or cut it in half. Each entry point's result and kept text follow from the
// platform's full text.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/FormatEntry.h"

namespace {

using test_support::FormatDest;
using test_support::FormatEntry;

constexpr size_t kReportedMismatches = 20;

class PrintfSweep {
public:
    ~PrintfSweep()
    {
        if (mMismatches > kReportedMismatches) {
            ADD_FAILURE() << mMismatches - kReportedMismatches << " more mismatches";
        }
    }

    // Formats once with the platform, then checks every entry point at the
    // destination sizes around the text's length.
    template <typename... Args>
    void Check(const std::string& format, Args... args)
    {
        const std::string full = PlatformText(format, args...);
        const size_t fullLength = full.size();
        for (size_t destSize : {fullLength + 1, fullLength, fullLength / 2 + 1}) {
            CheckEntries(destSize, format, full, args...);
        }
    }

    // As Check, at every destination size from 1 to one past the text's NUL.
    template <typename... Args>
    void CheckEverySize(const std::string& format, Args... args)
    {
        const std::string full = PlatformText(format, args...);
        for (size_t destSize = 1; destSize <= full.size() + 2; ++destSize) {
            CheckEntries(destSize, format, full, args...);
        }
    }

private:
    template <typename... Args>
    static std::string PlatformText(const std::string& format, Args... args)
    {
        char platform[256];
        const int length = snprintf(platform, sizeof(platform), format.c_str(), args...);
        EXPECT_TRUE(length >= 0 && static_cast<size_t>(length) < sizeof(platform)) << format;
        return std::string(platform, length > 0 ? static_cast<size_t>(length) : 0);
    }

    template <typename... Args>
    void CheckEntries(size_t destSize, const std::string& format, const std::string& full, Args... args)
    {
        if (destSize == 0) {
            return;
        }
        for (FormatEntry entry : test_support::kAllFormatEntries) {
            CheckEntry(entry, destSize, destSize - 1, format, full, args...);
            if (entry == FormatEntry::kSnprintf) {
                CheckEntry(entry, destSize, destSize, format, full, args...);
            }
        }
    }

    template <typename... Args>
    void CheckEntry(FormatEntry entry, size_t destSize, size_t count, const std::string& format,
                    const std::string& full, Args... args)
    {
        FormatDest dest(destSize);
        const int result = test_support::CallFormatEntry(entry, dest.Data(), destSize, count, format.c_str(), args...);
        const test_support::FormatOutcome expected =
            test_support::ExpectedFormatOutcome(entry, destSize, count, full.size());
        std::string problems = test_support::CompareFormatOutcome(expected, result, dest.Data(), destSize, full);
        if (!dest.GuardsIntact()) {
            problems += " wrote outside the destination";
        }
        if (!problems.empty() && ++mMismatches <= kReportedMismatches) {
            ADD_FAILURE() << test_support::FormatEntryName(entry) << " \"" << format << "\" destSize " << destSize
                          << " count " << count << ": " << problems;
        }
    }

    size_t mMismatches = 0;
};

// Every subset of the given flag characters, each in the order given.
std::vector<std::string> FlagSets(const std::string& flags)
{
    std::vector<std::string> sets;
    for (unsigned mask = 0; mask < (1u << flags.size()); ++mask) {
        std::string set;
        for (size_t i = 0; i < flags.size(); ++i) {
            if ((mask & (1u << i)) != 0) {
                set += flags[i];
            }
        }
        sets.push_back(set);
    }
    return sets;
}

const char* const kWidths[] = {"", "1", "6", "24"};

// The type each size prefix reads; the narrower sizes are passed as int.
enum class ArgType { kInt, kLong, kLongLong, kSize, kIntMax, kPtrdiff };

struct SizePrefix {
    const char* prefix;
    ArgType type;
};

constexpr SizePrefix kSizePrefixes[] = {
    // clang-format off
    {"", ArgType::kInt},       {"hh", ArgType::kInt},   {"h", ArgType::kInt},      {"l", ArgType::kLong},
    {"ll", ArgType::kLongLong}, {"z", ArgType::kSize},  {"j", ArgType::kIntMax},   {"t", ArgType::kPtrdiff},
    // clang-format on
};

// Boundary values of each size; wider types are given the 64-bit ones, cut to
// their width where it is narrower.
constexpr int kIntValues[] = {0,   1,     -1,     127,   128,   -128,      -129,      255,
                              256, 32767, -32768, 65535, 65536, INT32_MAX, INT32_MIN, -2147483647};
constexpr long long kWideValues[] = {0,          1,         -1,        INT32_MAX + 1LL, INT32_MIN - 1LL,
                                     UINT32_MAX, INT64_MAX, INT64_MIN, INT64_MIN + 1};

template <typename Value>
void CheckWideValues(PrintfSweep& sweep, const std::string& format)
{
    for (long long value : kWideValues) {
        sweep.Check(format, static_cast<Value>(value));
    }
}

void CheckValues(PrintfSweep& sweep, const std::string& format, ArgType type)
{
    switch (type) {
    case ArgType::kInt:
        for (int value : kIntValues) {
            sweep.Check(format, value);
        }
        break;
    case ArgType::kLong:
        CheckWideValues<long>(sweep, format);
        break;
    case ArgType::kLongLong:
        CheckWideValues<long long>(sweep, format);
        break;
    case ArgType::kSize:
        CheckWideValues<size_t>(sweep, format);
        break;
    case ArgType::kIntMax:
        CheckWideValues<intmax_t>(sweep, format);
        break;
    case ArgType::kPtrdiff:
        CheckWideValues<ptrdiff_t>(sweep, format);
        break;
    }
}

TEST(BoundsCheckedPrintfSweepTest, IntegerConversionsMatchThePlatform)
{
    const std::vector<std::string> flagSets = FlagSets("-+ #0");
    const char* const precisions[] = {"", ".", ".0", ".1", ".7", ".30"};
    PrintfSweep sweep;
    for (const char conversion : std::string("diuoxX")) {
        for (const SizePrefix& size : kSizePrefixes) {
            for (const std::string& flags : flagSets) {
                for (const char* width : kWidths) {
                    for (const char* precision : precisions) {
                        const std::string format =
                            "<%" + flags + width + precision + size.prefix + std::string(1, conversion) + ">";
                        CheckValues(sweep, format, size.type);
                    }
                }
            }
        }
    }
}

// Values on each side of every step in digit count: 10^k - 1 and 10^k, and the
// powers of two where a hexadecimal or octal digit is added, in the 32-bit and
// the 64-bit forms and negated for the signed ones.
TEST(BoundsCheckedPrintfSweepTest, DigitCountStepsMatchThePlatform)
{
    std::vector<unsigned long long> values = {0, UINT64_MAX};
    for (unsigned long long power = 1; power <= UINT64_MAX / 10; power *= 10) {
        values.insert(values.end(), {power - 1, power, power * 10 - 1});
    }
    for (unsigned shift = 1; shift < 64; ++shift) {
        values.insert(values.end(), {(1ULL << shift) - 1, 1ULL << shift});
    }
    const char* const formats[] = {"<%llu>", "<%lld>", "<%llx>", "<%llX>", "<%#llo>", "<%-22llu>", "<%022lld>"};
    const char* const narrowFormats[] = {"<%u>", "<%d>", "<%x>", "<%o>", "<%+12d>"};
    PrintfSweep sweep;
    for (unsigned long long value : values) {
        for (const char* format : formats) {
            sweep.Check(format, value);
            sweep.Check(format, 0 - value);
        }
        for (const char* format : narrowFormats) {
            sweep.Check(format, static_cast<unsigned>(value));
            sweep.Check(format, 0u - static_cast<unsigned>(value));
        }
    }
}

TEST(BoundsCheckedPrintfSweepTest, CharConversionsMatchThePlatform)
{
    PrintfSweep sweep;
    for (const std::string& flags : FlagSets("-+ ")) {
        for (const char* width : kWidths) {
            const std::string format = "<%" + flags + width + "c>";
            for (int value : {int{'a'}, int{'Z'}, 0, 0xFF, 0x141}) {
                sweep.Check(format, value);
            }
        }
    }
}

TEST(BoundsCheckedPrintfSweepTest, StringConversionsMatchThePlatform)
{
    const char* const precisions[] = {"", ".", ".0", ".1", ".4", ".40"};
    // Lengths on each side of the ways a string is copied: short moves, two
    // 16-byte moves, one block.
    const char* const values[] = {"",
                                  "a",
                                  "camera",
                                  "exactly sixteen.",
                                  "a text of thirty-one characters",
                                  "a text of exactly thirty-two ch.",
                                  "a text of thirty-three characters"};
    PrintfSweep sweep;
    for (const std::string& flags : FlagSets("-+ ")) {
        for (const char* width : kWidths) {
            for (const char* precision : precisions) {
                const std::string format = "<%" + flags + width + precision + "s>";
                for (const char* value : values) {
                    sweep.Check(format, value);
                }
            }
        }
    }
}

// The floating conversions over every flag set, with widths and precisions,
// for zeros of both signs, values that round up at a precision, powers of ten,
// the extremes of a double and the non-finite values. Texts stay below the
// sweep's buffer, so the largest magnitudes are formatted only by e and g.
TEST(BoundsCheckedPrintfSweepTest, FloatConversionsMatchThePlatform)
{
    const char* const precisions[] = {"", ".", ".0", ".1", ".3", ".17", ".40"};
    const double values[] = {0.0,          -0.0,   1.0,      -1.5,        0.5,          2.5,          0.125,
                             9.9999995,    1e-5,   0.0001,   123456789.0, 1e22,         -1e100,       DBL_MIN,
                             DBL_TRUE_MIN, 1e-300, HUGE_VAL, -HUGE_VAL,   std::nan(""), -std::nan("")};
    const double hugeValues[] = {1e300, -DBL_MAX};
    PrintfSweep sweep;
    for (const char conversion : std::string("fFeEgG")) {
        for (const std::string& flags : FlagSets("-+ #0")) {
            for (const char* width : kWidths) {
                for (const char* precision : precisions) {
                    const std::string format = "<%" + flags + width + precision + std::string(1, conversion) + ">";
                    for (double value : values) {
                        sweep.Check(format, value);
                    }
                    if (conversion != 'f' && conversion != 'F') {
                        for (double value : hugeValues) {
                            sweep.Check(format, value);
                        }
                    }
                }
            }
        }
    }
}

TEST(BoundsCheckedPrintfSweepTest, PointerConversionsMatchThePlatform)
{
    const uintptr_t values[] = {0, 1, 0x1000, 0xDEADBEEF, UINTPTR_MAX / 2, UINTPTR_MAX};
    PrintfSweep sweep;
    for (const std::string& flags : FlagSets("-")) {
        for (const char* width : kWidths) {
            const std::string format = "<%" + flags + width + "p>";
            for (uintptr_t value : values) {
                sweep.Check(format, reinterpret_cast<void*>(value));
            }
        }
    }
}

// Conversions without width or precision go straight into the buffer by their
// own paths (integers, "0x" then the digits of a pointer, strings, the exact
// floating text); each is cut at every destination size, mid-sign and mid-prefix
// included.
TEST(BoundsCheckedPrintfSweepTest, DirectConversionsCutAtEverySize)
{
    PrintfSweep sweep;
    for (int value : {0, 7, -7, -123456, INT32_MIN}) {
        sweep.CheckEverySize("%d", value);
        sweep.CheckEverySize("a%db", value);
    }
    for (unsigned value : {0u, 9u, 0xABCDu, UINT32_MAX}) {
        sweep.CheckEverySize("%u", value);
        sweep.CheckEverySize("%x", value);
        sweep.CheckEverySize("%X", value);
        sweep.CheckEverySize("%o", value);
    }
    for (long long value : {0LL, -1LL, LLONG_MIN, LLONG_MAX}) {
        sweep.CheckEverySize("%lld|", value);
    }
    for (uintptr_t value : {uintptr_t{1}, uintptr_t{0xDEADBEEF}, UINTPTR_MAX}) {
        sweep.CheckEverySize("%p", reinterpret_cast<void*>(value));
        sweep.CheckEverySize("<%p>", reinterpret_cast<void*>(value));
    }
    sweep.CheckEverySize("%s.", "a text of exactly thirty-two ch.");
    for (double value : {-1.5, 0.1, 6.02214076e23, -HUGE_VAL}) {
        sweep.CheckEverySize("%e", value);
        sweep.CheckEverySize("%.17g|", value);
    }
}

}  // namespace
