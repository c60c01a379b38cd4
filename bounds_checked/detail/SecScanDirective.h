// One conversion directive of a scan format, as SecDecodeScanFlag reads it
// from the text after a '%'.
#ifndef BOUNDS_CHECKED_DETAIL_SEC_SCAN_SPEC_H
#define BOUNDS_CHECKED_DETAIL_SEC_SCAN_SPEC_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace bounds_checked::detail {

// Storage widths: h lowers the default by one per letter (h short, hh char).
constexpr int kStorageInt = 1;
constexpr int kStorageLong = 2;      // l: long, double
constexpr int kStorageLongLong = 3;  // ll, L, j, q, t, z: 64-bit (t, z: their type), long double

struct SecScanSpec {
    int m_width = 0;
    bool m_widthGiven = false;
    bool m_suppress = false;          // '*': read, not stored, not counted
    bool m_is64Bit = false;
    bool m_isWide = false;            // c, s and [ store 32-bit wide characters
    int m_storageWidth = kStorageInt;
    unsigned char m_letter = 0;       // the conversion letter as written
    unsigned char m_conversion = 0;   // the letter folded to lower case
};

// l, z and t name 64-bit integers only where long, size_t and ptrdiff_t have
// 64 bits; in a 32-bit process they are int-sized fields.
constexpr bool kLongIs64Bit = sizeof(long) == 8;
constexpr bool kSizeIs64Bit = sizeof(size_t) == 8;
constexpr bool kPtrdiffIs64Bit = sizeof(ptrdiff_t) == 8;

// A further width digit is refused once the width exceeds this.
constexpr int kWidthDigitLimit = 21474836;
// A width of this many digits or fewer never reaches the limit.
constexpr long kShortWidthDigits = 8;

// What a byte does inside a directive.
enum class SpecByte : uint8_t {
    kLetter,    // ends it as the conversion letter
    kDigit,     // width
    kSuppress,  // *
    kShort,     // h
    kLong,      // l, and ll
    kLongLong,  // L j q
    kSize,      // z
    kPtrdiff,   // t
    kWide,      // w
    kF,         // F: ignored before another letter, else the conversion f
    kIgnored,   // N
    kI,         // I, I64, I32
    kEnd,       // the format ends inside the directive
};

constexpr std::array<SpecByte, 256> MakeSpecBytes()
{
    std::array<SpecByte, 256> bytes{};  // every other byte: kLetter
    for (unsigned char digit = '0'; digit <= '9'; ++digit) {
        bytes[digit] = SpecByte::kDigit;
    }
    bytes['\0'] = SpecByte::kEnd;
    bytes['*'] = SpecByte::kSuppress;
    bytes['h'] = SpecByte::kShort;
    bytes['l'] = SpecByte::kLong;
    for (unsigned char size : {'L', 'j', 'q'}) {
        bytes[size] = SpecByte::kLongLong;
    }
    bytes['z'] = SpecByte::kSize;
    bytes['t'] = SpecByte::kPtrdiff;
    bytes['w'] = SpecByte::kWide;
    bytes['F'] = SpecByte::kF;
    bytes['N'] = SpecByte::kIgnored;
    bytes['I'] = SpecByte::kI;
    return bytes;
}

inline constexpr std::array<SpecByte, 256> kSpecBytes = MakeSpecBytes();

// The character width that h, l and w chose for c, s and [.
enum class CharWidth { kDefault, kNarrow, kWide };

