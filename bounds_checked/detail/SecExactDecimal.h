// The exact conversion of short decimal texts: a floating field whose digits
// and exponent make an integer below 10^15 times a power of ten up to 10^22
// converts with one multiplication or division of two exactly held doubles,
// which rounds once, as the platform's strtod rounds. Every other text goes to
// strtod.
#ifndef BOUNDS_CHECKED_DETAIL_SEC_EXACT_DECIMAL_H
#define BOUNDS_CHECKED_DETAIL_SEC_EXACT_DECIMAL_H

#include <cfloat>
#include <cstddef>
#include <cstdint>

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
constexpr long long kExactPowerLimit = static_cast<long long>(sizeof kExactPowersOfTen / sizeof kExactPowersOfTen[0]) - 1;
// An exponent that grows past this can no longer be brought back into range by
// the digits of any text the engine accepts; it stops growing there.
constexpr long long kExponentCeiling = 1000000000;

inline bool IsDecimalByte(unsigned char ch)
{
    return ch >= '0' && ch <= '9';
}

// Reads a floating text from the first length bytes of text with the grammar
// of a floating field: an optional sign, digits, an optional '.' and digits,
// and after at least one digit an optional 'e' or 'E', sign and digits. When
// that text converts exactly, sets *consumed to its length and *value to the
// correctly rounded double and returns true; otherwise returns false and sets
// nothing.
inline bool SecScanExactDecimal(const unsigned char* text, size_t length, size_t* consumed, double* value)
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
    int significant = 0;   // digits from the first nonzero one on
    bool anyDigit = false;
    long long scale = 0;   // the power of ten the digits after '.' divide by
    const auto takeDigits = [&](bool fraction) {
        for (; pos < length && IsDecimalByte(text[pos]); ++pos) {
            anyDigit = true;
            const unsigned digit = text[pos] - '0';
            if (significant > 0 || digit != 0) {
                ++significant;
                if (significant <= kExactSignificantDigits) {
                    mantissa = mantissa * 10 + digit;
                }
            }
            if (fraction) {
                ++scale;
            }
        }
    };
    takeDigits(false);
    if (pos < length && text[pos] == '.') {
        ++pos;
        takeDigits(true);
    }
    if (!anyDigit || significant > kExactSignificantDigits) {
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
        for (; pos < length && IsDecimalByte(text[pos]); ++pos) {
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
