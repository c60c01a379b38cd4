// sscanf_s and vsscanf_s: results, stored values and the bytes around every
// destination, for the field kinds, the integer finishing rules, scan sets,
// floating text and refused input.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bounds_checked/bounds_checked.h"
#include "bounds_checked/detail/SecStringSource.h"
#include "tests/support/AllocationCounter.h"

namespace {

// Feeds short texts and formats to the scanner and checks the returned count, the stored values
// and the bytes it had to leave alone. Most checks are table rows that a parameterised test turns
// into separately named cases; loops and single tests cover generated text, several destinations
// in one scan and failing calls. Destinations are filled with a known pattern or value before a
// scan, so a missing write and a stray write both show up. Two variadic helpers build the va_list
// that the engine and the clearing routine take. Tests that change the rounding mode put it back
// before they check results, because that mode outlives the test.
constexpr unsigned char kGuard = 0xA5;
// The guard byte repeated eight times, so a whole 64-bit slot can be filled and compared under a
// mask instead of byte by byte.
constexpr uint64_t kGuard64 = 0xA5A5A5A5A5A5A5A5ull;
// No row expects this number from its text, so finding it after a scan means nothing was stored.
// It is also exact as a long double, which lets the floating tests compare against it with ==.
constexpr int kUntouched = -555;

// ---- results and int fields ----

struct IntCase {
    const char* name;
    const char* text;
    const char* format;
    // The number of assigned fields, or -1. A suppressed field and %n do not add to it, so "12"
    // with "%d%n" gives 1 although two ints are stored.
    int result;
    int values[3];  // kUntouched where nothing may be stored
};

// The rows separate the failure results. A mismatch returns the count so far, as "abc" with "%d"
// gives 0; text that ends before anything was processed gives -1. A format error gives -1 even
// after a store, as "5 x" with "%d %%" does with 5 already written. Widths count signs and
// prefixes: "0x1F" with "%3x" takes "0x1" and leaves F, on which the next %d fails. In "078" the
// leading zero makes %i octal, so it stops after 7 and %d reads 8.
constexpr IntCase kIntCases[] = {
    {"Decimal", "42", "%d", 1, {42, kUntouched, kUntouched}},
    {"LeadingWhitespace", " \t\n\v\f\r-7", "%d", 1, {-7, kUntouched, kUntouched}},
    {"PlusSign", "+9", "%d", 1, {9, kUntouched, kUntouched}},
    {"TwoFields", "5 6", "%d%d", 2, {5, 6, kUntouched}},
    {"LiteralBetween", "5,6", "%d,%d", 2, {5, 6, kUntouched}},
    {"ConsumedCount", "12", "%d%n", 1, {12, 2, kUntouched}},
    {"ConsumedCountAfterWhitespace", "  12 x", "%d %n", 1, {12, 5, kUntouched}},
    {"EndOfInputAfterFirstField", "12", "%d %d", 1, {12, kUntouched, kUntouched}},
    {"IPrefixHex", "0x1A", "%i", 1, {26, kUntouched, kUntouched}},
    {"IPrefixOctal", "017", "%i", 1, {15, kUntouched, kUntouched}},
    {"IZeroAlone", "0", "%i", 1, {0, kUntouched, kUntouched}},
    {"INegativeHex", "-0x10", "%i", 1, {-16, kUntouched, kUntouched}},
    {"IOctalStopsAtEight", "078", "%i%d", 2, {7, 8, kUntouched}},
    {"XPrefix", "0x1A", "%x", 1, {26, kUntouched, kUntouched}},
    {"XUpperPrefixAndDigits", "0XfF", "%x", 1, {255, kUntouched, kUntouched}},
    {"XWithoutPrefix", "1a", "%x", 1, {26, kUntouched, kUntouched}},
    {"XPrefixWithoutDigitFails", "0xg", "%x", 0, {kUntouched, kUntouched, kUntouched}},
    {"XPrefixThenEnd", "0x", "%x", -1, {kUntouched, kUntouched, kUntouched}},
    {"XPrefixCountedInConsumed", " 0x1f z", "%x%n", 1, {31, 5, kUntouched}},
    {"IZeroThenEnd", "7 0", "%d %i%n", 2, {7, 0, 3}},
    {"SignThenLetter", "-a", "%d", 0, {kUntouched, kUntouched, kUntouched}},
    {"SignedFieldsAcrossWhitespace", "-1 +2\t-3", "%d%i%d", 3, {-1, 2, -3}},
    {"Octal", "777", "%o", 1, {511, kUntouched, kUntouched}},
    {"OctalStopsAtEight", "18", "%o%d", 2, {1, 8, kUntouched}},
    {"UpperCaseLetters", "9 8 17", "%D %U %O", 3, {9, 8, 15}},
    {"UpperCaseHex", "ff", "%X", 1, {255, kUntouched, kUntouched}},
    {"WidthSplitsDigits", "12345", "%3d%d", 2, {123, 45, kUntouched}},
    {"SignUsesWidth", "-56", "%2d%d", 2, {-5, 6, kUntouched}},
    {"SignWithWidthOneFails", "-5", "%1d", 0, {kUntouched, kUntouched, kUntouched}},
    {"PrefixUsesWidth", "0x1F", "%3x%d", 1, {1, kUntouched, kUntouched}},
    {"PrefixNeedsWidthThree", "0x1", "%2x", 0, {kUntouched, kUntouched, kUntouched}},
    {"ZeroWithWidthOneIsADigit", "0x1", "%1x", 1, {0, kUntouched, kUntouched}},
    {"SuppressedFieldTakesNoArgument", "1 2", "%*d %d", 1, {2, kUntouched, kUntouched}},
    {"SuppressedOnlyCountsAsProcessed", "5", "%*d%d", 0, {kUntouched, kUntouched, kUntouched}},
    {"EndBeforeFirstField", "5", "5%d", -1, {kUntouched, kUntouched, kUntouched}},
    {"LiteralMismatch", "5", "x%d", 0, {kUntouched, kUntouched, kUntouched}},
    {"NoDigit", "abc", "%d", 0, {kUntouched, kUntouched, kUntouched}},
    {"SignThenEnd", "-", "%d", -1, {kUntouched, kUntouched, kUntouched}},
    {"WhitespaceOnly", "   ", "%d", -1, {kUntouched, kUntouched, kUntouched}},
    {"ExplicitZeroWidthStops", "5", "%0d", 0, {kUntouched, kUntouched, kUntouched}},
    {"WidthWithLeadingZero", "123", "%02d", 1, {12, kUntouched, kUntouched}},
    {"PercentMatchesPercent", "5 % 6", "%d %% %d", 2, {5, 6, kUntouched}},
    {"PercentSkipsWhitespace", "5   %6", "%d%%%d", 2, {5, 6, kUntouched}},
    {"PercentMismatchIsFormatError", "5 x", "%d %%", -1, {5, kUntouched, kUntouched}},
    {"NonConversionLetterMatchesItself", "a5", "%a%d", 1, {5, kUntouched, kUntouched}},
    {"NonConversionLetterMismatch", "b5", "%a%d", -1, {kUntouched, kUntouched, kUntouched}},
    {"UnfinishedDirective", "5 ", "%d%", -1, {5, kUntouched, kUntouched}},
    {"WidthAtLimit", "7", "%214748369d", 1, {7, kUntouched, kUntouched}},
    {"WidthOverLimit", "7", "%2147483690d", -1, {kUntouched, kUntouched, kUntouched}},
    {"ModifiersIgnored", "7 8", "%Fd %Nd", 2, {7, 8, kUntouched}},
    {"I32KeepsInt", "-3", "%I32d", 1, {-3, kUntouched, kUntouched}},
    {"ConsumedCountAtEndOfInput", "abc", "%*s%n", 0, {3, kUntouched, kUntouched}},
    {"ConsumedCountAtStart", "abc", "%n", 0, {0, kUntouched, kUntouched}},
    {"SuppressedConsumedCount", "abc", "%*n%d", 0, {kUntouched, kUntouched, kUntouched}},
    {"FormatWhitespaceRuns", "1\n\n2", "%d \t %d", 2, {1, 2, kUntouched}},
    {"LiteralRuns", "iso=5 ev=-6", "iso=%d ev=%d", 2, {5, -6, kUntouched}},
    {"LiteralRunMismatchInside", "iso=5 ew=6", "iso=%d ev=%d", 1, {5, kUntouched, kUntouched}},
    {"LiteralRunCutByTheEnd", "5 ev", "%d ev=%d", 1, {5, kUntouched, kUntouched}},
    {"LiteralRunBeforeAnyField", "iso", "iso=%d", -1, {kUntouched, kUntouched, kUntouched}},
    {"LiteralRunThenCount", "ab", "ab%n", 0, {2, kUntouched, kUntouched}},
};

// The empty fixture carries nothing but the row type; each table has its own, since a
// value-parameterised fixture is bound to one parameter type.
class IntFieldTest : public testing::TestWithParam<IntCase> {};

TEST_P(IntFieldTest, StoresFieldsAndReturnsCount)
{
    const IntCase& row = GetParam();
    int values[3] = {kUntouched, kUntouched, kUntouched};
    // Three pointers are passed whatever the format asks for. Surplus variadic arguments are
    // ignored, so one call serves rows with zero to three fields, and the unused ints show whether
    // a field stored more than it should.
    const int result = sscanf_s(row.text, row.format, &values[0], &values[1], &values[2]);
    EXPECT_EQ(result, row.result);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(values[i], row.values[i]) << "destination " << i;
    }
}