constexpr bool IsAsciiLetter(unsigned char ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

// Sets the conversion letter ch, its folded form and the character width.
inline void SetConversionLetter(SecScanSpec* spec, unsigned char ch, CharWidth charWidth)
{
    spec->m_letter = ch;
    spec->m_conversion = (ch >= 'A' && ch <= 'Z') ? static_cast<unsigned char>(ch - 'A' + 'a') : ch;
    spec->m_isWide = charWidth == CharWidth::kWide || (charWidth == CharWidth::kDefault && (ch == 'C' || ch == 'S'));
}

// A single l: long (64-bit where long is), double, wide characters.
inline void SetLong(SecScanSpec* spec, CharWidth* charWidth)
{
    spec->m_storageWidth = kStorageLong;
    *charWidth = CharWidth::kWide;
    spec->m_is64Bit = spec->m_is64Bit || kLongIs64Bit;
}

// ll: 64-bit, long double.
inline void SetLongLong(SecScanSpec* spec)
{
    spec->m_storageWidth = kStorageLongLong;
    spec->m_is64Bit = true;
}

// Decodes the directive that starts at format (the byte after '%') into
// spec. Returns the position after the conversion letter, or nullptr when the
// directive is invalid (a width beyond its limit, or the format ends).
// Inlined into the engine's loop: it runs once per conversion. A letter right
// after the '%', the common case, or after l or ll skips the modifier loop.
__attribute__((always_inline)) inline const unsigned char* SecDecodeScanFlag(const unsigned char* format,
                                                                             SecScanSpec* spec)
{
    *spec = SecScanSpec{};
    if (kSpecBytes[*format] == SpecByte::kLetter) {
        SetConversionLetter(spec, *format, CharWidth::kDefault);
        return format + 1;
    }
    // Width digits right before the letter, as in %15[ and %31s: a few
    // digits stay far below the width limit.
    if (kSpecBytes[*format] == SpecByte::kDigit) {
        const unsigned char* letter = format;
        int width = 0;
        while (static_cast<unsigned>(*letter - '0') <= 9 && letter - format < kShortWidthDigits) {
            width = width * 10 + (*letter - '0');
            ++letter;
        }
        if (kSpecBytes[*letter] == SpecByte::kLetter) {
            spec->m_width = width;
            spec->m_widthGiven = true;
            SetConversionLetter(spec, *letter, CharWidth::kDefault);
            return letter + 1;
        }
    }
    CharWidth charWidth = CharWidth::kDefault;
    // l or ll right before the letter, as in %lf and %lld, the next most
    // common.
    if (format[0] == 'l') {
        if (kSpecBytes[format[1]] == SpecByte::kLetter) {
            SetLong(spec, &charWidth);
            SetConversionLetter(spec, format[1], charWidth);
            return format + 2;
        }
        if (format[1] == 'l' && kSpecBytes[format[2]] == SpecByte::kLetter) {
            SetLongLong(spec);
            SetConversionLetter(spec, format[2], charWidth);
            return format + 3;
        }
    }
    for (;; ++format) {
        const unsigned char ch = *format;
        switch (kSpecBytes[ch]) {
        case SpecByte::kLetter:
            SetConversionLetter(spec, ch, charWidth);
            return format + 1;
        case SpecByte::kDigit:
            // Width digits may stand anywhere among the modifiers.
            if (spec->m_width > kWidthDigitLimit) {
                return nullptr;
            }
            spec->m_width = spec->m_width * 10 + (ch - '0');
            spec->m_widthGiven = true;
            break;
        case SpecByte::kSuppress:
            spec->m_suppress = true;
            break;
        case SpecByte::kShort:
            --spec->m_storageWidth;
            charWidth = CharWidth::kNarrow;
            break;
        case SpecByte::kLong:
            if (format[1] == 'l') {
                ++format;
                SetLongLong(spec);
            } else {
                SetLong(spec, &charWidth);
            }
            break;
        case SpecByte::kLongLong:
            spec->m_storageWidth = kStorageLongLong;
            spec->m_is64Bit = true;
            break;
        case SpecByte::kSize:
            spec->m_storageWidth = kStorageLongLong;
            spec->m_is64Bit = spec->m_is64Bit || kSizeIs64Bit;
            break;
        case SpecByte::kPtrdiff:
            spec->m_storageWidth = kStorageLongLong;
            spec->m_is64Bit = spec->m_is64Bit || kPtrdiffIs64Bit;
            break;
        case SpecByte::kWide:
            charWidth = CharWidth::kWide;
            break;
        case SpecByte::kF:
            if (!IsAsciiLetter(format[1])) {
                SetConversionLetter(spec, ch, charWidth);
                return format + 1;
            }
            break;
        case SpecByte::kIgnored:
            break;
        case SpecByte::kI:
            if (format[1] == '6' && format[2] == '4') {
                format += 2;
                spec->m_is64Bit = true;
                break;
            }
            if (format[1] == '3' && format[2] == '2') {
                format += 2;
                break;
            }
            if (format[1] != '\0' && std::strchr("dioxXu", format[1]) != nullptr) {
                spec->m_is64Bit = true;
                break;
            }
            // A lone I is itself the conversion: a 64-bit i.
            spec->m_is64Bit = true;
            spec->m_letter = 'I';
            spec->m_conversion = 'i';
            return format + 1;
        case SpecByte::kEnd:
            return nullptr;
        }
    }
}

// Empties a string destination: a NUL, or a 32-bit zero for a wide one.
inline void SecClearDestElement(void* dest, bool isWide)
{
    const wchar_t zero = 0;
    if (isWide) {
        std::memcpy(dest, &zero, sizeof zero);
    } else {
        *static_cast<char*>(dest) = '\0';
    }
}

}  // namespace bounds_checked::detail

#endif
