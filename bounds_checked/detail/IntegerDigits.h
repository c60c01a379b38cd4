// Integer digits for the formatted-output engine. CountDigits tells how many
// digits a value has in a radix (none for zero), WriteDigits writes exactly
// that many so that the last lands just before a given end. Decimal and
// hexadecimal digits go two at a time from tables of digit pairs; a 64-bit
// decimal value is cut into eight-digit pieces that 32-bit arithmetic finishes.
#ifndef BOUNDS_CHECKED_DETAIL_INTEGERDIGITS_H
#define BOUNDS_CHECKED_DETAIL_INTEGERDIGITS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace bounds_checked::detail {

// The 17th character is the letter of the alternate-form hexadecimal prefix.
inline constexpr char kLowerDigits[] = "0123456789abcdefx";
inline constexpr char kUpperDigits[] = "0123456789ABCDEFX";
constexpr size_t kHexPrefixLetter = 16;

// Entry i holds the two digits of i in the radix, i from 0 to radix² − 1.
template <size_t kRadix>
constexpr std::array<char, 2 * kRadix * kRadix> MakeDigitPairs(const char* digits)
{
    std::array<char, 2 * kRadix * kRadix> pairs{};
    for (size_t i = 0; i < kRadix * kRadix; ++i) {
        pairs[2 * i] = digits[i / kRadix];
        pairs[2 * i + 1] = digits[i % kRadix];
    }
    return pairs;
}

inline constexpr std::array<char, 200> kDecimalPairs = MakeDigitPairs<10>(kLowerDigits);
inline constexpr std::array<char, 512> kLowerHexPairs = MakeDigitPairs<16>(kLowerDigits);
inline constexpr std::array<char, 512> kUpperHexPairs = MakeDigitPairs<16>(kUpperDigits);

// kPowersOfTen[i] is 10^i; the last is the largest that fits 64 bits.
constexpr std::array<uint64_t, 20> MakePowersOfTen()
{
    std::array<uint64_t, 20> powers{};
    uint64_t power = 1;
    for (uint64_t& entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}
inline constexpr std::array<uint64_t, 20> kPowersOfTen = MakePowersOfTen();

// 10^8: one 64-bit division leaves a piece of exactly eight decimal digits.
constexpr uint32_t kEightDigits = 100000000;

inline int BitLength(uint64_t value)
{
    return value == 0 ? 0 : 64 - __builtin_clzll(value);
}

// The number of digits of value in radix 8, 10 or 16; zero has none.
inline int CountDigits(uint64_t value, unsigned radix)
{
    const int bits = BitLength(value);
    if (radix == 16) {
        return (bits + 3) / 4;
    }
    if (radix == 8) {
        return (bits + 2) / 3;
    }
    // A value of this bit length has floor(bits × log10(2)) digits or one more;
    // 1233 / 4096 is close enough to log10(2) for every length up to 64.
    const int below = (bits * 1233) >> 12;
    return below + (value >= kPowersOfTen[static_cast<size_t>(below)] ? 1 : 0);
}

inline char* PutPair(char* end, const char* pairs, size_t index)
{
    end -= 2;
    memcpy(end, pairs + 2 * index, 2);
    return end;
}

// Writes the four digits of a value below 10^4, leading zeros included.
inline char* PutFourDigits(char* end, uint32_t value)
{
    const uint32_t high = value / 100;
    end = PutPair(end, kDecimalPairs.data(), value - high * 100);
    return PutPair(end, kDecimalPairs.data(), high);
}

inline void WriteDecimal(char* end, uint64_t value)
{
    while (value > UINT32_MAX) {
        const uint64_t high = value / kEightDigits;
        const uint32_t piece = static_cast<uint32_t>(value - high * kEightDigits);
        const uint32_t pieceHigh = piece / 10000;
        end = PutFourDigits(end, piece - pieceHigh * 10000);
        end = PutFourDigits(end, pieceHigh);
        value = high;
    }
    uint32_t rest = static_cast<uint32_t>(value);
    for (; rest >= 100; rest /= 100) {
        end = PutPair(end, kDecimalPairs.data(), rest % 100);
    }
    if (rest >= 10) {
        PutPair(end, kDecimalPairs.data(), rest);
    } else if (rest != 0) {
        end[-1] = static_cast<char>('0' + rest);
    }
}

inline void WriteHex(char* end, uint64_t value, const char* digits)
{
    const char* const pairs = digits == kUpperDigits ? kUpperHexPairs.data() : kLowerHexPairs.data();
    for (; value > 0xFF; value >>= 8) {
        end = PutPair(end, pairs, value & 0xFF);
    }
    if (value > 0xF) {
        PutPair(end, pairs, value);
    } else if (value != 0) {
        end[-1] = digits[value];
    }
}

inline void WriteOctal(char* end, uint64_t value)
{
    for (; value != 0; value >>= 3) {
        *--end = static_cast<char>('0' + (value & 7));
    }
}

// Writes the CountDigits(value, radix) digits of value just before end; digits
// is the lower or upper digit table (only hexadecimal has letters).
inline void WriteDigits(char* end, uint64_t value, unsigned radix, const char* digits)
{
    if (radix == 10) {
        WriteDecimal(end, value);
    } else if (radix == 16) {
        WriteHex(end, value, digits);
    } else {
        WriteOctal(end, value);
    }
}

}  // namespace bounds_checked::detail

#endif
