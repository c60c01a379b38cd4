// The bounds-checked formatted output: the engine's conversions and limits, the
// entry points' results for complete, cut and refused output, the places where
// the engine deliberately differs from the C library, and calls from many
// threads at once. Every destination sits between guard bytes.
#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "bounds_checked/bounds_checked.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/FormatEntry.h"

namespace {

using test_support::FormatDest;

// A va_list formatter: the library's vsprintf_s or SecVsnprintfImpl, or the
// platform's vsnprintf.
using VFormat = int (*)(char*, size_t, const char*, va_list);

// Turns a plain argument list into the va_list that the formatters take, so a single row can drive
// vsprintf_s, SecVsnprintfImpl or vsnprintf through the same signature. The list is started anew
// on every call, because a va_list that a formatter has read from can't be read a second time.
// Arguments undergo the usual variadic promotions: a char arrives as an int, a float as a double.
int Apply(VFormat vformat, char* dest, size_t destSize, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = vformat(dest, destSize, format, args);
    // The result is held in a local so that va_end runs in the function that ran va_start, after
    // the formatter has finished reading.
    va_end(args);
    return result;
}

// A row's arguments, bound once and handed to any formatter. Formats are passed
// as variables so that the compiler does not check the engine's extensions
// against the C library's rules.
using BoundCall = int (*)(VFormat, char*, size_t, const char*);

// The lambda captures nothing, which is what lets it convert to the plain function pointer
// BoundCall. Its arguments are therefore spliced in as expressions and evaluated again on each
// call; they can't refer to local variables. At least one argument is required, since an empty
// list would leave a dangling comma after f, and that is why NO_ARGS passes a 0.
#define WITH_ARGS(...) [](VFormat v, char* d, size_t n, const char* f) { return Apply(v, d, n, f, __VA_ARGS__); }
// Formats without conversions get one unused argument; extra arguments are ignored.
#define NO_ARGS WITH_ARGS(0)

// Must stay above the longest text that is compared whole: 600 characters in the float width rows
// and 620 in ExactConversionNeedsNoScratchBlock, plus the terminator. With less room those rows
// would report a cut instead of the conversion's own result.
constexpr size_t kRoomyDest = 700;

// Counts the decimal digits and the minus sign of a value, so rows on long, size_t and ptrdiff_t
// follow the width of the type on the platform. LONG_MIN gives 20 where long has 64 bits and 11
// where it has 32.
template <typename Value>
int Length(Value value)
{
    return static_cast<int>(std::to_string(value).size());
}

// The length of the platform's text for one value.
template <typename Value>
int PlatformLength(const char* format, Value value)
{
    // With a null buffer and size 0, snprintf writes nothing and returns the length that the whole
    // text would have.
    return snprintf(nullptr, 0, format, value);
}

// One format with its bound arguments and the outcome wanted from vsprintf_s. The text is a
// std::string so that long runs of padding can be built in the table.
struct EngineCase {
    const char* name;
    const char* format;
    BoundCall call;
    int expected;  // -1 for a format error
    // Left empty beside a positive expected length, this switches the row to the length-only
    // check; beside 0 or -1 it means that the destination must end up empty.
    std::string text;
};

// What one conversion prints into a destination with room to spare.
const EngineCase kEngineCases[] = {
    {"EmptyFormat", "", NO_ARGS, 0, ""},
    {"PlainText", "camera 0", NO_ARGS, 8, "camera 0"},
    {"TwoPercentSignsPrintOne", "100%%", NO_ARGS, 4, "100%"},
    {"Decimal", "%d", WITH_ARGS(-42), 3, "-42"},
    {"DecimalIntMin", "%d", WITH_ARGS(INT32_MIN), 11, "-2147483648"},
    {"JpegLongLong", "%lld", WITH_ARGS(INT64_MIN), 20, "-9223372036854775808"},
    {"JpegFivePlaces", "%.5f", WITH_ARGS(2.0 / 3.0), 7, "0.66667"},
    {"UnsignedMax64", "%llu", WITH_ARGS(UINT64_MAX), 20, "18446744073709551615"},
    {"HexUpperWithPrefix", "%#X", WITH_ARGS(0xBEEFu), 6, "0XBEEF"},
    {"ZeroPadAfterSign", "%+06d", WITH_ARGS(42), 6, "+00042"},
    {"ZeroPadAfterHexPrefix", "%#08x", WITH_ARGS(255), 8, "0x0000ff"},
    {"PrecisionDropsZeroPad", "%08.3d", WITH_ARGS(7), 8, "     007"},
    {"LeftJustifyWinsOverZeroPad", "%-05d|", WITH_ARGS(7), 6, "7    |"},
    {"PlusWinsOverSpace", "%+ d", WITH_ARGS(7), 2, "+7"},
    {"SpaceSign", "% d", WITH_ARGS(7), 2, " 7"},
    {"FlagAfterWidthRestartsWidth", "%5-3d", WITH_ARGS(7), 3, "7  "},
    {"PrecisionZeroOfZeroPrintsNothing", "[%.0d]", WITH_ARGS(0), 2, "[]"},
    {"DotAloneIsPrecisionZero", "[%.x]", WITH_ARGS(0), 2, "[]"},
    {"AlternateOctalOfZero", "%#o", WITH_ARGS(0), 1, "0"},
    {"AlternateOctalPrecisionZeroOfZero", "%#.0o", WITH_ARGS(0), 1, "0"},
    {"AlternateOctalKeepsLeadingZero", "%#.3o", WITH_ARGS(8), 3, "010"},
    {"AlternateOctalAddsZero", "%#o", WITH_ARGS(8), 3, "010"},
    {"AlternateHexOfZero", "%#x", WITH_ARGS(0), 1, "0"},
    {"AlternateHex", "%#x", WITH_ARGS(255), 4, "0xff"},
    {"NullPointer", "%p", WITH_ARGS(static_cast<void*>(nullptr)), 5, "(nil)"},
    {"NullPointerDropsZeroPad", "%08p", WITH_ARGS(static_cast<void*>(nullptr)), 8, "   (nil)"},
    {"Pointer", "%p", WITH_ARGS(reinterpret_cast<void*>(0x1000)), 6, "0x1000"},
    {"PointerZeroPadAfterPrefix", "%010p", WITH_ARGS(reinterpret_cast<void*>(0x1000)), 10, "0x00001000"},
    {"NullString", "%s", WITH_ARGS(static_cast<const char*>(nullptr)), 6, "(null)"},
    {"NullStringWithPrecision", "%.3s", WITH_ARGS(static_cast<const char*>(nullptr)), 3, "(nu"},
    {"StringPrecisionStopsAtNul", "%.10s|", WITH_ARGS("abc"), 4, "abc|"},
    {"StringPrecisionCuts", "%.2s", WITH_ARGS("abc"), 2, "ab"},
    {"StringDropsZeroPad", "%05s", WITH_ARGS("ab"), 5, "   ab"},
    {"Char", "%3c|%-3c|", WITH_ARGS('a', 'b'), 8, "  a|b  |"},
    {"CharDropsZeroPad", "%03c", WITH_ARGS('a'), 3, "  a"},
    {"CharSizedSigned", "%hhd", WITH_ARGS(200), 3, "-56"},
    {"CharSizedUnsigned", "%hhu", WITH_ARGS(511), 3, "255"},
    {"ShortSized", "%hu", WITH_ARGS(70000), 4, "4464"},
    {"LongReadsALong", "%ld", WITH_ARGS(LONG_MIN), Length(LONG_MIN), std::to_string(LONG_MIN)},
    {"I64Is64Bit", "%I64d", WITH_ARGS(int64_t{1} << 40), 13, "1099511627776"},
    {"I32Is32Bit", "%I32x", WITH_ARGS(0xFFFFFFFFu), 8, "ffffffff"},
    {"IBeforeIntegerIs64Bit", "%Ix", WITH_ARGS(uint64_t{1} << 36), 10, "1000000000"},
    {"LoneIIsText", "%Iq", NO_ARGS, 2, "Iq"},
    {"LoneIDropsWhatCameBefore", "a%-5Is", NO_ARGS, 3, "aIs"},
    {"LoneIAtEnd", "%I", NO_ARGS, 1, "I"},
    {"SizePrefixesStack", "%hlhd", WITH_ARGS(LONG_MIN), Length(LONG_MIN), std::to_string(LONG_MIN)},
    {"SizeLongLongWinsOverShort", "%hhllx", WITH_ARGS(uint64_t{1} << 40), 11, "10000000000"},
    {"SizeNIgnored", "%Nd", WITH_ARGS(5), 1, "5"},
    {"SizeZUpperReadsASize", "%Zu", WITH_ARGS(SIZE_MAX), Length(SIZE_MAX), std::to_string(SIZE_MAX)},
    {"SizeQIs64BitForIntegers", "%qd", WITH_ARGS(-(int64_t{1} << 40)), 14, "-1099511627776"},
    {"SizeTReadsAPtrdiff", "%td", WITH_ARGS(PTRDIFF_MIN), Length(PTRDIFF_MIN), std::to_string(PTRDIFF_MIN)},
    {"SizeZReadsASize", "%zu|%d", WITH_ARGS(SIZE_MAX, 5), Length(SIZE_MAX) + 2, std::to_string(SIZE_MAX) + "|5"},
    {"SizeJIs64Bit", "%jx", WITH_ARGS(UINT64_MAX), 16, "ffffffffffffffff"},
    // Of several size prefixes the first that applies in the order ll, l, hh, h,
    // t / z, j decides; the second field shows that the first read its own width.
    {"SizeShortWinsOverIntMax", "%hjd", WITH_ARGS(intmax_t{0x100000001}), 1, "1"},
    {"SizeCharWinsOverSize", "%hhzd", WITH_ARGS(size_t{0x1FF}), 2, "-1"},
    {"SizeShortBeforeIntMaxReadsAnInt", "%hjd|%d", WITH_ARGS(5, 7), 3, "5|7"},
    {"SizeZWinsOverIntMax", "%jzu|%d", WITH_ARGS(size_t{5}, 7), 3, "5|7"},
    {"SizeTWinsOverIntMax", "%jtd|%d", WITH_ARGS(ptrdiff_t{-5}, 7), 4, "-5|7"},
    {"SizeLongWinsOverChar", "%hhld", WITH_ARGS(LONG_MIN), Length(LONG_MIN), std::to_string(LONG_MIN)},
    {"PrecisionCappedAt512", "%.600d", WITH_ARGS(1), 512, std::string(511, '0') + "1"},
    {"PrecisionCapKeepsSign", "%+.600d", WITH_ARGS(1), 513, "+" + std::string(511, '0') + "1"},
    {"StarWidth", "%*d|", WITH_ARGS(5, 7), 6, "    7|"},
    {"NegativeStarWidthLeftJustifies", "%*d|", WITH_ARGS(-5, 7), 6, "7    |"},
    {"NegativeStarWidthBelowLimit", "%*d", WITH_ARGS(-214748361, 7), -1, ""},
    {"StarPrecision", "%.*d", WITH_ARGS(3, 7), 3, "007"},
    {"NegativeStarPrecisionIsAbsent", "%.*s", WITH_ARGS(-1, "abc"), 3, "abc"},
    {"StarPrecisionAboveLimit", "%.*d", WITH_ARGS(214748361, 7), -1, ""},
    {"DigitsAfterNegativeStarPrecision", "%.*111111111d", WITH_ARGS(-1, 7), 1, "7"},
    {"DigitsAfterNegativeStarPrecisionBelowIntRange", "%.*1111111111d", WITH_ARGS(-1, 7), -1, ""},
    {"NegativePrecisionFormatsLongDoubleAsAbsent", "%.*000Lf", WITH_ARGS(-1, LDBL_MAX), PlatformLength("%Lf", LDBL_MAX),
     ""},
    {"NegativePrecisionFormatsDoubleAsAbsent", "%.*00f", WITH_ARGS(-1, 1e300), PlatformLength("%f", 1e300), ""},
    {"WidthDigitsOverLimit", "%2147483690d", WITH_ARGS(7), -1, ""},
    {"PrecisionDigitsOverLimit", "%.2147483690d", WITH_ARGS(7), -1, ""},
    {"Float", "%f", WITH_ARGS(1.5), 8, "1.500000"},
    {"FloatFlagsAndWidth", "[%-+10.2f]", WITH_ARGS(3.14159), 12, "[+3.14     ]"},
    {"FloatZeroPad", "%08.2f", WITH_ARGS(-1.5), 8, "-0001.50"},
    {"FloatStarWidthAndPrecision", "[%*.*e]", WITH_ARGS(12, 2, 1234.5), 14, "[    1.23e+03]"},
    {"FloatNegativeStarWidth", "[%*.1f]", WITH_ARGS(-6, 2.25), 8, "[2.2   ]"},
    {"FloatFlagAfterWidth", "[%9-6.1f]", WITH_ARGS(2.5), 8, "[2.5   ]"},
    {"GeneralPrecisionZeroIsOne", "%.0g", WITH_ARGS(123.0), 5, "1e+02"},
    {"GeneralUpper", "%G", WITH_ARGS(1e-10), 5, "1E-10"},
    {"LongDouble", "%.3Lf", WITH_ARGS(static_cast<long double>(2.5)), 5, "2.500"},
    {"LongDoubleQ", "%.1qf", WITH_ARGS(static_cast<long double>(-0.25)), 4, "-0.2"},
    {"FloatLongLongPrefixReadsDouble", "%llf|%d", WITH_ARGS(2.5, 9), 10, "2.500000|9"},
    {"FloatI64PrefixReadsDouble", "%I64f", WITH_ARGS(2.5), 8, "2.500000"},
    {"FloatWideWidth", "%600.1f", WITH_ARGS(1.0), 600, std::string(597, ' ') + "1.0"},
    {"FloatWideWidthOnThePlatformUsesHeapScratch", "%#600.0f", WITH_ARGS(1.0), 600, std::string(598, ' ') + "1."},
    {"FloatHugeLongDouble", "%.0Lf", WITH_ARGS(static_cast<long double>(1e300) * 1e300), 601, ""},
    {"FloatInfinity", "%f|%F", WITH_ARGS(1.0 / 0.0, -1.0 / 0.0), 8, "inf|-INF"},
    {"FloatOverPrecisionLimitSkipped", "[%.214748012f]%d", WITH_ARGS(1.0, 9), 3, "[]9"},
    {"SkippedFloatConsumesItsArgument", "%.214748012f%f", WITH_ARGS(1.0, 2.0), 8, "2.000000"},
    {"LongDoubleOverPrecisionLimitSkipped", "[%.214743389Lf]", WITH_ARGS(static_cast<long double>(1)), 2, "[]"},
    {"PercentN", "%n", NO_ARGS, -1, ""},
    {"PercentA", "%a", WITH_ARGS(1.0), -1, ""},
    {"PercentUpperA", "%A", WITH_ARGS(1.0), -1, ""},
    {"UnknownLetter", "%y", NO_ARGS, -1, ""},
    {"ErrorAfterText", "abc%k", NO_ARGS, -1, ""},
    {"HighByteInDirective", "%\xe9", NO_ARGS, -1, ""},
    {"HighBytesAsText", "\xc3\xa9t\xc3\xa9", NO_ARGS, 5, "\xc3\xa9t\xc3\xa9"},
    {"UnfinishedWidth", "%5", NO_ARGS, -1, ""},
    {"UnfinishedFlag", "%-5", NO_ARGS, -1, ""},
    {"TrailingPercent", "abc%", NO_ARGS, -1, ""},
    {"UnfinishedSize", "%ll", NO_ARGS, -1, ""},
    {"UnfinishedPrecision", "%.", NO_ARGS, -1, ""},
    {"PercentInsideDirective", "%5%", NO_ARGS, -1, ""},
    {"DigitAfterSize", "%l5d", WITH_ARGS(1), -1, ""},
    {"StarAfterWidth", "%5*d", WITH_ARGS(1, 1), -1, ""},
    {"FlagAfterDot", "%.-5d", WITH_ARGS(1), -1, ""},
    {"DotAfterPrecision", "%.5.3d", WITH_ARGS(1), -1, ""},
    {"TextAfterConversion", "%dx%d", WITH_ARGS(3, 4), 3, "3x4"},
};

// Rows whose text is too long to compare whole are checked by length only.
bool ChecksLengthOnly(const EngineCase& row)
{
    // The test on expected keeps the rows with an empty result, such as EmptyFormat (0) and the
    // format errors (-1), in the full comparison, where an empty text is a real expectation.
    return row.expected > 0 && row.text.empty();
}

// Goes through vsprintf_s, which answers -1 both for a format error and for text that doesn't fit,
// so the large destination matters: it leaves the ordinary rows no reason to fail but the format.
// A float precision over its limit is no error: "[%.214748012f]%d" with 1.0 and 9 prints "[]9", as
// the directive yields nothing yet still consumes its argument.
TEST(BoundsCheckedPrintfTest, EngineConversionsAndLimits)
{
    // Size prefixes narrow the value after it is read as an int: %hhd of 200 gives 200 - 256 =
    // -56, and %hu of 70000 gives 70000 - 65536 = 4464. A flag after a width starts the width
    // over, so "%5-3d" of 7 pads to 3 on the right, not to 5. The precision cap of 512 counts
    // digits alone, which is why "%+.600d" comes to 513 with its sign.
    for (const EngineCase& row : kEngineCases) {
        SCOPED_TRACE(row.name);
        // Length-only rows get exactly the text plus its terminator, because a text such as that
        // of LDBL_MAX can be far longer than kRoomyDest. The tight fit also puts the terminator on
        // the last byte, so one byte too many would either fail the call or reach the guards.
        const size_t destSize = ChecksLengthOnly(row) ? static_cast<size_t>(row.expected) + 1 : kRoomyDest;
        FormatDest dest(destSize);
        const int result = row.call(vsprintf_s, dest.Data(), dest.Size(), row.format);
        EXPECT_EQ(result, row.expected);
        if (ChecksLengthOnly(row)) {
            EXPECT_EQ(dest.Text().size(), static_cast<size_t>(row.expected));
        } else {
            // Error rows expect an empty text, so this also checks that output written before the
            // error doesn't survive: "abc%k" must leave nothing of "abc".
            EXPECT_EQ(dest.Text(), row.text);
        }
        EXPECT_TRUE(dest.GuardsIntact());
    }
}

// Where the engine decides otherwise than the C library, each row names the case
// and gives both texts.
struct DifferenceCase {
    const char* name;
    const char* format;
    BoundCall call;
    int expected;
    // Null skips the text comparison and leaves the length as the only check, as for "%.513d",
    // whose 512 digits are already covered by the cap rows of kEngineCases.
    const char* text;
    // Null means that the platform's formatter isn't called at all. That is required for formats
    // the C library doesn't define, and for "%n" with a null int pointer, through which the
    // platform would try to store a count.
    const char* platformText;
};

// Expected and text describe the engine alone. For example "%+p" of 0x10 gives "0x10", 4
// characters, where the platform text is "+0x10"; "%.5p" likewise ignores the precision that the
// platform turns into "0x00010". The platform texts are those of one C library, so a port to
// another may need new values here.
const DifferenceCase kDifferenceCases[] = {
    {"I64SizePrefix", "%I64d", WITH_ARGS(int64_t{1} << 40), 13, "1099511627776", nullptr},
    {"LoneIIsText", "%Iq", NO_ARGS, 2, "Iq", nullptr},
    {"WSizeMakesCharWide", "%wc", WITH_ARGS(static_cast<wint_t>(L'w')), 1, "w", nullptr},
    {"UpperSIsWide", "%S", WITH_ARGS(L"wide"), 4, "wide", nullptr},
    {"UpperSWithHIsNarrow", "%hS", WITH_ARGS("narrow"), 6, "narrow", nullptr},
    {"UpperCIsWide", "%C", WITH_ARGS(static_cast<wint_t>(L'c')), 1, "c", nullptr},
    {"PercentNIsAnError", "%n", WITH_ARGS(static_cast<int*>(nullptr)), -1, "", nullptr},
    {"PercentAIsAnError", "%a", WITH_ARGS(1.0), -1, "", "0x1p+0"},
    {"PrecisionCappedAt512", "%.513d", WITH_ARGS(0), 512, nullptr, nullptr},
    {"FlagAfterWidth", "%5-3d", WITH_ARGS(7), 3, "7  ", nullptr},
    {"NullStringWithPrecision", "%.3s", WITH_ARGS(static_cast<const char*>(nullptr)), 3, "(nu", ""},
    {"PercentWithWidth", "%5%", NO_ARGS, -1, "", "%"},
    {"PointerIgnoresSignFlags", "%+p", WITH_ARGS(reinterpret_cast<void*>(0x10)), 4, "0x10", "+0x10"},
    {"PointerIgnoresPrecision", "%.5p", WITH_ARGS(reinterpret_cast<void*>(0x10)), 4, "0x10", "0x00010"},
};

TEST(BoundsCheckedPrintfTest, DeliberateDifferencesFromTheCLibrary)
{
    for (const DifferenceCase& row : kDifferenceCases) {
        SCOPED_TRACE(row.name);
        FormatDest dest(kRoomyDest);
        EXPECT_EQ(row.call(vsprintf_s, dest.Data(), dest.Size(), row.format), row.expected);
        if (row.text != nullptr) {
            EXPECT_EQ(dest.Text(), row.text);
        }
        EXPECT_TRUE(dest.GuardsIntact());
        if (row.platformText != nullptr) {
            char platform[kRoomyDest];
            // The same bound call can be used again because Apply builds a fresh va_list each
            // time. Only the text is compared, so the platform's return value is dropped.
            row.call(vsnprintf, platform, sizeof(platform), row.format);
            EXPECT_STREQ(platform, row.platformText);
        }
    }
}

// One "%s" call through a chosen entry point, with the return value and the text left behind. The
// count matters to the kSnprintf rows; the others pass 0 and still expect the whole of "abcd" when
// it fits.
struct EntryCase {
    const char* name;
    test_support::FormatEntry entry;
    size_t destSize;
    size_t count;
    const char* text;  // formatted with "%s"
    int expected;
    const char* kept;
};

using test_support::FormatEntry;

// Shows how each entry point treats a cut. kSprintf returns -1 and empties the destination.
// kTruncated keeps what fits and returns its length: "abcd" into 3 bytes gives 2 and "ab". For
// kSnprintf the limit that was hit decides: size 10 with count 3 returns -1 but keeps "abc", while
// size 4 with count 10 returns -1 and leaves nothing. When size equals count, the destination is
// the tighter limit, as the terminator needs a byte too, so "abcd" into 4 and 4 is emptied.
const EntryCase kEntryCases[] = {
    {"SprintfFits", FormatEntry::kSprintf, 5, 0, "abcd", 4, "abcd"},
    {"SprintfNoRoomForNul", FormatEntry::kSprintf, 4, 0, "abcd", -1, ""},
    {"SprintfOverflowEmpties", FormatEntry::kSprintf, 2, 0, "abcd", -1, ""},
    {"SprintfSizeOne", FormatEntry::kSprintf, 1, 0, "", 0, ""},
    {"TruncatedFits", FormatEntry::kTruncated, 5, 0, "abcd", 4, "abcd"},
    {"TruncatedNoRoomForNulKeeps", FormatEntry::kTruncated, 4, 0, "abcd", 3, "abc"},
    {"TruncatedOverflowKeeps", FormatEntry::kTruncated, 3, 0, "abcd", 2, "ab"},
    {"TruncatedSizeOne", FormatEntry::kTruncated, 1, 0, "abcd", 0, ""},
    {"SnprintfCountCutsKeeps", FormatEntry::kSnprintf, 10, 3, "abcd", -1, "abc"},
    {"SnprintfCountExact", FormatEntry::kSnprintf, 10, 4, "abcd", 4, "abcd"},
    {"SnprintfCountZeroKeepsEmpty", FormatEntry::kSnprintf, 10, 0, "abcd", -1, ""},
    {"SnprintfCountZeroEmptyText", FormatEntry::kSnprintf, 10, 0, "", 0, ""},
    {"SnprintfDestCutsEmpties", FormatEntry::kSnprintf, 4, 10, "abcd", -1, ""},
    {"SnprintfDestEqualsCount", FormatEntry::kSnprintf, 4, 4, "abcd", -1, ""},
    {"SnprintfDestEqualsCountFits", FormatEntry::kSnprintf, 4, 4, "abc", 3, "abc"},
    {"SnprintfLargestCount", FormatEntry::kSnprintf, 8, 0x7FFFFFFE, "abc", 3, "abc"},
};

TEST(BoundsCheckedPrintfTest, EntryPointsMapCompleteAndCutOutput)
{
    for (const EntryCase& row : kEntryCases) {
        SCOPED_TRACE(row.name);
        // The destination is exactly as large as the size passed on, so a terminator placed one
        // byte too far lands in a guard.
        FormatDest dest(row.destSize);
        EXPECT_EQ(test_support::CallFormatEntry(row.entry, dest.Data(), dest.Size(), row.count, "%s", row.text),
                  row.expected);
        EXPECT_EQ(dest.Text(), row.kept);
        EXPECT_TRUE(dest.GuardsIntact());
    }
}

TEST(BoundsCheckedPrintfTest, FormatErrorEmptiesTheDestinationUnderEveryEntryPoint)
{
    // The "abc" before the bad directive fits both the 16 bytes and the count of 8, so an empty
    // destination can only come from the error. This holds for kTruncated as well, which would
    // keep text that was merely cut.
    const char* format = "abc%n";
    for (FormatEntry entry : test_support::kAllFormatEntries) {
        SCOPED_TRACE(test_support::FormatEntryName(entry));
        FormatDest dest(16);
        EXPECT_EQ(test_support::CallFormatEntry(entry, dest.Data(), dest.Size(), 8, format, 0), -1);
        // The first byte is enough to make the destination an empty string; nothing is demanded
        // here of the bytes behind it.
        EXPECT_EQ(dest.Data()[0], '\0');
        EXPECT_TRUE(dest.GuardsIntact());
    }
}

// One unusable argument, or two at once, given to each entry point. The count of 4 is valid
// throughout, so it is never the cause of the refusal.
struct RefusedCase {
    const char* name;
    bool nullDest;
    size_t destSize;
    size_t count;
    bool nullFormat;
    bool cleared;  // dest[0] is NUL afterwards; otherwise the destination is untouched
};

// The first size past the limit, so an off-by-one in the size check would show.
constexpr size_t kAboveMaxDest = SEC_MAX_DEST_LEN + 1;

// Clearing the first byte needs a destination and a size that can be relied on. A null format
// alone therefore still leaves an empty string, whereas with size 0 there is no byte that may be
// written, and with a size above the maximum the claim itself is refused. NullFormatSizeZero fixes
// which of the two rules wins: the size.
constexpr RefusedCase kRefusedCases[] = {
    {"NullDest", true, 8, 4, false, false},           {"NullFormat", false, 8, 4, true, true},
    {"SizeZero", false, 0, 4, false, false},          {"SizeAboveMax", false, kAboveMaxDest, 4, false, false},
    {"NullFormatSizeZero", false, 0, 4, true, false},
};

TEST(BoundsCheckedPrintfTest, RefusedArgumentsGiveMinusOneAndNeverWriteOutside)
{
    for (const RefusedCase& row : kRefusedCases) {
        for (FormatEntry entry : test_support::kAllFormatEntries) {
            SCOPED_TRACE(std::string(row.name) + " " + test_support::FormatEntryName(entry));
            // The destination is 8 bytes whatever size is claimed.
            FormatDest dest(8);
            // In the null row the real buffer isn't passed at all, yet it is still checked below.
            char* target = row.nullDest ? nullptr : dest.Data();
            const char* format = row.nullFormat ? nullptr : "%d";
            EXPECT_EQ(test_support::CallFormatEntry(entry, target, row.destSize, row.count, format, 5), -1);
            if (row.cleared) {
                EXPECT_EQ(dest.Data()[0], '\0');
            } else {
                EXPECT_TRUE(dest.Untouched(0));
            }
            // Even when the destination is cleared, nothing past its first byte may change, so a
            // refusal must not wipe the whole buffer.
            EXPECT_TRUE(dest.Untouched(1));
            EXPECT_TRUE(dest.GuardsIntact());
        }
    }
}

// 0x7FFFFFFF is one more than the count accepted in the SnprintfLargestCount row. The text "5"
// would fit easily, so the count alone causes the refusal, and because the destination and size
// are valid the first byte is cleared.
TEST(BoundsCheckedPrintfTest, SnprintfRefusesCountAboveLimit)
{
    FormatDest dest(8);
    EXPECT_EQ(snprintf_s(dest.Data(), dest.Size(), 0x7FFFFFFF, "%d", 5), -1);
    EXPECT_EQ(dest.Data()[0], '\0');
    EXPECT_TRUE(dest.GuardsIntact());
}

// The engine's own results, for callers that use it directly.
struct EngineResultCase {
    const char* name;
    size_t size;
    const char* format;
    // Both values are passed for every row. Formats that use one or none leave the rest unread,
    // and a format with a star takes the width or precision from first and the number from second.
    int first;  // the int arguments
    int second;
    int expected;
    const char* text;
};

// Truncation and format error differ only here, so the width limits are shown
// here too: a width at its limit overflows a small buffer, one past it is an error.
constexpr EngineResultCase kEngineResultCases[] = {
    {"Complete", 8, "abc", 0, 0, 3, "abc"},
    {"ExactFitIsTruncated", 3, "abc", 0, 0, -2, "ab"},
    {"OverflowTerminatesAtLastByte", 2, "abcdef", 0, 0, -2, "a"},
    {"FormatError", 8, "ab%y", 0, 0, -1, ""},
    {"OverflowBeforeFormatErrorIsTruncated", 2, "abc%y", 0, 0, -2, "a"},
    {"WidthDigitsAtLimit", 8, "%214748369d", 7, 0, -2, "       "},
    {"WidthDigitsPastLimit", 8, "%2147483690d", 7, 0, -1, ""},
    {"NegativeStarWidthAtLimit", 8, "%*d", -214748360, 7, -2, "7      "},
    {"NegativeStarWidthPastLimit", 8, "%*d", -214748361, 7, -1, ""},
    {"StarPrecisionAtLimit", 8, "%.*d", 214748360, 7, -2, "0000000"},
    {"StarPrecisionPastLimit", 8, "%.*d", 214748361, 7, -1, ""},
};

// The engine returns the length for complete text, -2 for text that was cut and -1 for an error. A
// cut keeps what fits with the terminator on the last byte: "abc" into 3 bytes gives "ab" and -2.
// An error empties the buffer. Output is produced from left to right, so "abc%y" into 2 bytes
// overflows before the bad directive is reached and counts as cut. A star width of -214748360 is
// accepted and pads on the right; one further, -214748361, is an error.
TEST(BoundsCheckedPrintfTest, EngineReportsCompleteTruncatedAndError)
{
    for (const EngineResultCase& row : kEngineResultCases) {
        SCOPED_TRACE(row.name);
        FormatDest dest(row.size);
        // Calls Apply directly, since the arguments are fields read at run time and a WITH_ARGS
        // lambda could not capture them.
        EXPECT_EQ(Apply(SecVsnprintfImpl, dest.Data(), dest.Size(), row.format, row.first, row.second), row.expected);
        EXPECT_EQ(dest.Text(), row.text);
        EXPECT_TRUE(dest.GuardsIntact());
    }
}

// Called directly with no usable buffer, the engine writes nothing (there is no
// last byte to terminate at).
TEST(BoundsCheckedPrintfTest, EngineRefusesUnusableBuffer)
{
    FormatDest dest(8);
    EXPECT_EQ(Apply(SecVsnprintfImpl, dest.Data(), 0, "abc", 0), -1);
    EXPECT_EQ(Apply(SecVsnprintfImpl, dest.Data(), kAboveMaxDest, "abc", 0), -1);
    // The entry points clear the first byte for a null format, but the engine itself doesn't, so
    // that clearing happens outside it. The check after the four calls relies on this, as it
    // expects every byte of the buffer to be unchanged.
    EXPECT_EQ(Apply(SecVsnprintfImpl, dest.Data(), dest.Size(), nullptr, 0), -1);
    EXPECT_EQ(Apply(SecVsnprintfImpl, nullptr, 8, "abc", 0), -1);
    EXPECT_TRUE(dest.Untouched(0));
    EXPECT_TRUE(dest.GuardsIntact());
}

// Wide texts pass through wctomb, so the locale decides which characters exist.
class BoundsCheckedPrintfWideTest : public testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so a system without this locale
    // reports the missing locale rather than a list of wrong texts.
    void SetUp() override { ASSERT_NE(setlocale(LC_ALL, "C.UTF-8"), nullptr); }
    // The locale belongs to the whole process; without this, tests that run later would format
    // under UTF-8.
    void TearDown() override { setlocale(LC_ALL, "C"); }
};

