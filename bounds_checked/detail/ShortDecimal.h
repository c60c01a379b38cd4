// Exact decimal digits of a floating value for short precisions, without a
// general conversion. A finite magnitude is m × 2^e; with a precision n,
// m × 5^n is exact in 128 bits, so value × 10^n = m × 5^n × 2^(n+e) is rounded
// to an integer by a shift, ties to even, as the platform rounds in
// round-to-nearest. The f conversion uses that integer directly; g finds its
// exponent X (that of its e form after rounding) the same way and takes the f
// form whenever -4 <= X < precision. Anything else (a scaled value beyond 64
// bits, an exponent outside that range, a type other than double or the x87
// long double, a platform without 128-bit integers) is left to the general
// conversions.
#ifndef BOUNDS_CHECKED_DETAIL_SHORTDECIMAL_H
#define BOUNDS_CHECKED_DETAIL_SHORTDECIMAL_H

#include <array>
#include <cfloat>
#include <cstdint>
#include <cstring>

#include "bounds_checked/detail/IntegerDigits.h"
#include "bounds_checked/detail/OutputSink.h"

#if defined(__SIZEOF_INT128__)
#define PA_HAVE_SHORT_DECIMAL 1
#else
#define PA_HAVE_SHORT_DECIMAL 0
#endif

// The x87 extended format: a 64-bit significand with an explicit integer bit,
// then 15 exponent bits.
#if PA_HAVE_SHORT_DECIMAL && LDBL_MANT_DIG == 64 && (defined(__x86_64__) || defined(__i386__))
#define PA_HAVE_SHORT_LONG_DOUBLE 1
#define PA_LONG_DOUBLE_IS_X87 1
#elif PA_HAVE_SHORT_DECIMAL && LDBL_MANT_DIG == DBL_MANT_DIG
#define PA_HAVE_SHORT_LONG_DOUBLE 1
#define PA_LONG_DOUBLE_IS_X87 0
#else
#define PA_HAVE_SHORT_LONG_DOUBLE 0
#define PA_LONG_DOUBLE_IS_X87 0
#endif