// The row's name becomes part of the test name, so names within a table must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, IntFieldTest, testing::ValuesIn(kIntCases),
                         [](const testing::TestParamInfo<IntCase>& info) { return std::string(info.param.name); });

// ---- integer finishing and storage widths ----

// Each row stores into a guarded 64-bit slot: the low `bytes` bytes must hold
// `stored`, the rest keep the guard pattern.
struct StoreCase {
    const char* name;
    const char* text;
    const char* format;
    // The width of the object the format stores into, which decides how much of the slot may
    // change. Rows for long, size_t, ptrdiff_t and pointers use sizeof, so they follow the
    // platform.
    size_t bytes;
    // Compared after masking to the target's bytes, so a row may give a wider constant; a 32-bit
    // pointer would be checked against the low half of 0xFFFFFFFFFFFF0000.
    uint64_t stored;
    // The default lets the many one-field rows leave this out; it has to stay the last member for
    // that to read naturally in the table.
    int result = 1;  // 0 for %n, which is not counted
};

// The low 32 bits of -1 and also the largest unsigned int, so it serves signed and unsigned rows
// alike.
constexpr uint64_t kInt32AllOnes = 0xFFFFFFFFull;
constexpr uint64_t kInt64Max = 0x7FFFFFFFFFFFFFFFull;
// The bit pattern of -2^63, held unsigned because the slot is compared as unsigned bits.
constexpr uint64_t kInt64Min = 0x8000000000000000ull;
constexpr uint64_t kUint64Max = 0xFFFFFFFFFFFFFFFFull;