// Width and precision count wide characters while the result counts bytes. In "[%6ls]" the 3
// characters get 3 spaces, and their UTF-8 form takes 5 bytes, so with the brackets the result is
// 3 + 5 + 2 = 10. A character that the locale can't convert, such as the lone surrogate 0xD800,
// fails the whole call, and the "ab" before it is dropped too.
const EngineCase kWideCases[] = {
    {"WideString", "%ls", WITH_ARGS(L"\u00e9t\u00e9"), 5, "\xc3\xa9t\xc3\xa9"},
    {"WidthCountsWideCharacters", "[%6ls]", WITH_ARGS(L"\u00e9t\u00e9"), 10, "[   \xc3\xa9t\xc3\xa9]"},
    {"PrecisionCountsWideCharacters", "%.2ls", WITH_ARGS(L"\u00e9t\u00e9"), 3, "\xc3\xa9t"},
    {"NullWideString", "%ls|%.2S",
     WITH_ARGS(static_cast<const wchar_t*>(nullptr), static_cast<const wchar_t*>(nullptr)), 9, "(null)|(n"},
    {"WideChar", "%lc", WITH_ARGS(static_cast<wint_t>(0x20AC)), 3, "\xe2\x82\xac"},
    {"WideCharLeftJustified", "%-3lc|", WITH_ARGS(static_cast<wint_t>(0x20AC)), 6, "\xe2\x82\xac  |"},
    {"WideCharWithoutMultibyteForm", "%lc", WITH_ARGS(static_cast<wint_t>(0xD800)), -1, ""},
    {"WideStringWithoutMultibyteForm", "ab%ls", WITH_ARGS(L"x\xD800"), -1, ""},
};