namespace bounds_checked::detail {

// The largest precision taken here: a g precision of 15 needs scales up to
// 15 + 4 = 19, whose 10^19 is the largest power of ten in 64 bits, and 5^19 with
// a 64-bit significand stays within 128 bits.
constexpr int kMaxShortPrecision = 15;
constexpr int kMaxShortScale = kMaxShortPrecision + 4;

// A finite magnitude as mantissa × 2^exponent.
struct BinaryValue {
    uint64_t mantissa;
    int exponent;
};

// The digits of a value in the f form: integer, '.', fractionDigits digits of
// fraction (leading zeros included); no point when fractionDigits is 0.
struct FixedDigits {
    uint64_t integer = 0;
    uint64_t fraction = 0;
    int fractionDigits = 0;
};

#if PA_HAVE_SHORT_DECIMAL

constexpr std::array<uint64_t, kMaxShortScale + 1> MakePowersOfFive()
{
    std::array<uint64_t, kMaxShortScale + 1> powers{};
    uint64_t power = 1;
    for (uint64_t& entry : powers) {
        entry = power;
        power *= 5;
    }
    return powers;
}
inline constexpr std::array<uint64_t, kMaxShortScale + 1> kPowersOfFive = MakePowersOfFive();
static_assert(kMaxShortScale < static_cast<int>(kPowersOfTen.size()), "every scale has its power of ten");

inline bool DecomposeMagnitude(double value, BinaryValue& binary)
{
    constexpr int kFractionBits = DBL_MANT_DIG - 1;
    constexpr int kExponentBias = DBL_MAX_EXP - 1;
    constexpr uint64_t kFractionMask = (uint64_t{1} << kFractionBits) - 1;
    uint64_t bits = 0;
    static_assert(sizeof(bits) == sizeof(value), "a double is 64 bits");
    memcpy(&bits, &value, sizeof(bits));
    const int biased = static_cast<int>((bits >> kFractionBits) & 0x7FF);
    const uint64_t fraction = bits & kFractionMask;
    if (biased == 0) {
        binary = {fraction, 1 - kExponentBias - kFractionBits};
    } else {
        binary = {fraction | (uint64_t{1} << kFractionBits), biased - kExponentBias - kFractionBits};
    }
    return true;
}

#if PA_LONG_DOUBLE_IS_X87
// False for an unnormal (a nonzero exponent without the integer bit), which no
// arithmetic produces.
inline bool DecomposeMagnitude(long double value, BinaryValue& binary)
{
    constexpr int kSignificandBits = LDBL_MANT_DIG - 1;  // below the explicit integer bit
    constexpr int kExponentBias = LDBL_MAX_EXP - 1;
    uint64_t significand = 0;
    uint16_t signAndExponent = 0;
    memcpy(&significand, &value, sizeof(significand));
    memcpy(&signAndExponent, reinterpret_cast<const char*>(&value) + sizeof(significand), sizeof(signAndExponent));
    const int biased = signAndExponent & 0x7FFF;
    if (biased != 0 && (significand >> kSignificandBits) == 0) {
        return false;
    }
    binary = {significand, (biased == 0 ? 1 : biased) - kExponentBias - kSignificandBits};
    return true;
}
#elif PA_HAVE_SHORT_LONG_DOUBLE
inline bool DecomposeMagnitude(long double value, BinaryValue& binary)
{
    return DecomposeMagnitude(static_cast<double>(value), binary);
}
#else
// A long double of another format takes the general conversions.
inline bool DecomposeMagnitude(long double, BinaryValue&)
{
    return false;
}
#endif

inline int BitLength128(unsigned __int128 value)
{
    const uint64_t high = static_cast<uint64_t>(value >> 64);
    return high != 0 ? 64 + BitLength(high) : BitLength(static_cast<uint64_t>(value));
}

// value × 10^scale rounded to an integer, ties to even; false when it does not
// fit 64 bits.
inline bool ScaleToDecimal(BinaryValue value, int scale, uint64_t& scaled)
{
    const unsigned __int128 product = static_cast<unsigned __int128>(value.mantissa) * kPowersOfFive[scale];
    const int shift = -(scale + value.exponent);  // value × 10^scale = product × 2^-shift
    if (shift <= 0) {
        if (BitLength128(product) - shift > 64) {
            return false;
        }
        scaled = static_cast<uint64_t>(product << -shift);
        return true;
    }
    // product is below 2^127, so from a shift of 128 on it is below half a unit.
    if (shift >= 128) {
        scaled = 0;
        return true;
    }
    const unsigned __int128 quotient = product >> shift;
    const unsigned __int128 remainder = product - (quotient << shift);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    if (quotient >= UINT64_MAX) {
        return false;
    }
    const bool roundsUp = remainder > half || (remainder == half && (quotient & 1) != 0);
    scaled = static_cast<uint64_t>(quotient) + (roundsUp ? 1 : 0);
    return true;
}

inline FixedDigits SplitScaled(uint64_t scaled, int fractionDigits)
{
    const uint64_t unit = kPowersOfTen[static_cast<size_t>(fractionDigits)];
    return {scaled / unit, scaled % unit, fractionDigits};
}

// The f form with a precision of at most kMaxShortPrecision.
inline bool ShortFixed(BinaryValue value, int precision, FixedDigits& digits)
{
    uint64_t scaled = 0;
    if (precision > kMaxShortPrecision || !ScaleToDecimal(value, precision, scaled)) {
        return false;
    }
    digits = SplitScaled(scaled, precision);
    return true;
}

// Writes the f form's digits from out, integerLength of them before the point:
// the integer, then '.' and the fraction with its leading zeros.
inline void PutFixedBody(char* out, const FixedDigits& digits, int integerLength)
{
    char* const point = out + integerLength;
    if (digits.integer == 0) {
        out[0] = '0';
    } else {
        WriteDigits(point, digits.integer, 10, kLowerDigits);
    }
    if (digits.fractionDigits > 0) {
        *point = '.';
        const int leadingZeros = digits.fractionDigits - CountDigits(digits.fraction, 10);
        Fill(point + 1, kZeroRun, static_cast<size_t>(leadingZeros));
        WriteDigits(point + 1 + digits.fractionDigits, digits.fraction, 10, kLowerDigits);
    }
}

// floor(power × log10(2)), within one either way; 1233 / 4096 is close to log10(2).
inline int EstimateDecimalExponent(int power)
{
    return power >= 0 ? (power * 1233) >> 12 : -((-power * 1233 + 4095) >> 12);
}

// The g form of a nonzero value with a precision in 1..kMaxShortPrecision,
// when it is the f form, trailing zeros dropped.
inline bool ShortGeneral(BinaryValue value, int precision, FixedDigits& digits)
{
    if (value.mantissa == 0 || precision > kMaxShortPrecision) {
        return false;
    }
    const uint64_t lowest = kPowersOfTen[static_cast<size_t>(precision - 1)];
    const uint64_t beyond = kPowersOfTen[static_cast<size_t>(precision)];
    int exponent = EstimateDecimalExponent(value.exponent + BitLength(value.mantissa) - 1);
    // The estimate is off by at most one; a second correction never undoes the first.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (exponent < -4 || exponent >= precision) {
            return false;
        }
        const int scale = precision - 1 - exponent;
        uint64_t scaled = 0;
        if (!ScaleToDecimal(value, scale, scaled)) {
            return false;
        }
        if (scaled >= beyond) {
            ++exponent;
        } else if (scaled < lowest) {
            --exponent;
        } else {
            digits = SplitScaled(scaled, scale);
            while (digits.fractionDigits > 0 && digits.fraction % 10 == 0) {
                digits.fraction /= 10;
                --digits.fractionDigits;
            }
            return true;
        }
    }
    return false;
}

#endif

}  // namespace bounds_checked::detail

#endif
