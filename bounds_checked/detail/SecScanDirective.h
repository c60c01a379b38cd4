// One conversion directive of a scan format, as SecDecodeScanFlag reads it
// from the text after a '%'.
#ifndef BOUNDS_CHECKED_DETAIL_SEC_SCAN_DIRECTIVE_H
#define BOUNDS_CHECKED_DETAIL_SEC_SCAN_DIRECTIVE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bounds_checked/detail/FormatLimits.h"

namespace bounds_checked::detail {

// Storage widths: h lowers the default by one per letter (h short, hh char).
constexpr int kStorageInt = 1;
constexpr int kStorageLong = 2;      // l: long, double
constexpr int kStorageLongLong = 3;  // ll, L, j, q, t, z: 64-bit (t, z: their type), long double

struct ScanDirective {
    int width = 0;
    bool widthGiven = false;
    bool suppress = false;  // '*': read, not stored, not counted
    bool is64Bit = false;
    bool isWide = false;  // c, s and [ store 32-bit wide characters
    int storageWidth = kStorageInt;
    unsigned char letter = 0;      // the conversion letter as written
    unsigned char conversion = 0;  // the letter folded to lower case
};

// l, z and t name 64-bit integers only where long, size_t and ptrdiff_t have
// 64 bits; in a 32-bit process they are int-sized fields.
constexpr bool kLongIs64Bit = sizeof(long) == 8;
constexpr bool kSizeIs64Bit = sizeof(size_t) == 8;
constexpr bool kPtrdiffIs64Bit = sizeof(ptrdiff_t) == 8;

// What a byte does inside a directive.
enum class DirectiveByte : uint8_t {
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

constexpr std::array<DirectiveByte, 256> SecMakeDirectiveBytes()
{
    std::array<DirectiveByte, 256> bytes{};  // every other byte: kLetter
    for (unsigned char digit = '0'; digit <= '9'; ++digit) {
        bytes[digit] = DirectiveByte::kDigit;
    }
    bytes['\0'] = DirectiveByte::kEnd;
    bytes['*'] = DirectiveByte::kSuppress;
    bytes['h'] = DirectiveByte::kShort;
    bytes['l'] = DirectiveByte::kLong;
    for (unsigned char size : {'L', 'j', 'q'}) {
        bytes[size] = DirectiveByte::kLongLong;
    }
    bytes['z'] = DirectiveByte::kSize;
    bytes['t'] = DirectiveByte::kPtrdiff;
    bytes['w'] = DirectiveByte::kWide;
    bytes['F'] = DirectiveByte::kF;
    bytes['N'] = DirectiveByte::kIgnored;
    bytes['I'] = DirectiveByte::kI;
    return bytes;
}

inline constexpr std::array<DirectiveByte, 256> kDirectiveBytes = SecMakeDirectiveBytes();

// The character width that h, l and w chose for c, s and [.
enum class CharWidth { kDefault, kNarrow, kWide };

constexpr bool SecIsWidthDigit(unsigned char ch)
{
    return static_cast<unsigned>(ch - '0') <= 9;
}

constexpr bool SecIsAsciiLetter(unsigned char ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

// Sets the conversion letter ch, its folded form and the character width.
inline void SecSetConversionLetter(ScanDirective& directive, unsigned char ch, CharWidth charWidth)
{
    directive.letter = ch;
    directive.conversion = (ch >= 'A' && ch <= 'Z') ? static_cast<unsigned char>(ch - 'A' + 'a') : ch;
    directive.isWide = charWidth == CharWidth::kWide || (charWidth == CharWidth::kDefault && (ch == 'C' || ch == 'S'));
}

// A single l: long (64-bit where long is), double, wide characters.
inline void SecSetLong(ScanDirective& directive, CharWidth* charWidth)
{
    directive.storageWidth = kStorageLong;
    *charWidth = CharWidth::kWide;
    directive.is64Bit = directive.is64Bit || kLongIs64Bit;
}

// ll: 64-bit, long double.
inline void SecSetLongLong(ScanDirective& directive)
{
    directive.storageWidth = kStorageLongLong;
    directive.is64Bit = true;
}

// Decodes the directive that starts at format (the byte after '%') into
// directive. Returns the position after the conversion letter, or nullptr when the
// directive is invalid (a width beyond its limit, or the format ends).
// Inlined into the engine's loop: it runs once per conversion. A letter right
// after the '%', the common case, or after l or ll skips the modifier loop.
__attribute__((always_inline)) inline const unsigned char* SecDecodeScanFlag(const unsigned char* format,
                                                                             ScanDirective& directive)
{
    directive = ScanDirective{};
    if (kDirectiveBytes[*format] == DirectiveByte::kLetter) {
        SecSetConversionLetter(directive, *format, CharWidth::kDefault);
        return format + 1;
    }
    CharWidth charWidth = CharWidth::kDefault;
    // l or ll right before the letter, as in %lf and %lld, the next most
    // common.
    if (format[0] == 'l') {
        if (kDirectiveBytes[format[1]] == DirectiveByte::kLetter) {
            SecSetLong(directive, &charWidth);
            SecSetConversionLetter(directive, format[1], charWidth);
            return format + 2;
        }
        if (format[1] == 'l' && kDirectiveBytes[format[2]] == DirectiveByte::kLetter) {
            SecSetLongLong(directive);
            SecSetConversionLetter(directive, format[2], charWidth);
            return format + 3;
        }
    }
    // One or two width digits right before the letter, as in %8c, %15[ and
    // %31s.
    if (SecIsWidthDigit(*format)) {
        int width = *format - '0';
        const unsigned char* letter = format + 1;
        if (SecIsWidthDigit(*letter)) {
            width = width * 10 + (*letter - '0');
            ++letter;
        }
        if (kDirectiveBytes[*letter] == DirectiveByte::kLetter) {
            directive.width = width;
            directive.widthGiven = true;
            SecSetConversionLetter(directive, *letter, CharWidth::kDefault);
            return letter + 1;
        }
    }
    for (;; ++format) {
        const unsigned char ch = *format;
        switch (kDirectiveBytes[ch]) {
        case DirectiveByte::kLetter:
            SecSetConversionLetter(directive, ch, charWidth);
            return format + 1;
        case DirectiveByte::kDigit:
            // Width digits may stand anywhere among the modifiers; a further
            // digit is refused once the width exceeds the shared digit limit.
            if (directive.width > kDigitNumberLimit) {
                return nullptr;
            }
            directive.width = directive.width * 10 + (ch - '0');
            directive.widthGiven = true;
            break;
        case DirectiveByte::kSuppress:
            directive.suppress = true;
            break;
        case DirectiveByte::kShort:
            --directive.storageWidth;
            charWidth = CharWidth::kNarrow;
            break;
        case DirectiveByte::kLong:
            if (format[1] == 'l') {
                ++format;
                SecSetLongLong(directive);
            } else {
                SecSetLong(directive, &charWidth);
            }
            break;
        case DirectiveByte::kLongLong:
            directive.storageWidth = kStorageLongLong;
            directive.is64Bit = true;
            break;
        case DirectiveByte::kSize:
            directive.storageWidth = kStorageLongLong;
            directive.is64Bit = directive.is64Bit || kSizeIs64Bit;
            break;
        case DirectiveByte::kPtrdiff:
            directive.storageWidth = kStorageLongLong;
            directive.is64Bit = directive.is64Bit || kPtrdiffIs64Bit;
            break;
        case DirectiveByte::kWide:
            charWidth = CharWidth::kWide;
            break;
        case DirectiveByte::kF:
            if (!SecIsAsciiLetter(format[1])) {
                SecSetConversionLetter(directive, ch, charWidth);
                return format + 1;
            }
            break;
        case DirectiveByte::kIgnored:
            break;
        case DirectiveByte::kI:
            if (format[1] == '6' && format[2] == '4') {
                format += 2;
                directive.is64Bit = true;
                break;
            }
            if (format[1] == '3' && format[2] == '2') {
                format += 2;
                break;
            }
            if (format[1] != '\0' && std::strchr("dioxXu", format[1]) != nullptr) {
                directive.is64Bit = true;
                break;
            }
            // A lone I is itself the conversion: a 64-bit i.
            directive.is64Bit = true;
            directive.letter = 'I';
            directive.conversion = 'i';
            return format + 1;
        case DirectiveByte::kEnd:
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