TEST_F(BoundsCheckedPrintfWideTest, WideTextsConvertCharacterByCharacter)
{
    for (const EngineCase& row : kWideCases) {
        SCOPED_TRACE(row.name);
        // Every row's text fits in 64 bytes, so a -1 here comes from the conversion and not from
        // lack of room.
        FormatDest dest(64);
        EXPECT_EQ(row.call(vsprintf_s, dest.Data(), dest.Size(), row.format), row.expected);
        EXPECT_EQ(dest.Text(), row.text);
        EXPECT_TRUE(dest.GuardsIntact());
    }
}

// The "a" and the 3 bytes of the first euro sign fill 4 of the 5 bytes and the terminator takes
// the last, so no byte of the second sign may appear.
TEST_F(BoundsCheckedPrintfWideTest, WideTextCutInsideACharacterKeepsWholeBytesOnly)
{
    FormatDest dest(5);
    EXPECT_EQ(snprintf_truncated_s(dest.Data(), dest.Size(), "a%ls", L"\u20ac\u20ac"), 4);
    EXPECT_EQ(dest.Text(), "a\xe2\x82\xac");
    EXPECT_TRUE(dest.GuardsIntact());
}

// Many threads format at once into their own destinations, wide texts among
// them (the multibyte conversion state is the platform's and shared).
TEST(BoundsCheckedPrintfThreadTest, ConcurrentCallsGiveTheSameTexts)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    // Every argument except the two strings depends on i, so a text mixed up with that of another
    // round would differ. For i = 7 the result is "afTime: 7000021 -7  1.00 burst wide 0x7
    // 0x1007". The count of size - 1 makes the destination the only real limit.
    const auto formatOnce = [](char* dest, size_t size, int i) {
        return snprintf_s(dest, size, size - 1, "afTime: %llu %lld %5.2f %s %ls %#x %p",
                          static_cast<unsigned long long>(i) * 1000003ULL, -static_cast<long long>(i), i / 7.0, "burst",
                          L"wide", static_cast<unsigned>(i), reinterpret_cast<void*>(0x1000 + i));
    };
    // Filled by this thread before any other starts and only read afterwards, which is why the
    // threads can share it without a lock.
    std::vector<std::string> expected(kRounds);
    for (int i = 0; i < kRounds; ++i) {
        char text[160];
        ASSERT_GT(formatOnce(text, sizeof(text), i), 0);
        expected[static_cast<size_t>(i)] = text;
    }
    // Each thread writes to its own element, so no lock is needed, and the gtest checks stay on
    // the main thread.
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The index t is captured by value, because the loop changes it while the threads run. The
        // other captures are references to locals that outlive the threads thanks to the joins
        // below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                char text[160];
                if (formatOnce(text, sizeof(text), i) < 0 || expected[static_cast<size_t>(i)] != text) {
                    ++mismatches[static_cast<size_t>(t)];
                }
            }
        });
    }
    // Joining comes before the counters are read; it makes each thread's writes visible here.
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(mismatches[static_cast<size_t>(t)], 0) << "thread " << t;
    }
}

}  // namespace