// Out-of-range numbers finish differently by target. A signed int keeps the low bits while the
// value fits 64 signed bits, so 2147483648 becomes 0x80000000; from 2^63 up it becomes -1, and
// below -2^63 it becomes 0. Unsigned int turns -4294967298 into all ones, whereas unsigned short
// negates and cuts it to 0xFFFE. The 64-bit targets saturate instead. For a char, 300 leaves 300 -
// 256 = 44. Leading zeros must not count towards overflow, which the rows with 0000 in front
// check.
constexpr StoreCase kStoreCases[] = {
    // int, signed
    {"IntMax", "2147483647", "%d", 4, 0x7FFFFFFF},
    {"IntPast2Pow31KeepsLowBits", "2147483648", "%d", 4, 0x80000000},
    {"IntAt2Pow32KeepsLowBits", "4294967296", "%d", 4, 0},
    {"IntBelow2Pow63KeepsLowBits", "9223372036854775807", "%d", 4, kInt32AllOnes},
    {"IntAt2Pow63IsMinusOne", "9223372036854775808", "%d", 4, kInt32AllOnes},
    {"IntPast2Pow64IsMinusOne", "18446744073709551616", "%d", 4, kInt32AllOnes},
    {"IntMin", "-2147483648", "%d", 4, 0x80000000},
    {"IntBelowMinKeepsLowBits", "-2147483649", "%d", 4, 0x7FFFFFFF},
    {"IntMinus2Pow32", "-4294967296", "%d", 4, 0},
    {"IntMinus2Pow63KeepsLowBits", "-9223372036854775808", "%d", 4, 0},
    {"IntBelowMinus2Pow63IsZero", "-9223372036854775809", "%d", 4, 0},
    {"IntNegativeOverflowIsZero", "-18446744073709551616", "%d", 4, 0},
    {"IWithoutPrefixSaturates", "9223372036854775808", "%i", 4, kInt32AllOnes},
    // int, unsigned
    {"UintMax", "4294967295", "%u", 4, kInt32AllOnes},
    {"UintAt2Pow32KeepsLowBits", "4294967296", "%u", 4, 0},
    {"UintAt2Pow63KeepsLowBits", "9223372036854775809", "%u", 4, 1},
    {"UintBelow2Pow64KeepsLowBits", "18446744073709551615", "%u", 4, kInt32AllOnes},
    {"UintPast2Pow64IsAllOnes", "18446744073709551616", "%u", 4, kInt32AllOnes},
    {"UintMinusOne", "-1", "%u", 4, kInt32AllOnes},
    {"UintMinus2Pow32Negates", "-4294967296", "%u", 4, 0},
    {"UintBelowMinus2Pow32IsAllOnes", "-4294967298", "%u", 4, kInt32AllOnes},
    {"UintNegativeOverflowIsAllOnes", "-18446744073709551616", "%u", 4, kInt32AllOnes},
    {"HexPast2Pow64IsAllOnes", "10000000000000000", "%x", 4, kInt32AllOnes},
    {"OctalPast2Pow64IsAllOnes", "2000000000000000000000", "%o", 4, kInt32AllOnes},
    {"OctalBelow2Pow64", "1777777777777777777777", "%o", 4, kInt32AllOnes},
    // short and char
    {"ShortPast2Pow15KeepsLowBits", "32768", "%hd", 2, 0x8000},
    {"ShortAt2Pow16", "65536", "%hd", 2, 0},
    {"ShortAt2Pow63IsAllOnes", "9223372036854775808", "%hd", 2, 0xFFFF},
    {"ShortBelowMinKeepsLowBits", "-32769", "%hd", 2, 0x7FFF},
    {"ShortMinus2Pow63", "-9223372036854775808", "%hd", 2, 0},
    {"ShortBelowMinus2Pow63IsZero", "-9223372036854775809", "%hd", 2, 0},
    {"UshortMinusOne", "-1", "%hu", 2, 0xFFFF},
    {"UshortBelowMinus2Pow32Negates", "-4294967298", "%hu", 2, 0xFFFE},
    {"UshortPast2Pow64IsAllOnes", "18446744073709551616", "%hu", 2, 0xFFFF},
    {"CharPast2Pow7", "128", "%hhd", 1, 0x80},
    {"CharAt2Pow8", "256", "%hhd", 1, 0},
    {"CharBelowMin", "-129", "%hhd", 1, 0x7F},
    {"CharNegativeOverflowIsZero", "-18446744073709551616", "%hhd", 1, 0},
    {"UcharPast2Pow64IsAllOnes", "18446744073709551616", "%hhu", 1, 0xFF},
    {"ThreeHsStayChar", "300", "%hhhd", 1, 44},
    {"WidthAfterModifier", "12345", "%h3d", 2, 123},
    // 64-bit, signed
    {"Int64Max", "9223372036854775807", "%lld", 8, kInt64Max},
    {"Int64At2Pow63Saturates", "9223372036854775808", "%lld", 8, kInt64Max},
    {"Int64PastUint64Saturates", "99999999999999999999", "%lld", 8, kInt64Max},
    {"Int64Min", "-9223372036854775808", "%lld", 8, kInt64Min},
    {"Int64BelowMinSaturates", "-9223372036854775809", "%lld", 8, kInt64Min},
    {"Int64NegativeOverflowSaturates", "-99999999999999999999", "%lld", 8, kInt64Min},
    {"Int64Past2Pow32", "4294967296", "%lld", 8, 0x100000000ull},
    // 64-bit, unsigned
    {"Uint64Max", "18446744073709551615", "%llu", 8, kUint64Max},
    {"Uint64PastMaxSaturates", "18446744073709551616", "%llu", 8, kUint64Max},
    {"Uint64MinusOne", "-1", "%llu", 8, kUint64Max},
    {"Uint64MinusMaxNegates", "-18446744073709551615", "%llu", 8, 1},
    {"Uint64NegativeOverflowSaturates", "-18446744073709551616", "%llu", 8, kUint64Max},
    {"Uint64BelowMaxAfterLeadingZeros", "0000018446744073709551614", "%llu", 8, kUint64Max - 1},
    {"Uint64PastMaxAfterLeadingZerosSaturates", "0000018446744073709551616", "%llu", 8, kUint64Max},
    {"Hex64PastMaxAfterLeadingZerosSaturates", "00010000000000000000", "%llx", 8, kUint64Max},
    {"Hex64BelowMaxAfterLeadingZeros", "0000fffffffffffffffe", "%llx", 8, kUint64Max - 1},
    {"Hex64Max", "ffffffffffffffff", "%llx", 8, kUint64Max},
    {"Hex64PastMaxSaturates", "0x10000000000000000", "%llx", 8, kUint64Max},
    // every 64-bit modifier
    {"LongIsLongSized", "4294967296", "%ld", sizeof(long), sizeof(long) == 8 ? 0x100000000ull : 0},
    {"LongDoubleLetterIs64Bit", "4294967296", "%Ld", 8, 0x100000000ull},
    {"IntmaxIs64Bit", "4294967296", "%jd", 8, 0x100000000ull},
    {"QuadIs64Bit", "4294967296", "%qd", 8, 0x100000000ull},
    {"PtrdiffIsPtrdiffSized", "4294967296", "%td", sizeof(ptrdiff_t), sizeof(ptrdiff_t) == 8 ? 0x100000000ull : 0},
    {"SizeIsSizeSized", "4294967296", "%zu", sizeof(size_t), sizeof(size_t) == 8 ? 0x100000000ull : 0},
    {"I64Is64Bit", "9223372036854775808", "%I64d", 8, kInt64Max},
    {"IBeforeDIs64Bit", "4294967296", "%Id", 8, 0x100000000ull},
    {"IBeforeXIs64Bit", "100000000", "%IX", 8, 0x100000000ull},
    {"IBeforeUIs64Bit", "18446744073709551615", "%Iu", 8, kUint64Max},
    {"LoneIIs64BitI", "0x100000000", "%I", 8, 0x100000000ull},
    {"I32StaysInt", "4294967296", "%I32d", 4, 0},
    // pointers take a whole pointer-sized value
    {"PointerWhole", "ffffffffffff0000", "%p", sizeof(void*), 0xFFFFFFFFFFFF0000ull},
    {"PointerRefusesPrefix", "0x1A", "%p", sizeof(void*), 0},
    {"PointerPast2Pow64Saturates", "10000000000000000", "%p", sizeof(void*), kUint64Max},
    {"LongPointerWhole", "ffffffffffff0000", "%lp", sizeof(void*), 0xFFFFFFFFFFFF0000ull},
    // with h or hh the storage width decides, as for the other letters
    {"ShortPointerKeepsLowBits", "ffffffffffff1234", "%hp", 2, 0x1234},
    {"CharPointerKeepsLowBits", "1ff", "%hhp", 1, 0xFF},
    {"ShortPointerPast2Pow64IsAllOnes", "10000000000000000", "%hp", 2, 0xFFFF},
    // consumed counts by storage width
    {"CountInt", "abc", "%*s%n", 4, 3, 0},
    // after the end of input only a literal %n still runs
    {"CountShortAtEndOfInputNotRun", "abc", "%*s%hn", 2, kGuard64 & 0xFFFF, 0},
    {"CountShort", "abc ", "%*s%hn", 2, 3, 0},
    {"CountChar", "abc ", "%*s%hhn", 1, 3, 0},
    {"CountLong", "abc ", "%*s%ln", sizeof(long), 3, 0},
    {"CountSize", "abc ", "%*s%zn", sizeof(size_t), 3, 0},
    {"CountI64StaysInt", "abc ", "%*s%I64n", 4, 3, 0},
};

