// The per-conversion record of the formatted-output engine: what the
// directive gave (set afresh at each '%') and the text the conversion
// produced, which is then padded to the width.
#ifndef BOUNDS_CHECKED_DETAIL_FORMATDIRECTIVE_H
#define BOUNDS_CHECKED_DETAIL_FORMATDIRECTIVE_H

#include <cstdint>

namespace bounds_checked::detail {

enum FormatFlag : uint32_t {
    kFlagMinus = 1u << 0,       // '-': left-justify
    kFlagPlus = 1u << 1,        // '+': sign on positive values
    kFlagSpace = 1u << 2,       // ' ': space on positive values
    kFlagAlternate = 1u << 3,   // '#'
    kFlagZeroPad = 1u << 4,     // '0'
    kFlagSigned = 1u << 5,      // d or i
    kFlagNegative = 1u << 6,    // the signed value was below zero
    kFlagLongDouble = 1u << 7,  // L or q before a floating conversion
    kFlagInt64 = 1u << 8,       // ll, I64, I, L, q
    kFlagChar = 1u << 9,        // hh
    kFlagShort = 1u << 10,      // h
    kFlagLong = 1u << 11,       // l
    kFlagWide = 1u << 12,       // w
    kFlagPointer = 1u << 13,    // p
    kFlagSizeT = 1u << 14,      // z, Z, t: as wide as size_t (64 bits on a 64-bit platform)
    kFlagIntMax = 1u << 15,     // j: 64 bits
};

constexpr int kPrecisionAbsent = -1;

// What the directive between '%' and the conversion letter gave.
struct FormatDirective {
    uint32_t flags = 0;
    int width = 0;
    int precision = kPrecisionAbsent;
};

// What a conversion writes inside its padding.
struct ConversionText {
    char prefix[2] = {};  // sign, or the alternate-form "0x" / "0X"
    int prefixLength = 0;
    const void* text = nullptr;  // narrow bytes, or wchar_t when isWide
    int length = 0;              // bytes, or wide characters when isWide
    bool isWide = false;
    int64_t zerosAfter = 0;  // zeros between the text and its tail
    const char* tail = "";   // what follows those zeros (an exponent)
    int tailLength = 0;
};

}  // namespace bounds_checked::detail

#endif