namespace {

// A floating conversion whose scratch block cannot be had has no known text:
// the call fails as on an overflow, under every entry point, and never reports
// the text without it.
TEST(BoundsCheckedPrintfAllocation, RefusedScratchFailsTheCall)
{
    // Without the refusal, kTruncated would return 63 here: the text has 2 + 602 + 1 = 605
    // characters and the destination 64 bytes. Its -1 and empty text therefore show that a failed
    // allocation isn't passed off as an ordinary cut.
    for (FormatEntry entry : test_support::kAllFormatEntries) {
        SCOPED_TRACE(test_support::FormatEntryName(entry));
        for (const bool longDouble : {false, true}) {
            SCOPED_TRACE(longDouble ? "long double" : "double");
            FormatDest dest(64);
            int result = 0;
            {
                // Kept in a scope of its own so that allocation works again before the comparisons
                // below, which build strings.
                test_support::AllocationFailure failure;
                result = longDouble
                             ? test_support::CallFormatEntry(entry, dest.Data(), dest.Size(), 32, "v=%.600Lf;", 1.5L)
                             : test_support::CallFormatEntry(entry, dest.Data(), dest.Size(), 32, "v=%.600f;", 1.5);
                // Shows that the conversion did ask for memory. Without this check the kSprintf
                // case would pass for the wrong reason, as the long text gives -1 there anyway.
                EXPECT_GT(failure.Refused(), 0u);
            }
            EXPECT_EQ(result, -1);
            EXPECT_EQ(dest.Text(), "");
            EXPECT_TRUE(dest.GuardsIntact());
        }
    }
}

// A double converted by the engine itself is padded in the destination, so a
// width beyond the frame's area needs no block.
TEST(BoundsCheckedPrintfAllocation, ExactConversionNeedsNoScratchBlock)
{
    FormatDest dest(kRoomyDest);
    // Created after the destination, so that only allocations made by the call itself are counted.
    test_support::AllocationCounter counter;
    // The sum is 600 for the padded -2.5, 1 for the bar and 19 for 0.10000000000000001.
    EXPECT_EQ(sprintf_s(dest.Data(), dest.Size(), "%600.1f|%.17g", -2.5, 0.1), 620);
    // Read before the text comparison, whose 596-character string needs the heap and would raise
    // the count.
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_EQ(dest.Text(), std::string(596, ' ') + "-2.5|0.10000000000000001");
}

// Widths and precisions far beyond a small destination: the call's memory
// stays within a fixed scratch and its result and bytes are those of the full
// text cut to the room (the first 15 bytes into 16).
struct BoundedWorkCase {
    const char* name;
    const char* format;  // one '*' argument, then the value
    // Serves as the width or the precision, depending on where the star stands in the format.
    int star;
    bool longDouble;
    // Holds the double rows as well; widening a double and casting it back gives the same value,
    // so 0.1 reaches the call unchanged.
    long double value;
    const char* kept;
};

constexpr size_t kSmallDest = 16;
constexpr size_t kFixedScratchLimit = 64 * 1024;
// The largest precisions that are formatted (bounds_checked.h).
constexpr int kLargestDoublePrecision = 214748011;
// The engine table uses the next value up for each type, 214748012 and 214743389, and expects
// those directives to print nothing. If the limits move, these constants and those rows have to
// move together.
constexpr int kLargestLongDoublePrecision = 214743388;

// The kept texts are the first 15 bytes of a text that would run to hundreds of millions of
// characters or more. Padding on the left by INT_MAX shows only spaces; with '-' the 8 characters
// of "1.500000" are followed by 7 spaces; with '0' the sign comes first and 14 zeros follow.
const BoundedWorkCase kBoundedWorkCases[] = {
    {"AlternateWidestWidth", "%#*f", INT_MAX, false, 1.5, "               "},
    {"LeftWidestWidth", "%-#*f", INT_MAX, false, 1.5, "1.500000       "},
    {"ZeroPadWidestWidth", "%0*f", INT_MAX, false, -1.5, "-00000000000000"},
    {"LargestPrecisionFixed", "%.*f", kLargestDoublePrecision, false, 1.5, "1.5000000000000"},
    {"LargestPrecisionExponent", "%.*e", kLargestDoublePrecision, false, 0.1, "1.0000000000000"},
    {"LargestPrecisionAlternateGeneral", "%#.*g", kLargestDoublePrecision, false, 0.1, "0.1000000000000"},
    {"LongDoubleWidestWidth", "%-*Lf", INT_MAX, true, 2.5L, "2.500000       "},
    {"LongDoubleLargestPrecision", "%.*Lf", kLargestLongDoublePrecision, true, 0.25L, "0.2500000000000"},
};

TEST(BoundsCheckedPrintfBoundedWork, HugeWidthsAndPrecisionsUseAFixedScratch)
{
    for (const BoundedWorkCase& row : kBoundedWorkCases) {
        SCOPED_TRACE(row.name);
        // kSnprintf is left out because the count passed below is 0, which would cut the text
        // before its first character.
        for (FormatEntry entry : {FormatEntry::kSprintf, FormatEntry::kTruncated}) {
            SCOPED_TRACE(test_support::FormatEntryName(entry));
            FormatDest dest(kSmallDest);
            // A new counter for each call, started after the destination exists, so one row's
            // allocations can't hide another's.
            test_support::AllocationCounter counter;
            // The two branches pass different types because the format fixes what is read: %f
            // takes a double and %Lf a long double, and a mismatch in a variadic call is
            // undefined.
            const int result =
                row.longDouble
                    ? test_support::CallFormatEntry(entry, dest.Data(), dest.Size(), 0, row.format, row.star, row.value)
                    : test_support::CallFormatEntry(entry, dest.Data(), dest.Size(), 0, row.format, row.star,
                                                    static_cast<double>(row.value));
            EXPECT_LE(counter.LargestSize(), kFixedScratchLimit);
            const bool keeps = entry == FormatEntry::kTruncated;
            EXPECT_EQ(result, keeps ? static_cast<int>(kSmallDest - 1) : -1);
            EXPECT_EQ(dest.Text(), keeps ? row.kept : "");
            EXPECT_TRUE(dest.GuardsIntact());
        }
    }
}

// Precisions past the last digit a value's type can have: the engine writes the
// zeros beyond it itself (before the exponent, kept by '#' in g), and the whole
// text is the platform's, in every rounding mode.
struct LongPrecisionCase {
    const char* format;
    bool longDouble;
    long double value;
};

// Each precision lies beyond the exact decimal expansion of its value. DBL_TRUE_MIN is 2 to the
// power -1074 and so has 1074 decimal places, which leaves 26 zeros to add at 1100. Two rows also
// mix in padding: -DBL_MAX with 1200 places takes 1208 characters and gets 92 spaces on the right,
// and -0.0 takes 1103 and gets 97 zeros after its sign. HUGE_VAL has no digits, so no zeros may be
// added.
const LongPrecisionCase kLongPrecisionCases[] = {
    {"%.1100f", false, DBL_TRUE_MIN},
    {"%#.1100f", false, 1.0},
    {"%.1100e", false, 0.1},
    {"%+-1300.1200E", false, -DBL_MAX},
    {"%.1100g", false, 0.1},
    {"%#.1100g", false, 0.1},
    {"%#.1100G", false, 1e300},
    {"%#.1100g", false, 1e-300},
    {"%01200.1100f", false, -0.0},
    {"%.1100e", false, HUGE_VAL},
    {"%.17000Lf", true, LDBL_TRUE_MIN},
    {"%.17000Le", true, LDBL_MAX},
    {"%#.17000Lg", true, 0.1L},
};

TEST(BoundsCheckedPrintfBoundedWork, PrecisionsPastTheLastDigitGiveThePlatformText)
{
    // Large enough for the longest rows, a little over 17000 characters; a new row with a higher
    // precision needs more room here, or both calls would report a cut differently.
    std::vector<char> expected(20000);
    FormatDest dest(expected.size());
    for (const int mode : {FE_TONEAREST, FE_UPWARD}) {
        SCOPED_TRACE(mode == FE_UPWARD ? "upward" : "to nearest");
        // Set before either text is made, so that the platform and the engine convert under the
        // same mode.
        std::fesetround(mode);
        for (const LongPrecisionCase& row : kLongPrecisionCases) {
            SCOPED_TRACE(row.format);
            const int length =
                row.longDouble ? snprintf(expected.data(), expected.size(), row.format, row.value)
                               : snprintf(expected.data(), expected.size(), row.format, static_cast<double>(row.value));
            const int result = row.longDouble
                                   ? sprintf_s(dest.Data(), dest.Size(), row.format, row.value)
                                   : sprintf_s(dest.Data(), dest.Size(), row.format, static_cast<double>(row.value));
            EXPECT_EQ(result, length);
            EXPECT_EQ(dest.Text(), std::string(expected.data()));
        }
    }
    // The rounding mode outlives the test, so it is put back for whatever runs next on this
    // thread. The EXPECT checks above don't leave the function on failure, so this line is still
    // reached.
    std::fesetround(FE_TONEAREST);
}

}  // namespace
