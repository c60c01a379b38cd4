// The exact conversion of short decimal texts: a floating field whose digits
// and exponent make an integer below 10^15 times a power of ten up to 10^22
// converts with one multiplication or division of two exactly held doubles,
// which rounds once, as the platform's strtod rounds, in every rounding mode.
#ifndef BOUNDS_CHECKED_DETAIL_SEC_EXACT_DECIMAL_H
#define BOUNDS_CHECKED_DETAIL_SEC_EXACT_DECIMAL_H

#include <cfloat>
#include <cstddef>
#include <cstdint>

#include "bounds_checked/detail/SecStringSource.h"

namespace bounds_checked::detail {

// One rounding per operation holds only where double arithmetic is carried out
// in double; an x87 build that evaluates in extended precision rounds twice.
constexpr bool kDoubleRoundsOnce = FLT_EVAL_METHOD == 0;

// Up to this many significant digits form an integer that a double holds.
constexpr int kExactSignificantDigits = 15;
// 10^0 .. 10^22 are held exactly.
constexpr double kExactPowersOfTen[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};
constexpr long long kExactPowerLimit =
    static_cast<long long>(sizeof kExactPowersOfTen / sizeof kExactPowersOfTen[0]) - 1;
// An exponent that grows past this cannot be brought back into range by
// the digits of any text the engine accepts; it stops growing there.
constexpr long long kExponentCeiling = 1000000000;

constexpr uint64_t kEveryByteLowNibble = 0x0F0F0F0F0F0F0F0Full;
constexpr uint64_t kEveryByteHighNibble = 0xF0F0F0F0F0F0F0F0ull;
constexpr uint64_t kEveryByteSix = 0x0606060606060606ull;
constexpr uint64_t kEveryByteThree = 0x3333333333333333ull;
constexpr uint64_t kEightDigitsScale = 100000000;
constexpr size_t kWordDigits = 8;

// Whether all eight bytes of the word are '0'..'9': each high nibble is 3,
// and stays 3 once 6 is added to the byte.
inline bool SecIsEightDigits(uint64_t word)
{
    return ((word & kEveryByteHighNibble) | (((word + kEveryByteSix) & kEveryByteHighNibble) >> 4)) == kEveryByteThree;
}

// The value of eight digit bytes, the first in the low bits: pairs, then
// fours, then the whole, each step one multiplication.
inline uint64_t SecEightDigitsValue(uint64_t word)
{
    constexpr uint64_t kPairs = 10 * (1ull << 8) + 1;
    constexpr uint64_t kFours = 100 * (1ull << 16) + 1;
    constexpr uint64_t kWhole = 10000 * (1ull << 32) + 1;
    word = ((word & kEveryByteLowNibble) * kPairs) >> 8;
    word = ((word & 0x00FF00FF00FF00FFull) * kFours) >> 16;
    return ((word & 0x0000FFFF0000FFFFull) * kWhole) >> 32;
}

// Takes the run of digits at text[*pos] (out of length bytes) into the
// mantissa and moves *pos past it: zeros before the first significant digit
// are passed over, significant ones are counted. False at a significant digit
// past kExactSignificantDigits: the text is not exact.
__attribute__((always_inline)) inline bool SecTakeExactDigits(const unsigned char* text, size_t length, size_t* pos,
                                                              uint64_t* mantissa, int* significant)
{
    size_t at = *pos;
    uint64_t value = *mantissa;
    int count = *significant;
    if (count == 0) {
        while (at < length && text[at] == '0') {
            ++at;
        }
    }
    // Past the zeros every digit is significant: eight of them are taken at a
    // time while they fit (a run whose second byte is no digit, as in "3.",
    // is not tried).
    for (; at + kWordDigits <= length && SecIsDecimalDigit(text[at + 1]); at += kWordDigits) {
        const uint64_t word = SecLoadWord(text + at);
        if (!SecIsEightDigits(word)) {
            break;
        }
        if (count + static_cast<int>(kWordDigits) > kExactSignificantDigits) {
            return false;
        }
        value = value * kEightDigitsScale + SecEightDigitsValue(word);
        count += static_cast<int>(kWordDigits);
    }
    for (; at < length && SecIsDecimalDigit(text[at]); ++at) {
        if (count == kExactSignificantDigits) {
            return false;
        }
        value = value * 10 + (text[at] - '0');
        ++count;
    }
    *pos = at;
    *mantissa = value;
    *significant = count;
    return true;
}

// Reads a floating text from the first length bytes of text with the grammar
// of a floating field: an optional sign, digits, an optional '.' and digits,
// and after at least one digit an optional 'e' or 'E', sign and digits. When
// that text converts exactly, sets *consumed to its length and *value to the
// correctly rounded double and returns true; otherwise returns false and sets
// nothing.
__attribute__((always_inline)) inline bool SecScanExactDecimal(const unsigned char* text, size_t length,
                                                               size_t* consumed, double* value)
{
    if (!kDoubleRoundsOnce) {
        return false;
    }
    size_t pos = 0;
    bool negative = false;
    if (pos < length && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    uint64_t mantissa = 0;
    int significant = 0;  // digits from the first nonzero one on
    size_t digitsEnd = pos;
    if (!SecTakeExactDigits(text, length, &digitsEnd, &mantissa, &significant)) {
        return false;
    }
    bool anyDigit = digitsEnd != pos;
    pos = digitsEnd;
    long long scale = 0;  // the power of ten the digits after '.' divide by
    if (pos < length && text[pos] == '.') {
        digitsEnd = ++pos;
        if (!SecTakeExactDigits(text, length, &digitsEnd, &mantissa, &significant)) {
            return false;
        }
        anyDigit = anyDigit || digitsEnd != pos;
        scale = static_cast<long long>(digitsEnd - pos);
        pos = digitsEnd;
    }
    if (!anyDigit) {
        return false;
    }
    long long exponent = 0;
    if (pos < length && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        bool exponentNegative = false;
        if (pos < length && (text[pos] == '+' || text[pos] == '-')) {
            exponentNegative = text[pos] == '-';
            ++pos;
        }
        for (; pos < length && SecIsDecimalDigit(text[pos]); ++pos) {
            if (exponent < kExponentCeiling) {
                exponent = exponent * 10 + (text[pos] - '0');
            }
        }
        if (exponentNegative) {
            exponent = -exponent;
        }
    }
    // The sign goes onto the integer before the one rounding, so a directed
    // rounding mode rounds the signed value, as strtod does.
    const double digits = negative ? -static_cast<double>(mantissa) : static_cast<double>(mantissa);
    const long long power = exponent - scale;
    if (mantissa == 0) {
        *value = digits;
    } else if (power >= 0 && power <= kExactPowerLimit) {
        *value = digits * kExactPowersOfTen[power];
    } else if (power < 0 && -power <= kExactPowerLimit) {
        *value = digits / kExactPowersOfTen[-power];
    } else {
        return false;
    }
    *consumed = pos;
    return true;
}

}  // namespace bounds_checked::detail

#endif