class StoreWidthTest : public testing::TestWithParam<StoreCase> {};

TEST_P(StoreWidthTest, FinishesAndStoresOnlyTheTargetBytes)
{
    const StoreCase& row = GetParam();
    // One 64-bit slot stands in for each integer type. It is at least as wide as the widest target
    // here, so a store that is too wide changes guard bytes rather than other memory.
    uint64_t slot = kGuard64;
    EXPECT_EQ(sscanf_s(row.text, row.format, &slot), row.result);
    // Eight bytes are handled apart because shifting a 64-bit value by 64 is undefined. For two
    // bytes the mask is (1 << 16) - 1 = 0xFFFF.
    const uint64_t mask = row.bytes == 8 ? kUint64Max : (uint64_t{1} << (8 * row.bytes)) - 1;
    // Taking the target from the low bits of the slot relies on little-endian storage, where the
    // first bytes at &slot are the least significant ones.
    EXPECT_EQ(slot & mask, row.stored & mask);
    EXPECT_EQ(slot & ~mask, kGuard64 & ~mask) << "bytes past the target were written";
}

INSTANTIATE_TEST_SUITE_P(Table, StoreWidthTest, testing::ValuesIn(kStoreCases),
                         [](const testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

// ---- character, string and scan-set fields ----

constexpr size_t kDestBytes = 16;
// 2^31 is the first size refused for narrow text. The table uses it and the value one below it, so
// both sides of the boundary are pinned.
constexpr unsigned int kNarrowLimit = 0x80000000u;

struct TextCase {
    const char* name;
    const char* text;
    const char* format;
    unsigned int size;  // the size argument
    // An overflowing field is not counted, so a row whose destination is emptied expects 0 here,
    // not -1.
    int result;
    // May hold a NUL or be empty, so it is compared by length and not as a C string. An emptied
    // destination is written as "\0" with length 1.
    const char* written;   // the destination's first bytes afterwards
    // Includes the terminator where the field writes one: "abc" counts 4 bytes for %s but 3 for
    // %3c, which stores characters without a NUL.
    size_t writtenLength;  // how many; the rest must keep the guard
};

// A string or set needs room for its terminator: "abc" fits size 4, while "abcdef" in size 4
// leaves just a NUL and returns 0. A dash makes a range only between ascending ends. In "%[z-a]"
// the members are z, - and a, so "z-ab" stops at b; in "%[--0]" the range runs from 0x2D to 0x30
// and takes "-./0". The row with size 2^31 - 1 claims far more than the 16-byte buffer has, so its
// text must stay short.
constexpr TextCase kTextCases[] = {
    {"StringFits", "abcdef", "%s", 7, 1, "abcdef", 7},
    {"StringOverflowEmpties", "abcdef", "%s", 4, 0, "\0", 1},
    {"StringExactlyCapacity", "abc", "%s", 4, 1, "abc", 4},
    {"StringSkipsWhitespace", "  word rest", "%s", 8, 1, "word", 5},
    {"StringWidth", "abcdef", "%2s", 8, 1, "ab", 3},
    {"StringEndsAtWhitespace", "ab\tcd", "%s", 8, 1, "ab", 3},
    {"StringSizeZeroStops", "abc", "%s", 0, 0, "", 0},
    {"StringSizeOverLimitStops", "abc", "%s", kNarrowLimit, 0, "", 0},
    {"StringSizeJustBelowLimit", "abc", "%s", kNarrowLimit - 1, 1, "abc", 4},
    {"NarrowHS", "abc", "%hS", 8, 1, "abc", 4},
    {"CharOne", "ab", "%c", 1, 1, "a", 1},
    {"CharKeepsWhitespace", " x", "%c", 1, 1, " ", 1},
    {"CharWidthOverflowEmpties", "abc", "%3c", 2, 0, "\0", 1},
    {"CharWidthFits", "abc", "%3c", 3, 1, "abc", 3},
    {"CharShortTextCounts", "ab", "%5c", 8, 1, "ab", 2},
    {"NarrowHC", "ab", "%hC", 1, 1, "a", 1},
    {"SetRange", "abc", "%[a-b]", 8, 1, "ab", 3},
    {"SetInverted", "abc", "%[^c]", 8, 1, "ab", 3},
    {"SetInvertedTakesWhitespace", "a b\n", "%[^\n]", 8, 1, "a b", 4},
    {"SetKeepsLeadingWhitespace", " ab", "%[ab]", 8, 0, "", 0},
    {"SetBracketFirst", "]]x", "%[]]", 8, 1, "]]", 3},
    {"SetBracketAfterCaret", "ab]", "%[^]]", 8, 1, "ab", 3},
    {"SetDashFirst", "-a-b", "%[-a]", 8, 1, "-a-", 4},
    {"SetDashLast", "a-b", "%[a-]", 8, 1, "a-", 3},
    {"SetReversedRangeIsPlain", "z-ab", "%[z-a]", 8, 1, "z-a", 4},
    {"SetDashAfterRangeIsPlain", "c-dx", "%[a-c-d]", 8, 1, "c-d", 4},
    {"SetEqualEndsIsPlain", "a-b", "%[a-a]", 8, 1, "a-", 3},
    {"SetWidth", "aaaa", "%2[a]", 8, 1, "aa", 3},
    {"SetOverflowEmpties", "aaaa", "%[a]", 3, 0, "\0", 1},
    {"SetNoMemberStops", "xyz", "%[a]", 8, 0, "", 0},
    {"SetUnterminatedEmpties", "abc", "%[abc", 8, 0, "\0", 1},
    {"SetUnterminatedAfterDash", "abc", "%[a-", 8, 0, "\0", 1},
    {"SetRangeUnterminated", "abc", "%[a-c", 8, 0, "\0", 1},
    {"SetRangeThenMembers", "abxcd", "%[a-cx]", 8, 1, "abxc", 5},
    {"SetRangeFromBracket", "]^_`ab", "%[]-a]", 8, 1, "]^_`a", 6},
    {"SetRangeFromDash", "-./0a", "%[--0]", 8, 1, "-./0", 5},
    {"SetRangeOfHighBytes", "\xC3\xA9z", "%[\x80-\xFF]", 8, 1, "\xC3\xA9", 3},
    {"CurlyBraceStops", "abc", "%{a]", 8, 0, "", 0},
    {"CurlyBraceSkipsWhitespaceToTheEnd", "  ", "%{", 8, -1, "", 0},
    {"SetHighBytes", "\xC3\xA9z", "%[\xA9\xC3]", 8, 1, "\xC3\xA9", 3},
};

// A row describes one destination followed by one size; scans with several text fields are tested
// separately further down.
class TextFieldTest : public testing::TestWithParam<TextCase> {};

TEST_P(TextFieldTest, StoresWithinSize)
{
    const TextCase& row = GetParam();
    unsigned char dest[kDestBytes];
    std::memset(dest, kGuard, sizeof dest);
    // The size follows its pointer in the argument list, as the text conversions read them.
    // Numeric conversions take no such argument.
    EXPECT_EQ(sscanf_s(row.text, row.format, dest, row.size), row.result);
    EXPECT_EQ(std::memcmp(dest, row.written, row.writtenLength), 0);
    // Starts right after the expected bytes, so with writtenLength 0 the whole buffer must still
    // hold the guard. This is how the rows for a refused size or a set without a match prove that
    // nothing was written.
    for (size_t i = row.writtenLength; i < kDestBytes; ++i) {
        EXPECT_EQ(dest[i], kGuard) << "byte " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TextFieldTest, testing::ValuesIn(kTextCases),
                         [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// Sets of one ASCII range and of every byte but one are tested eight bytes at
// a time: the run must end at the first byte outside the set wherever that byte
// falls in a word, and at the width, as the platform ends it. Each row gives the
// formats, the bytes a run is made of (cycled) and the bytes that stop it.
struct WordRunCase {
    const char* name;
    // Width 63 leaves one byte of a 64-byte buffer for the terminator and is longer than the
    // longest generated text, so there the stop byte ends the run. Width 13 ends the run five
    // bytes into the second group of eight.
    std::vector<const char*> formats;
    std::string members;
    // Built with an explicit length where NUL is one of the stops; from a plain literal the string
    // would end before it.
    std::string stops;
};

TEST(ScanSetWordRuns, RunEndsAtTheFirstByteOutsideTheSet)
{
    // The bytes sit where an eight-at-a-time test is easiest to get wrong. For a-z the stops are
    // 0x60 and 0x7B, just outside the ends, and 0xE1, which is 'a' with the high bit set. For the
    // comma, 0x2C, the members include its neighbours + and -, and for the newline, 0x0A, they
    // include 0x0B.
    const WordRunCase cases[] = {
        {"Range", {"%63[a-z]", "%13[a-z]", "%63[a-z]%c"}, "ahovcjqxelszgnubipw", std::string("`{\xE1\x80 ")},
        // A NUL stop ends the text itself.
        {"AllButComma", {"%63[^,]", "%13[^,]", "%63[^,]%c"}, "a ;+\xFF\x80\t-z\x01", std::string(",\0", 2)},
        {"AllButNewline", {"%63[^\n]", "%63[^\n]%c"}, "line \r\x0B\xC3\xA9", std::string("\n\0", 2)},
    };
    for (const WordRunCase& row : cases) {
        // Lengths 1 to 24 span three groups of eight, so the stop byte falls on each position
        // within a group, including the first byte of the next one.
        for (size_t length = 1; length <= 24; ++length) {
            for (const char stop : row.stops) {
                for (const char* format : row.formats) {
                    std::string text;
                    for (size_t i = 0; i < length; ++i) {
                        const char member = row.members[i % row.members.size()];
                        // A stop among the members would end the run early.
                        text += row.stops.find(member) == std::string::npos ? member : 'm';
                    }
                    text += stop;
                    // The z's belong to all three sets, so a run that missed the stop byte would
                    // go on into them and come out longer than expected. After a NUL stop they lie
                    // beyond the end of the C string and are not read.
                    text += "zz";
                    SCOPED_TRACE(std::string(row.name) + " " + format + " over " + std::to_string(length) +
                                 " bytes, stop " + std::to_string(static_cast<unsigned char>(stop)));
                    // Both sides start zeroed, so a field that stores nothing still leaves
                    // comparable, terminated strings, and the following character stays 0 in both
                    // when %c has nothing to read.
                    char expected[64] = {};
                    char expectedNext = 0;
                    const int expectedResult = std::sscanf(text.c_str(), format, expected, &expectedNext);
                    char got[64] = {};
                    char gotNext = 0;
                    // Unlike the platform's call, this one needs a size after each text
                    // destination, including 1 for the single character. Formats without %c leave
                    // the last pair unread.
                    EXPECT_EQ(sscanf_s(text.c_str(), format, got, 64u, &gotNext, 1u), expectedResult);
                    EXPECT_STREQ(got, expected);
                    EXPECT_EQ(gotNext, expectedNext);
                }
            }
        }
    }
}

TEST(TextFieldSequence, OverflowKeepsEarlierFieldsAndEndsTheScan)
{
    char first[8];
    char second[4];
    int after = kUntouched;
    // "cdefg" needs six bytes with its terminator and has four. The second field is emptied, the
    // count stays at 1 and the 5 that follows is never stored.
    EXPECT_EQ(sscanf_s("ab cdefg 5", "%s %s %d", first, 8u, second, 4u, &after), 1);
    EXPECT_STREQ(first, "ab");
    EXPECT_EQ(second[0], '\0');
    EXPECT_EQ(after, kUntouched);
}

TEST(TextFieldSequence, SizeZeroReturnsFieldsAssignedBefore)
{
    int number = 0;
    char word[4] = "xyz";
    // With size zero there is no byte that may be written, not even a terminator, so word must
    // keep "xyz". The result still reports the number stored before it.
    EXPECT_EQ(sscanf_s("1 abc", "%d %s", &number, word, 0u), 1);
    EXPECT_EQ(number, 1);
    EXPECT_STREQ(word, "xyz");
}

TEST(TextFieldSequence, SuppressedFieldsTakeNoPointerOrSize)
{
    char word[8];
    // If a suppressed field took an argument, word and its size would be used up before %s. The
    // blank before the set matters too, because a scan set does not skip whitespace by itself.
    EXPECT_EQ(sscanf_s("skip a-b keep", "%*s %*[a-z-] %s", word, 8u), 1);
    EXPECT_STREQ(word, "keep");
}

// ---- floating fields ----

enum class FloatKind { kFloat, kDouble, kLongDouble };

struct FloatCase {
    const char* name;
    const char* text;
    const char* format;
    // The C type the slot is read back as. It is not looked at when the row's result is not 1, so
    // failing rows may name either type.
    FloatKind kind;
    int result;
    long double value;  // compared after conversion to the kind
};

// The text is collected under the width before it is converted, so "2e10" with "%3lf" is read as
// "2e1" and gives 20. A lone dot returns 0 when text follows and -1 when it ends the input. An
// exponent without digits is dropped, so "7e" is 7, while "e5" has no mantissa digit and fails. A
// value too large for float, such as 1e300, is stored as infinity and still counts as a field.
constexpr FloatCase kFloatCases[] = {
    {"FloatExponent", "1.5e3", "%f", FloatKind::kFloat, 1, 1500.0L},
    {"DoubleExponent", "1.5e3", "%lf", FloatKind::kDouble, 1, 1500.0L},
    {"LongDoubleExponent", "1.5e3", "%Lf", FloatKind::kLongDouble, 1, 1500.0L},
    {"LongDoubleByLL", "0.1", "%llf", FloatKind::kLongDouble, 1, 0.1L},
    {"FractionOnly", ".5", "%f", FloatKind::kFloat, 1, 0.5L},
    {"LoneDotFails", ". 1", "%f", FloatKind::kFloat, 0, 0},
    {"LoneDotAtEndOfInput", ".", "%f", FloatKind::kFloat, -1, 0},
    {"Negative", "-2.25", "%lf", FloatKind::kDouble, 1, -2.25L},
    {"PlusDropped", "+2.25", "%lf", FloatKind::kDouble, 1, 2.25L},
    {"UpperExponent", "1E-2", "%lf", FloatKind::kDouble, 1, 0.01L},
    {"ExponentPlus", "1e+2", "%lf", FloatKind::kDouble, 1, 100.0L},
    {"ExponentWithoutDigits", "7e", "%lf", FloatKind::kDouble, 1, 7.0L},
    {"ExponentNeedsMantissaDigit", "e5", "%lf", FloatKind::kDouble, 0, 0},
    {"TrailingDot", "3.", "%lf", FloatKind::kDouble, 1, 3.0L},
    {"Width", "1.2345", "%3lf", FloatKind::kDouble, 1, 1.2L},
    {"SignUsesWidth", "-12", "%2lf", FloatKind::kDouble, 1, -1.0L},
    {"SignAloneInWidthFails", "-1", "%1lf", FloatKind::kDouble, 0, 0},
    {"WidthEndsInExponent", "2e10", "%3lf", FloatKind::kDouble, 1, 20.0L},
    {"InfinityIsNotCollected", "inf", "%lf", FloatKind::kDouble, 0, 0},
    {"ShortStorageIsFloat", "0.1", "%hf", FloatKind::kFloat, 1, 0.1L},
    {"UpperLetters", "0.5", "%G", FloatKind::kFloat, 1, 0.5L},
    {"UpperF", "2.5", "%F", FloatKind::kFloat, 1, 2.5L},
    {"UpperFDouble", "2.5", "%lF", FloatKind::kDouble, 1, 2.5L},
    {"UpperFLongDouble", "2.5", "%LF", FloatKind::kLongDouble, 1, 2.5L},
    {"FBeforeALetterIsSkipped", "2.5", "%FLf", FloatKind::kLongDouble, 1, 2.5L},
    {"FBeforeFIsSkipped", "2.5", "%FF", FloatKind::kFloat, 1, 2.5L},
    {"ELetter", "0.25", "%le", FloatKind::kDouble, 1, 0.25L},
    {"GLetter", "64", "%lg", FloatKind::kDouble, 1, 64.0L},
    {"FloatOverflowIsInfinity", "1e300", "%f", FloatKind::kFloat, 1, static_cast<long double>(HUGE_VALF)},
};

class FloatFieldTest : public testing::TestWithParam<FloatCase> {};

TEST_P(FloatFieldTest, StoresTheKindOfTheStorageWidth)
{
    const FloatCase& row = GetParam();
    // Large and aligned enough for a float, a double or a long double, with guard bytes left over
    // after the value.
    alignas(16) unsigned char slot[32];
    std::memset(slot, kGuard, sizeof slot);
    EXPECT_EQ(sscanf_s(row.text, row.format, slot), row.result);
    // Stays 0 when no field is assigned, so the final loop then requires the entire slot to be
    // untouched.
    size_t bytes = 0;
    if (row.result == 1) {
        switch (row.kind) {
        case FloatKind::kFloat: {
            float value = 0;
            // Copying the bytes out reads the value without treating a character array as an
            // object of another type.
            std::memcpy(&value, slot, sizeof value);
            EXPECT_EQ(value, static_cast<float>(row.value));
            bytes = sizeof value;
            break;
        }
        case FloatKind::kDouble: {
            double value = 0;
            std::memcpy(&value, slot, sizeof value);
            EXPECT_EQ(value, static_cast<double>(row.value));
            bytes = sizeof value;
            break;
        }
        case FloatKind::kLongDouble: {
            long double value = 0;
            std::memcpy(&value, slot, sizeof value);
            EXPECT_EQ(value, row.value);
            // Counts the full size of the type, padding included. An x87 long double has ten value
            // bytes in a larger object, so the guard check starts only after the padding.
            bytes = sizeof value;
            break;
        }
        }
    }
    for (size_t i = bytes; i < sizeof slot; ++i) {
        EXPECT_EQ(slot[i], kGuard) << "byte " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FloatFieldTest, testing::ValuesIn(kFloatCases),
                         [](const testing::TestParamInfo<FloatCase>& info) { return std::string(info.param.name); });

// Floating text around the 350-byte frame area: 349 characters fit with their
// terminator, longer ones move to the heap and keep growing.
TEST(FloatFieldLongText, CollectsTextAcrossTheFrameArea)
{
    // Each length counts the characters of the number itself, including its "0.", and leaves out
    // the terminator and the tail.
    for (size_t length : {349u, 350u, 351u, 701u, 702u, 5000u}) {
        SCOPED_TRACE(length);
        std::string text = "0." + std::string(length - 2, '3');
        const std::string withTail = text + " 7";
        double value = 0;
        int count = 0;
        int tail = 0;
        // %n and the tail show that the whole number was consumed and no more: the count must
        // equal length, and the next field must find the 7. The result is 2 because %n is not
        // counted.
        EXPECT_EQ(sscanf_s(withTail.c_str(), "%lf%n %d", &value, &count, &tail), 2);
        EXPECT_EQ(value, std::strtod(text.c_str(), nullptr));
        EXPECT_EQ(count, static_cast<int>(length));
        EXPECT_EQ(tail, 7);
    }
}

// Text that outgrows the frame area while no memory can be had fails its field:
// the scan ends with the fields assigned before it.
// A refused heap buffer fails the field wherever the text is collected: long
// double fields, and double fields outside rounding to nearest (a 400-digit
// text is not exact).
TEST(FloatFieldLongText, RefusedGrowthFailsTheField)
{
    struct Row {
        const char* format;
        // Set before the scan and restored after it, since the mode decides whether a double field
        // needs the collected text.
        int rounding;
    };
    constexpr Row kRows[] = {{"%d %Lf %d", FE_TONEAREST}, {"%d %lf %d", FE_UPWARD}};
    const std::string text = "5 0." + std::string(400, '3') + " 7";
    const int saved = std::fegetround();
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.format);
        int first = 0;
        // A long double is big enough for either row's target type. Nothing should be stored, so
        // comparing the whole object with the initial value works for the %lf row as well.
        long double value = kUntouched;
        int tail = kUntouched;
        int result = 0;
        size_t refused = 0;
        ASSERT_EQ(std::fesetround(row.rounding), 0);
        {
            // Lives in its own block around the scan, so it is gone before the assertions below,
            // which may allocate memory themselves. The refusal count has to be read while the
            // object still exists.
            test_support::AllocationFailure failure;
            result = sscanf_s(text.c_str(), row.format, &first, &value, &tail);
            refused = failure.Refused();
        }
        std::fesetround(saved);
        // Proves that the scan really asked for memory and was turned down. Without this, a field
        // that failed for some other reason would pass the remaining checks.
        EXPECT_GT(refused, 0u);
        // The 5 was assigned before the failing field, so the result is 1 and not an error, and
        // the 7 after the long number is never reached.
        EXPECT_EQ(result, 1);
        EXPECT_EQ(first, 5);
        EXPECT_EQ(value, kUntouched);
        EXPECT_EQ(tail, kUntouched);
    }
}

// The floating text stops growing short of 190 million characters: a text of
// that many zeros before its digits fails the field on every path, the exact
// one (zeros and a 1), std::from_chars' (zeros and 17 digits) and the
// collecting one.
TEST(FloatFieldLongText, GrowthLimitHoldsOnEveryPath)
{
    // The zeros add nothing to the value, so a converter that skipped them could accept the text.
    // The limit has to count them as characters all the same.
    constexpr size_t kZeros = 190000000;
    const std::string exact = std::string(kZeros, '0') + "1";
    const std::string longer = std::string(kZeros, '0') + "12345678901234567";
    struct Row {
        const char* name;
        // A pointer, so that the rows share two texts of about 190 MB each instead of copying
        // them.
        const std::string* text;
        const char* format;
        int rounding;
    };
    const Row rows[] = {
        {"exact", &exact, "%lf", FE_TONEAREST},
        {"from_chars", &longer, "%lf", FE_TONEAREST},
        {"exact, float, upward", &exact, "%f", FE_UPWARD},
        {"collected", &exact, "%Lf", FE_TONEAREST},
    };
    const int saved = std::fegetround();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Receives a float, a double or a long double depending on the row. Since a failed field
        // stores nothing, one comparison at the end fits the three types.
        long double value = kUntouched;
        ASSERT_EQ(std::fesetround(row.rounding), 0);
        const int result = sscanf_s(row.text->c_str(), row.format, &value);
        std::fesetround(saved);
        // The result is 0 and not -1: there was text to read, but the field could not be accepted.
        EXPECT_EQ(result, 0);
        EXPECT_EQ(value, kUntouched);
    }
}

TEST(FloatFieldLongText, LongFieldsInOneScanEachStartAfresh)
{
    const std::string big = "1" + std::string(600, '0');
    // 1 followed by 600 zeros is past the range of double, and e-600 brings it back to exactly 1.
    // The result is right only if mantissa and exponent are converted together. The short second
    // field would go wrong if text from the first were still in use.
    const std::string text = big + "e-600 " + "2.5";
    double first = 0;
    double second = 0;
    EXPECT_EQ(sscanf_s(text.c_str(), "%lf %lf", &first, &second), 2);
    EXPECT_EQ(first, 1.0);
    EXPECT_EQ(second, 2.5);
}

// ---- refused input ----

TEST(RefusedInput, NullTextOrFormat)
{
    int value = kUntouched;
    EXPECT_EQ(sscanf_s(nullptr, "%d", &value), -1);
    EXPECT_EQ(sscanf_s("1", nullptr, &value), -1);
    // One check covers both calls, as either of them would have changed value by storing a number.
    EXPECT_EQ(value, kUntouched);
}

// The engine takes a va_list, which can only be made inside a variadic function. The source is
// passed by pointer so that callers can see how far the scan moved it.
int InputWithArgs(SecStringSource* source, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = SecInputS(source, format, args);
    va_end(args);
    return result;
}

// The engine's own entry point refuses a null source or format instead of
// reading through it, and leaves the source where it was.
TEST(RefusedInput, EngineNullSourceOrFormat)
{
    int value = kUntouched;
    EXPECT_EQ(InputWithArgs(nullptr, "%d", &value), -1);
    // The length leaves out the terminator, so m_remaining starts at 2, the number of characters
    // still to be read.
    SecStringSource source = bounds_checked::detail::SecMakeStringSource("12", 2);
    EXPECT_EQ(InputWithArgs(&source, nullptr, &value), -1);
    EXPECT_EQ(value, kUntouched);
    EXPECT_EQ(source.m_remaining, 2);
    // Scanning the same source again and getting 12 confirms that the refused call consumed
    // nothing and left the source usable.
    EXPECT_EQ(InputWithArgs(&source, "%d", &value), 1);
    EXPECT_EQ(value, 12);
}

// A run of literal format bytes consumes what it matched and gives back the
// byte that differs, so the source stands after the matched bytes.
TEST(EngineSource, LiteralRunLeavesTheSourceAfterWhatMatched)
{
    struct Row {
        const char* text;
        const char* format;
        int result;
        // Characters left in the source after the scan, which tells a byte given back from one
        // that was lost.
        int remaining;
    };
    // With "abx" the a and b are consumed and x is given back, leaving 1. With "ab" the text ends
    // inside the run, so the result is -1 and nothing is left. With "xbc" the very first byte
    // differs, so all 3 remain.
    constexpr Row kRows[] = {
        {"abx", "abc", 0, 1},
        {"ab", "abc", -1, 0},
        {"abc7", "abc", 0, 1},
        {"xbc", "abc", 0, 3},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(std::string(row.format) + " over " + row.text);
        SecStringSource source =
            bounds_checked::detail::SecMakeStringSource(row.text, static_cast<int>(std::strlen(row.text)));
        // No destinations are passed because these formats contain no conversion.
        EXPECT_EQ(InputWithArgs(&source, row.format), row.result);
        EXPECT_EQ(source.m_remaining, row.remaining);
    }
}

TEST(RefusedInput, NullDestinationIsAnError)
{
    struct NullCase {
        const char* name;
        const char* text;
        const char* format;
    };
    constexpr NullCase kCases[] = {
        // clang-format off
        {"Integer", "5", "%d"},          {"IntegerBeforeMoreText", "5 x", "%d"},
        {"Float", "1.5 x", "%f"},        {"Count", "x", "%n"},
        {"String", "ab", "%s"},          {"Char", "ab", "%c"},
        // clang-format on
        {"Set", "ab", "%[a]"},
    };
    for (const NullCase& row : kCases) {
        SCOPED_TRACE(row.name);
        // The 8 is the size for the text conversions; the numeric ones and %n leave it unread. A
        // null destination is an error even for %n, which would not have been counted anyway.
        EXPECT_EQ(sscanf_s(row.text, row.format, nullptr, 8u), -1);
    }
}

TEST(RefusedInput, NullDestinationAtEndOfInputReportsFieldsAssigned)
{
    int first = kUntouched;
    // The second number ends exactly where the text ends, so the scan reports the one field
    // already assigned. In the call below a blank still follows the number, and the same null
    // pointer gives -1.
    EXPECT_EQ(sscanf_s("5 6", "%d %d", &first, nullptr), 1);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(sscanf_s("5 6 ", "%d %d", &first, nullptr), -1);
}

// Empty text: the first %c, %s or %[ destination is emptied, nothing else.
TEST(RefusedInput, EmptyTextEmptiesTheFirstStringDestination)
{
    struct ClearCase {
        const char* name;
        const char* format;
        unsigned int size;
        // False means the first byte must keep the guard as well, so the call may not touch the
        // buffer at all.
        bool emptied;
    };
    // Literals before the first conversion are passed over, as in "x %s", but a suppressed first
    // field ends the search, so in "%*s%s" the second field's buffer is left alone. An
    // unterminated set is left alone too, although the same mistake empties the destination when
    // there is text to scan.
    constexpr ClearCase kCases[] = {
        {"String", "%s", 8, true},
        {"StringAfterLiteral", "x %s", 8, true},
        {"Char", "%c", 8, true},
        {"Set", "%[a-z]", 8, true},
        {"UnterminatedSet", "%[a-z", 8, false},
        {"Suppressed", "%*s%s", 8, false},
        {"Integer", "%d", 8, false},
        {"SizeZero", "%s", 0, false},
        {"InvalidDirective", "%2147483690s", 8, false},
        {"NoConversion", "abc", 8, false},
    };
    for (const ClearCase& row : kCases) {
        SCOPED_TRACE(row.name);
        char dest[8];
        std::memset(dest, kGuard, sizeof dest);
        EXPECT_EQ(sscanf_s("", row.format, dest, row.size), -1);
        // The guard is cast because plain char may be signed: 0xA5 then reads back as -91, which
        // would not equal 165.
        EXPECT_EQ(dest[0], row.emptied ? '\0' : static_cast<char>(kGuard));
        // Starts at 1 because emptying means a single NUL at the front, not clearing the buffer to
        // its full size.
        for (size_t i = 1; i < sizeof dest; ++i) {
            EXPECT_EQ(static_cast<unsigned char>(dest[i]), kGuard);
        }
    }
}

// Builds the va_list for the clearing routine so that it can be tested without a scan around it.
// The caller has to pass a pointer and a size in the order the format would use them.
void ClearWithArgs(const char* text, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    SecClearDestBuf(text, format, args);
    va_end(args);
}

TEST(RefusedInput, ClearDestBufOnTextEmptiesOnlyStrings)
{
    struct ClearCase {
        const char* format;
        // How many leading bytes become zero: one for narrow text, a whole wchar_t for wide text,
        // and none where text that is not empty leaves the destination alone.
        size_t zeroedBytes;
    };
    // clang-format off
    constexpr ClearCase kCases[] = {{"%s", 1}, {"%S", sizeof(wchar_t)}, {"%ls", sizeof(wchar_t)},
                                    {"%c", 0},  {"%[a]", 0}};
    // clang-format on
    for (const ClearCase& row : kCases) {
        SCOPED_TRACE(row.format);
        // Aligned for wchar_t because the wide rows write one into this byte array. A size of 2
        // fits the eight bytes whether it counts narrow characters or four-byte wide ones.
        alignas(wchar_t) unsigned char dest[8];
        std::memset(dest, kGuard, sizeof dest);
        ClearWithArgs("some text", row.format, dest, 2u);
        for (size_t i = 0; i < sizeof dest; ++i) {
            EXPECT_EQ(dest[i], i < row.zeroedBytes ? 0 : kGuard) << "byte " << i;
        }
    }
}

TEST(RefusedInput, ClearDestBufIgnoresNullPointersAndSizeZero)
{
    char dest[4] = "abc";
    // Each call takes away one thing that clearing needs: the destination, the room or the format.
    // The first passes if it returns without writing through null; the other two must leave dest
    // as it was, which the single check at the end covers.
    ClearWithArgs("", "%s", nullptr, 4u);
    ClearWithArgs(nullptr, "%s", dest, 0u);
    ClearWithArgs("", nullptr, dest, 4u);
    EXPECT_STREQ(dest, "abc");
}

}  // namespace
